// Shapiro-Wilk (AS R94): complete samples against R's shapiro.test (an independent
// implementation of AS R94; tests/data/shapiro_wilk_reference.txt, made by
// tools/sw_reference.R), single-censored samples against scipy's Fortran AS R94
// (tests/data/shapiro_wilk_censored_reference.txt, made by
// tools/sw_censored_reference.py), and the censored form by properties that catch
// faults in its window, coefficients and probability.

#include "stats/shapiro_wilk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stats/normal.h"

namespace qdx {
namespace {

struct Case {
  std::string label;
  int n = 0;
  double w = 0, p = 0;
  std::vector<double> x;  // 1..n ascending, element 0 unused
};

std::vector<Case> readReference() {
  std::ifstream in(QDX_TEST_DATA_DIR "/shapiro_wilk_reference.txt");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    Case c;
    row >> c.label >> c.n >> c.w >> c.p;
    c.x.assign(1, 0.0);
    double v;
    while (row >> v) c.x.push_back(v);
    std::sort(c.x.begin() + 1, c.x.end());
    cases.push_back(std::move(c));
  }
  return cases;
}

// 1..n values of a shape, ascending: normal scores pushed by a skew parameter.
std::vector<double> skewedSample(int n, double skew) {
  std::vector<double> x(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    const double z = -NormalUpperQuantile((i - 0.375) / (n + 0.25));
    x[i] = z + skew * z * z + 0.05 * std::sin(7.0 * i);  // a little irregularity
  }
  std::sort(x.begin() + 1, x.end());
  return x;
}

TEST(ShapiroWilk, CompleteSamplesMatchR) {
  const std::vector<Case> cases = readReference();
  ASSERT_GT(cases.size(), 150u);
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<int>(c.x.size()), c.n + 1) << c.label << c.n;
    const ShapiroWilkResult r = ShapiroWilk(c.x, c.n, 1, c.n);
    EXPECT_EQ(r.fault, 0) << c.label << " N=" << c.n;
    EXPECT_NEAR(r.w, c.w, 1e-6) << c.label << " N=" << c.n;   // absolute
    EXPECT_NEAR(r.pw, c.p, 1e-5) << c.label << " N=" << c.n;  // absolute
  }
}

// Single-censored samples (N >= 20) against scipy's swilk, the Fortran AS R94 in
// single precision (tests/data/shapiro_wilk_censored_reference.txt, made by
// tools/sw_censored_reference.py): censored below a limit (ranks first..N
// observed, given to swilk mirrored) or above one (ranks 1..last). The values
// are stored to 7 digits, which single precision holds. Tolerances, absolute:
// 2e-5 on W and 2e-4 on p, ten times the worst differences measured (2e-6 on W,
// 2.7e-5 on p: the rounding of the single-precision routine; recorded as the
// test's properties worstW and worstP).
TEST(ShapiroWilk, SingleCensoredSamplesMatchSinglePrecisionAsR94) {
  std::ifstream in(QDX_TEST_DATA_DIR "/shapiro_wilk_censored_reference.txt");
  ASSERT_TRUE(in) << "shapiro_wilk_censored_reference.txt";
  int cases = 0;
  double worstW = 0, worstP = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string label;
    int n = 0, first = 0, last = 0;
    double w = 0, p = 0;
    row >> label >> n >> first >> last >> w >> p;
    std::vector<double> x(1, 0.0);
    for (double v; row >> v;) x.push_back(v);
    ASSERT_EQ(static_cast<int>(x.size()), n + 1) << label << " N=" << n;
    const ShapiroWilkResult r = ShapiroWilk(x, n, first, last);
    SCOPED_TRACE(testing::Message() << label << " N=" << n << " " << first << ".." << last);
    EXPECT_EQ(r.fault, 0);
    EXPECT_NEAR(r.w, w, 2e-5);
    EXPECT_NEAR(r.pw, p, 2e-4);
    worstW = std::max(worstW, std::fabs(r.w - w));
    worstP = std::max(worstP, std::fabs(r.pw - p));
    ++cases;
  }
  EXPECT_GT(cases, 200);
  RecordProperty("worstW", std::to_string(worstW));
  RecordProperty("worstP", std::to_string(worstP));
}

TEST(ShapiroWilk, CensoredWIsTheCorrelationOfTheWindow) {
  // W of a window = squared correlation of its values with the signed coefficients
  // of their ranks in the whole sample.
  const int n = 40;
  const std::vector<double> x = skewedSample(n, 0.3);
  const std::vector<double> a = ShapiroWilkCoefficients(n);
  auto coef = [&](int i) { return i <= n / 2 ? -a[i] : a[n + 1 - i]; };
  for (auto [first, last] : {std::pair{1, 40}, {1, 31}, {6, 40}, {4, 35}, {9, 16}}) {
    double mc = 0, mx = 0;
    const int m = last - first + 1;
    for (int i = first; i <= last; ++i) mc += coef(i) / m, mx += x[i] / m;
    double scc = 0, sxx = 0, scx = 0;
    for (int i = first; i <= last; ++i)
      scc += (coef(i) - mc) * (coef(i) - mc), sxx += (x[i] - mx) * (x[i] - mx),
          scx += (coef(i) - mc) * (x[i] - mx);
    const ShapiroWilkResult r = ShapiroWilk(x, n, first, last);
    EXPECT_EQ(r.fault, 0);
    EXPECT_NEAR(r.w, scx * scx / (scc * sxx), 1e-12) << first << ".." << last;
  }
}

