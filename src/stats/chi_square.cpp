// The chi-square and F distributions.

#include "stats/chi_square.h"

#include <cmath>

#include "stats/normal.h"

namespace qdx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The remainder of Stirling's series, ln Gamma(z) - ((z - 1/2) ln z - z + ln(2 pi)/2),
// for z >= 10 (relative error below 1e-14).
double stirlingRemainder(double z) {
  const double r = 1 / z, r2 = r * r;
  return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 / 1188))));
}

// x^a y^b / B(a, b) with y = 1 - x. For large a and b in the form of Didonato and
// Morris (1992): the powers relative to the mode and Stirling's series, so that no
// large logarithms cancel.
double betaPowerFactor(double a, double b, double x, double y) {
  if (a >= 10 && b >= 10) {
    const double s = a + b;
    const double x0 = a / s, y0 = b / s;
    const double e = a * std::log1p((x - x0) / x0) + b * std::log1p((y - y0) / y0);
    return std::exp(e + stirlingRemainder(s) - stirlingRemainder(a) - stirlingRemainder(b)) *
           std::sqrt(a * b / (kTwoPi * s));
  }
  return std::exp(a * std::log(x) + b * std::log(y) - std::lgamma(a) - std::lgamma(b) +
                  std::lgamma(a + b));
}

// The continued fraction of the incomplete beta function (modified Lentz).
double betaContinuedFraction(double a, double b, double x) {
  const double tiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 20000; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < 1e-16) break;
  }
  return h;
}

}  // namespace

double IncompleteBeta(double a, double b, double x, double y) {
  if (!(x > 0)) return 0;
  if (!(y > 0)) return 1;
  if (x > (a + 1) / (a + b + 2))
    return 1 - betaPowerFactor(a, b, x, y) * betaContinuedFraction(b, a, y) / b;
  return betaPowerFactor(a, b, x, y) * betaContinuedFraction(a, b, x) / a;
}

// P(chi-square > x^2): the finite sums of Abramowitz and Stegun 26.4.4/26.4.5 for
// df <= 200 and x <= 24 (absolute error below 1e-13), Wilson and Hilferty's cube-root
// approximation beyond.
double ChiSquareUpperTail(double df, double x) {
  x = std::fabs(x);  // the statistic is x^2
  if (std::isnan(x) || std::isnan(df)) return 0;
  if (df > 200 || x > 24) {
    const double c = 2 / (9 * df);
    const double z = (std::cbrt(x * x / df) - 1 + c) / std::sqrt(c);
    return NormalUpperTail(z);
  }
  const double e = std::exp(-x * x / 2);
  double p;
  if (std::fmod(std::nearbyint(df), 2.0) != 0) {
    p = 2 * NormalUpperTail(x);
    if (df > 1) {
      double s = x, term = x;
      for (double k = 3; k <= df - 2; k += 2) {
        term = term * x * x / k;
        s += term;
      }
      p += e * s / std::sqrt(1.570796326794895);
    }
  } else {
    p = e;
    double term = e;
    for (double k = 2; k <= df - 2; k += 2) {
      term = term * x * x / k;
      p += term;
    }
  }
  return ClampProbability(p);
}

// P(F > f) exactly for every pair of degrees of freedom, as the regularised
// incomplete beta function I_x(v2/2, v1/2) with x = v2/(v2 + v1 f) (continued
// fraction; absolute error below 1e-12).
double FUpperTail(double v1, double v2, double f) {
  if (std::isnan(v1) || std::isnan(v2) || std::isnan(f) || !(v1 > 0) || !(v2 > 0)) return 0;
  if (std::fabs(f - 1) <= 1e-10 && v1 == v2) return 0.5;
  if (f < 1e-31) return 1;
  if (f > 1e31) return 0;
  const double den = v2 + v1 * f;
  return ClampProbability(IncompleteBeta(v2 / 2, v1 / 2, v2 / den, v1 * f / den));
}

}  // namespace qdx
