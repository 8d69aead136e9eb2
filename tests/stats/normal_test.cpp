// The normal tail and quantile against Boost.Math.

#include "stats/normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats/boost_reference.h"
#include "stats/coefficients.h"

namespace qdx {
namespace {

// Points on both sides of every threshold of the tail routines.
const double kThresholdPoints[] = {0,     1e-16, 1e-15, 1.1e-15, 0.5,       1.28,   1.2800001,
                                   2.5,   4.99,  5,     5.0000001, 8.3,     20,     36.9,
                                   37};

TEST(NormalUpperTail, AgreesWithReference) {
  // Absolute 1e-15 everywhere; relative 2.5e-9: the series' 0.5 - h loses digits
  // as Q falls towards 3e-7 at x = 5 (measured worst 2.3e-9 at x = 4.98), and
  // AS 66 beyond 5 keeps 3e-11 relative up to x = 37.
  auto check = [](double x) {
    const double ref = ref::normalUpper(x);
    const double q = NormalUpperTail(x);
    EXPECT_LE(std::fabs(q - ref), 1e-15) << "x=" << x;
    EXPECT_LE(std::fabs(q - ref), 2.5e-9 * ref) << "x=" << x;
  };
  for (double x : kThresholdPoints) check(x), check(-x);
  for (double x = -37; x <= 37; x += 0.00731) check(x);
}

TEST(NormalUpperTail, EndCasesAndSymmetry) {
  EXPECT_EQ(NormalUpperTail(0), 0.5);
  EXPECT_EQ(NormalUpperTail(1e-16), 0.5);
  EXPECT_EQ(NormalUpperTail(37.5), 0);
  EXPECT_EQ(NormalUpperTail(-37.5), 1);
  EXPECT_GT(NormalUpperTail(37), 0);  // still the continued fraction
  EXPECT_EQ(NormalUpperTail(5.0000001), NormalUpperTailCf(5.0000001));
  EXPECT_EQ(NormalUpperTail(std::numeric_limits<double>::max()), 0);
  EXPECT_EQ(NormalUpperTail(std::numeric_limits<double>::quiet_NaN()), 0);
  for (double x = 0.013; x < 8; x *= 1.7)
    EXPECT_NEAR(NormalUpperTail(-x), 1 - NormalUpperTail(x), 2e-16) << x;
}

TEST(NormalUpperTailCf, AgreesWithReference) {
  // AS 66 with q = 0.399903438504: 4.5e-12 at worst (a digit dropped from q
  // would give 1.3e-8 in the central formula).
  auto check = [](double x) {
    EXPECT_LE(std::fabs(NormalUpperTailCf(x) - ref::normalUpper(x)), 5e-12) << "x=" << x;
  };
  for (double x : kThresholdPoints) check(x), check(-x);
  for (double x = -37; x <= 37; x += 0.00531) check(x);
  EXPECT_EQ(NormalUpperTailCf(1e-16), 0.5);
  EXPECT_EQ(NormalUpperTailCf(37.0000001), 0);
  EXPECT_EQ(NormalUpperTailCf(-37.0000001), 1);
}

TEST(NormalUpperQuantile, AgreesWithReferenceOverTheUsedRange) {
  // Absolute 1e-9 for p in [1e-16, 1 - 1e-16] (measured worst 5.9e-10).
  auto check = [](double p) {
    EXPECT_LE(std::fabs(NormalUpperQuantile(p) - ref::normalUpperQuantile(p)), 1e-9) << "p=" << p;
  };
  for (double p : {0.08, 0.0799, 0.92, 0.9201, 0.5 + 2e-16, 0.025, 0.975, 1e-16, 1 - 1e-16}) check(p);
  for (double lp = -16; lp < -0.30103; lp += 0.0173) {
    check(std::pow(10, lp));
    check(1 - std::pow(10, lp));
  }
}

TEST(NormalUpperQuantile, EndCasesSymmetryAndErrorBeyondTheUsedRange) {
  EXPECT_EQ(NormalUpperQuantile(0.5), 0);
  EXPECT_EQ(NormalUpperQuantile(0), 37);
  EXPECT_EQ(NormalUpperQuantile(1e-300), 37);
  EXPECT_EQ(NormalUpperQuantile(-1), 37);
  EXPECT_EQ(NormalUpperQuantile(1), -8.20953615160139);
  EXPECT_EQ(NormalUpperQuantile(2), -8.20953615160139);
  // e1 is the true quantile of the largest double below 1.
  EXPECT_NEAR(ref::normalUpperQuantile(1 - 0x1p-53), -8.20953615160139, 1e-13);
  EXPECT_NEAR(NormalUpperQuantile(0.975), -NormalUpperQuantile(0.025), 1e-15);
  for (double p : {0.25, 0.0625, 1.0 / 1024})  // 1 - p exact: exact symmetry
    EXPECT_EQ(NormalUpperQuantile(1 - p), -NormalUpperQuantile(p)) << p;
  EXPECT_NEAR(NormalUpperQuantile(0.025), 1.959963984540054, 1e-12);
  // Beyond 1e-16 the one correction step no longer suffices (AS 111's tail form
  // drifts): measured errors 1.0e-10 at 1e-20, 4.2e-7 at 1e-50, 6.9e-5 at 1e-100,
  // 8.8e-3 at 1e-200 and 0.49 at 1e-299. The program never asks there.
  const struct { double p, tolerance; } beyond[] = {
      {1e-20, 2e-10}, {1e-50, 1e-6}, {1e-100, 1e-4}, {1e-200, 1e-2}};
  for (const auto& row : beyond)
    EXPECT_LE(std::fabs(NormalUpperQuantile(row.p) - ref::normalUpperQuantile(row.p)), row.tolerance)
        << row.p;
  for (double p = 1e-299; p < 1e-16; p *= 1e7) EXPECT_TRUE(std::isfinite(NormalUpperQuantile(p))) << p;
}

}  // namespace
}  // namespace qdx
