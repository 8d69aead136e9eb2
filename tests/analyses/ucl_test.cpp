// The mean UCL screen: Jahr's values against Boost.Math's Student distribution and
// Finney's AM (Boost's 0F1), Land's command through the screen, the admitted
// ranges of Land's method, the large-limit warning and the log block.

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/hypergeometric_0F1.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/ucl_form.h"
#include "analyses/mean_screens_fixture.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"
#include "stats/land.h"

namespace qdx {
namespace {

namespace bm = boost::math;

double amUnbiased(double m, double gm, double gsd) {
  const double s2 = std::log(gsd) * std::log(gsd);
  return gm * bm::hypergeometric_0F1(m / 2, m * m * s2 / 2 / (2 * (m + 1)));
}

using testing_mean::Col;

AnalysisState series(double n, double gm, double gsd, double oelv, double d) {
  AnalysisState s = testing_mean::TypedSeries(n, gm, gsd);
  s.Oelv = oelv;
  s.ConfidenceD = d;
  s.CoverU = 95;
  s.ReferencePeriod = "8 hours";
  return s;
}

TEST(UCLForm, JahrAgreesWithStudentReference) {
  struct Row {
    double n, gm, gsd, oelv, d;
  };
  for (const Row& r : {Row{10, 1, 2, 3, 95}, Row{2, 1, 2, 3, 70}, Row{6, 0.3, 3.5, 1, 99},
                       Row{50, 20, 1.3, 18, 50.5}, Row{2000, 5, 2.5, 10, 99.99}}) {
    SCOPED_TRACE(r.n);
    AnalysisState s = series(r.n, r.gm, r.gsd, r.oelv, r.d);
    ScriptedHost host;
    UCLForm form(s, host);
    form.Activate();
    EXPECT_TRUE(form.IntroLbl.visible);
    EXPECT_FALSE(form.ResultFrm.visible);
    form.PressJahr();
    EXPECT_EQ(s.MethodCode, "Ap");
    EXPECT_FALSE(form.IntroLbl.visible);
    EXPECT_TRUE(form.ResultFrm.visible);
    const double df = r.n - 1, sl = std::log(r.gsd);
    const double am = amUnbiased(df, r.gm, r.gsd);
    EXPECT_NEAR(s.AmU, am, 1e-12 * am);
    const double tq = bm::quantile(bm::complement(bm::students_t(df), 1 - r.d / 100));
    // Relative 1e-9 on the quantile, absolute 1e-9 percent on the probability.
    EXPECT_NEAR(form.TFactor, tq, 1e-9 * std::max(1.0, std::fabs(tq)));
    const double lnUcl = std::log(am) + tq / std::sqrt(df) * sl;
    EXPECT_NEAR(s.UclAm, lnUcl, 1e-9 * std::max(1.0, std::fabs(lnUcl)));
    const double t = std::log(r.oelv / am) / sl * std::sqrt(df);
    const double a = 100 * bm::cdf(bm::complement(bm::students_t(df), t));
    EXPECT_NEAR(s.ResultPct, a, 1e-9);
    EXPECT_EQ(form.UclTxb.text, DisplayNumber(std::exp(s.UclAm), 6));
    EXPECT_EQ(form.ProbTxb.text, s.ResultPct == 0 ? "    <1E-16" : DisplayNumber(s.ResultPct, 6));
    EXPECT_EQ(form.MethodLbl.text, Str(5212));
    EXPECT_TRUE(form.MenuReport.visible);
    EXPECT_TRUE(host.messages.empty());
  }
}

// Land's method is admitted for 2 < N < 1001 and 95 <= D <= 99.75 only.
TEST(UCLForm, LandOfferedOnlyInsideItsRanges) {
  for (double n : {2.0, 3.0, 1000.0, 1001.0}) {
    for (double d : {70.0, 94.75, 95.0, 99.75, 99.9}) {
      SCOPED_TRACE(testing::Message() << n << " " << d);
      AnalysisState s = series(n, 1, 2, 3, d);
      ScriptedHost host;
      UCLForm form(s, host);
      form.Activate();
      const bool nOk = n > 2 && n < 1001, dOk = d >= 95 && d <= 99.75;
      EXPECT_EQ(form.LandCmb.visible, nOk && dOk);
      EXPECT_EQ(form.JahrCmb.backColour == kDarkGreen, !(nOk && dOk));
      EXPECT_EQ(form.IntroLbl.text.find(Str(5208)) != std::string::npos, nOk && dOk);
      if (nOk && dOk) continue;
      form.PressLand();
      ASSERT_EQ(host.messages.size(), 1u);
      // The confidence test runs after the sample-size test and replaces its text.
      const std::string why = dOk ? "Sample size out of range: Land needs 3<=M<=1000. " : "Confidence D out of range: Land needs 95<=D<=99.75 (Limits tab). ";
      EXPECT_EQ(host.messages[0].text, why + "Use Jahr's approximate method");
      EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
      EXPECT_EQ(s.MethodCode, "");
      EXPECT_FALSE(host.busy);
      EXPECT_TRUE(host.progress.empty());
    }
  }
}

// At the OELV equal to Land's limit at D the probability A(AM > OELV) is 100 - D;
// for a large series the limit is close to Cox's normal approximation.
TEST(UCLForm, LandResultIsConsistentWithItsLimit) {
  struct Row {
    double n, gm, gsd, d;
  };
  for (const Row& r : {Row{3, 1, 2, 95}, Row{10, 2, 2.5, 99.75}, Row{200, 1, 2, 95}}) {
    SCOPED_TRACE(r.n);
    AnalysisState s = series(r.n, r.gm, r.gsd, 3, r.d);
    ScriptedHost host;
    UCLForm form(s, host);
    form.Activate();
    form.PressLand();
    EXPECT_EQ(s.MethodCode, "Ex");
    EXPECT_EQ(form.MethodLbl.text, Str(5213));
    EXPECT_FALSE(host.progress.empty());
    EXPECT_FALSE(host.progressVisible);
    EXPECT_FALSE(host.busy);
    const double df = r.n - 1, sl = std::log(r.gsd), y = std::log(r.gm);
    const double lnUcl = LandUcl(0.5, df, sl, y, r.d).lnUcl;
    EXPECT_DOUBLE_EQ(s.UclAm, lnUcl);
    EXPECT_EQ(form.UclTxb.text, DisplayNumber(std::exp(lnUcl), 6));
    EXPECT_GE(s.ResultPct, 0);
    EXPECT_LE(s.ResultPct, 100);

    s.Oelv = std::exp(lnUcl);
    form.PressLand();
    // The bisection stops within 1e-4 percent of confidence; the limit itself is
    // found to a relative 1e-5 in Land's factor.
    EXPECT_NEAR(s.ResultPct, 100 - r.d, 2e-3);
    if (r.n == 200) {
      const double z = bm::quantile(bm::normal_distribution<>(), r.d / 100);
      const double cox = y + sl * sl / 2 +
                         z * std::sqrt(sl * sl / r.n + std::pow(sl, 4) / (2 * (r.n - 1)));
      EXPECT_NEAR(lnUcl, cox, 0.01);
    }
  }
}

// A Land command pressed from a method menu finds MethodCode "Ex" already set, so
// the activation leaves the screen alone; the command still uses the current series.
TEST(UCLForm, LandFromMenuUsesTheCurrentSeries) {
  AnalysisState s = series(10, 1, 2, 3, 95);
  ScriptedHost host;
  UCLForm form(s, host);
  form.Activate();
  form.PressLand();
  const double first = s.ResultPct;
  s.GM = 0.5;  // another series
  s.ActiveScreen = "Start";
  s.MethodCode = "Ex";
  form.Activate();
  EXPECT_EQ(s.ActiveScreen, "Start");  // untouched
  form.PressLand();
  EXPECT_EQ(s.LnGM, std::log(0.5));
  EXPECT_DOUBLE_EQ(s.UclAm, LandUcl(0.5, 9, std::log(2.0), std::log(0.5), 95).lnUcl);
  EXPECT_LT(s.ResultPct, first);
  EXPECT_EQ(form.GMTxb.text, DisplayNumber(s.GmU, 6));
}

TEST(UCLForm, LimitsTooLargeToShowAndVanishingProbability) {
  // ln UCL far above 701: a warning, no number.
  AnalysisState s = series(2, 1, 1000, 1, 99.99);
  ScriptedHost host;
  UCLForm form(s, host);
  form.Activate();
  form.PressJahr();
  ASSERT_GE(s.UclAm, 701);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].title, "UCL");
  EXPECT_EQ(host.messages[0].text, "One-sided upper confidence limit of the Lognormal mean is Exp(" +
                                       [](std::string t) { return t.substr(t.find_first_not_of(' ')); }(DisplayNumber(s.UclAm, 6)) + ").");
  EXPECT_EQ(form.UclTxb.text, "");

