// The Shapiro-Wilk W test after AS R94 (Royston 1995, Applied Statistics 44, 547-551),
// with the censored form of the algorithm generalised to a window of ranks.

#include "stats/shapiro_wilk.h"

#include <cmath>

#include "stats/coefficients.h"
#include "stats/normal.h"

namespace qdx {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Spread below which the window counts as without variability (AS R94's "small").
constexpr double kSmallRange = 1e-19;

std::vector<double> computeCoefficients(int n, const CoefficientTables& t) {
  const int half = n / 2;
  std::vector<double> a(static_cast<std::size_t>(half + 1), 0.0);
  if (n < 3) return a;
  if (n == 3) {
    a[1] = std::sqrt(0.5);
    return a;
  }
  auto poly = [&t](double x, int k, int column) {
    double sum = 0, power = 1;
    for (int i = 0; i <= k; ++i, power *= x) sum += power * t.SwCoef[i][column];
    return sum;
  };
  // m_i: the lower-tail normal quantiles at Blom's plotting positions (negative).
  const double an25 = n + 0.25;
  std::vector<double> m(static_cast<std::size_t>(half + 1), 0.0);
  double summ2 = 0;
  for (int i = 1; i <= half; ++i) {
    m[i] = -NormalUpperQuantile((i - t.th) / an25);
    summ2 += m[i] * m[i];
  }
  summ2 *= 2;
  const double ssumm2 = std::sqrt(summ2);
  const double rsn = 1 / std::sqrt(static_cast<double>(n));
  const double a1 = poly(rsn, 5, 1) - m[1] / ssumm2;
  int from;
  double fac;
  if (n > 5) {
    const double a2 = -m[2] / ssumm2 + poly(rsn, 5, 2);
    fac = std::sqrt((summ2 - 2 * m[1] * m[1] - 2 * m[2] * m[2]) /
                    (1 - 2 * a1 * a1 - 2 * a2 * a2));
    a[2] = a2;
    from = 3;
  } else {
    fac = std::sqrt((summ2 - 2 * m[1] * m[1]) / (1 - 2 * a1 * a1));
    from = 2;
  }
  a[1] = a1;
  for (int i = from; i <= half; ++i) a[i] = -m[i] / fac;
  return a;
}

struct CoefficientCache {
  int n = -1;
  CoefficientTables tables;
  std::vector<double> a;
};

const std::vector<double>& cachedCoefficients(int n) {
  thread_local CoefficientCache cache;
  const CoefficientTables& t = Coefficients();
  if (cache.n != n || !(cache.tables == t)) {
    cache.a = computeCoefficients(n, t);
    cache.n = n;
    cache.tables = t;
  }
  return cache.a;
}

// Signed coefficient of rank i: -a[i] in the lower half, 0 for the middle rank of an
// odd n, +a[n + 1 - i] above.
double signedCoefficient(const std::vector<double>& a, int n, int i) {
  const int half = n / 2;
  if (i <= half) return -a[i];
  if (n % 2 == 1 && i == half + 1) return 0;
  return a[n + 1 - i];
}

}  // namespace

double PolyValue(double x, int k, int column) {
  const CoefficientTables& t = Coefficients();
  if (column < 0 || column > 10 || k < 0) return 0;
  if (k > 6) k = 6;
  double sum = 0, power = 1;
  for (int i = 0; i <= k; ++i, power *= x) sum += power * t.SwCoef[i][column];
  return sum;
}

std::vector<double> ShapiroWilkCoefficients(int n) { return cachedCoefficients(n); }

ShapiroWilkResult ShapiroWilk(const std::vector<double>& x, int n, int first, int last) {
  ShapiroWilkResult r;
  const int count = last - first + 1;
  if (n < 3 || count < 3 || first < 1 || static_cast<int>(x.size()) <= last) {
    r.fault = 1;
    return r;
  }
  const int ncens = n - count;
  if (count > n || last > n || (ncens > 0 && n < 20)) {
    r.fault = 4;
    return r;
  }
  const double an = n;
  const double delta = ncens / an;
  if (delta > 0.8) {
    r.fault = 5;
    return r;
  }
  const std::vector<double>& a = cachedCoefficients(n);
  const CoefficientTables& t = Coefficients();

  const double range = x[last] - x[first];
  if (!(range >= kSmallRange) || !std::isfinite(range)) {
    r.fault = 6;
    return r;
  }

  // W as the squared correlation of the window's values with their coefficients.
  double sumA = 0, sumX = 0;
  for (int i = first; i <= last; ++i) {
    sumA += signedCoefficient(a, n, i);
    sumX += x[i] / range;
  }
  if (std::fabs(sumA) < 1e-13) sumA = 0;
  const double sa = sumA / count, sx = sumX / count;
  double ssa = 0, ssx = 0, sax = 0;
  for (int i = first; i <= last; ++i) {
    const double asa = signedCoefficient(a, n, i) - sa;
    const double xsx = x[i] / range - sx;
    ssa += asa * asa;
    ssx += xsx * xsx;
    sax += asa * xsx;
  }
  // w1 = 1 - W, computed directly to keep its precision when W is near 1.
  const double ssassx = std::sqrt(ssa * ssx);
  const double w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
  if (!std::isfinite(w1)) {
    r.fault = 6;  // a value in the window that is not a number
    return r;
  }
  r.w = 1 - w1;
  r.fault = 0;

  if (n == 3) {
    // Exact for three results.
    const double pw = 6 / kPi * (std::asin(std::sqrt(r.w)) - kPi / 3);
    r.pw = pw < 0 ? 0 : (pw > 1 ? 1 : pw);
    return r;
  }
  if (!(w1 > 0)) {
    // A perfect fit (W = 1 within rounding): the upper limit of the probability.
    r.w = 1;
    r.pw = 1;
    return r;
  }
  double y = std::log(w1);
  const double xx = std::log(an);
  double m, s;
  if (n <= 11) {
    const double gamma = PolyValue(an, 1, 10);
    if (y >= gamma) {
      r.pw = 0;
      return r;
    }
    y = -std::log(gamma - y);
    m = PolyValue(an, 3, 3);
    s = std::exp(PolyValue(an, 3, 4));
  } else {
    m = PolyValue(xx, 3, 5);
    s = std::exp(PolyValue(xx, 2, 6));
  }
  if (ncens > 0) {
    // Censoring by the proportion delta: the mean and spread of the normal
    // equivalent deviate of W from its 90, 95 and 99 % points.
    const double ld = -std::log(delta);
    const double bf = 1 + xx * t.bf1;
    const double z90f = t.z90 + bf * std::pow(PolyValue(std::pow(t.xx90, xx), 1, 7), ld);
    const double z95f = t.z95 + bf * std::pow(PolyValue(std::pow(t.xx95, xx), 1, 8), ld);
    const double z99f = t.z99 + bf * std::pow(PolyValue(xx, 1, 9), ld);
    const double zfm = (z90f + z95f + z99f) / 3;
    const double zsd =
        (t.z90 * (z90f - zfm) + t.z95 * (z95f - zfm) + t.z99 * (z99f - zfm)) / t.zss;
    const double zbar = zfm - zsd * t.zm;
    m += zbar * s;
    s *= zsd;
  }
  const double pw = NormalUpperTailCf((y - m) / s);
  r.pw = std::isfinite(pw) ? pw : 0;
  return r;
}

}  // namespace qdx
