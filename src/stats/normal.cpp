// The standard normal distribution.

#include "stats/normal.h"

#include <cmath>

#include "stats/coefficients.h"

namespace qdx {
namespace {

// sqrt(2*pi) to the precision the program has always used.
const double kSqrt2Pi = std::sqrt(6.28318530717958);

}  // namespace

// Q(x): the integral of the density from 0 to |x| by its power series for
// |x| <= 5 (absolute error below 1e-16; the cancellation in 0.5 - h limits the
// relative error near 5 to about 1e-9), AS 66 up to |x| = 37, the limits beyond.
double NormalUpperTail(double x) {
  double q;
  if (x >= -1e-15 && x <= 1e-15) {
    return 0.5;
  } else if (x >= -5 && x <= 5) {
    const double a = std::fabs(x);
    const double x2 = x * x;
    double term = a, sum = a, k = 1;
    do {
      k += 2;
      term = term * x2 / k;
      sum += term;
    } while (std::fabs(term / sum) > 1e-15);
    const double h = sum / kSqrt2Pi / std::exp(x2 / 2);
    q = x < 0 ? 0.5 + h : 0.5 - h;
  } else if (x >= -37 && x <= 37) {
    q = NormalUpperTailCf(x);
  } else {
    q = x < 0 ? 1 : 0;
  }
  return ClampProbability(q);
}

// AS 66 (Hill 1973): a three-level rational form for |x| <= 1.28 and a six-level
// continued fraction beyond; absolute error below 5e-12.
double NormalUpperTailCf(double x) {
  const auto& c = Coefficients().TailCoef;
  const double y = x * x / 2;
  double q;
  if (std::fabs(x) <= 1e-16) {
    return 0.5;
  } else if (std::fabs(x) > 37) {
    q = x < 0 ? 1 : 0;
  } else if (std::fabs(x) > 1.28) {
    const double z = std::fabs(x);
    const double f1 = z + c[1];
    const double f2 = z + c[2] + c[3] / f1;
    const double f3 = z + c[4] + c[5] / f2;
    const double f4 = z + c[6] + c[7] / f3;
    const double f5 = z + c[8] + c[9] / f4;
    const double f6 = z + c[10] + c[11] / f5;
    q = c[12] / std::exp(y) / f6;
    if (x < 0) q = 1 - q;
  } else {
    const double g1 = y + c[13];
    const double g2 = c[15] / g1 + (y + c[14]);
    const double g3 = c[17] / g2 + (y + c[16]);
    const double g4 = y * c[19] / g3 + c[18];
    q = 0.5 - x * g4;
  }
  return ClampProbability(q);
}

// AS 111 (Beasley and Springer 1977) followed by one third-order Newton-type step
// on Q(x) = p; absolute error below 1e-9 for p in [1e-16, 1 - 1e-16].
double NormalUpperQuantile(double p) {
  const auto& e = Coefficients().QuantileCoef;
  if (std::isnan(p)) return 0;
  if (p <= 1e-300) return 37;
  if (p >= 1 - 0x1p-53) return e[1];
  const double q = p - 0.5;
  double x;
  if (std::fabs(q) <= 1e-16) {
    x = 0;
  } else if (std::fabs(q) > 0.42) {
    const double tail = p <= 0.5 ? p : 1 - p;
    const double r = std::sqrt(-std::log(tail));
    const double den = (e[2] * r + e[3]) * r + 1;
    const double num = ((e[4] * r + e[5]) * r + e[6]) * r + e[7];
    x = num / den;
    if (p > 0.5) x = -x;
  } else {
    const double r = q * q;
    const double den = (((e[8] * r + e[9]) * r + e[10]) * r + e[11]) * r + 1;
    const double num = ((e[12] * r + e[13]) * r + e[14]) * r + e[15];
    x = -q * num / den;
  }
  // The correction works in the upper half so that Q(x) carries no cancellation.
  const bool upper = p > 0.5;
  const double pp = upper ? 1 - p : p;
  double xx = upper ? -x : x;
  const double err = (NormalUpperTail(xx) - pp) * kSqrt2Pi * std::exp(xx * xx / 2);
  xx = xx + err + xx * err * err / 2 + (2 * xx * xx + 1) * err * err * err / 6;
  return upper ? -xx : xx;
}

}  // namespace qdx
