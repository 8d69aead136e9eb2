// The EN 689 Annex F test of the statistical tests screen: the decision against
// U_T computed with Boost.Math's noncentral Student quantile and the published
// table F.1, the confidence of row 0, the two searches (the upper tolerance limit
// and the population fraction below the OELV) on ordinary and extreme input.

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <algorithm>
#include <cmath>
#include <string>

#include "analyses/perc_ex_form.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"
#include "state/text.h"

namespace qdx {
namespace {

namespace bm = boost::math;

std::string trim(const std::string& t) {
  const auto b = t.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// z with P(Z > z) = p.
double upperZ(double p) { return bm::quantile(bm::complement(bm::normal(), p)); }

// The tolerance factor: the k for which, with n results, the confidence that
// less than the fraction p exceeds GM * GSD^k equals `conf` (EN 689 F.3):
// the noncentral t quantile with n - 1 degrees of freedom and noncentrality
// z_p * sqrt(n), divided by sqrt(n).
double toleranceFactor(int n, double p, double conf) {
  const bm::non_central_t nct(n - 1, upperZ(p) * std::sqrt(n));
  return bm::quantile(nct, conf) / std::sqrt(n);
}

// The confidence (fraction) that less than the fraction p exceeds the OELV.
double confidence(int n, double p, double ur) {
  const bm::non_central_t nct(n - 1, upperZ(p) * std::sqrt(n));
  return bm::cdf(nct, ur * std::sqrt(n));
}

AnalysisState series(int n, double gm, double gsd, double oelv) {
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
  s.DisplayWidth = 6;
  s.LimitsOk = s.DescStatOk = s.IdentOk = true;
  return s;
}

// EN 689:2018 Table F.1, U_T for 70 % confidence and 5 % exceedance.
constexpr double kAnnexF[] = {2.187, 2.120, 2.072, 2.035, 2.005, 1.981, 1.961, 1.944, 1.929,
                              1.917, 1.905, 1.895, 1.886, 1.878, 1.870, 1.863, 1.857, 1.851,
                              1.846, 1.841, 1.836, 1.832, 1.828, 1.824, 1.820};

// The reference itself against the published table (three decimals, so an
// absolute 0.0005 plus rounding), then the screen's decision on both sides of
// U_T: relative 1e-6 is far wider than the limit's search tolerance (1e-10) and
// far narrower than any table difference.
TEST(En689, DecisionAgreesWithAnnexFTable) {
  for (int n = 6; n <= 30; ++n) {
    const double ut = toleranceFactor(n, 0.05, 0.70);
    EXPECT_NEAR(ut, kAnnexF[n - 6], 0.0005 + 1e-9) << "n = " << n;
    const double gsd = 1.5 + 0.1 * n;  // a different dispersion in every row
    for (double side : {+1.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << "n = " << n << (side > 0 ? " above" : " below"));
      const double ur = ut * (1 + side * 1e-6);
      const double gm = 0.37;
      AnalysisState s = series(n, gm, gsd, gm * std::pow(gsd, ur));
      ScriptedHost host;
      PercExForm form(s, host);
      form.Activate();
      form.PressEn689();
      EXPECT_TRUE(form.ComplianceLbl.visible);
      if (side > 0) {
        EXPECT_EQ(form.ComplianceLbl.text, "EN 689 Annex F decision: UTL95%,70% < OELV, Compliance");
        EXPECT_EQ(form.ComplianceLbl.foreColour, kDarkGreen);
      } else {
        EXPECT_EQ(form.ComplianceLbl.text, "EN 689 Annex F decision: UTL95%,70% >= OELV, Non-compliance");
        EXPECT_EQ(form.ComplianceLbl.foreColour, kDarkRed);
      }
      EXPECT_NEAR(s.Utl, gm * std::pow(gsd, ut), 1e-9 * s.Utl);
      EXPECT_EQ(s.MethodCode, "Tu");
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

// Row 0 (the confidence that less than 100 - U % exceeds the OELV) against
// Boost's noncentral t distribution; absolute 1e-9 percent points (Owen's
// series and Boost agree to about 1e-12 on these cases).
TEST(En689, ConfidenceOfRowZeroAgreesWithBoost) {
  const struct {
    int n;
    double u, ur;
  } cases[] = {{2, 95, 3}, {3, 95, 2}, {4, 90, 1.5}, {6, 95, 2.2}, {11, 99, 3},
               {21, 75, 1}, {50, 95, 1.8}, {150, 95, 1.7}, {6, 60, -0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.u << " " << c.ur);
    AnalysisState s = series(c.n, 1, 2, std::pow(2.0, c.ur));
    s.CoverU = c.u;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressEn689();
    const double expected = 100 * confidence(c.n, 1 - c.u / 100, c.ur);
    EXPECT_NEAR(s.ResultPct, expected, 1e-9);
    EXPECT_EQ(form.PercExTxB[0].text, DisplayNumber(s.ResultPct, 6));
  }
}

// The tolerance limit of row 1 for a spread of U, D and df, including the
// cases where GM itself lies above the limit (U just above 50, low D) and the
// flat curve near D = 99.99; relative 1e-8 on the limit.
TEST(En689, UpperToleranceLimitAgreesWithBoost) {
  const struct {
    int n;
    double u, d, gsd;
  } cases[] = {
      {6, 95, 70, 2},      {10, 99, 95, 3},    {3, 50.25, 5, 2},   {2, 50.25, 5, 1.5},
      {4, 51, 10, 2.5},    {2, 95, 99.99, 1.001}, {2, 99.99, 99.99, 1.0001}, {3, 95, 99.99, 1.05}, {30, 90, 50, 1.8},
      {201, 95, 70, 2.2},  {5, 75, 0.01, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.u << " " << c.d << " " << c.gsd);
    AnalysisState s = series(c.n, 1.7, c.gsd, 100);
    s.CoverU = c.u;
    s.ConfidenceD = c.d;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressEn689();
    const double k = toleranceFactor(c.n, 1 - c.u / 100, c.d / 100);
    EXPECT_NEAR(s.Utl, 1.7 * std::pow(c.gsd, k), 1e-8 * s.Utl);
    EXPECT_EQ(form.PercExTxB[1].text, DisplayNumber(s.Utl, 6));
  }
}

// Limits beyond what can be shown end the search with a fixed text.
TEST(En689, LimitsBeyondTheShownRange) {
  AnalysisState s = series(2, 1, 1000, 10);
  s.CoverU = 99.99;
  s.ConfidenceD = 99.99;
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressEn689();
  EXPECT_EQ(form.PercExTxB[1].text, "    >1.00E+300");

  s = series(2, 1, 1000, 10);
  s.CoverU = 50.01;
  s.ConfidenceD = 0.01;
  PercExForm low(s, host);
  low.Activate();
  low.PressEn689();
  EXPECT_EQ(low.PercExTxB[1].text, "    <1.00E-300");
}

// The coverage u (percent) whose confidence equals d percent, by Boost's
// noncentral t and TOMS 748 to full precision.
double coverageRoot(int n, double ur, double d) {
  auto f = [&](double u) { return confidence(n, 1 - u / 100, ur) - d / 100; };
  std::uintmax_t iterations = 200;
  const auto bracket =
      bm::tools::toms748_solve(f, 1e-12, 100 - 1e-9, bm::tools::eps_tolerance<double>(50), iterations);
  return (bracket.first + bracket.second) / 2;
}

// Row 2: the coverage u with confidence D. Ordinary cases against Boost's root:
// the search goes on past the first u within 0.001 points of D, which on the
// flat curves of a high D lies up to a percentage point from the root (n = 4,
// Ur = 5.25, D = 99.99: 29.69 for 30.39). Relative 1e-7 on u. The well-controlled
// groups whose root lies within 1e-12 of 100 % end and show (nearly) 100 %.
TEST(En689, PopulationFractionBelowTheOelv) {
  const struct {
    int n;
    double ur, d;
  } ordinary[] = {{6, 2, 70},      {10, 1.5, 70},  {3, 2.5, 70},   {20, 0.5, 70},
                  {6, -0.5, 70},   {2, 0.75, 70},  {2, -1, 50},    {12, 1.2, 95},
                  {4, 5.25, 99.99}, {3, 2.5, 99.99}, {2, 1, 99.99}, {2, -1, 99.99}};
  for (const auto& c : ordinary) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.ur << " " << c.d);
    const En689CoverageResult r = En689CoverageSearch(c.n - 1, 95, c.d, c.ur);
    ASSERT_EQ(r.kind, En689CoverageResult::Kind::Value);
    const double root = coverageRoot(c.n, c.ur, c.d);
    EXPECT_NEAR(r.u, root, 1e-7 * root);
    EXPECT_LE(r.steps, 102);
  }
  // Through the screen: the box shows that u.
  {
    AnalysisState s = series(4, 1, 2, std::pow(2.0, 5.25));
    s.ConfidenceD = 99.99;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressEn689();
    EXPECT_EQ(form.PercExTxB[2].text, DisplayNumber(coverageRoot(4, 5.25, 99.99), 6));
  }

  const struct {
    int n;
    double lo, hi;
  } flat[] = {{6, 9.7, 10.6}, {3, 12.6, 13.7}, {10, 8.8, 9.7}, {20, 8.0, 9.1}};
  for (const auto& c : flat) {
    for (double ur = c.lo; ur <= c.hi + 1e-9; ur += 0.1) {
      SCOPED_TRACE(testing::Message() << c.n << " " << ur);
      const En689CoverageResult r = En689CoverageSearch(c.n - 1, 95, 70, ur);
      EXPECT_LE(r.steps, 102);
      if (r.kind == En689CoverageResult::Kind::Value) {
        EXPECT_GT(r.u, 99.9999);
      }
      AnalysisState s = series(c.n, 1, 1.5, std::pow(1.5, ur));
      ScriptedHost host;
      PercExForm form(s, host);
      form.Activate();
      form.PressEn689();
      EXPECT_GT(ParseNumber(form.PercExTxB[2].text), 99.9999);
    }
  }

  // Far out either way: the fixed texts.
  AnalysisState s = series(31, 1, 1.5, std::pow(1.5, 200.0));
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressEn689();
  EXPECT_EQ(form.PercExTxB[2].text, "   100        ");
  s.Oelv = std::pow(1.5, -200.0);
  form.PressEn689();
  EXPECT_EQ(form.PercExTxB[2].text, "    <1.0E-46  ");
}

// df = 4 computes every row but decides nothing; df = 5 decides. U = 50 gives
// the coverage message and no limit; U = 50.25 runs.
TEST(En689, DecisionNeedsSixResultsAndACoverAboveFifty) {
  const struct {
    int n;
    double u;
    bool message, decision;
  } cases[] = {{5, 95, false, false}, {6, 95, false, true}, {6, 50, true, false},
               {6, 50.25, false, true}, {12, 40, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.u);
    AnalysisState s = series(c.n, 1, 2, 4);
    s.CoverU = c.u;
    s.Utl = 0.001;  // a limit left by an earlier method must not decide
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressEn689();
    ASSERT_EQ(host.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(host.messages[0].text, "Desired population Coverage U% in Tab Limits must be more than 50%");
      EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
      EXPECT_EQ(trim(form.PercExTxB[1].text), "");
      EXPECT_EQ(s.Utl, 0.001);
    } else {
      EXPECT_FALSE(form.PercExTxB[1].text.empty());
    }
    EXPECT_EQ(form.ComplianceLbl.visible, c.decision);
    EXPECT_TRUE(form.PercExTxB[2].visible);
    EXPECT_FALSE(form.PercExTxB[2].text.empty());
  }
}


// The decision says which test it is and what it compares: "EN 689 Annex F" only
// at U = 95 % and D = 70 %, otherwise a tolerance limit test of the same form.
// Without a decision (df <= 4) the comment says why; fewer than 6 quantified
// results (inside the regression range when one is in force) open the comment
// with a warning: with a range, 10 results of which 3 are quantified still get a
// decision from df = min((10 + 3) div 2 - 1, 2 x 3) = 5, and the warning stands beside it.
TEST(En689, DecisionNamesItsTestAndThresholdAndWarnsOfFewResults) {
  const struct {
    int n, df, inRange;
    bool range;
    double u, d;
    const char* decision;  // nullptr: no decision
    bool warning;
  } cases[] = {
      {8, 7, 8, false, 95, 70, "EN 689 Annex F decision: UTL95%,70% < OELV, Compliance", false},
      {8, 7, 8, false, 99, 70,
       "Tolerance limit decision (the EN 689 Annex F test takes U=95% and D=70%): UTL99%,70% >= OELV, Non-compliance",
       false},
      {8, 7, 8, false, 95, 95,
       "Tolerance limit decision (the EN 689 Annex F test takes U=95% and D=70%): UTL95%,95% >= OELV, Non-compliance",
       false},
      {5, 4, 5, false, 95, 70, nullptr, true},
      {6, 4, 5, true, 95, 70, nullptr, true},
      {10, 5, 3, true, 95, 70, "EN 689 Annex F decision: UTL95%,70% < OELV, Compliance", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.u << " " << c.d);
    AnalysisState s = series(c.n, 1, 2, 6);  // Ur = 2.585
    s.DegreesOfFreedom = c.df;
    s.DetectionOn = s.RegressionEstimates = c.range;
    s.CountInRange = static_cast<std::int16_t>(c.inRange);
    s.CoverU = c.u;
    s.ConfidenceD = c.d;
    ScriptedHost host;
    PercExForm form(s, host);
    form.Activate();
    form.PressEn689();
    const std::string& comment = form.CommentLbl.text;
    if (c.decision) {
      EXPECT_TRUE(form.ComplianceLbl.visible);
      EXPECT_EQ(form.ComplianceLbl.text, c.decision);
      const auto log = form.LogLines().lines;
      EXPECT_NE(std::find(log.begin(), log.end(), std::string(c.decision)), log.end());
      EXPECT_EQ(comment.find("No EN 689 decision"), std::string::npos);
    } else {
      EXPECT_FALSE(form.ComplianceLbl.visible);
      EXPECT_NE(comment.find("No EN 689 decision: the test needs more than 4 degrees of freedom, df=4. "),
                std::string::npos);
    }
    const std::string warning = "Warning: only " + std::to_string(c.range ? c.inRange : c.n) +
                                " results are quantified" + (c.range ? " (inside the regression range)" : "") +
                                "; EN 689 asks for at least 6";
    EXPECT_EQ(comment.rfind(warning, 0) == 0, c.warning) << comment;
    const bool annexF = c.u == 95 && c.d == 70;
    EXPECT_EQ(comment.find("not the EN 689 Annex F test") == std::string::npos, annexF);
    EXPECT_NE(comment.find("The test measures, with " + Trim(DisplayNumber(c.d, 6), kBlanksTabs) +
                           "% confidence, whether less than " + Trim(DisplayNumber(100 - c.u, 6), kBlanksTabs) + "% of"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace qdx
