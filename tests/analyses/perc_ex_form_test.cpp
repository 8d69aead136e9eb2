// The statistical tests screen: activation, the Leidel and Wilks methods
// against Boost.Math's normal and Student distributions, their fixed texts and
// decisions, the closing without an OELV, and the log block.

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/perc_ex_form.h"
#include "files/log_file.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

namespace bm = boost::math;

std::string trim(const std::string& t) {
  const auto b = t.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

std::string upTo(const std::string& text, int column) {
  return text + std::string(column - 1 - text.size(), ' ');
}

AnalysisState series(double n, double gm, double gsd, double oelv) {
  AnalysisState s;
  s.ExposureName = "weld";
  s.SampleSize = n;
  s.DegreesOfFreedom = n - 1;
  s.GM = gm;
  s.GSD = gsd;
  s.Oelv = oelv;
  s.CoverU = 95;
  s.ConfidenceD = 70;
  s.Unit = "mg/m3";
  s.ReferencePeriod = "8 hours";
  s.Duration = "8 hours";
  s.DisplayWidth = 6;
  s.VersionText = "1.0.0  ";
  s.LimitsOk = s.DescStatOk = s.IdentOk = true;
  return s;
}

TEST(PercExForm, ActivationShowsTheSeriesAndTheIntroduction) {
  AnalysisState s = series(12, 0.5, 2, 4);
  s.MethodCode = "";
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  EXPECT_EQ(form.caption, "1.0.0  Comparing the exposure distribution with the OELV");
  EXPECT_EQ(form.NameTxt.text, "weld");
  // Numbers as their display pattern gives them; only the unit is trimmed.
  EXPECT_EQ(form.SampSizTxB.text, "    12 samples of  8 hours");
  EXPECT_EQ(trim(form.DegreesTxB.text), "11");
  EXPECT_EQ(form.OelvValLbl.text, "     4 mg/m3 \\ 8 hours");
  EXPECT_EQ(form.GMUnitLbl.text, "mg/m3");
  EXPECT_EQ(form.DescFrame.text, "Descriptive statistics of the current data");
  EXPECT_EQ(form.GMLbl.text, "Geometric Mean GM=");
  EXPECT_EQ(form.UTLFrm.text, "Statistical test");
  EXPECT_EQ(s.ActiveScreen, Str(90));
  EXPECT_DOUBLE_EQ(form.Ur(), 3.0);  // ln(4/0.5)/ln 2
  EXPECT_TRUE(form.IntroLbl.visible);
  EXPECT_FALSE(form.PercExTxB[0].visible);
  EXPECT_FALSE(form.SampSizeCkb.visible);
  EXPECT_FALSE(form.ComplianceLbl.visible);
  const std::string intro = form.IntroLbl.text;
  EXPECT_EQ(intro.substr(0, 70), "3 Extrapolation techniques to estimate the population exposure range.\r");
  const std::string tail =
      "\r\r\rEN 689 Annex F (informative) SEG compliance test for 12  exposure measurements "
      "and\r Ur= = 3 from formula Ur=[ln(OELV)-ln(GM)]/ln(GSD)  (F.3)";
  EXPECT_EQ(intro.substr(intro.size() - tail.size()), tail);

  // Without a duration only M; the introduction follows the series shown.
  s.Duration.clear();
  s.SampleSize = 20;
  form.Activate();
  EXPECT_EQ(form.SampSizTxB.text, "    20");
  EXPECT_NE(form.IntroLbl.text.find("test for 20  exposure"), std::string::npos);

  s.RegressionEstimates = true;
  s.RegressionNote = "Double censored";
  form.Activate();
  EXPECT_EQ(form.DescFrame.text, "Regression descriptive statistics of the current data");
  EXPECT_EQ(form.GMLbl.text, "estimates Rankit Double censored GMg=");
  EXPECT_EQ(form.GSDLbl.text, "estimates Rankit Double censored GSDg=");
}

// The regression of the probability plot replaces GM and GSD while Wilks stays
// selected: activation leaves the earlier result alone, the next method press
// shows (and logs) the series and the Ur it computed with.
TEST(PercExForm, AMethodShowsTheSeriesItComputedWith) {
  AnalysisState s = series(12, 0.5, 2, 4);
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressWilks();
  s.GM = 0.25;
  s.GSD = 4;
  s.RegressionEstimates = true;
  s.RegressionNote = "Single censored";
  form.Activate();
  EXPECT_EQ(form.GMTxB.text, DisplayNumber(0.5, 6));
  form.PressWilks();
  EXPECT_EQ(form.GMTxB.text, DisplayNumber(0.25, 6));
  EXPECT_EQ(form.GSDTxB.text, DisplayNumber(4, 6));
  EXPECT_EQ(form.GMLbl.text, "estimates Rankit Single censored GMg=");
  EXPECT_DOUBLE_EQ(form.Ur(), 2.0);  // ln(4/0.25)/ln 4
  EXPECT_NE(form.IntroLbl.text.find(" Ur= = 2 from formula"), std::string::npos);
  const LogBlock block = form.LogLines();
  EXPECT_NE(std::find(block.lines.begin(), block.lines.end(),
                      upTo("estimates Rankit Single censored GMg=", 60) + DisplayNumber(0.25, 6) + " mg/m3"),
            block.lines.end());
}

TEST(PercExForm, WithoutAnOelvTheScreenGivesWay) {
  AnalysisState s = series(12, 0.5, 2, 0);
  ScriptedHost host;
  PercExForm form(s, host);
  int shown = 0;
  form.showMainWindow = [&] { ++shown; };
  form.Activate();
  EXPECT_FALSE(form.visible);
  EXPECT_EQ(shown, 1);
  form.PressLeidel();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(form.ComplianceLbl.visible);
}

// Leidel: A = Q(Ur), UTL = GM * GSD^z(U). Reference: Boost's normal
// distribution; relative 1e-9 on A (the continued fraction far in the tail,
// Ur = 11 in the last row) and 1e-12 on the limit.
TEST(PercExForm, LeidelAgreesWithBoost) {
  const struct {
    double gm, gsd, oelv, u;
    const char* decision;
  } cases[] = {
      {1, 2, 1, 95, "Leidel (1977) decision, A(C>OELV) >= 5%: Non-compliance"},  // OELV = GM: 50 %
      {1, 2, std::pow(2.0, 1.7), 95, "Leidel (1977) decision, A(C>OELV) < 5%: Compliance"},
      {1, 2, std::pow(2.0, 1.6), 95, "Leidel (1977) decision, A(C>OELV) >= 5%: Non-compliance"},
      {0.3, 3.5, 2, 99, "Leidel (1977) decision, A(C>OELV) >= 5%: Non-compliance"},
      {5, 1.2, 40, 60, "Leidel (1977) decision, A(C>OELV) < 5%: Compliance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gm << " " << c.gsd << " " << c.oelv);
    AnalysisState s = series(10, c.gm, c.gsd, c.oelv);
    s.CoverU = c.u;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressLeidel();
    const double ur = std::log(c.oelv / c.gm) / std::log(c.gsd);
    const double a = 100 * bm::cdf(bm::complement(bm::normal(), ur));
    EXPECT_NEAR(s.ResultPct, a, 1e-9 * a);
    const double z = bm::quantile(bm::normal(), c.u / 100);
    EXPECT_NEAR(s.Utl, c.gm * std::pow(c.gsd, z), 1e-12 * s.Utl);
    EXPECT_EQ(form.ComplianceLbl.text, c.decision);
    EXPECT_EQ(s.MethodCode, "Le");
    EXPECT_EQ(form.UTLFrm.text, "Statistical test: Maximum likelihood test of Leidel (1977)/IHStat");
    EXPECT_EQ(form.PercExLbl[0].text, "Estimated percent above OELV A(C>OELV) =");
    EXPECT_EQ(form.PercExLbl[1].text, trim(DisplayNumber(c.u, 6)) + "th percentile, point estimate =");
    // The fixed 5 % threshold is stated when U is not 95.
    EXPECT_EQ(form.CommentLbl.text.find("does not follow U") != std::string::npos, c.u != 95);
    EXPECT_EQ(form.PercExTxB[0].text, DisplayNumber(s.ResultPct, 6));
    EXPECT_FALSE(form.PercExTxB[2].visible);
    EXPECT_FALSE(form.SampSizeCkb.visible);
    EXPECT_TRUE(form.ComplianceLbl.visible);
    EXPECT_FALSE(form.IntroLbl.visible);
  }
  // Ur above 37: the probability underflows to exactly 0.
  AnalysisState s = series(10, 1, 1.5, std::pow(1.5, 38.0));
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressLeidel();
  EXPECT_EQ(s.ResultPct, 0);
  EXPECT_EQ(form.PercExTxB[0].text, "    <1E-300      ");
}

// Wilks: A = T_df(Ur / c), UTL = GM * GSD^(c t_df(U)), c = sqrt(1 + 1/(df+1)).
// Reference: Boost's Student t; relative 1e-10 (the quantile is a Newton
// iteration stopped at 1e-6 relative steps, far more exact at its end).
TEST(PercExForm, WilksAgreesWithBoost) {
  const struct {
    double n, gm, gsd, oelv, u;
  } cases[] = {
      {2, 1, 2, 1, 95},    {5, 1, 2, 1, 95},      {30, 1, 2, 1, 95},  // OELV = GM: 50 %
      {6, 0.4, 2.5, 5, 95}, {20, 2, 1.8, 10, 99}, {3, 1, 3, 20, 75},  {200, 0.1, 2, 1, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.gm << " " << c.gsd << " " << c.oelv);
    AnalysisState s = series(c.n, c.gm, c.gsd, c.oelv);
    s.CoverU = c.u;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressWilks();
    const double df = c.n - 1;
    const double cf = std::sqrt(1 + 1 / c.n);
    const double ur = std::log(c.oelv / c.gm) / std::log(c.gsd);
    const bm::students_t t(df);
    const double a = 100 * bm::cdf(bm::complement(t, ur / cf));
    EXPECT_NEAR(s.ResultPct, a, 1e-10 * a);
    const double k = cf * bm::quantile(t, c.u / 100);
    EXPECT_NEAR(s.Utl, c.gm * std::pow(c.gsd, k), 1e-10 * s.Utl);
    EXPECT_EQ(form.ComplianceLbl.text, a >= 5 ? "Wilks (1941) decision, A(C>OELV) >= 5%: Non-compliance"
                                              : "Wilks (1941) decision, A(C>OELV) < 5%: Compliance");
    // Fewer than 6 results: the comment opens with a warning.
    EXPECT_EQ(form.CommentLbl.text.rfind("Warning: only " + trim(DisplayNumber(c.n, 6)) + " results are quantified;", 0) == 0,
              c.n < 6);
    EXPECT_EQ(form.ComplianceLbl.foreColour, a >= 5 ? kDarkRed : kDarkGreen);
    EXPECT_EQ(form.PercExLbl[1].text, "The " + trim(DisplayNumber(c.u, 6)) + " % upper tolerance limit");
    EXPECT_EQ(form.PercExTxB[1].text, DisplayNumber(s.Utl, 6));
    EXPECT_TRUE(form.SampSizeCkb.visible);
    EXPECT_EQ(form.SampSizeCkb.check, CheckState::Unchecked);
    EXPECT_FALSE(form.SampsizeFrm.visible);
    EXPECT_EQ(s.MethodCode, "Wi");
  }
}

// A tolerance limit beyond 1E+300 or below 1E-300 shows a fixed text; the
// limit left for the frequency picture is the bound, not an earlier method's.
TEST(PercExForm, WilksLimitOutsideTheShownRange) {
  AnalysisState s = series(2, 1, 1000, 10);
  s.CoverU = 99.99;
  s.Utl = 3;
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressWilks();
  EXPECT_EQ(form.PercExTxB[1].text, ">1E+300");
  EXPECT_EQ(s.MsgText, "Upper tolerance limit is larger than 1E+300");
  EXPECT_EQ(s.Utl, 1E+300);
  s.CoverU = 0.01;
  form.PressWilks();
  EXPECT_EQ(form.PercExTxB[1].text, "<1E-300");
  EXPECT_EQ(s.MsgText, "Upper tolerance limit is smaller than 1E-300");
  EXPECT_EQ(s.Utl, 1E-300);
  EXPECT_TRUE(host.messages.empty());
}

// Three realistic series, every method once against Boost.Math: the welding
// fume series of the examples (N = 6, GM and GSD computed here from its
// results), twelve results with GSD 2.6 and twenty with GSD 1.55, each against
// an OELV that passes and one that fails. Relative 1e-9 on probabilities and
// limits, 1e-7 on the coverage of the EN 689 row 2; the EN 689 decision from
// U_T, the Wilks sample size from the first df whose probability is below 5 %.
TEST(PercExForm, RealisticSeriesAgainstBoost) {
  const double fume[] = {0.12, 0.31, 0.085, 0.56, 0.22, 0.18};
  double mean = 0, ss = 0;
  for (double x : fume) mean += std::log(x) / 6;
  for (double x : fume) ss += (std::log(x) - mean) * (std::log(x) - mean);
  const struct {
    int n;
    double gm, gsd, oelv;
  } cases[] = {
      {6, std::exp(mean), std::exp(std::sqrt(ss / 5)), 1},
      {6, std::exp(mean), std::exp(std::sqrt(ss / 5)), 0.5},
      {12, 0.8, 2.6, 12},
      {12, 0.8, 2.6, 4},
      {20, 12, 1.55, 50},
      {20, 12, 1.55, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.gm << " " << c.gsd << " " << c.oelv);
    const double df = c.n - 1, ur = std::log(c.oelv / c.gm) / std::log(c.gsd);
    const double z95 = bm::quantile(bm::normal(), 0.95);
    AnalysisState s = series(c.n, c.gm, c.gsd, c.oelv);
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();

    form.PressLeidel();
    const double leidel = 100 * bm::cdf(bm::complement(bm::normal(), ur));
    EXPECT_NEAR(s.ResultPct, leidel, 1e-9 * leidel);
    EXPECT_NEAR(s.Utl, c.gm * std::pow(c.gsd, z95), 1e-9 * s.Utl);

    form.PressWilks();
    const bm::students_t t(df);
    const double cf = std::sqrt(1 + 1.0 / c.n);
    const double wilks = 100 * bm::cdf(bm::complement(t, ur / cf));
    EXPECT_NEAR(s.ResultPct, wilks, 1e-9 * wilks);
    EXPECT_NEAR(s.Utl, c.gm * std::pow(c.gsd, cf * bm::quantile(t, 0.95)), 1e-9 * s.Utl);
    int k = 1;
    while (k < 99 && 100 * bm::cdf(bm::complement(bm::students_t(k), ur / std::sqrt(1 + 1.0 / (k + 1)))) >= 5) ++k;
    form.SampSizeCkb.check = CheckState::Checked;
    form.SampSizeCkbClick();
    if (ur > z95) {
      EXPECT_EQ(trim(form.SampMinTxB.text), std::to_string(k == 1 ? 2 : std::min(k, 98) + 2));
    } else {
      EXPECT_EQ(form.SampMinTxB.text, "infinite");
    }

    form.PressEn689();
    const bm::non_central_t nct(df, z95 * std::sqrt(c.n));
    const double conf = 100 * bm::cdf(nct, ur * std::sqrt(c.n));
    EXPECT_NEAR(s.ResultPct, conf, 1e-9 * conf);
    const double ut = bm::quantile(nct, 0.70) / std::sqrt(c.n);
    EXPECT_NEAR(s.Utl, c.gm * std::pow(c.gsd, ut), 1e-9 * s.Utl);
    auto f = [&](double u) {
      const bm::non_central_t d(df, bm::quantile(bm::normal(), u / 100) * std::sqrt(c.n));
      return bm::cdf(d, ur * std::sqrt(c.n)) - 0.70;
    };
    std::uintmax_t iterations = 200;
    const auto root = bm::tools::toms748_solve(f, 1.0, 99.999, bm::tools::eps_tolerance<double>(50), iterations);
    EXPECT_EQ(form.PercExTxB[2].text, DisplayNumber((root.first + root.second) / 2, 6));
    EXPECT_EQ(form.ComplianceLbl.text, ur >= ut ? "EN 689 Annex F decision: UTL95%,70% < OELV, Compliance"
                                                : "EN 689 Annex F decision: UTL95%,70% >= OELV, Non-compliance");
  }
}

TEST(PercExForm, LogBlockLineByLine) {
  AnalysisState s = series(8, 0.5, 2, 4);
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressEn689();
  const std::string& box0 = form.PercExTxB[0].text;
  const std::string& box1 = form.PercExTxB[1].text;
  const std::string& box2 = form.PercExTxB[2].text;
  std::vector<std::string> expected = {
      "1.0.0  Comparing the exposure distribution with the OELV",
      "3 Extrapolation techniques to estimate the population exposure range.",
      "The sampling duration of exposure data must be representative for the ",
      "reference period of the limit value. ",
      " -  ",
      "",
      " -   Press <Leidel> for the maximum likelihood estimate",
      " -   Press <Wilks> for an 'unbiased' estimate of the percent exceedance. The QUORIDEX "
      "preference",
      " -   Press <EN689> for a fixed (default 70%) confidence estimate",
      "",
      "",
      "EN 689 Annex F (informative) SEG compliance test for 8  exposure measurements and",
      " Ur= = 3 from formula Ur=[ln(OELV)-ln(GM)]/ln(GSD)  (F.3)",
      "",
      upTo("Descriptive statistics of the current data", 60) + LogDateField(),
      upTo("Name", 60) + "weld",
      upTo("Sample size M=", 60) + "     8 samples of  8 hours",
      upTo("Degrees of Freedom df=", 60) + "     7",
      upTo("Geometric Mean GM=", 60) + form.GMTxB.text + " mg/m3",
      upTo("Geometric Standard Deviation GSD=", 60) + form.GSDTxB.text,
      "",
      "Statistical test: EN689 (2018) &  BOHS/NVvA (2011) & Code du Travail (2009)",
      upTo("Occupational Exposure Limit Value OELV=", 60) + "     4 mg/m3 \\ 8 hours",
      // A caption that reaches the value's column puts the value on a line of its own.
      "Confidence that less than 5% of the exposure distribution exceeds OELV",
      upTo("", 60) + box0 + " %",
      upTo("The 95%-tile upper tolerance limit with 70% confidence =", 60) + box1 + " mg/m3",
      upTo("The population fraction < OELV with 70% confidence", 60) + box2 + " %",
      // The decision closes the numbers it was taken on.
      "EN 689 Annex F decision: UTL95%,70% < OELV, Compliance",
      "The test measures, with 70% confidence, whether less than 5% of the exposures in the "
      "SEG exceed the OELV (EN 689:2018 clause 5.5.3 and Annex F; BOHS/NVvA 2011). The confidence "
      "and the tolerance limit are calculated with the noncentral Student distribution using the "
      "algorithms of Owen (1968, pp. 464-465). ",
      "",
  };
  const LogBlock block = form.LogLines();
  ASSERT_EQ(block.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(block.lines[i], expected[i]) << i;
  EXPECT_EQ(form.ReportLines(), block.lines);

  // Leidel writes rows 0 and 1 only.
  form.PressLeidel();
  const LogBlock leidel = form.LogLines();
  EXPECT_EQ(leidel.lines.size(), expected.size() - 2);
  EXPECT_EQ(leidel.lines[21], "Statistical test: Maximum likelihood test of Leidel (1977)/IHStat");
}

TEST(PercExForm, ReportMenuNeedsANamedSeries) {
  AnalysisState s = series(8, 0.5, 2, 4);
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressLeidel();
  form.OpenReportMenu();
  EXPECT_TRUE(form.MenuLog.enabled);
  EXPECT_TRUE(form.MenuPrint.enabled);
  EXPECT_EQ(form.MenuLog.text, "To file weld.LOG");
  s.ExposureName.clear();
  form.OpenReportMenu();
  EXPECT_FALSE(form.MenuLog.enabled);
  EXPECT_FALSE(form.MenuPrint.enabled);
}

TEST(PercExForm, FrequencyDistributionCommandToggles) {
  AnalysisState s = series(8, 0.5, 2, 4);
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  EXPECT_FALSE(form.MenuFreqDist.visible);
  form.PressWilks();
  EXPECT_TRUE(form.MenuFreqDist.visible);
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Close Image");
  form.MenuFreqDistClick();
  EXPECT_EQ(form.MenuFreqDist.text, "Lognormal frequency distribution");
}

}  // namespace
}  // namespace qdx
