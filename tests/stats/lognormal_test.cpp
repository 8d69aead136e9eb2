// The lognormal estimators: worked values, and Finney's and the GM series against
// the confluent hypergeometric limit function 0F1 of Boost.Math in long double.

#include "stats/lognormal.h"

#include <gtest/gtest.h>

#include "stats/boost_reference.h"  // first: it sets Boost's error policies

#include <boost/math/special_functions/hypergeometric_0F1.hpp>
#include <cmath>

namespace qdx {
namespace {

// psi_m(t) = 0F1(; m/2; m^2 t / (2 (m + 1))).
double psi(double m, long double t) {
  return static_cast<double>(
      boost::math::hypergeometric_0F1(static_cast<long double>(m) / 2, m * m * t / (2 * (m + 1))));
}

double gmUnbiased(double df, double gm, double gsd) {
  AnalysisState state;
  state.DegreesOfFreedom = df;
  return GmUnbiased(state, gm, gsd);
}

TEST(LognormalEstimators, ReproduceTheWorkedValues) {
  const struct { double df, gm, gsd, amMl, amU, amMmse, sdU, gmU; } rows[] = {
      {9, 1, 2, 1.27154, 1.23631, 1.15292, 0.888850, 0.978362},
      {1, 1, 2, 1.27154, 1.12254, NAN, 0.721234, 0.921826},
      {19, 10, 2.5, 15.2165, 14.7929, 13.9189, 15.3961, 9.80191},
  };
  // Half a unit of the last digit shown.
  auto shown = [](double value, double expected) {
    const double unit = std::pow(10, std::floor(std::log10(expected)) - 5);
    return std::fabs(value - expected) <= unit / 2;
  };
  for (const auto& r : rows) {
    EXPECT_PRED2(shown, AmMaxLikelihood(r.gm, r.gsd), r.amMl) << r.df;
    EXPECT_PRED2(shown, AmUnbiased(r.df, r.gm, r.gsd), r.amU) << r.df;
    if (r.df > 3) {
      EXPECT_PRED2(shown, AmMinMse(r.df, r.gm, r.gsd), r.amMmse) << r.df;
    }
    EXPECT_PRED2(shown, std::sqrt(VarianceUnbiased(r.df, r.gm, r.gsd)), r.sdU) << r.df;
    EXPECT_PRED2(shown, gmUnbiased(r.df, r.gm, r.gsd), r.gmU) << r.df;
  }
}

TEST(LognormalEstimators, AgreeWithTheHypergeometricForm) {
  // Relative 1e-12 over the validated ranges (GSD 1.001..1000, df 1..1999).
  for (double df : {1, 2, 3, 4, 5, 12, 19, 100, 500, 1999}) {
    for (double gsd : {1.001, 1.2, 2.0, 3.5, 10.0, 100.0, 1000.0}) {
      const long double s2 = std::log(static_cast<long double>(gsd)) * std::log(static_cast<long double>(gsd));
      const double gm = 3.7;
      const double amU = gm * psi(df, s2 / 2);
      EXPECT_NEAR(AmUnbiased(df, gm, gsd), amU, 1e-12 * amU) << df << " " << gsd;
      if (df > 3) {
        const double amMmse = gm * psi(df, (df - 3) * s2 / (2 * df));
        EXPECT_NEAR(AmMinMse(df, gm, gsd), amMmse, 1e-12 * amMmse) << df << " " << gsd;
      }
      const long double var = static_cast<long double>(gm) * gm *
          (boost::math::hypergeometric_0F1(df / 2.0L, df * df * 2 * s2 / (2 * (df + 1))) -
           boost::math::hypergeometric_0F1(df / 2.0L, df * df * ((df - 1) * s2 / df) / (2 * (df + 1))));
      EXPECT_NEAR(VarianceUnbiased(df, gm, gsd), var, 1e-12 * var) << df << " " << gsd;
      if (gsd / ((df + 1) * (df + 1)) <= 6) {
        const double gmU = gm * static_cast<double>(boost::math::hypergeometric_0F1(df / 2.0L + 1, -s2 / 4));
        EXPECT_NEAR(gmUnbiased(df, gm, gsd), gmU, 1e-12 * gmU) << df << " " << gsd;
      }
    }
  }
}

TEST(LognormalEstimators, EdgeCases) {
  // df = 1: the second series of the variance is empty.
  EXPECT_NEAR(VarianceUnbiased(1, 2, 3), 4 * (psi(1, 2 * std::log(3.0) * std::log(3.0)) - 1), 1e-12);
  // df = 3: the minimum-MSE mean is GM itself.
  EXPECT_EQ(AmMinMse(3, 2.5, 4), 2.5);
  // GSD close to 1: every estimator tends to GM, the SD to 0.
  const double gsd = 1 + 1e-9;
  for (double df : {1.0, 9.0, 500.0}) {
    EXPECT_NEAR(AmUnbiased(df, 5, gsd), 5, 1e-14);
    EXPECT_NEAR(gmUnbiased(df, 5, gsd), 5, 1e-14);
    EXPECT_NEAR(AmMaxLikelihood(5, gsd), 5, 1e-14);
    EXPECT_NEAR(std::sqrt(VarianceUnbiased(df, 5, gsd)), 0, 1e-7);
  }
  EXPECT_EQ(VarianceUnbiased(4, 5, 1), 0);
}

TEST(GmUnbiased, RatioLimitAndEntryState) {
  AnalysisState state;
  const struct { double df, gsd; int entryState; bool zero; } rows[] = {
      {1, 1000, 1, true},   // 1000/4 = 250 > 6
      {12, 1000, 0, false}, // 1000/169 = 5.92
      {1, 24, 0, false},    // exactly 6 passes
      {1, 24.0001, 1, true},
  };
  for (const auto& r : rows) {
    state.DegreesOfFreedom = r.df;
    state.EntryState = 3;
    const double v = GmUnbiased(state, 2, r.gsd);
    EXPECT_EQ(state.EntryState, r.entryState) << r.df << " " << r.gsd;
    EXPECT_EQ(v == 0, r.zero) << r.df << " " << r.gsd;
  }
}

AnalysisState rawSeries(std::vector<double> values) {
  AnalysisState s;
  s.DataType = "R";
  s.SampleSize = static_cast<double>(values.size());
  s.RawValues = {0};
  s.RawValues.insert(s.RawValues.end(), values.begin(), values.end());
  return s;
}

TEST(ArithMeanSd, RawResults) {
  AnalysisState s = rawSeries({1, 2, 4, 9});
  ArithMeanSd(s);
  EXPECT_DOUBLE_EQ(s.ArithMean, 4);
  EXPECT_DOUBLE_EQ(s.ArithSd, std::sqrt(38.0 / 3));
  EXPECT_EQ(s.EntryState, 0);

  // All results equal, also large ones whose sum of squares less the squared sum
  // would leave rounding noise above 1e-10: code 4, the SD untouched.
  for (double v : {0.35, 12345.678, 98765.4321}) {
    s = rawSeries({v, v, v});
    s.ArithSd = -1;
    ArithMeanSd(s);
    EXPECT_DOUBLE_EQ(s.ArithMean, v);
    EXPECT_EQ(s.ArithSd, -1) << v;
    EXPECT_EQ(s.EntryState, 4) << v;
  }
  // A small spread of large results keeps its digits.
  s = rawSeries({100000.001, 100000.002, 100000.003});
  ArithMeanSd(s);
  EXPECT_NEAR(s.ArithSd, 0.001, 1e-9);

  s = rawSeries({1, 30000});
  ArithMeanSd(s);
  EXPECT_EQ(s.EntryState, 5);
  EXPECT_NEAR(s.ArithSd, 29999 / std::sqrt(2.0), 1e-9);

  // A sample size beyond the stored results reads only what is there.
  s = rawSeries({2, 4});
  s.SampleSize = 5;
  ArithMeanSd(s);
  EXPECT_DOUBLE_EQ(s.ArithMean, 3);
}

TEST(ArithMeanSd, FromGmAndGsd) {
  // The mean and standard deviation of the lognormal distribution: GM E and
  // GM E sqrt(E^2 - 1), E = exp(s^2/2); also for raw results with a detection range.
  AnalysisState s = rawSeries({1, 2, 4, 9});
  s.DetectionOn = true;
  s.GM = 2;
  s.GSD = 3;
  ArithMeanSd(s);
  const double s2 = std::log(3.0) * std::log(3.0);
  EXPECT_NEAR(s.ArithMean, 2 * std::exp(s2 / 2), 1e-14);
  EXPECT_NEAR(s.ArithSd, std::sqrt(4 * std::exp(s2) * (std::exp(s2) - 1)), 1e-13);
  s.DataType = "D";
  s.DetectionOn = false;
  s.GSD = 1;
  ArithMeanSd(s);
  EXPECT_EQ(s.ArithMean, 2);
  EXPECT_EQ(s.ArithSd, 0);
}

}  // namespace
}  // namespace qdx
