// The noncentral Student distribution (Owen 1968) and Owen's T function.

#include "stats/noncentral.h"

#include <cmath>

#include "stats/normal.h"

namespace qdx {
namespace {

constexpr double kTwoPi = 6.28318530717958;

}  // namespace

// P(T' <= t) by Owen's finite sums for integer f <= 200 (Owen 1968, pp. 464-465;
// absolute error below 1e-9), by the normal approximation beyond (error up to 2e-3).
double NoncentralTLowerTail(double df, double p, double ur) {
  if (std::isnan(p) || std::isnan(ur) || std::isnan(df)) return 0;
  if (p <= 1e-16) return 0;
  if (p >= 1) return 1;
  const double f = df;
  const double z = NormalUpperQuantile(p);
  const double delta = z * std::sqrt(f + 1);
  const double t = ur * std::sqrt(f + 1);
  if (f > 200) {
    return NormalUpperTail((delta - t * (1 - 1 / (4 * f))) / std::sqrt(1 + t * t / (2 * f)));
  }
  const double a = ur * std::sqrt(1 + 1 / f);  // t / sqrt(f)
  const double b = 1 / (1 + a * a);
  const double rb = std::sqrt(b);
  const double h = delta * rb;
  const bool odd = std::fmod(std::nearbyint(f), 2.0) != 0;
  double s = 0;
  if (f > 1) {
    const double p0 = NormalUpperTail(-a * h);
    double m0 = std::fabs(h) <= 37 ? rb * a * std::exp(-h * h / 2) / std::sqrt(kTwoPi) * p0 : 0;
    const double e = std::fabs(delta) <= 37 ? std::exp(-delta * delta / 2) : 0;
    double m1 = a * b * (e / kTwoPi + delta * m0);
    s = odd ? m1 : m0;
    if (f > 3 && !(m0 == 0 && m1 == 0)) {
      double ak = 1;
      for (double k = 2; k <= f - 2; k += 2) {
        m0 = ((k - 1) / k) * b * (ak * a * delta * m1 + m0);
        ak = 1 / ((k - 1) * ak);
        m1 = (k / (k + 1)) * b * (ak * a * delta * m0 + m1);
        ak = 1 / (k * ak);
        s += odd ? m1 : m0;
      }
    }
  }
  double result;
  if (odd) result = NormalUpperTail(h) + 2 * OwensT(h, a) + 2 * s;
  else result = NormalUpperTail(delta) + std::sqrt(kTwoPi) * s;
  return ClampProbability(result);
}

// Owen's T(h, a) = (1/2pi) Int_0^a exp(-h^2 (1 + x^2)/2)/(1 + x^2) dx by Owen's
// series in a (1956) after reducing a > 1 to 1/a; absolute error below 1e-12.
double OwensT(double h, double a) {
  if (std::isnan(h) || std::isnan(a)) return 0;
  h = std::fabs(h);
  const bool negate = a < 0;
  a = std::fabs(a);
  double t = 0, g = 0;
  bool reduced = false;
  if (a <= 4e-8) {
    // The leading term of the series, a exp(-h^2/2)/(2 pi), exact to a relative
    // a^2/3 here (0 instead would be off by up to 6e-9).
    t = a * std::exp(-h * h / 2) / kTwoPi;
  } else if (a == 1) {
    const double q = NormalUpperTail(h);
    t = q * (1 - q) / 2;
  } else {
    if (h > 0 && a > 1) {
      const double qh = NormalUpperTail(h), qah = NormalUpperTail(a * h);
      g = (qh + qah) / 2 - qh * qah;
      h = a * h;
      a = 1 / a;
      reduced = true;
    }
    if (h > 8.5) {
      // T(h, a) <= atan(a) exp(-h^2/2)/(2 pi) < 2e-17 for a <= 1: the series would
      // only sum rounding noise (and, with its factor exp(-h^2/2) underflowed,
      // crawl through a slow alternating series).
      t = 0;
    } else {
      double sum = 0;
      if (h > 0) {
        const double hs = h * h / 2;
        const double e = std::exp(-hs);
        sum = a * (1 - e);
        double c = 1, s = 1, w = a;
        for (int k = 1; k <= 2000; ++k) {
          c = c * hs / k;
          s += c;
          w = -w * a * a;
          const double before = sum;
          sum += w * (1 - e * s) / (2 * k + 1);
          if (std::fabs(sum - before) <= 1e-10) break;
        }
      }
      t = (std::atan(a) - sum) / kTwoPi;
      if (t < 0) t = 0;
    }
  }
  if (reduced) t = g - t;
  return negate ? -t : t;
}

}  // namespace qdx
