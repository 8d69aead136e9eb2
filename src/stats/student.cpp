// The central Student t distribution.

#include "stats/student.h"

#include <cmath>
#include <limits>

#include "stats/chi_square.h"
#include "stats/normal.h"

namespace qdx {
namespace {

constexpr double kPiTail = 3.14159265358979;          // pi of the finite sums
constexpr double kPi = 3.141592653589793238462643383;  // pi where it sets an argument near a pole
constexpr int kNewtonCap = 300;

bool isOdd(double nu) { return std::fmod(std::nearbyint(nu), 2.0) != 0; }

// The Newton step divisor and residual of the quantile iteration at t (the
// derivative of the finite sum G or A of the tail and its distance to the target).
struct NewtonStep {
  double residual, divisor;
};

// P(T > |t|) as half the incomplete beta ratio I_x(nu/2, 1/2), x = nu/(nu + t^2):
// free of the cancellation of 0.5 - h in the far tails.
double farTail(double nu, double t) {
  const double t2 = t * t;
  return IncompleteBeta(nu / 2, 0.5, nu / (nu + t2), t2 / (nu + t2)) / 2;
}

// Below this smaller tail the Newton residual is taken from farTail: the finite
// sums only give 0.5 - P(T > t), whose rounding would reach 1e-16/p relative.
constexpr double kFarTail = 1e-4;

NewtonStep newtonStep(double nu, double p, double t) {
  const double a = t / std::sqrt(nu);
  const double rc = 1 / std::hypot(a, 1.0);  // sqrt(c), free of overflow for huge a
  const double c = rc * rc;
  const double e = (nu + 1) / 2;
  double d = std::pow(c, e) / std::sqrt(nu);
  if (!isOdd(nu)) {
    double term = 1, s = 1;
    for (double k = 2; k <= nu - 2; k += 2) {
      term = (k - 1) * term * c / k;
      s += term;
      d = (k + 1) * d / k;
    }
    if (std::fmin(p, 1 - p) < kFarTail)
      return {2 * (p < 0.5 ? farTail(nu, t) - p : (1 - p) - farTail(nu, t)), d};
    return {(1 - 2 * p) - a * rc * s, d};
  }
  // Odd: the divisor starts at its value for 3 degrees of freedom and grows by
  // (k + 2)/(k + 1) per step, the ratio of the Student density constants.
  d = 2 * d;
  double term = 1, s = 1;
  for (double k = 2; k <= nu - 3; k += 2) {
    term = term * c * k / (k + 1);
    s += term;
    d = d * (k + 2) / (k + 1);
  }
  if (std::fmin(p, 1 - p) < kFarTail)
    return {kPi * (p < 0.5 ? farTail(nu, t) - p : (1 - p) - farTail(nu, t)), d};
  const double g = std::atan(a) + c * a * s;
  return {(0.5 - p) * kPiTail - g, d};
}

}  // namespace

// P(T > t): the finite sums of Abramowitz and Stegun 26.7.3/26.7.4 up to 30000
// degrees of freedom (absolute error below 1e-13), a normal approximation beyond.
double StudentTUpperTail(double df, double t) {
  if (std::fabs(t) < 1e-16) return 0.5;
  const double nu = df;
  if (nu > 30000) {
    // t (1 - 1/(4 nu)) / sqrt(1 + t^2/(2 nu)), with the root as a hypotenuse so
    // that a t whose square overflows keeps its limit.
    const double z = t * (1 - 0.25 / nu) / std::hypot(1.0, t / std::sqrt(2 * nu));
    return NormalUpperTail(z);
  }
  const double a = t / std::sqrt(nu);
  const double rc = 1 / std::hypot(a, 1.0);  // sqrt(c); c = 1/(a^2 + 1)
  const double c = rc * rc;
  double term = 1, s = 1, h;
  if (isOdd(nu)) {
    if (nu > 3) {
      for (double k = 2; k <= nu - 3; k += 2) {
        term = k * (c * term) / (k + 1);
        s += term;
      }
    }
    if (nu == 1) s = 0;
    h = (std::atan(a) + c * a * s) / kPiTail;
  } else {
    if (nu > 2) {
      for (double k = 2; k <= nu - 2; k += 2) {
        term = c * term * (k - 1) / k;
        s += term;
      }
    }
    h = a * rc * s / 2;
  }
  return ClampProbability(0.5 - h);
}

// Cornish-Fisher expansion (Abramowitz and Stegun 26.7.5), never nearer to 0 than
// the normal quantile.
double StudentTQuantileApprox(double p, double df) {
  if (std::fabs(p - 0.5) < 1e-16) return 0;
  const double z = NormalUpperQuantile(p);
  const double nu = df;
  const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
  double t = z;
  t += (z3 + z) / 4 / nu;
  t += (5 * z5 + 16 * z3 + 3 * z) / 96 / (nu * nu);
  t += (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384 / (nu * nu * nu);
  t += (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160 / (nu * nu * nu * nu);
  if ((z > 0 && t < z) || (z < 0 && t > z)) return z;
  return t;
}

// The t with P(T > t) = p: closed forms for 1 and 2 degrees of freedom, the
// Cornish-Fisher value above 1000, otherwise Newton's method on the finite sums
// of the tail from the Cornish-Fisher start, kept inside a bracket of the root
// (relative error below 1e-9).
double StudentTQuantile(double p, double df) {
  if (std::isnan(p) || std::isnan(df)) return 0;
  if (std::fabs(p - 0.5) < 1e-16) return 0;
  // Probabilities outside (0, 1) are taken at the ends of the double range.
  p = std::fmin(std::fmax(p, 1e-300), 1 - 0x1p-53);
  const double nu = df;
  if (nu > 1000) return StudentTQuantileApprox(p, df);
  if (nu == 1) {
    // tan((0.5 - p) pi), as the cotangent of the smaller tail so that p near 0 or 1
    // keeps its relative accuracy.
    return p < 0.5 ? 1 / std::tan(p * kPi) : -1 / std::tan((1 - p) * kPi);
  }
  if (nu == 2) {
    // g sqrt(2/(1 - g^2)) with g = 1 - 2p and 1 - g^2 = 4p(1 - p).
    return (1 - 2 * p) / std::sqrt(2 * p * (1 - p));
  }
  const bool newton = nu >= 3;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  if (p < 0.5) lo = 0; else hi = 0;
  double t = newton ? StudentTQuantileApprox(p, df) : (p < 0.5 ? 1 : -1);
  double delta = 1;
  for (int i = 0; i < kNewtonCap; ++i) {
    if (std::fabs(delta) <= 1e-10 * std::fabs(t) || hi - lo <= 1e-15 * std::fabs(t)) break;
    double next;
    if (newton) {
      const NewtonStep step = newtonStep(nu, p, t);
      if (step.residual > 0) lo = t; else hi = t;
      if (step.residual == 0) return t;
      next = t + step.residual / step.divisor;
    } else {
      // Fractional degrees of freedom below 3: bisection on the tail itself.
      const double q = StudentTUpperTail(nu, t);
      if (q > p) lo = t; else hi = t;
      next = std::nan("");
    }
    if (!(next > lo && next < hi)) {
      if (std::isinf(hi)) next = lo + 10 * std::fmax(1.0, std::fabs(lo));
      else if (std::isinf(lo)) next = hi - 10 * std::fmax(1.0, std::fabs(hi));
      else next = lo + (hi - lo) / 2;
    }
    delta = next - t;
    t = next;
  }
  return t;
}

}  // namespace qdx
