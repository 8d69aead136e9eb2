// Rankits against the expected values of normal order statistics obtained by
// numerical integration of x f_(j)(x) (trapezoid rule on a fine grid, which converges
// geometrically for these smooth, fast-decaying densities), and the plotting positions.

#include "stats/rankits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qdx {
namespace {

// E of the j-th largest of n standard normal variables, for all j = 1..n/2.
std::vector<double> integratedRankits(int n) {
  constexpr double lo = -9.0, hi = 9.0, h = 0.004;
  const int points = static_cast<int>((hi - lo) / h) + 1;
  std::vector<double> x(points), logPhi(points), logQ(points), logDensity(points);
  for (int k = 0; k < points; ++k) {
    x[k] = lo + k * h;
    logPhi[k] = std::log(0.5 * std::erfc(-x[k] / std::sqrt(2.0)));
    logQ[k] = std::log(0.5 * std::erfc(x[k] / std::sqrt(2.0)));
    logDensity[k] = -0.5 * x[k] * x[k] - 0.5 * std::log(2 * M_PI);
  }
  std::vector<double> s(n / 2 + 1, 0.0);
  for (int j = 1; j <= n / 2; ++j) {
    const double logC = std::lgamma(n + 1.0) - std::lgamma(double(j)) - std::lgamma(n - j + 1.0);
    long double sum = 0;
    for (int k = 0; k < points; ++k) {
      const double f = std::exp(logC + (n - j) * logPhi[k] + (j - 1) * logQ[k] + logDensity[k]);
      sum += (k == 0 || k == points - 1 ? 0.5L : 1.0L) * x[k] * f;
    }
    s[j] = static_cast<double>(sum * h);
  }
  return s;
}

TEST(Rankits, ExactValueAndTableMatchIntegration) {
  // N = 3 is kept to five decimals (3 / (2 sqrt(pi)) = 0.8462843...).
  const std::vector<double> s3 = Rankits(3);
  ASSERT_EQ(s3.size(), 2u);
  EXPECT_NEAR(s3[1], integratedRankits(3)[1], 5e-6);
  for (int n = 4; n <= 20; ++n) {
    const std::vector<double> s = Rankits(n), ref = integratedRankits(n);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n / 2 + 1)) << n;
    for (int j = 1; j <= n / 2; ++j) EXPECT_NEAR(s[j], ref[j], 1e-9) << "N=" << n << " j=" << j;
  }
}

TEST(Rankits, ApproximationWithinOneThousandth) {
  std::vector<int> sizes;
  for (int n = 21; n <= 41; ++n) sizes.push_back(n);  // includes the N < 40 correction
  for (int n : {50, 64, 75, 100, 150, 200, 333, 500, 750, 1000, 1500, 1999, 2000}) sizes.push_back(n);
  double worst = 0;
  int worstN = 0, worstJ = 0;
  for (int n : sizes) {
    const std::vector<double> s = Rankits(n), ref = integratedRankits(n);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n / 2 + 1));
    for (int j = 1; j <= n / 2; ++j) {
      const double err = std::fabs(s[j] - ref[j]);
      if (err > worst) worst = err, worstN = n, worstJ = j;
      ASSERT_LT(err, 1e-3) << "N=" << n << " j=" << j;  // absolute
    }
  }
  RecordProperty("worst_error", std::to_string(worst));
  std::printf("worst rankit approximation error %.3g at N=%d j=%d\n", worst, worstN, worstJ);
}

TEST(Rankits, OutsideTheDefinedSizesAllZero) {
  for (int n : {-1, 0, 1, 2, 2001}) {
    const std::vector<double> s = Rankits(n);
    for (double v : s) EXPECT_EQ(v, 0.0) << n;
  }
  EXPECT_EQ(Rankits(2).size(), 2u);
}

TEST(Rankits, PlottingPositionsOfAnOddSeries) {
  const std::vector<double> s = Rankits(7);
  const double expected[8] = {0, -s[1], -s[2], -s[3], 0, s[3], s[2], s[1]};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(PlottingPosition(s, 7, i), expected[i]) << i;
  EXPECT_EQ(PlottingPosition(s, 7, 0), 0.0);
  EXPECT_EQ(PlottingPosition(s, 7, 8), 0.0);
  // Strictly increasing for an even series, symmetric about 0.
  const std::vector<double> s8 = Rankits(8);
  for (int i = 1; i < 8; ++i) EXPECT_LT(PlottingPosition(s8, 8, i), PlottingPosition(s8, 8, i + 1));
  EXPECT_EQ(PlottingPosition(s8, 8, 2), -PlottingPosition(s8, 8, 7));
}

}  // namespace
}  // namespace qdx
