// The descriptive-statistics screen. The estimators are checked against Finney's
// series written as Boost.Math's confluent hypergeometric limit function:
//   psi_m(t) = 0F1(; m/2; m^2 t / (2 (m + 1))),  GM unbiased = GM 0F1(; m/2 + 1; -s^2/4).

#include <gtest/gtest.h>

#include <boost/math/special_functions/hypergeometric_0F1.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/descript_form.h"
#include "analyses/mean_screens_fixture.h"
#include "analyses/ucl_form.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

double psi(double m, double t) {
  return boost::math::hypergeometric_0F1(m / 2, m * m * t / (2 * (m + 1)));
}

using testing_mean::Col;

AnalysisState typed(double n, double gm, double gsd) { return testing_mean::TypedSeries(n, gm, gsd); }

// Twenty raw results 0.5 * 1.25^i, i = 1..20, element 0 the median.
AnalysisState raw20() {
  AnalysisState s = typed(20, 1, 2);
  s.DataType = "R";
  s.ExposureName = "weld";
  s.RawValues.assign(21, 0);
  for (int i = 1; i <= 20; ++i) s.RawValues[i] = 0.5 * std::pow(1.25, i);
  s.RawValues[0] = (s.RawValues[10] + s.RawValues[11]) / 2;
  s.Loq = 0.95 * s.RawValues[1];
  s.UpperLimit = 1.05 * s.RawValues[20];
  s.FirstInRange = 1;
  s.LastInRange = s.CountInRange = 20;
  return s;
}

TEST(DescriptForm, EstimatorsAgreeWithFinneySeries) {
  struct Row {
    double n, gm, gsd;
  };
  // Relative tolerances: 1e-12 for the series, 1e-10 for the variance, whose two
  // series are subtracted.
  for (const Row& r : {Row{10, 1, 2}, Row{2, 1, 2}, Row{20, 10, 2.5}, Row{5, 0.01, 6},
                       Row{300, 500, 1.05}, Row{13, 3, 1000}}) {
    SCOPED_TRACE(r.n);
    AnalysisState s = typed(r.n, r.gm, r.gsd);
    ScriptedHost host;
    DescriptForm form(s, host);
    form.Activate();
    const double m = r.n - 1, sl = std::log(r.gsd), s2 = sl * sl;
    EXPECT_NEAR(s.AmMl, r.gm * std::exp(s2 / 2), 1e-14 * s.AmMl);
    EXPECT_NEAR(s.AmU, r.gm * psi(m, s2 / 2), 1e-12 * s.AmU);
    const double gmU = r.gm * boost::math::hypergeometric_0F1(m / 2 + 1, -s2 / 4);
    if (r.gsd / (r.n * r.n) > 6) {
      EXPECT_EQ(s.GmU, 0);
      EXPECT_EQ(form.GMUTxb.text, "     0");
    } else {
      EXPECT_NEAR(s.GmU, gmU, 1e-12 * gmU);
    }
    const double var = r.gm * r.gm * (psi(m, 2 * s2) - psi(m, (m - 1) * s2 / m));
    EXPECT_NEAR(s.SdU, std::sqrt(var), 1e-10 * std::sqrt(var));
    if (m > 3) {
      const double mmse = r.gm * psi(m, (m - 3) * s2 / (2 * m));
      EXPECT_NEAR(s.AmMmse, mmse, 1e-12 * mmse);
      EXPECT_EQ(form.AmMmseTxb.text, DisplayNumber(s.AmMmse, 6));
    } else {
      EXPECT_EQ(form.AmMmseTxb.text, "   unknown");
    }
    // Typed GM and GSD: the normal mean comes from GM and GSD.
    EXPECT_NEAR(s.ArithMean, r.gm * std::exp(s2 / 2), 1e-14 * s.ArithMean);
    EXPECT_EQ(form.SdNTxb.text, DisplayNumber(s.ArithSd, 6));
    EXPECT_EQ(s.LnGM, std::log(r.gm));
    EXPECT_EQ(s.LnGSD, sl);
    EXPECT_EQ(form.AmUTxb.text, DisplayNumber(s.AmU, 6));
  }
  // The worked example df = 9, GM = 1, GSD = 2 as the screen shows it (W = 6).
  AnalysisState s = typed(10, 1, 2);
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  EXPECT_EQ(form.AmMlTxb.text, "    1.271537");
  EXPECT_EQ(form.AmUTxb.text, "    1.236312");
  EXPECT_EQ(form.GMTxb.text, "     1");
  EXPECT_EQ(s.ActiveScreen, Str(84));
}

