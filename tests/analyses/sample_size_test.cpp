// The sample size optimisation of the Wilks method, driven through the
// statistical tests screen: the unreachable goal, the goal met with two
// results, the search (df and probabilities against Boost.Math's Student t),
// the conclusions, the detection-range Mopt, U = 50, and the restored state.

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <string>

#include "analyses/perc_ex_form.h"
#include "analyses/sample_size.h"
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

const std::string kExplanation =
    "Given GM, GSD and OELV, the minimum sample size Mmin is calculated for which the "
    "non-compliance probability will be below A% on average, using the method of Wilks "
    "(Proschan, J. Am. Stat. Assoc. 48 (1953) 550-564).";

AnalysisState series(double n, double ur, double u) {
  AnalysisState s;
  s.ExposureName = "weld";
  s.SampleSize = n;
  s.DegreesOfFreedom = n - 1;
  s.GM = 0.8;
  s.GSD = 2.2;
  s.Oelv = 0.8 * std::pow(2.2, ur);
  s.CoverU = u;
  s.ConfidenceD = 70;
  s.Unit = "mg/m3";
  s.DisplayWidth = 6;
  s.LimitsOk = s.DescStatOk = s.IdentOk = true;
  return s;
}

// The 'unbiased' probability (percent) with df degrees of freedom and M = df + 1.
double unbiasedPct(double df, double ur) {
  return 100 * bm::cdf(bm::complement(bm::students_t(df), ur / std::sqrt(1 + 1 / (df + 1))));
}

// The first df (from 1) whose probability lies on the desired side of 100 - U.
int firstDf(double ur, double u) {
  for (int df = 1; df < 99; ++df) {
    if ((unbiasedPct(df, ur) - 50) / (50 - u) > 1) return df;
  }
  return 99;
}

struct Optimised {
  ScriptedHost host;
  AnalysisState s;
  PercExForm form;
  explicit Optimised(const AnalysisState& state) : s(state), form(s, host) {
    form.Activate();
    form.PressWilks();
    form.SampSizeCkb.check = CheckState::Checked;
    form.SampSizeCkbClick();
  }
};

TEST(SampleSize, GoalOutOfReach) {
  for (double ur : {0.0, -0.5, 1.0}) {  // A(infinite df) = Q(Ur) >= 5 % for U = 95
    SCOPED_TRACE(ur);
    Optimised r(series(10, ur, 95));
    EXPECT_TRUE(r.form.SampsizeFrm.visible);
    EXPECT_EQ(r.form.DegrMinLbl.text, "Non-compliance on average, even for df=");
    EXPECT_EQ(r.form.DegrMinTxb.text, "infinite");
    EXPECT_EQ(r.form.SampMinTxB.text, "infinite");
    EXPECT_EQ(r.form.PercExLbl[3].text, "Compliance probability for df=Infinite   A(C>OELV)=");
    const double aInf = 100 * bm::cdf(bm::complement(bm::normal(), ur));
    EXPECT_NEAR(r.s.ResultPct, aInf, 1e-12 * aInf);
    EXPECT_EQ(r.form.ComMinLbl.text,
              kExplanation + "\rNon-compliance on average, for any sample size. See Help, Sample size optimisation.");
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].title, "Optimize sample size");
    EXPECT_EQ(r.host.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(r.host.messages[0].text,
              "Non-compliance on average, for any sample size. See Help, Sample size optimisation.");
  }
}

