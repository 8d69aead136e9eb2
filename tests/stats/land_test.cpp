// Land's limit: the quadrature against closed forms, the distribution against
// Student's t (the weight lambda = 0 case), the search's signals, the limit's
// monotonicity and end cases, the integration stack over the admitted range,
// the progress window, and the Land command's bisection.

#include "stats/land.h"

#include <cmath>
#include <set>
#include <string>

#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include "state/number.h"
#include "state/scripted_host.h"

namespace {

using qdx::LandCdf;
using qdx::LandCdfWeighted;
using qdx::LandUcl;

TEST(LandKernel, IsOneAtTheModeAndBelowElsewhereAndUnderflowsToZero) {
  for (double nu : {1.0, 2.0, 9.0, 999.0}) {
    for (double a : {-0.01, -0.7, -40.0}) {
      const double b = -std::sqrt((std::sqrt(4 * a * a + 1) - 1) * nu / 2);
      const double c = b / std::sqrt(nu + b * b);
      EXPECT_NEAR(qdx::LandKernel(nu, a, b, c, b), 1.0, 1e-13);
      for (double d : {-1e-3, 1e-3, -1.0, 1.0, 50.0}) {
        EXPECT_LT(qdx::LandKernel(nu, a, b, c, b + d), 1.0) << nu << " " << a << " " << d;
      }
    }
  }
  // nu = 999 at w = 1E6: the exponent is far below -743.
  EXPECT_EQ(qdx::LandKernel(999, -0.5, -0.5, -0.5 / std::sqrt(999.25), 1e6), 0.0);
}

// For nu = 2, K dw = (2 + b^2)^(3/2) / 2 exp(3a (u - c)) du with u = w / sqrt(2 + w^2).
TEST(LandIntegrate, MatchesTheClosedFormAtTwoDegreesOfFreedom) {
  const double nu = 2;
  for (double a : {-0.05, -0.8, -6.0}) {
    const double b = -std::sqrt((std::sqrt(4 * a * a + 1) - 1) * nu / 2);
    const double c = b / std::sqrt(nu + b * b);
    auto exact = [&](double w1, double w2) {
      const double u1 = w1 / std::sqrt(nu + w1 * w1), u2 = w2 / std::sqrt(nu + w2 * w2);
      return std::pow(nu + b * b, 1.5) / 2 * std::exp(-3 * a * c) *
             (std::exp(3 * a * u2) - std::exp(3 * a * u1)) / (3 * a);
    };
    for (auto [lo, hi] : {std::pair{-30.0, 30.0}, {b, 4.0}, {-1000.0, b}, {0.5, 0.25}}) {
      qdx::LandWork work;
      const double got = qdx::LandIntegrate(lo, hi, nu, a, b, c, &work);
      const double e = exact(lo, hi);  // absolute tolerance, relative for integrals above 1
      EXPECT_NEAR(got, e, 1e-9 * std::fmax(1.0, std::fabs(e))) << "a=" << a << " [" << lo << ", " << hi << "]";
      EXPECT_FALSE(work.exhausted);
    }
  }
}

// With weight 0 the statistic is Student's t: P(T <= -sqrt(nu + 1) x / s).
// nu = 1 (Cauchy) and 2 have tails that reach far beyond the integration range.
TEST(LandCdf, WithoutWeightIsStudentsT) {
  for (double nu : {1.0, 2.0, 5.0, 30.0, 999.0}) {
    const boost::math::students_t t(nu);
    for (double x : {-3.0, -0.4, 0.0, 0.01, 0.9, 25.0}) {
      const double s = 0.8;
      const double expected = boost::math::cdf(t, -std::sqrt(nu + 1) * x / s);
      EXPECT_NEAR(LandCdfWeighted(nu, s, 0.0, x), expected, 2e-9) << "nu=" << nu << " x=" << x;
    }
  }
}

// The quadrature's tolerances make the probability good to about 1E-10 absolute.
TEST(LandCdf, IsAProbabilityDecreasingInXAndContinuousAtQZero) {
  for (double nu : {1.0, 2.0, 9.0, 999.0}) {
    for (double s : {0.001, 0.7, 6.9}) {
      double previous = 1.0;
      for (double x = -40 * s; x <= 400 * s; x += 3.7 * s) {
        const double p = LandCdf(nu, s, x);
        ASSERT_GE(p, 0.0);
        ASSERT_LE(p, previous + 1e-9) << "nu=" << nu << " s=" << s << " x=" << x;
        previous = p;
      }
      // q = 0 at x = -s^2/2: the range starts at [-1, 1] there.
      const double x0 = -s * s / 2, dx = 1e-9 * s;
      const double p0 = LandCdf(nu, s, x0);
      EXPECT_NEAR(p0, LandCdf(nu, s, x0 - dx), 1e-7);
      EXPECT_NEAR(p0, LandCdf(nu, s, x0 + dx), 1e-7);
    }
  }
}

// The interval's residuals decide: both positive, the root lies above (+1).
TEST(LandRootSearch, SignalsATargetOutsideTheIntervalAndReusesKnownResiduals) {
  const double nu = 9, s = 0.7;
  const qdx::LandRoot above = qdx::LandRootSearch(nu, s, {-5, -4}, 0.05);
  EXPECT_EQ(above.status, +1);
  const qdx::LandRoot below = qdx::LandRootSearch(nu, s, {1, 2}, 0.95);
  EXPECT_EQ(below.status, -1);
  EXPECT_EQ(below.evaluations, 2);

  // After widening the stayed end carries its residual: only the new end is evaluated.
  qdx::LandInterval widened{-50, 1, false, true, 0, below.interval.fLower};
  const qdx::LandRoot found = qdx::LandRootSearch(nu, s, widened, 0.95);
  ASSERT_EQ(found.status, 0);
  const qdx::LandRoot fresh = qdx::LandRootSearch(nu, s, {-50, 1}, 0.95);
  EXPECT_EQ(found.evaluations + 1, fresh.evaluations);
  EXPECT_NEAR(LandCdf(nu, s, found.root), 0.95, 1e-5);
}

TEST(LandUcl, RisesWithConfidenceAndSpreadAndFallsTowardTheMlEstimateWithN) {
  for (double nu : {2.0, 9.0, 999.0}) {
    for (double s : {0.01, 0.7, 3.0}) {
      double previous = -HUGE_VAL;
      for (double g : {0.0001, 1.0, 30.0, 50.0, 80.0, 95.0, 99.0, 99.75, 99.9999}) {
        const double l = LandUcl(0.5, nu, s, 1.0, g).lnUcl;
        EXPECT_GT(l, previous) << "nu=" << nu << " s=" << s << " g=" << g;
        previous = l;
      }
    }
  }
  for (double g : {95.0, 99.75}) {
    double previous = -HUGE_VAL;
    for (double s : {0.001, 0.1, 0.5, 1.0, 2.0, 4.0, 6.9}) {
      const double l = LandUcl(0.5, 9, s, 0.0, g).lnUcl;
      EXPECT_GT(l, previous) << "s=" << s;
      previous = l;
    }
    const double s = 1.2, ml = 0.3 + s * s / 2;
    double excess = HUGE_VAL;
    for (double n : {3.0, 5.0, 10.0, 30.0, 100.0, 1000.0}) {
      const double e = LandUcl(0.5, n - 1, s, 0.3, g).lnUcl - ml;
      EXPECT_GT(e, 0.0);
      EXPECT_LT(e, excess) << "N=" << n;
      excess = e;
    }
    EXPECT_LT(excess, 0.2);
  }
}

// Weight 0 is the mean of the logarithms: ybar + s t(gamma, nu) / sqrt(nu + 1).
TEST(LandUcl, WithoutWeightIsStudentsLimit) {
  for (double nu : {2.0, 7.0, 200.0}) {
    for (double g : {90.0, 95.0, 99.75}) {
      const double s = 0.9, ybar = -1.5;
      const double t = boost::math::quantile(boost::math::students_t(nu), g / 100);
      const double expected = s * t / std::sqrt(nu + 1);
      EXPECT_NEAR((LandUcl(0.0, nu, s, ybar, g).lnUcl - ybar) / expected, 1.0, 1e-5);
    }
  }
}

TEST(LandUcl, EndCasesGiveDefinedLimits) {
  struct Case {
    double lambda, nu, s, ybar, g, lnUcl;
    bool infinite, found;
  };
  const double inf = HUGE_VAL;
  const Case cases[] = {
      {0.5, 9, 0.7, 1.0, 100, inf, true, true},     // certainty: no finite limit
      {0.5, 9, 0.7, 1.0, 120, inf, true, true},
      {0.5, 9, 0.7, 1.0, 0, -inf, false, true},
      {0.5, 9, 0.7, 1.0, -3, -inf, false, true},
      {0.5, 9, 0.0, 1.0, 95, 1.0, false, true},     // no spread: the mean itself
      {0.5, 0, 0.7, 1.0, 95, inf, true, false},     // no degrees of freedom
      {0.5, 0.5, 0.7, 1.0, 95, inf, true, false},
      {0.5, 9, NAN, 1.0, 95, inf, true, false},
      {0.5, 9, 0.7, 1.0, NAN, inf, true, false},
      {NAN, 9, 0.7, 1.0, 95, inf, true, false},
  };
  for (const Case& c : cases) {
    const qdx::LandLimit l = LandUcl(c.lambda, c.nu, c.s, c.ybar, c.g);
    EXPECT_EQ(l.lnUcl, c.lnUcl) << c.nu << " " << c.s << " " << c.g;
    EXPECT_EQ(l.infinite, c.infinite) << c.nu << " " << c.s << " " << c.g;
    EXPECT_EQ(l.found, c.found) << c.nu << " " << c.s << " " << c.g;
  }
  // N = 3, GSD = 1000 at 99.75 %: ln UCL about 9531, shown as "infinite".
  const qdx::LandLimit big = LandUcl(0.5, 2, std::log(1000.0), 0.0, 99.75);
  EXPECT_TRUE(big.infinite);
  EXPECT_GT(big.lnUcl, 9000);
  EXPECT_TRUE(std::isfinite(big.lnUcl));
  // One degree of freedom (a censored series) still has a finite limit.
  const qdx::LandLimit one = LandUcl(0.5, 1, 0.7, 0.0, 95);
  EXPECT_TRUE(std::isfinite(one.lnUcl));
  EXPECT_GT(one.factor, LandUcl(0.5, 2, 0.7, 0.0, 95).factor);
}

// Far outside the admitted range (rounding noise in the kernel, roots near 1E25)
// the search still ends, with a finite limit.
TEST(LandUcl, ExtremeInputsEndWithFiniteLimits) {
  struct Case { double nu, s, g; };
  const Case cases[] = {{1, 9.2, 99.999999999}, {1, 1000, 99.999999999}, {1e7, 100, 95},
                        {1, 1e-9, 1e-12}, {1.5, 1000, 1e-12}};
  for (const Case& c : cases) {
    const qdx::LandLimit l = LandUcl(0.5, c.nu, c.s, 0.0, c.g);
    EXPECT_TRUE(l.found && std::isfinite(l.lnUcl) && std::isfinite(l.factor))
        << c.nu << " " << c.s << " " << c.g;
  }
}

// The stack never fills over the admitted range, nor at the confidences the
// Land command's bisection visits (0.0001 % to 99.9999 %).
TEST(LandIntegrate, StackLimitIsNeverReachedOverTheAdmittedRange) {
  qdx::LandWork work;
  for (double n : {3.0, 4.0, 6.0, 10.0, 100.0, 1000.0}) {
    for (double gsd : {1.001, 1.01, 1.5, 3.0, 30.0, 1000.0}) {
      for (double g : {0.0001, 50.0, 95.0, 99.75, 99.9999}) {
        const qdx::LandLimit l = LandUcl(0.5, n - 1, std::log(gsd), 0.0, g, {}, &work);
        ASSERT_TRUE(l.found && !std::isnan(l.lnUcl)) << n << " " << gsd << " " << g;
      }
    }
  }
  EXPECT_FALSE(work.exhausted);
  EXPECT_LT(work.maxPending, qdx::kLandStackDepth / 2);
}

TEST(LandIntegrate, AFullStackStopsSplittingAndStaysFinite) {
  // A unit-width peak inside a range of 1E300 needs about 1000 levels of splitting.
  qdx::LandWork work;
  const double v = qdx::LandIntegrate(-1e300, 1e300, 9, -0.5, -0.5, -0.5 / std::sqrt(9.25), &work);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(work.exhausted);
  EXPECT_LE(work.maxPending, qdx::kLandStackDepth);
}

TEST(LandProgress, ShowsTheStartIntervalTheBracketTheMethodAndTheFactor) {
  struct Case { double nu, s, from, to; };
  const Case cases[] = {
      {5, 1.0, -7.5 / std::sqrt(5.0), 10 * std::exp(1.0) / std::sqrt(5.0)},
      {6, 1.0, -7.5 / std::sqrt(6.0), 10 / std::sqrt(6.0)},
      {6, 1.0001, 1.0001 * (-3 - 2.0002) / std::sqrt(6.0), 10 * 1.0001 * 1.0001 / std::sqrt(6.0)},
  };
  const int width = 6;
  for (const Case& c : cases) {
    qdx::ScriptedHost host;
    const qdx::LandLimit l = LandUcl(0.5, c.nu, c.s, 0.0, 95, {&host, width});
    ASSERT_GE(host.progress.size(), 3u);
    const qdx::LandProgressView& first = host.progress.front();
    EXPECT_EQ(first.title, "Calculating the Confidence Factor");
    EXPECT_EQ(first.initialFrom, qdx::DisplayNumber(c.from, width));
    EXPECT_EQ(first.initialTo, qdx::DisplayNumber(c.to, width));
    EXPECT_EQ(host.progress.back().factor, qdx::DisplayNumber(l.factor, width));
    const std::set<std::string> labels = {"", "secant +bisection ......",
                                          "secant + bisection ......",
                                          "secant + quadratic ......"};
    for (const qdx::LandProgressView& v : host.progress) EXPECT_EQ(labels.count(v.methodLabel), 1u);
  }
}

// A(AM > OELV) is the confidence at which the limit reaches the OELV:
// 100 LandCdf(nu, s, ln OELV - ln GM - s^2/2), found by bisection to 0.0001 %.
TEST(LandMeanUcl, BisectionFindsTheExceedanceAndTheLimitAtD) {
  struct Case { double df, gsd, oelvOverGm, startPct; };
  const Case cases[] = {
      {2, 2.0, 100, 3},   {2, 1000, 0.1, 50},  {9, 2.5, 3, 0},     {9, 2.5, 3, 100},
      {29, 1.01, 1, 40},  {999, 3, 10, 99},    {4, 1.8, 1e6, 0},   {4, 1.8, 1e-6, 100},
  };
  for (const Case& c : cases) {
    qdx::ScriptedHost host;
    const double gm = 2.0, s = std::log(c.gsd);
    const qdx::LandMeanResult r = qdx::LandMeanUcl(c.df, s, std::log(gm), gm * c.oelvOverGm,
                                                   97.5, c.startPct, {&host, 8});
    const double expected = 100 * LandCdf(c.df, s, std::log(c.oelvOverGm) - s * s / 2);
    EXPECT_NEAR(r.exceedancePct, expected, 2e-4) << c.df << " " << c.gsd << " " << c.oelvOverGm;
    EXPECT_EQ(r.limit.lnUcl, LandUcl(0.5, c.df, s, std::log(gm), 97.5).lnUcl);
    EXPECT_LE(r.limitCalls, 25);
    EXPECT_FALSE(host.progressVisible);
    EXPECT_FALSE(host.progress.empty());
  }
}

}  // namespace