TEST(DescriptForm, MinimumMseNeedsFourDegreesOfFreedom) {
  for (double n : {4.0, 5.0}) {
    AnalysisState s = typed(n, 2, 2);
    ScriptedHost host;
    DescriptForm form(s, host);
    form.Activate();
    const std::vector<std::string> log = form.LogLines().lines;
    const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.rfind("AM mean sqr. err.=", 0) == 0;
    });
    EXPECT_EQ(logged, n == 5) << n;
    EXPECT_EQ(form.AmMmseTxb.text == "   unknown", n == 4) << n;
    // Typed data: no normal mean or SD lines, though the screen shows them.
    for (const std::string& l : log) {
      EXPECT_EQ(l.rfind("XM normal", 0), std::string::npos);
      EXPECT_EQ(l.rfind("SD normal", 0), std::string::npos);
    }
    EXPECT_FALSE(form.XmTxb.text.empty());
    EXPECT_FALSE(form.DetecFrame.visible);
    EXPECT_EQ(form.LoqTxb.text, "none");
    EXPECT_EQ(form.UlTxb.text, "none");
  }
}

// A wide GSD at a small M: the unbiased GM has no value (its series is not
// summed there); the screens show "unknown" and never a silent 0.
TEST(DescriptForm, UnbiasedGmBeyondItsRangeIsUnknown) {
  for (double n : {2.0, 3.0}) {
    AnalysisState s = typed(n, 987.78, 69.56);
    ScriptedHost host;
    DescriptForm form(s, host);
    form.Activate();
    EXPECT_EQ(form.GMUTxb.text, "   unknown") << n;
    // The entry state records that the unbiased GM has no value.
    EXPECT_EQ(s.EntryState, 1) << n;
    UCLForm ucl(s, host);
    s.EntryState = 3;
    ucl.Activate();
    EXPECT_EQ(ucl.GMTxb.text, "   unknown") << n;
    EXPECT_EQ(s.EntryState, 1) << n;
  }
  AnalysisState s = typed(20, 987.78, 69.56);
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  EXPECT_NE(form.GMUTxb.text, "   unknown");
  EXPECT_GT(s.GmU, 0);
  EXPECT_EQ(s.EntryState, 0);
}

TEST(DescriptForm, DetectionRangeCountsAndCaptions) {
  AnalysisState s = raw20();
  s.DetectionOn = true;
  s.FirstInRange = 4;
  s.LastInRange = 18;
  s.CountInRange = 15;
  s.DegreesOfFreedom = 16;
  s.Loq = 1.0;
  s.UpperLimit = 20;
  s.RegressionEstimates = true;
  s.RegressionNote = "LOQ/URR";
  s.GM = 3.5;
  s.GSD = 2.2;
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  EXPECT_TRUE(form.DetecFrame.visible);
  EXPECT_EQ(form.BelowTxb.text, "     3");
  EXPECT_EQ(form.OverTxb.text, "     2");
  EXPECT_EQ(form.WithinTxb.text, "    15");
  EXPECT_EQ(form.DfTxb.text, "    16");
  EXPECT_EQ(form.FractionTxb.text.substr(0, 5), "   75");
  EXPECT_EQ(form.FractionTxb.text.substr(form.FractionTxb.text.size() - 2), " %");
  EXPECT_EQ(form.FractionTxb.text.find_first_of("1234689"), std::string::npos);
  // The regression estimates stand: GM and GSD are not recomputed.
  EXPECT_EQ(s.GM, 3.5);
  EXPECT_EQ(s.GSD, 2.2);
  EXPECT_EQ(form.StatFrame.text, "Regression estimators of the Lognormal descriptive statistics");
  EXPECT_EQ(form.GMLbl.text, "LOQ/URR Rankit estimate GMg=");
  EXPECT_EQ(form.GSDLbl.text, "LOQ/URR Rankit estimate GSDg=");

  s.RegressionEstimates = false;
  form.Activate();
  EXPECT_EQ(form.StatFrame.text, "Estimators of the Lognormal descriptive statistics ");
  EXPECT_EQ(form.GMLbl.text, "Geometric Mean GM=");
}

