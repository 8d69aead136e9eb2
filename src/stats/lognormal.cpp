// Estimators of a lognormal distribution (Finney 1941, Zhou 1998).

#include "stats/lognormal.h"

#include <algorithm>
#include <cmath>

namespace qdx {
namespace {

// 1 + sum over j >= 1 of r^j / (j! m (m+2) ... (m+2j-2)): Finney's psi_m with
// r = m^2 t/(m+1), by recurrence, ending after the first term below 1e-15 or
// after the 1001st term.
double finneySeries(double m, double r) {
  if (!(m > 0)) return 1;  // no degrees of freedom: nothing to correct
  double a = r / m;
  double sum = 1 + a;
  for (double j = 2;; j += 1) {
    a = (a * r / j) / (m + 2 * j - 2);
    sum += a;
    if (std::fabs(a) < 1e-15 || j > 1000) break;
  }
  return sum;
}

}  // namespace

double FinneyPsi(double m, double t) { return finneySeries(m, m * m * t / (m + 1)); }

double AmUnbiased(double df, double gm, double gsd) {
  const double m = df, s = std::log(gsd);
  return gm * finneySeries(m, ((m * s) * (m * s) / 2) / (1 + m));
}

double AmMinMse(double df, double gm, double gsd) {
  const double m = df, s = std::log(gsd);
  return gm * finneySeries(m, (m - 3) * (m * m / (m + 1) * (s * s) / 2) / m);
}

// GM^2 (psi_m(2 s^2) - psi_m((m - 1) s^2/m)) as one difference series, both series
// carried multiplied by m; ends on a relative change below 1e-15 or after 1000 terms.
double VarianceUnbiased(double df, double gm, double gsd) {
  const double m = df, s = std::log(gsd);
  if (!(m > 0)) return 0;
  const double ra = 2 * (m * s) * (m * s) / (m + 1);
  const double rb = m > 1 ? (m - 1) * (s * s * m) / (m + 1) : 0;
  double a = ra, b = rb;
  double d = a - b;
  for (double j = 2;; j += 1) {
    a = (a * ra / j) / (m + 2 * j - 2);
    b = (b * rb / j) / (m + 2 * j - 2);
    d = a + d - b;
    if (std::fabs((a - b) / d) < 1e-15 || j > 1000) break;
  }
  return d * gm * gm / m;
}

double AmMaxLikelihood(double gm, double gsd) {
  const double lnGsd = std::log(gsd);
  return std::exp(std::log(gm) + lnGsd * lnGsd / 2);
}

bool GmUnbiasedKnown(double df, double gsd) { return !(gsd / ((df + 1) * (df + 1)) > 6); }

// GM sum over j >= 0 of (-s^2/4)^j / (j! (m/2 + 1) ... (m/2 + j)).
double GmUnbiased(double df, double gm, double gsd) {
  const double m = df;
  if (!GmUnbiasedKnown(df, gsd)) return 0;
  const double s = std::log(gsd);
  const double c = -s * s / 4;
  double t = 1, sum = 1, j = 1;
  do {
    t = (t * c / j) / (m / 2 + j);
    sum += t;
    j += 1;
  } while (!(std::fabs(t) < 1e-15 || j > 1000));
  return gm * sum;
}

SampleGmGsdResult SampleGmGsd(std::span<const double> results, double divisor) {
  SampleGmGsdResult r;
  const std::size_t n = results.size();
  if (n < 2) return r;
  for (const double x : results)
    if (!(x > 0) || !std::isfinite(x)) return r;  // an incomplete series has no estimates
  double s1 = 0;
  for (const double x : results) s1 += std::log(x);
  const double mean = s1 / static_cast<double>(n);
  double ss = 0;
  for (const double x : results) {
    const double dev = std::log(x) - mean;
    ss += dev * dev;
  }
  r.gm = std::exp(mean);
  if (ss <= 1E-10) {
    r.status = EstimateStatus::NoSpread;
    return r;
  }
  if (!(divisor > 0)) {
    r.status = EstimateStatus::NoDegrees;
    return r;
  }
  r.gsd = std::exp(std::sqrt(ss / divisor));
  r.status = r.gsd >= 10000 ? EstimateStatus::TooDispersed : EstimateStatus::Ok;
  return r;
}

MeanSd ArithMeanSdOfResults(std::span<const double> results) {
  MeanSd r;
  const std::size_t n = results.size();
  if (n < 1) return r;
  // Mean first, then the squared deviations from it: the sum of squares less the
  // squared sum would lose every digit of the spread of large, close results.
  double sum = 0;
  for (const double x : results) sum += x;
  const double mean = sum / static_cast<double>(n);
  double ss = 0;
  for (const double x : results) ss += (x - mean) * (x - mean);
  r.mean = mean;
  if (ss <= 1e-10) {
    r.status = EstimateStatus::NoSpread;
    return r;
  }
  r.sd = std::sqrt(ss / static_cast<double>(n - 1));
  r.status = r.sd >= 10000 ? EstimateStatus::TooDispersed : EstimateStatus::Ok;
  return r;
}

MeanSd ArithMeanSdOfLognormal(double gm, double gsd) {
  MeanSd r;
  const double s = std::log(gsd);
  const double e = std::exp(s * s / 2);
  r.mean = gm * e;
  r.sd = gm * e * std::sqrt(std::expm1(s * s));
  r.status = EstimateStatus::Ok;
  return r;
}

}  // namespace qdx