  // The same for Land's limit (N = 3, GSD = 1000, D = 99.75).
  AnalysisState wide = series(3, 1, 1000, 1, 99.75);
  ScriptedHost hostW;
  UCLForm formW(wide, hostW);
  formW.Activate();
  formW.PressLand();
  ASSERT_GE(wide.UclAm, 701);
  ASSERT_EQ(hostW.messages.size(), 1u);
  EXPECT_EQ(hostW.messages[0].title, "UCL");
  EXPECT_EQ(formW.UclTxb.text, "");
  EXPECT_EQ(formW.ProbTxb.text, DisplayNumber(wide.ResultPct, 6));
  EXPECT_EQ(wide.MethodCode, "Ex");

  // An AM far below the OELV: the Student tail is exactly 0.
  AnalysisState low = series(2000, 0.0001, 1.001, 1e10, 95);
  ScriptedHost host2;
  UCLForm form2(low, host2);
  form2.Activate();
  form2.PressJahr();
  ASSERT_EQ(low.ResultPct, 0);
  EXPECT_EQ(form2.ProbTxb.text, "    <1E-16");
}

// The conclusion frame says what the numbers rest on: the confidence D that the
// EN 689 test shares (below 95 %), Jahr's coverage for a GSD above 2.5 and the
// regression estimates of a censored series; each note is also a line of the log.
TEST(UCLForm, ConclusionNotesFollowDGsdAndTheRegression) {
  const std::string dNote = "The UCL takes the confidence D of the Limits tab, which the EN 689 test uses as well: "
                            "this is a 70% upper limit. For the mean 95% is recommended; Land needs D>=95.";
  const std::string jahrNote = Str(5226), regressionNote = Str(5227);
  struct Row {
    double gsd, d;
    bool regression, land;
    std::vector<std::string> notes;
  };
  for (const Row& r : {Row{2.0, 95, false, false, {}}, Row{2.0, 70, false, false, {dNote}},
                       Row{2.6, 95, false, false, {jahrNote}}, Row{2.6, 95, false, true, {}},
                       Row{2.4, 95, true, true, {regressionNote}},
                       Row{3.0, 70, true, false, {dNote, jahrNote, regressionNote}}}) {
    SCOPED_TRACE(std::to_string(r.gsd) + " " + std::to_string(r.d));
    AnalysisState s = series(10, 1, r.gsd, 3, r.d);
    s.RegressionEstimates = r.regression;
    ScriptedHost host;
    UCLForm form(s, host);
    form.Activate();
    if (r.land) {
      form.PressLand();
    } else {
      form.PressJahr();
    }
    std::string expected = Str(5217);
    for (const std::string& n : r.notes) expected += "\r" + n;
    EXPECT_EQ(form.ConclusionFrm.text, expected);
    const std::vector<std::string> log = form.LogLines().lines;
    ASSERT_GE(log.size(), r.notes.size() + 2);
    for (std::size_t i = 0; i < r.notes.size(); ++i)
      EXPECT_EQ(log[log.size() - 1 - r.notes.size() + i], r.notes[i]);
  }
}