// With raw results and no regression estimates the screen shows the sample
// estimates of all N results, with the divisor N - 1 even when a detection range
// has reduced the degrees of freedom of the regression.
TEST(DescriptForm, RawSeriesShowsSampleEstimates) {
  for (bool detection : {false, true}) {
    AnalysisState s = raw20();
    s.DetectionOn = detection;
    if (detection) {
      s.FirstInRange = 3;
      s.LastInRange = 20;
      s.CountInRange = 18;
      s.DegreesOfFreedom = 18;
    }
    s.GM = 7;  // left over from an earlier regression
    s.GSD = 9;
    ScriptedHost host;
    DescriptForm form(s, host);
    form.Activate();
    double sum = 0, sq = 0;
    for (int i = 1; i <= 20; ++i) sum += std::log(s.RawValues[i]);
    const double mean = sum / 20;
    for (int i = 1; i <= 20; ++i) sq += std::pow(std::log(s.RawValues[i]) - mean, 2);
    EXPECT_NEAR(s.GM, std::exp(mean), 1e-13 * s.GM) << detection;
    EXPECT_NEAR(s.GSD, std::exp(std::sqrt(sq / 19)), 1e-13 * s.GSD) << detection;
    EXPECT_EQ(form.GMTxb.text, DisplayNumber(s.GM, 6));
    EXPECT_EQ(s.DegreesOfFreedom, detection ? 18 : 19);
    // The normal mean of the raw results themselves.
    double xs = 0;
    for (int i = 1; i <= 20; ++i) xs += s.RawValues[i];
    if (!detection) {
      EXPECT_NEAR(s.ArithMean, xs / 20, 1e-13 * s.ArithMean);
    }
  }
}

// The arithmetic mean and SD of the results themselves, and the entry state that
// flags equal results (the SD kept as it was) and an SD of 10000 or more.
TEST(DescriptForm, ArithmeticMeanOfTheResultsAndItsEntryState) {
  struct Row {
    std::vector<double> values;
    double mean, sd;  // sd -1: left as it was
    int entryState;
  };
  for (const Row& r : {Row{{1, 2, 4, 9}, 4, std::sqrt(38.0 / 3), 0}, Row{{0.35, 0.35, 0.35}, 0.35, -1, 4},
                       Row{{1, 30000}, 15000.5, 29999 / std::sqrt(2.0), 5}}) {
    const int n = static_cast<int>(r.values.size());
    AnalysisState s = typed(n, 1, 2);
    s.DataType = "R";
    s.ExposureName = "x";
    s.RawValues = {0};
    s.RawValues.insert(s.RawValues.end(), r.values.begin(), r.values.end());
    s.RawValues[0] = r.values[static_cast<std::size_t>(n / 2)];
    s.FirstInRange = 1;
    s.LastInRange = s.CountInRange = static_cast<std::int16_t>(n);
    s.ArithSd = -1;
    ScriptedHost host;
    DescriptForm form(s, host);
    form.Activate();
    EXPECT_NEAR(s.ArithMean, r.mean, 1e-12 * r.mean) << r.values.size();
    EXPECT_NEAR(s.ArithSd, r.sd, 1e-9) << r.values.size();
    EXPECT_EQ(s.EntryState, r.entryState) << r.values.size();
  }
}

