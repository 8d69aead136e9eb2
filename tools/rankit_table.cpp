// Generator of the rankit table: the expected values of the normal order statistics
// for N = 4..20, largest first within each N, by composite Simpson integration in
// long double of
//   E(X_(r:N)) = N!/((r-1)!(N-r)!) * Int x phi(x) Phi(x)^(N-r) (1-Phi(x))^(r-1) dx
// (r = 1 the largest), over [-12, 12] with step 1/4096 (error far below 1e-15).
// It also fits c23 and c24 of the rankit approximation (see the end of main).
//
// Build and run:
//   g++ -O2 -std=c++20 -o /tmp/rankit_table tools/rankit_table.cpp && /tmp/rankit_table
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr long double kLo = -12.0L, kHi = 12.0L;
constexpr int kSteps = 24 * 4096;

struct Grid {
  std::vector<long double> x, w, phi, cdf, sf;
};

Grid makeGrid() {
  Grid g;
  const long double h = (kHi - kLo) / kSteps;
  const long double rt2 = std::sqrt(2.0L);
  const long double rt2pi = std::sqrt(2.0L * 3.141592653589793238462643383279502884L);
  for (int i = 0; i <= kSteps; ++i) {
    long double x = kLo + i * h;
    long double w = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
    g.x.push_back(x);
    g.w.push_back(w * h / 3);
    g.phi.push_back(std::exp(-x * x / 2) / rt2pi);
    g.cdf.push_back(std::erfc(-x / rt2) / 2);
    g.sf.push_back(std::erfc(x / rt2) / 2);
  }
  return g;
}

long double rankit(const Grid& g, int n, int r) {
  // N!/((r-1)!(N-r)!) by lgamma
  long double lc = std::lgamma((long double)n + 1) - std::lgamma((long double)r) -
                   std::lgamma((long double)(n - r + 1));
  long double c = std::exp(lc);
  long double sum = 0;
  for (std::size_t i = 0; i < g.x.size(); ++i)
    sum += g.w[i] * g.x[i] * g.phi[i] * std::pow(g.cdf[i], n - r) * std::pow(g.sf[i], r - 1);
  return c * sum;
}

// The tail area whose upper normal quantile is z.
long double upperTail(long double z) { return std::erfc(z / std::sqrt(2.0L)) / 2; }

}  // namespace

int main() {
  Grid g = makeGrid();
  std::printf("// N = 4..20, largest first within each N\n");
  int k = 0;
  for (int n = 4; n <= 20; ++n) {
    std::printf("    /* N=%2d */", n);
    for (int r = 1; r <= n / 2; ++r, ++k) std::printf(" %.17Lg,", rankit(g, n, r));
    std::printf("\n");
  }
  std::printf("// %d values\n", k);

  // c23, c24: the correction (c23/N^2 - c24)/N^2 added to the tail area of the
  // 4th largest for 21 <= N < 40, fitted by least squares to the tail areas of the
  // exact rankits, with c16..c22 of AS 177 (Royston 1982).
  const long double c16 = 0.414093L, c17 = 0.283833L, c18 = 0.106136L, c19 = 0.468488L,
                    c20 = 0.259784L, c21 = 0.215159L, c22 = 0.115049L;
  long double s11 = 0, s12 = 0, s22 = 0, b1 = 0, b2 = 0;
  for (int n = 21; n < 40; ++n) {
    const int j = 4;
    long double lambda = c16 - c17 / (j - c18);
    long double e1 = (j - c19) / (n + c20);
    long double e2 = std::pow(e1, lambda);
    long double p = e1 + e2 * (c21 - e2 * c22) / n;
    long double d = upperTail(rankit(g, n, j)) - p;  // wanted correction
    long double n2 = (long double)n * n;
    long double f1 = 1 / (n2 * n2), f2 = -1 / n2;     // d = c23*f1 + c24*f2
    s11 += f1 * f1; s12 += f1 * f2; s22 += f2 * f2; b1 += f1 * d; b2 += f2 * d;
  }
  long double det = s11 * s22 - s12 * s12;
  long double c23 = (b1 * s22 - b2 * s12) / det, c24 = (s11 * b2 - s12 * b1) / det;
  std::printf("// fitted c23 = %.6Lg, c24 = %.6Lg\n", c23, c24);
  for (int n = 21; n < 40; ++n) {
    const int j = 4;
    long double lambda = c16 - c17 / (j - c18);
    long double e1 = (j - c19) / (n + c20);
    long double e2 = std::pow(e1, lambda);
    long double p = e1 + e2 * (c21 - e2 * c22) / n;
    long double n2 = (long double)n * n;
    std::printf("// N=%d exact tail %.10Lg  uncorrected %.10Lg  corrected %.10Lg\n", n,
                upperTail(rankit(g, n, j)), p, p + (c23 / n2 - c24) / n2);
  }
  return 0;
}
