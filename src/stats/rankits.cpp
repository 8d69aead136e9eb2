// Rankits and plotting positions of the probability plot.

#include "stats/rankits.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "stats/coefficients.h"
#include "stats/normal.h"

namespace qdx {
namespace {

// E(largest of three standard normal variables) = 3 / (2 sqrt(pi)), to the five
// decimals the program has always shown.
constexpr double kRankitN3 = 0.84628;

std::vector<double> computeRankits(int n, const CoefficientTables& t) {
  std::vector<double> s(static_cast<std::size_t>(std::max(n, 0) / 2 + 1), 0.0);
  if (n < 3 || n > 2000) return s;
  const int half = n / 2;
  if (n == 3) {
    s[1] = kRankitN3;
  } else if (n <= 20) {
    // The table holds N = 4, 5, ..., 20 one after the other, largest first.
    int k = 0;
    for (int i = 4; i <= n - 1; ++i) k += i / 2;
    for (int j = 1; j <= half; ++j) s[j] = t.RankitTable[k + j - 1];
  } else {
    // AS 177 (Royston 1982), algorithm NSCOR2: the tail area of the j-th largest
    // order statistic, then its normal deviate. Error below 1e-3 for N = 21..2000.
    const auto& c = t.RankitApprox;
    const double an = n;
    for (int j = 1; j <= half; ++j) {
      double e1, e2, p;
      if (j == 1) {
        e1 = c[1] / (an + c[2]);
        e2 = std::pow(e1, c[3]);
        p = e1 + e2 * (c[4] + e2 * c[5]) / an;
      } else if (j == 2) {
        e1 = c[6] / (an + c[7]);
        e2 = std::pow(e1, c[8]);
        p = e1 + e2 * (c[9] + e2 * c[10]) / an;
      } else if (j == 3) {
        e1 = c[11] / (an + c[12]);
        e2 = std::pow(e1, c[13]);
        p = e1 + e2 * (c[14] - e2 * c[15]) / an;
      } else {
        const double lambda = c[16] - c[17] / (j - c[18]);
        e1 = (j - c[19]) / (an + c[20]);
        e2 = std::pow(e1, lambda);
        p = e1 + e2 * (c[21] - e2 * c[22]) / an;
        if (j == 4 && n < 40) p += (c[23] / (an * an) - c[24]) / (an * an);
      }
      s[j] = NormalUpperQuantile(p);
    }
  }
  return s;
}

struct RankitCache {
  int n = -1;
  std::array<double, 196> table{};
  std::array<double, 25> approx{};
  std::array<double, 16> quantile{};
  std::array<double, 20> tail{};
  std::vector<double> s;
};

}  // namespace

std::vector<double> Rankits(int n) {
  // One program thread; the cache is per thread so that tests may run in parallel.
  thread_local RankitCache cache;
  const CoefficientTables& t = Coefficients();
  if (cache.n != n || cache.table != t.RankitTable || cache.approx != t.RankitApprox ||
      cache.quantile != t.QuantileCoef || cache.tail != t.TailCoef) {
    cache.s = computeRankits(n, t);
    cache.n = n;
    cache.table = t.RankitTable;
    cache.approx = t.RankitApprox;
    cache.quantile = t.QuantileCoef;
    cache.tail = t.TailCoef;
  }
  return cache.s;
}

double PlottingPosition(const std::vector<double>& s, int n, int i) {
  if (i < 1 || i > n) return 0;
  const int half = n / 2;
  std::size_t k;
  double sign;
  if (i <= half) {
    k = static_cast<std::size_t>(i), sign = -1;
  } else if (n % 2 == 1 && i == half + 1) {
    return 0;
  } else {
    k = static_cast<std::size_t>(n + 1 - i), sign = 1;
  }
  return k < s.size() ? sign * s[k] : 0;
}

}  // namespace qdx