TEST(DescriptForm, LogBlockAndReportLineByLine) {
  testing_mean::ScratchDir dir("qdx_descript_log");

  AnalysisState s = raw20();
  s.DetectionOn = true;
  s.FirstInRange = 4;
  s.LastInRange = 18;
  s.CountInRange = 15;
  s.DegreesOfFreedom = 16;
  s.Loq = 0.9;
  s.UpperLimit = 40;
  s.Duration = "8 hours";
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  ASSERT_TRUE(form.AppendLog());
  EXPECT_EQ(s.LogFileName, "weld.LOG");
  EXPECT_EQ(host.lastText(), "Data appended to file weld.LOG");

  const std::vector<std::string> lines = testing_mean::LogFileLines("weld.LOG");
  const std::string u = "mg/m3";
  const std::vector<std::string> expected = {
      Col("Exposure data identification", 60, "date: " + LogDate()),
      Col(Col("Name", 60, "weld"), 73, "Measured in:  mg/m3"),
      Col(Col("Sample size M=", 60, "    20"), 85, "Sampling duration  8 hours"),
      "",
      "Estimators of the Lognormal descriptive statistics ",
      Col(Col("Geometric Mean GM=", 60, form.GMTxb.text), 85, u),
      Col(Col("GM unbiased=", 60, form.GMUTxb.text), 85, u),
      Col("Geometric Standard Deviation GSD=", 60, form.GSDTxb.text),
      "",
      "Four estimators of arithmetic mean",
      Col(Col("AM max. likelihood=", 60, form.AmMlTxb.text), 85, u),
      Col(Col("AM unbiased=", 60, form.AmUTxb.text), 85, u),
      Col(Col("AM mean sqr. err.=", 60, form.AmMmseTxb.text), 85, u),
      Col(Col("XM normal arithmetic mean =", 60, form.XmTxb.text), 85, u),
      "",
      "Two estimators of arithmetic standard deviation",
      Col(Col("SD unbiased=", 60, form.SdUTxb.text), 85, u),
      Col(Col("SD normal standard deviation =", 60, form.SdNTxb.text), 85, u),
      "",
      "Detection range",
      "Number within regression range M'=",
      Col("", 60, "    15"),
      Col("Degrees of Freedom df=", 60, "    16"),
      Col(Col("Lower limit LOQ=", 60, "    0.9"), 85, u),
      Col(Col("Upper Limit UL=", 60, "    40"), 85, u),
      "",
      Col("Fraction M'/M=", 60, form.FractionTxb.text),
      Col("Outcome below LOQ=", 60, "     3"),
      Col("Outcome  over UL=", 60, "     2"),
  };
  EXPECT_EQ(lines, expected);

  // The printed report: the first three lines and the df line differ.
  std::vector<std::string> report = expected;
  report[0] = "Exposure data identification";
  report[1] = "Name    weld";
  report[2] = Col("Sample size M=", 60, "    20") + "   Sampling duration  8 hours";
  report[22] = "Degrees of Freedom df=    16";
  EXPECT_EQ(form.ReportLines(), report);

  // Show and close the log.
  form.ShowCloseLog();
  EXPECT_TRUE(form.ReportTxb.visible);
  EXPECT_EQ(form.MenuShowLog.text, "Close weld.LOG");
  EXPECT_EQ(form.ReportTxb.text.substr(0, 28), "Exposure data identification");
  form.ShowCloseLog();
  EXPECT_FALSE(form.ReportTxb.visible);
  EXPECT_EQ(form.MenuShowLog.text, "Show weld.LOG");

  form.OpenReportMenu();
  EXPECT_EQ(form.MenuLog.text, "To file weld.LOG");
  EXPECT_EQ(form.MenuShowLog.text, "Show weld.LOG");  // the log's own name, never "<name>"
  EXPECT_TRUE(form.MenuLog.enabled);
}

TEST(DescriptForm, LogWithoutNameWritesNothing) {
  AnalysisState s = typed(6, 1, 2);
  s.ExposureName.clear();
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  EXPECT_FALSE(form.AppendLog());
  EXPECT_EQ(host.lastText(), Str(740));
  form.ShowCloseLog();  // no log written in this run: nothing happens
  EXPECT_FALSE(form.ReportTxb.visible);
  form.OpenReportMenu();
  EXPECT_FALSE(form.MenuLog.enabled);
  EXPECT_FALSE(form.MenuFormPrint.enabled);
}

TEST(DescriptForm, FrequencyDistributionCommandToggles) {
  AnalysisState s = typed(6, 1, 2);
  ScriptedHost host;
  DescriptForm form(s, host);
  form.Activate();
  EXPECT_TRUE(form.MenuFreqDist.visible);
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Close Image");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
}

}  // namespace
}  // namespace qdx