TEST(SampleSize, GoalMetWithTwoResults) {
  // Ur = 10, U = 95: A(df = 1) = 0.5 - atan(10/sqrt 1.5)/pi, about 3.9 %.
  Optimised r(series(10, 10, 95));
  EXPECT_EQ(trim(r.form.DegrMinTxb.text), "1");
  EXPECT_EQ(r.form.DegrMinLbl.text, "Compliance on average even for df=");
  EXPECT_EQ(r.form.PercExLbl[3].text, "Compliance probability for df=1          A(C>OELV)=");
  EXPECT_EQ(trim(r.form.SampMinTxB.text), "2");
  const double a1 = 100 * (0.5 - std::atan(10 / std::sqrt(1.5)) / M_PI);
  EXPECT_NEAR(r.s.ResultPct, a1, 1e-12 * a1);
  EXPECT_EQ(r.form.ComMinLbl.text,
            kExplanation + "\rConsider if sampling is necessary. See Help, Sample size optimisation.");
  EXPECT_TRUE(r.host.messages.empty());

  // Below 50 % cover the desired side is above 100 - U: Ur = -1, U = 30.
  Optimised low(series(10, -1, 30));
  EXPECT_EQ(low.form.DegrMinLbl.text, "Non-compliance on average even for df=");
  EXPECT_EQ(low.form.PercExLbl[3].text, "Non-compliance probability for df=1          A(C<OELV)=");

  // With regression estimates Mopt scales with M / M'.
  AnalysisState s = series(20, 10, 95);
  s.RegressionEstimates = true;
  s.CountInRange = 6;
  Optimised reg(s);
  EXPECT_EQ(trim(reg.form.SampMinTxB.text), "7");  // Int(2 * 20 / 6 + 0.5)
}

// The search: a goal reached at df = k shows df = k + 1, the probability of
// df = k and Mopt = k + 2; the sentence compares Mopt with the current M.
// Probabilities against Boost, relative 1e-10.
TEST(SampleSize, SearchAndConclusions) {
  const struct {
    double ur, u, n;
    const char* ending;
  } cases[] = {
      {2.5, 95, 3, "if sample size increases to Mopt. See Help, Sample size optimisation."},
      {2.0, 95, 0, "for the current sample size. See Help, Sample size optimisation."},
      {2.0, 95, 60, "even if the sample size decreases to Mopt. See Help, Sample size optimisation."},
      {1.66, 95, 10, "only for a large sample size over one hundred. See Help, Sample size optimisation."},
      {3.0, 99, 4, "if sample size increases to Mopt. See Help, Sample size optimisation."},
  };
  for (const auto& c : cases) {
    const int k = firstDf(c.ur, c.u);
    const double n = c.n > 0 ? c.n : k + 2;
    SCOPED_TRACE(testing::Message() << c.ur << " " << c.u << " k = " << k);
    Optimised r(series(n, c.ur, c.u));
    const int mopt = std::min(k, 98) + 2;
    EXPECT_EQ(trim(r.form.SampMinTxB.text), std::to_string(mopt));
    if (k < 99) {
      EXPECT_EQ(trim(r.form.DegrMinTxb.text), std::to_string(k + 1));
      EXPECT_NEAR(r.s.ResultPct, unbiasedPct(k, c.ur), 1e-10 * r.s.ResultPct);
    }
    EXPECT_EQ(r.form.DegrMinLbl.text, "Degrees of freedom reached, with one result as margin: df=");
    EXPECT_EQ(r.form.PercExLbl[3].text, "'Unbiased' A(C>OELV) one result fewer, at df-1 =");
    EXPECT_EQ(r.form.SampMinLbl.text, "Corresponding minimum sample size Mopt=");
    EXPECT_EQ(r.form.ComMinLbl.text, kExplanation + "\rCompliance on average, " + c.ending);
    EXPECT_EQ(r.s.SampleSize, n);
    EXPECT_EQ(r.s.DegreesOfFreedom, n - 1);
  }

  // Below 50 % cover with Ur <= 0 the search shows no df, only the conclusion.
  Optimised low(series(10, -0.7, 30));
  const int k = firstDf(-0.7, 30);
  EXPECT_GT(k, 1);
  EXPECT_EQ(trim(low.form.SampMinTxB.text), std::to_string(k + 2));
  EXPECT_EQ(low.form.DegrMinTxb.text, "");
  EXPECT_EQ(low.form.ComMinLbl.text.substr(kExplanation.size(), 28), "\rNon-compliance on average, ");
}

