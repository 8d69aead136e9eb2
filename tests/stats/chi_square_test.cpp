// The chi-square and F distributions against Boost.Math.

#include "stats/chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats/boost_reference.h"
#include "stats/normal.h"

namespace qdx {
namespace {

TEST(ChiSquareUpperTail, ExactRangeAgreesWithReference) {
  // Absolute 1e-10 (measured 8e-15) for df <= 200 and x <= 24; the argument is x,
  // the statistic x^2.
  for (double df : {1, 2, 3, 4, 5, 10, 11, 57, 100, 199, 200}) {
    for (double x = 0; x <= 24; x += 0.0377)
      ASSERT_LE(std::fabs(ChiSquareUpperTail(df, x) - ref::chiSquareUpper(df, x * x)), 1e-10)
          << "df=" << df << " x=" << x;
    EXPECT_LE(std::fabs(ChiSquareUpperTail(df, 24) - ref::chiSquareUpper(df, 576)), 1e-10) << df;
  }
  EXPECT_NEAR(ChiSquareUpperTail(1, 1), 2 * NormalUpperTail(1), 1e-16);
  EXPECT_NEAR(ChiSquareUpperTail(2, 1.3), std::exp(-1.3 * 1.3 / 2), 1e-16);
  EXPECT_EQ(ChiSquareUpperTail(7, 0), 1);
  // The statistic is the square: a negative x counts as its magnitude.
  EXPECT_EQ(ChiSquareUpperTail(5, -2), ChiSquareUpperTail(5, 2));
}

TEST(ChiSquareUpperTail, WilsonHilfertyBeyond) {
  // Wilson and Hilferty's cube-root approximation for df > 200 or x > 24: its
  // documented accuracy is about 1e-4 in probability at 200 degrees of freedom
  // (measured worst 5.4e-5 here); beyond x = 24 its absolute error is below 1e-35.
  for (double df : {201, 300, 1000, 5000}) {
    for (double x = 0; x <= 120; x += 0.0731)
      ASSERT_LE(std::fabs(ChiSquareUpperTail(df, x) - ref::chiSquareUpper(df, x * x)), 1e-4)
          << "df=" << df << " x=" << x;
  }
  for (double df : {1, 2, 50, 200}) {
    const double x = 24.0000001;
    EXPECT_LE(std::fabs(ChiSquareUpperTail(df, x) - ref::chiSquareUpper(df, x * x)), 1e-35) << df;
  }
}

TEST(FUpperTail, ExactForEveryIntegerDegreesOfFreedom) {
  // Absolute 1e-10 (measured 3.6e-11) across v1 v2 = 32768, where an approximation
  // used to take over and erred by 1.2e-2 at v1 = 2, v2 >= 16384.
  const double dfs[] = {1, 2, 3, 4, 5, 9, 30, 181, 182, 1000, 2000, 16384, 16385};
  for (double v1 : dfs) {
    for (double v2 : dfs) {
      for (double lf = -4; lf <= 4; lf += 0.0619) {
        const double f = std::pow(10, lf);
        ASSERT_LE(std::fabs(FUpperTail(v1, v2, f) - ref::fUpper(v1, v2, f)), 1e-10)
            << "v1=" << v1 << " v2=" << v2 << " f=" << f;
      }
    }
  }
  EXPECT_NEAR(FUpperTail(2, 16385, 3.0), ref::fUpper(2, 16385, 3.0), 1e-12);
}

TEST(FUpperTail, EndCases) {
  EXPECT_EQ(FUpperTail(7, 7, 1), 0.5);
  EXPECT_EQ(FUpperTail(7, 7, 1 + 1e-11), 0.5);
  EXPECT_NEAR(FUpperTail(7, 8, 1), ref::fUpper(7, 8, 1), 1e-12);
  EXPECT_EQ(FUpperTail(3, 4, 1e-32), 1);
  EXPECT_EQ(FUpperTail(3, 4, 1e32), 0);
  EXPECT_EQ(FUpperTail(3, 4, 0), 1);
  // F(1, v) is the square of a Student t: P(F > t^2) = 2 P(T > t).
  EXPECT_NEAR(FUpperTail(1, 10, 4.0), 2 * ref::studentUpper(10, 2.0), 1e-13);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {0.0, -1.0, nan}) {
    EXPECT_FALSE(std::isnan(FUpperTail(v, 3, 2))) << v;
    EXPECT_FALSE(std::isnan(FUpperTail(3, v, 2))) << v;
    EXPECT_FALSE(std::isnan(ChiSquareUpperTail(v, 2))) << v;
  }
}

}  // namespace
}  // namespace qdx
