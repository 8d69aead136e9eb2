// The lognormal estimators: worked values, and Finney's and the GM series against
// the confluent hypergeometric limit function 0F1 of Boost.Math in long double.

#include "stats/lognormal.h"

#include <gtest/gtest.h>

#include "stats/boost_reference.h"  // first: it sets Boost's error policies

#include <boost/math/special_functions/hypergeometric_0F1.hpp>
#include <cmath>
#include <vector>

namespace qdx {
namespace {

// psi_m(t) = 0F1(; m/2; m^2 t / (2 (m + 1))).
double psi(double m, long double t) {
  return static_cast<double>(
      boost::math::hypergeometric_0F1(static_cast<long double>(m) / 2, m * m * t / (2 * (m + 1))));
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
    EXPECT_PRED2(shown, GmUnbiased(r.df, r.gm, r.gsd), r.gmU) << r.df;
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
        EXPECT_NEAR(GmUnbiased(df, gm, gsd), gmU, 1e-12 * gmU) << df << " " << gsd;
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
    EXPECT_NEAR(GmUnbiased(df, 5, gsd), 5, 1e-14);
    EXPECT_NEAR(AmMaxLikelihood(5, gsd), 5, 1e-14);
    EXPECT_NEAR(std::sqrt(VarianceUnbiased(df, 5, gsd)), 0, 1e-7);
  }
  EXPECT_EQ(VarianceUnbiased(4, 5, 1), 0);
}

TEST(GmUnbiased, RatioLimit) {
  const struct { double df, gsd; bool defined; } rows[] = {
      {1, 1000, false},   // 1000/4 = 250 > 6
      {12, 1000, true},   // 1000/169 = 5.92
      {1, 24, true},      // exactly 6 passes
      {1, 24.0001, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GmUnbiasedKnown(r.df, r.gsd), r.defined) << r.df << " " << r.gsd;
    EXPECT_EQ(GmUnbiased(r.df, 2, r.gsd) == 0, !r.defined) << r.df << " " << r.gsd;
  }
}

TEST(SampleGmGsd, ClosedForms) {
  const double e = std::exp(1.0);
  // ln x = 0, 1, 2: mean 1, sum of squares 2.
  const std::vector<double> three = {1, e, e * e};
  SampleGmGsdResult r = SampleGmGsd(three, 2);
  EXPECT_NEAR(r.gm, e, 1e-15 * e);
  EXPECT_NEAR(r.gsd, e, 1e-15 * e);
  EXPECT_EQ(r.status, EstimateStatus::Ok);

  // The divisor is the caller's.
  r = SampleGmGsd(three, 1);
  EXPECT_NEAR(r.gsd, std::exp(std::sqrt(2.0)), 1e-14);

  // ln x = 7, -7: GM 1, sum of squares 98, GSD exp(9.9) above 10000.
  r = SampleGmGsd(std::vector<double>{std::exp(7.0), std::exp(-7.0)}, 1);
  EXPECT_NEAR(r.gm, 1, 1e-15);
  EXPECT_NEAR(r.gsd, std::exp(std::sqrt(98.0)), 1e-14 * r.gsd);
  EXPECT_EQ(r.status, EstimateStatus::TooDispersed);
  EXPECT_TRUE(r.hasGsd());

  // No degrees of freedom: the GM only.
  r = SampleGmGsd(three, 0);
  EXPECT_EQ(r.status, EstimateStatus::NoDegrees);
  EXPECT_NEAR(r.gm, e, 1e-15 * e);
  EXPECT_FALSE(r.hasGsd());
}

TEST(SampleGmGsd, NoVariabilityGivesTheGmOnly) {
  for (int n : {2, 7, 2000}) {
    const std::vector<double> equal(static_cast<std::size_t>(n), 1234.567);
    const SampleGmGsdResult r = SampleGmGsd(equal, n - 1);
    EXPECT_EQ(r.status, EstimateStatus::NoSpread) << n;
    EXPECT_TRUE(r.hasGm());
    EXPECT_FALSE(r.hasGsd());
    EXPECT_NEAR(r.gm, 1234.567, 1e-12 * 1234.567);
  }
}

TEST(SampleGmGsd, NothingForTooFewOrIncompleteResults) {
  for (const std::vector<double>& v : {std::vector<double>{5}, std::vector<double>{5, 0, 7},
                                       std::vector<double>{5, -1}, std::vector<double>{5, INFINITY},
                                       std::vector<double>{}}) {
    const SampleGmGsdResult r = SampleGmGsd(v, static_cast<double>(v.size()) - 1);
    EXPECT_EQ(r.status, EstimateStatus::TooFew) << v.size();
    EXPECT_FALSE(r.hasGm());
  }
}

TEST(ArithMeanSd, RawResults) {
  MeanSd r = ArithMeanSdOfResults(std::vector<double>{1, 2, 4, 9});
  EXPECT_DOUBLE_EQ(r.mean, 4);
  EXPECT_DOUBLE_EQ(r.sd, std::sqrt(38.0 / 3));
  EXPECT_EQ(r.status, EstimateStatus::Ok);

  // All results equal, also large ones whose sum of squares less the squared sum
  // would leave rounding noise above 1e-10: the mean only.
  for (double v : {0.35, 12345.678, 98765.4321}) {
    r = ArithMeanSdOfResults(std::vector<double>{v, v, v});
    EXPECT_DOUBLE_EQ(r.mean, v);
    EXPECT_EQ(r.status, EstimateStatus::NoSpread) << v;
  }
  // A small spread of large results keeps its digits.
  r = ArithMeanSdOfResults(std::vector<double>{100000.001, 100000.002, 100000.003});
  EXPECT_NEAR(r.sd, 0.001, 1e-9);

  r = ArithMeanSdOfResults(std::vector<double>{1, 30000});
  EXPECT_EQ(r.status, EstimateStatus::TooDispersed);
  EXPECT_NEAR(r.sd, 29999 / std::sqrt(2.0), 1e-9);

  EXPECT_EQ(ArithMeanSdOfResults(std::vector<double>{}).status, EstimateStatus::TooFew);
}

TEST(ArithMeanSd, FromGmAndGsd) {
  // The mean and standard deviation of the lognormal distribution: GM E and
  // GM E sqrt(E^2 - 1), E = exp(s^2/2).
  MeanSd r = ArithMeanSdOfLognormal(2, 3);
  const double s2 = std::log(3.0) * std::log(3.0);
  EXPECT_NEAR(r.mean, 2 * std::exp(s2 / 2), 1e-14);
  EXPECT_NEAR(r.sd, std::sqrt(4 * std::exp(s2) * (std::exp(s2) - 1)), 1e-13);
  r = ArithMeanSdOfLognormal(2, 1);
  EXPECT_EQ(r.mean, 2);
  EXPECT_EQ(r.sd, 0);
}

}  // namespace
}  // namespace qdx
