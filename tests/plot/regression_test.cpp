// The least-squares line of the probability plot, its write-back into the state,
// its result texts and the goodness-of-fit label.

#include "plot/regression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/goodness_of_fit.h"
#include "plot/plot_text.h"
#include "plot/regression_range.h"
#include "plot/transform.h"
#include "plot_fixture.h"
#include "stats/lognormal.h"
#include "stats/rankits.h"

namespace qdx {
namespace {

using testing::MakeSeries;
using testing::Ranks;

// A transformation code the plot screen would hold.
std::string& Code(const std::string& code) {
  // Static storage lets a string literal stand where PlotRegression takes a std::string& it may
  // rewrite (an empty code comes back as "Log(x)", as the end of
  // ValuesRewrittenAsLogarithmsAreTransformedAgain shows); each call overwrites the text seen
  // through any reference an earlier call returned.
  static std::string held;
  held = code;
  return held;
}

// A series whose logarithms lie exactly on ln GM + ln GSD * z through the rankits.
std::vector<double> onLine(int n, double gm, double gsd) {
  // The rankits are built once for the whole size n and indexed by one-based rank, so ln v_i = ln
  // gm + z_i ln gsd holds, up to rounding, for every rank i.
  const std::vector<double> s = Rankits(n);
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(gm * std::pow(gsd, PlottingPosition(s, n, i)));
  return v;
}

// Ordinary least squares by the sums of products, over ranks first..last.
std::pair<double, double> sumsFit(const AnalysisState& st, int first, int last) {
  // The plotting positions come from the rankits of the full sample size, not of the window, so a
  // censored fit keeps each rank at the position it has in the whole series.
  const int n = static_cast<int>(st.SampleSize);
  const std::vector<double> s = Rankits(n);
  double sz = 0, sx = 0, szz = 0, sxz = 0;
  // m counts the ranks fitted, e.g. 15 for ranks 4..18 of 20.
  const int m = last - first + 1;
  for (int i = first; i <= last; ++i) {
    const double z = PlottingPosition(s, n, i), x = st.TransValues[i];
    sz += z, sx += x, szz += z * z, sxz += x * z;
  }
  // Slope b = (Σxz − ΣzΣx/m) / (Σz² − (Σz)²/m) and intercept = mean x − b · mean z, the
  // sums-of-products form the fit under test is compared with.
  const double b = (sxz - sz * sx / m) / (szz - sz * sz / m);
  return {sx / m - b * sz / m, b};
}

TEST(Regression, LogarithmsOnALineGiveItsGmAndGsd) {
  // Sizes run from 3 to a large series, with 20 and 21 on either side of the point where the
  // censored branch below starts.
  for (int n : {3, 7, 12, 20, 21, 57, 2000}) {
    AnalysisState s = MakeSeries(onLine(n, 2.5, 1.8));
    ChooseLoqLimit(s);  // a range in force, still the whole series
    const PlotNumbers p = PlotRegression(s, Code("Log(x)"));
    ASSERT_TRUE(p.fit.ok) << n;
    EXPECT_NEAR(s.GM, 2.5, 2.5 * 1e-12) << n;   // relative
    EXPECT_NEAR(s.GSD, 1.8, 1.8 * 1e-12) << n;  // relative
    EXPECT_TRUE(s.RegressionEstimates);
    // With every rank in range, df is n − 1 for each size, 2000 included.
    EXPECT_EQ(s.DegreesOfFreedom, n - 1);
    // Both line ends are checked against the true line rather than the data, so intercept and
    // slope are tested together.
    EXPECT_NEAR(p.RegrLineStart, std::log(2.5) - std::log(1.8) * p.rankits[1], 1e-12);
    // The end equals the log of the highest raw value because that point lies on the line.
    EXPECT_NEAR(p.RegrLineEnd, std::log(s.RawValues[n]), 1e-12);
    if (n > 20) {
      // Censoring points that lie on the line does not move it.
      AnalysisState c = MakeSeries(onLine(n, 2.5, 1.8));
      c.DetectionOn = true;
      // LOQ at the second value and URR at the last: the expected CountInRange of n − 3 shows
      // ranks 1, 2 and n drop out, so a value equal to either limit counts as censored.
      double loq = c.RawValues[2], urr = c.RawValues[n];
      ControleOndergrens(c, loq);
      ControleBovengrens(c, urr);
      // An empty message shows both limits were accepted.
      ASSERT_EQ(c.MsgText, "");
      // An empty code is fitted as Log(x), so the remaining points still lie on the same line.
      PlotRegression(c, Code(""));
      EXPECT_EQ(c.CountInRange, n - 3);
      EXPECT_NEAR(c.GM, 2.5, 2.5 * 1e-12) << n;
      EXPECT_NEAR(c.GSD, 1.8, 1.8 * 1e-12) << n;
    }
  }
}

TEST(Regression, DoublyCensoredSeriesOfTwenty) {
  // The name is given with surrounding spaces; the heading below expects it trimmed.
  AnalysisState s = MakeSeries(Ranks(20), "  Benzene  ");
  s.DetectionOn = true;
  // Limits halfway between the rank values keep ranks 4..18 in range: 3.5 cuts off ranks 1 to 3
  // and 18.5 cuts off 19 and 20.
  double loq = 3.5, urr = 18.5;
  ControleOndergrens(s, loq);
  ControleBovengrens(s, urr);
  s.AmU = s.GmU = s.SdU = -1;  // stale estimators of an earlier series
  const PlotNumbers p = PlotRegression(s, Code("Log(x)"));
  EXPECT_EQ(s.FirstInRange, 4);
  EXPECT_EQ(s.LastInRange, 18);
  EXPECT_EQ(s.CountInRange, 15);
  EXPECT_EQ(s.DegreesOfFreedom, 16);  // min((20 + 15) div 2 - 1, 30)
  // The reference fit uses the same window with the rankits of all 20 values.
  const auto [a, b] = sumsFit(s, 4, 18);
  EXPECT_NEAR(p.fit.intercept, a, 1e-12);
  EXPECT_NEAR(p.fit.slope, b, 1e-12);
  EXPECT_NEAR(s.GM, std::exp(a), 1e-12 * std::exp(a));
  EXPECT_NEAR(s.GSD, std::exp(b), 1e-12 * std::exp(b));
  // Every unbiased estimator the other screens read follows the regression's GM, GSD, df.
  EXPECT_DOUBLE_EQ(s.AmU, AmUnbiased(16, s.GM, s.GSD));
  EXPECT_DOUBLE_EQ(s.GmU, GmUnbiased(s.DegreesOfFreedom, s.GM, s.GSD));
  EXPECT_DOUBLE_EQ(s.SdU, std::sqrt(VarianceUnbiased(16, s.GM, s.GSD)));
  EXPECT_EQ(s.RegressionNote, "Double censored");
  // Heading lines are joined by carriage returns: the fixed lead, then the code and the trimmed
  // name, then the phrase for the censoring kind.
  EXPECT_EQ(p.heading,
            "Least squares, linear regression goodness-of-fit line through the \r"
            "Log(x) transformed exposure data Benzene\rwithin the regression range");
  // The estimates text puts one word per line, then the exponentials of intercept and slope as GMg
  // and GSDg, formatted by TrimmedDisplayNumber with 6.
  EXPECT_EQ(p.estimates, "Double\rcensored\rRankit\restimates:\rGMg=" +
                             TrimmedDisplayNumber(std::exp(a), 6) + "\rGSDg=" +
                             TrimmedDisplayNumber(std::exp(b), 6));
  // The range text quotes the limits as stored and the window's count out of the sample size, 15
  // out of 20.
  EXPECT_EQ(p.range, "LOQ 3.5\rURR 18.5\rRegression\rthrough 15\rout of 20\r data points");
  EXPECT_EQ(p.shapiroWilk.fault, 0);  // 5 of 20 censored
  // Exact equality: the plot's W comes from the same window, ranks 4..18, over all 20 transformed
  // values.
  EXPECT_EQ(p.shapiroWilk.w, ShapiroWilk(s.TransValues, 20, 4, 18).w);
  // Only the prefix up to "W=0." is fixed; the digits after it depend on the data.
  EXPECT_EQ(p.goodnessOfFit.find("Shapiro's test\rGoodness-of-fit\rprobability: \rW=0."), 0u);
}

TEST(Regression, CensoringWords) {
  // Each row places the limits so that ranks first..last of the values 1..20 stay in range, and
  // names the note and heading phrase expected for the side or sides cut.
  struct Row { int first, last; const char* note; const char* phrase; };
  const Row rows[] = {{1, 20, "Non censored", ""},
                      {1, 18, "Single censored", "below the upper regression range "},
                      {4, 20, "Single censored", "above the limit of quantification (LOQ) "},
                      {4, 18, "Double censored", "within the regression range"}};
  for (const Row& r : rows) {
    AnalysisState s = MakeSeries(Ranks(20));
    s.DetectionOn = true;
    // Setting Loq and UpperLimit directly, with DetectionOn, is enough to put the range in force;
    // 0.95 lies below rank 1, and first − 0.5 sits just under rank first, e.g. 3.5 for 4.
    s.Loq = r.first == 1 ? 0.95 : r.first - 0.5;
    // 21 lies above every value; otherwise last + 0.5 sits just above rank last.
    s.UpperLimit = r.last == 20 ? 21 : r.last + 0.5;
    const PlotNumbers p = PlotRegression(s, Code("Log(x)"));
    EXPECT_EQ(s.RegressionNote, r.note);
    // A series made without a name is called Toluene; the heading ends with the name, a line break
    // and the phrase, which is empty for an uncensored series.
    const std::string tail = "Toluene\r" + std::string(r.phrase);
    EXPECT_EQ(p.heading.substr(p.heading.size() - tail.size()), tail) << r.note;
  }
}

TEST(Regression, OtherTransformationsKeepTheSampleEstimates) {
  const std::vector<double> values = {0.3, 0.5, 0.9, 1.1, 1.7, 2.4, 3.9, 5.2, 8.8, 12.5,
                                      14, 19, 23, 31, 40, 47, 52, 60, 75, 90, 110, 140};
  const int n = static_cast<int>(values.size());
  // The expected GM and GSD come from the logarithms of the whole series: s1 is Σ ln v and s2 the
  // sum of squared deviations from the mean, divided later by n − 1.
  double s1 = 0, s2 = 0;
  for (double v : values) s1 += std::log(v);
  for (double v : values) s2 += (std::log(v) - s1 / n) * (std::log(v) - s1 / n);
  // Square root, untransformed and reciprocal fits leave GM and GSD at the sample estimates of all
  // 22 values, even with censoring in force.
  for (const std::string code : {"Sqr(x)", "Unt", "1/x"}) {
    AnalysisState s = MakeSeries(values);
    std::string transf;
    ASSERT_TRUE(ApplyTransformation(s, code, transf));
    s.DetectionOn = true;
    // 0.6 cuts off 0.3 and 0.5 and 100 cuts off 110 and 140, so ranks 3..20 (18 values) are fitted
    // and df is (22 + 18) / 2 − 1 = 19.
    double loq = 0.6, urr = 100;
    ControleOndergrens(s, loq);
    ControleBovengrens(s, urr);
    s.DegreesOfFreedom = 7;  // a reduced value left from an earlier fit
    const PlotNumbers p = PlotRegression(s, transf);
    EXPECT_FALSE(s.RegressionEstimates) << code;
    EXPECT_NEAR(s.GM, std::exp(s1 / n), 1e-12 * s.GM) << code;
    EXPECT_NEAR(s.GSD, std::exp(std::sqrt(s2 / (n - 1))), 1e-12 * s.GSD) << code;
    EXPECT_EQ(s.DegreesOfFreedom, (n + 18) / 2 - 1) << code;  // the range's df
    if (code == "Unt") {
      // Untransformed, the intercept and slope are quoted as x and s in raw units, and the heading
      // drops the transformation wording.
      const auto [a, b] = sumsFit(s, 3, 20);
      EXPECT_EQ(p.estimates, "Double\rcensored\rRankit\restimates:\rx=" + TrimmedDisplayNumber(a, 6) +
                                 "\rs=" + TrimmedDisplayNumber(b, 6));
      EXPECT_EQ(p.heading.find("Least squares, linear regression goodness-of-fit line through the \r"
                               "exposure data of Toluene\r"), 0u);
    } else {
      // Square root and reciprocal get no estimates text, and their code is named in the heading.
      EXPECT_EQ(p.estimates, "") << code;
      EXPECT_NE(p.heading.find(code + " transformed exposure data Toluene\r"), std::string::npos);
    }
  }
}

TEST(Regression, WithoutARange) {
  AnalysisState s = MakeSeries({2.1, 3.3, 1.2, 6.5, 2.2, 4.0, 9.1, 1.9, 3.0, 2.6});
  s.UpperLimit = 5;  // limits stored while no range is in force are not applied
  // An empty code is reported back as Log(x).
  const PlotNumbers p = PlotRegression(s, Code(""));
  EXPECT_EQ(p.transfCode, "Log(x)");
  EXPECT_EQ(s.CountInRange, 10);
  // Without a range the regression does not set its own estimates.
  EXPECT_FALSE(s.RegressionEstimates);
  EXPECT_EQ(s.DegreesOfFreedom, 9);
  EXPECT_EQ(s.RegressionNote, "Non censored");
  EXPECT_EQ(p.heading, "Least squares, linear regression goodness-of-fit line through the \r"
                       "Log(x) transformed exposure data Toluene\r");
  EXPECT_EQ(p.estimates, "");
  // Without a range the range text gives only the sample size.
  EXPECT_EQ(p.range, "\rSample size\rM= 10\r");
  // The plot's W and its probability match a direct test over ranks 1..10.
  const ShapiroWilkResult sw = ShapiroWilk(s.TransValues, 10, 1, 10);
  EXPECT_EQ(p.shapiroWilk.w, sw.w);
  EXPECT_EQ(p.shapiroWilk.pw, sw.pw);
}

TEST(Regression, ValuesRewrittenAsLogarithmsAreTransformedAgain) {
  AnalysisState s = MakeSeries({2, 3, 5, 9, 11, 14});
  std::string code;
  // Sqr(x) is applied first, so code holds it when the values are rewritten.
  ASSERT_TRUE(ApplyTransformation(s, "Sqr(x)", code));
  for (int i = 0; i <= 6; ++i) s.TransValues[i] = std::log(s.RawValues[i]);  // the raw data table
  // PlotRegression finds logarithms under an Sqr(x) code and applies the square root again: rank 4
  // is 9, so TransValues[4] becomes 3.
  const PlotNumbers p = PlotRegression(s, code);
  EXPECT_EQ(code, "Sqr(x)");
  EXPECT_EQ(p.transfCode, "Sqr(x)");
  EXPECT_DOUBLE_EQ(s.TransValues[4], 3.0);
  // The fit runs on those square roots.
  const auto [a, b] = sumsFit(s, 1, 6);
  EXPECT_NEAR(p.fit.intercept, a, 1e-12);
  EXPECT_NEAR(p.fit.slope, b, 1e-12);
  // An empty code falls back to Log(x), and the values become logarithms again, ln 9 at rank 4.
  std::string empty;
  PlotRegression(s, empty);
  EXPECT_EQ(empty, "Log(x)");
  EXPECT_DOUBLE_EQ(s.TransValues[4], std::log(9.0));
}

TEST(Regression, DegenerateSeriesDoNotBreakTheFit) {
  // Two values are too few for a fit; the line ends must still be finite numbers and the label
  // reads not possible.
  AnalysisState two = MakeSeries({1.5, 4});
  two.DetectionOn = true;
  const PlotNumbers p = PlotRegression(two, Code("Log(x)"));
  EXPECT_FALSE(p.fit.ok);
  EXPECT_FALSE(two.RegressionEstimates);
  EXPECT_TRUE(std::isfinite(p.RegrLineStart) && std::isfinite(p.RegrLineEnd));
  EXPECT_EQ(p.goodnessOfFit, "Shapiro's test\rGoodness-of-fit\rprobability: \rnot possible");

  // A window whose transformed values are all equal: no W.
  std::vector<double> tied = {1, 2};
  // 25 values: 1, 2, twenty-one 5s, 9 and 10. With LOQ 2 and URR 9 the values at the limits drop
  // out, leaving the 21 equal 5s, whose zero spread gives fault 6 and GSD exp(0) = 1.
  for (int i = 0; i < 21; ++i) tied.push_back(5);
  tied.push_back(9), tied.push_back(10);
  AnalysisState t = MakeSeries(tied);
  t.DetectionOn = true;
  t.Loq = 2;
  t.UpperLimit = 9;
  const PlotNumbers q = PlotRegression(t, Code("Log(x)"));
  EXPECT_EQ(t.CountInRange, 21);
  EXPECT_EQ(q.shapiroWilk.fault, 6);
  EXPECT_EQ(q.goodnessOfFit, "Shapiro's test\rGoodness-of-fit\rprobability: \rnot possible");
  EXPECT_NEAR(t.GSD, 1, 1e-15);

  // A default state with no values gives fault 1 and no fit.
  AnalysisState none;  // no series at all
  const PlotNumbers r = PlotRegression(none, Code("Log(x)"));
  EXPECT_FALSE(r.fit.ok);
  EXPECT_EQ(r.shapiroWilk.fault, 1);
}

TEST(GoodnessOfFit, LabelCutsWToThreeDecimals) {
  // W is cut, not rounded, to three decimals and trailing zeros are dropped (0.95299 shows 0.952,
  // 0.5 shows 0.5), while 0.0005 keeps 0.000; above 0.9999 the label shows W=1.00 and A(W)=100%
  // whatever pw is. A(W) is pw as a percentage, 0.1234 as 12.34%. Faults 1, 4, 5 and 6 all read
  // not possible.
  struct Row { ShapiroWilkResult r; const char* tail; };
  const Row rows[] = {
      {{0.95299, 0.1234, 0}, "W=0.952\rA(W)=12.34%"},
      {{0.952, 0.5, 0}, "W=0.952\rA(W)=50%"},
      {{0.9999, 0.97, 0}, "W=0.999\rA(W)=97%"},
      {{0.99991, 0.98, 0}, "W=1.00\rA(W)=100%"},
      {{0.5, 0.25, 0}, "W=0.5\rA(W)=25%"},
      {{0.0005, 0, 0}, "W=0.000\rA(W)=0%"},
      {{0.9, 0.3, 1}, "not possible"},
      {{0.9, 0.3, 4}, "not possible"},
      {{0.9, 0.3, 5}, "not possible"},
      {{0, 1, 6}, "not possible"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GoodnessOfFitLabel(row.r, "\r", 6),
              std::string("Shapiro's test\rGoodness-of-fit\rprobability: \r") + row.tail)
        << row.r.w;
}

TEST(GoodnessOfFit, CensoringWithFewerThanTwentyIsNotPossible) {
  // Fifteen values pass the test uncensored; once LOQ 1.5 cuts off rank 1 the censored series is
  // under twenty and the test reports fault 4.
  AnalysisState s = MakeSeries(Ranks(15));
  EXPECT_EQ(PlotShapiroWilk(s).fault, 0);
  s.DetectionOn = true;
  double loq = 1.5;
  ControleOndergrens(s, loq);
  const PlotNumbers p = PlotRegression(s, Code("Log(x)"));
  EXPECT_EQ(p.shapiroWilk.fault, 4);
  EXPECT_EQ(p.goodnessOfFit, "Shapiro's test\rGoodness-of-fit\rprobability: \rnot possible");
}

}  // namespace
}  // namespace qdx