// Degrees of freedom reduced by a detection range: Mopt from M and M'.
TEST(SampleSize, DetectionRangeMopt) {
  const struct {
    double n, df;
    int countInRange;
    double ur;
  } cases[] = {
      {20, 12, 6, 2.0},  // df = 2 M'
      {20, 13, 8, 2.0},  // other df
      {20, 12, 6, 3.2},  // df = 2 M', goal reached at a small df
      {20, 13, 8, 3.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.df << " " << c.countInRange << " " << c.ur);
    AnalysisState s = series(c.n, c.ur, 95);
    s.DegreesOfFreedom = c.df;
    s.RegressionEstimates = true;
    s.CountInRange = static_cast<std::int16_t>(c.countInRange);
    Optimised r(s);
    const double m = c.n, mc = c.countInRange;
    const double df = firstDf(c.ur, 95) + 1;  // the df shown
    int mopt;
    if (c.df == 2 * mc) {
      mopt = df > 4 ? static_cast<int>(std::floor((df * m / mc + 1) / 2))
                    : static_cast<int>(std::floor(2 * m / mc + 0.5));
    } else {
      mopt = df > 4 ? static_cast<int>(std::floor(2 * df * m / (m + mc) + 0.5)) + 1
                    : static_cast<int>(std::floor(4 * m / mc + 0.5)) + 1;
    }
    EXPECT_EQ(trim(r.form.SampMinTxB.text), std::to_string(mopt));
    EXPECT_EQ(r.s.DegreesOfFreedom, c.df);
  }
}

// U = 50: the criterion has no denominator; the frame says so instead.
TEST(SampleSize, CoverOfFiftyPercent) {
  Optimised r(series(10, 1, 50));
  EXPECT_EQ(r.form.ComMinLbl.text, kExplanation + "\r" + Str(3449));
  EXPECT_EQ(r.form.DegrMinTxb.text, "");
  EXPECT_EQ(r.form.SampMinTxB.text, "");
  EXPECT_TRUE(r.host.messages.empty());
  EXPECT_EQ(r.s.SampleSize, 10);
}

TEST(SampleSize, OnlyForWilksAndHiddenWhenUnchecked) {
  Optimised r(series(10, 2, 95));
  r.form.SampSizeCkb.check = CheckState::Unchecked;
  r.form.SampSizeCkbClick();
  EXPECT_FALSE(r.form.SampsizeFrm.visible);

  r.form.PressLeidel();
  const std::string before = r.form.ComMinLbl.text;
  r.s.MethodCode = "Le";
  r.form.SampSizeCkb.check = CheckState::Checked;
  r.form.SampSizeCkbClick();
  EXPECT_TRUE(r.form.SampsizeFrm.visible);
  EXPECT_EQ(r.form.ComMinLbl.text, before);
}

// The three lines of the optimisation close the screen's log block.
TEST(SampleSize, LogLines) {
  Optimised r(series(10, 2.5, 95));
  const LogBlock block = r.form.LogLines();
  ASSERT_GE(block.lines.size(), 4u);
  const auto n = block.lines.size();
  auto col60 = [](const std::string& a, const std::string& b) {
    return a + std::string(59 - a.size(), ' ') + b;
  };
  EXPECT_EQ(block.lines[n - 4], col60("Degrees of freedom reached, with one result as margin: df=", r.form.DegrMinTxb.text));
  EXPECT_EQ(block.lines[n - 3], col60("'Unbiased' A(C>OELV) one result fewer, at df-1 =",
                                      r.form.PercExTxB[3].text + " %"));
  EXPECT_EQ(block.lines[n - 2], col60("Corresponding minimum sample size Mopt=", r.form.SampMinTxB.text));
  EXPECT_EQ(block.lines[n - 1], "");
}

}  // namespace
}  // namespace qdx