TEST(UCLForm, LogBlockLineByLine) {
  testing_mean::ScratchDir dir("qdx_ucl_log");

  AnalysisState s = series(10, 1, 2, 3, 95);
  ScriptedHost host;
  UCLForm form(s, host);
  form.Activate();
  form.PressJahr();
  ASSERT_TRUE(form.AppendLog());
  EXPECT_EQ(host.lastText(), "Data appended to file weld.LOG");
  const std::vector<std::string> lines = testing_mean::LogFileLines("weld.LOG");
  const std::vector<std::string> expected = {
      "The Arithmetic mean of a lognormal distribution and its confidence upper limit",
      "2 Extrapolation techniques to compare series exposure data with a limit defined for a "
      "reference period which is much longer than the sum of the sampling durations. I.e. grab "
      "samples with a STEL or TWA (Leidel et al. 1977, pp. 38 and 60) or TWA 8 hours with a long term "
      "average (Hewett 1997).",
      "",
      " Estimation of:",
      " -    the upper confidence limit of the arithmetic mean",
      " -    the compliance probability",
      "",
      "Press <Jahr> to apply the approximate method of QUORIDEX V 2.2 and earlier",
      "Press <Land> for the exact confidence limit of Land (1975)",
      "",
      "Descriptive statistics of the current data",
      Col("Name", 60, "weld"),
      Col("Sample size M=", 60, "    10"),
      Col("Degrees of Freedom df=", 60, "     9"),
      Col(Col("Geometric Mean GM=", 60, form.GMTxb.text), 85, "mg/m3"),
      Col("Geometric Standard Deviation GSD=", 60, "     2"),
      Col(Col("AM unbiased=", 60, form.AmUTxb.text), 85, "mg/m3"),
      "",
      "The upper confidence limit of the arithmetic mean and its compliance probability",
      "The approximate method of Jahr (1987) used in QUORIDEX V 2.2 and earlier",
      Col("Occupational Exposure Limit Value OELV=", 60, "3 mg/m3 \\8 hours"),
      Col(Col("The    95 %-tile upper limit of AM=", 60, form.UclTxb.text), 85, "mg/m3"),
      // The label reaches beyond column 60: the value goes to the next line.
      "A(AM>OELV), one-sided p value: 100 minus the confidence at which the UCL equals the OELV =",
      Col("", 60, form.ProbTxb.text + "  %"),
      "Non-compliance for A>95%, effective control if A<5%, uncertain in between (fixed thresholds, whatever D is)",
      "",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(form.ReportLines(), expected);

  // The log can be shown and closed here as on the descriptive-statistics screen.
  form.ShowCloseLog();
  EXPECT_TRUE(form.ReportTxb.visible);
  EXPECT_EQ(form.MenuShowLog.text, "Close weld.LOG");
  EXPECT_EQ(form.ReportTxb.text.substr(0, expected[0].size()), expected[0]);
  form.ShowCloseLog();
  EXPECT_FALSE(form.ReportTxb.visible);
  EXPECT_EQ(form.MenuShowLog.text, "Show weld.LOG");
}

// The frequency picture's command appears once a method has left its result, turns
// into "Close Image" while the picture is shown, and goes with a refused Land.
TEST(UCLForm, FrequencyDistributionCommandFollowsTheMethod) {
  AnalysisState s = series(8, 0.5, 2, 4, 70);
  ScriptedHost host;
  UCLForm form(s, host);
  form.Activate();
  EXPECT_FALSE(form.MenuFreqDist.visible);
  form.PressJahr();
  EXPECT_TRUE(form.MenuFreqDist.visible);
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Close Image");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
  form.PressLand();  // D = 70 is outside Land's range: the method is cleared
  EXPECT_EQ(s.MethodCode, "");
  EXPECT_FALSE(form.MenuFreqDist.visible);
}

}  // namespace
}  // namespace qdx