TEST(ShapiroWilk, MirroredSampleSwapsLowAndHighCensoring) {
  const int n = 30;
  const std::vector<double> x = skewedSample(n, 0.4);
  std::vector<double> mirrored(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) mirrored[i] = -x[n + 1 - i];
  const ShapiroWilkResult low = ShapiroWilk(x, n, 5, n);            // 4 below the window
  const ShapiroWilkResult high = ShapiroWilk(mirrored, n, 1, n - 4);  // 4 above it
  EXPECT_NEAR(low.w, high.w, 1e-12);
  EXPECT_NEAR(low.pw, high.pw, 1e-12);
  // Censoring changes the probability of the same W.
  EXPECT_NE(ShapiroWilk(x, n, 1, n).pw, ShapiroWilk(x, n, 1, n - 4).pw);
}

TEST(ShapiroWilk, ProbabilityFallsAsWFallsForFixedCensoring) {
  for (auto [n, first, last] : {std::tuple{25, 1, 25}, {25, 3, 25}, {60, 7, 50}, {200, 1, 150}}) {
    std::vector<ShapiroWilkResult> results;
    for (double skew = 0; skew <= 1.5; skew += 0.05)
      results.push_back(ShapiroWilk(skewedSample(n, skew), n, first, last));
    std::sort(results.begin(), results.end(),
              [](const ShapiroWilkResult& a, const ShapiroWilkResult& b) { return a.w < b.w; });
    for (std::size_t k = 1; k < results.size(); ++k) {
      EXPECT_EQ(results[k].fault, 0);
      EXPECT_LE(results[k - 1].pw, results[k].pw) << "N=" << n << " " << first << ".." << last;
    }
    EXPECT_LT(results.front().pw, 0.05);
  }
}

TEST(ShapiroWilk, FaultsOfTheWindow) {
  const std::vector<double> x15 = skewedSample(15, 0.1);
  EXPECT_EQ(ShapiroWilk(x15, 15, 1, 15).fault, 0);
  EXPECT_EQ(ShapiroWilk(x15, 15, 2, 15).fault, 4);   // censored with N < 20
  const std::vector<double> x30 = skewedSample(30, 0.1);
  EXPECT_EQ(ShapiroWilk(x30, 30, 1, 5).fault, 5);    // 25 of 30 censored: 0.83
  EXPECT_EQ(ShapiroWilk(x30, 30, 1, 6).fault, 0);    // 24 of 30: 0.8
  EXPECT_EQ(ShapiroWilk(x30, 30, 20, 21).fault, 1);  // fewer than 3 in the window
  EXPECT_EQ(ShapiroWilk(x30, 2, 1, 2).fault, 1);     // N = 2
  EXPECT_EQ(ShapiroWilk(x30, 30, 1, 31).fault, 1);   // window beyond the values given
  const std::vector<double> ties(31, 2.5);
  const ShapiroWilkResult flat = ShapiroWilk(ties, 30, 1, 30);  // no spread
  EXPECT_EQ(flat.fault, 6);
  EXPECT_TRUE(std::isfinite(flat.w) && std::isfinite(flat.pw));
  std::vector<double> gap = x30;
  gap[10] = std::nan("");
  EXPECT_EQ(ShapiroWilk(gap, 30, 1, 30).fault, 6);
}

TEST(ShapiroWilk, ThreeResultsHaveTheExactProbability) {
  const std::vector<double> worst = {0, 0, 0, 1};  // W = 0.75, the least possible
  const ShapiroWilkResult r = ShapiroWilk(worst, 3, 1, 3);
  EXPECT_NEAR(r.w, 0.75, 1e-15);
  EXPECT_NEAR(r.pw, 0.0, 1e-12);
  const std::vector<double> even = {0, 1, 2, 3};  // W = 1
  const ShapiroWilkResult s = ShapiroWilk(even, 3, 1, 3);
  EXPECT_NEAR(s.w, 1.0, 1e-15);
  EXPECT_NEAR(s.pw, 1.0, 1e-12);
}

TEST(ShapiroWilk, CoefficientsAreNormalisedAndKeptPerN) {
  for (int n : {3, 4, 5, 6, 11, 12, 50, 2000}) {
    const std::vector<double> a = ShapiroWilkCoefficients(n);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(n / 2 + 1));
    double sum = 0;
    for (int i = 1; i <= n / 2; ++i) sum += 2 * a[i] * a[i];
    EXPECT_NEAR(sum, 1.0, 1e-12) << n;  // the coefficient vector has unit length
    for (int i = 2; i <= n / 2; ++i) EXPECT_LT(a[i], a[i - 1]) << n;
  }
  // Kept per N: asking for another N in between gives the coefficients of 50 again.
  const std::vector<double> a50 = ShapiroWilkCoefficients(50);
  EXPECT_NE(ShapiroWilkCoefficients(51), a50);
  EXPECT_EQ(ShapiroWilkCoefficients(50), a50);
  EXPECT_EQ(ShapiroWilkCoefficients(51).size(), 26u);
}

}  // namespace
}  // namespace qdx
