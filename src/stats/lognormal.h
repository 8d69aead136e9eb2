#pragma once
// Estimators of a lognormal distribution: GM and GSD of a sample of results, and
// the estimators from GM, GSD and the degrees of freedom. Free functions on
// doubles; they never throw.

#include <span>

namespace qdx {

// What a sample of results gave.
enum class EstimateStatus {
  Ok,            // every estimate
  TooFew,        // fewer than two results (one for a mean), or one not positive and finite: nothing
  NoSpread,      // the results are equal (sum of squares at most 1E-10): the mean only
  NoDegrees,     // no degrees of freedom to divide by: the mean only
  TooDispersed,  // the dispersion is 10000 or more: given, but flagged
};

// GM and GSD of positive results: exp of the mean of the logarithms, and exp of
// the root of the sum of squared deviations from that mean over `divisor` (N - 1
// for a complete series). The mean first, then the squared deviations: the sum of
// squares less the squared sum would make a series of equal results look variable.
struct SampleGmGsdResult {
  double gm = 0, gsd = 0;
  EstimateStatus status = EstimateStatus::TooFew;
  bool hasGm() const { return status != EstimateStatus::TooFew; }
  bool hasGsd() const { return status == EstimateStatus::Ok || status == EstimateStatus::TooDispersed; }
};
SampleGmGsdResult SampleGmGsd(std::span<const double> results, double divisor);

// Finney's psi_m(t) (1941), the series behind the unbiased estimators.
double FinneyPsi(double m, double t);
// Minimum-variance unbiased arithmetic mean (Finney 1941).
double AmUnbiased(double df, double gm, double gsd);
// Minimum mean square error arithmetic mean (Zhou 1998); for df > 3.
double AmMinMse(double df, double gm, double gsd);
// Unbiased variance (Finney 1941); its square root is "SD unbiased".
double VarianceUnbiased(double df, double gm, double gsd);
// Maximum-likelihood arithmetic mean exp(ln GM + (ln GSD)^2 / 2).
double AmMaxLikelihood(double gm, double gsd);
// Unbiased geometric mean with m = df degrees of freedom; 0 where it is not
// defined (GmUnbiasedKnown false).
double GmUnbiased(double df, double gm, double gsd);
// False when GmUnbiased gives no value (GSD / (df + 1)^2 > 6): the screens show
// "unknown" and the command line null, never the 0 it returns.
bool GmUnbiasedKnown(double df, double gsd);

// An arithmetic mean and standard deviation.
struct MeanSd {
  double mean = 0, sd = 0;
  EstimateStatus status = EstimateStatus::TooFew;
};
// Of the results themselves (divisor N - 1): TooFew without a result, NoSpread
// (the mean only) for equal results, TooDispersed for an SD of 10000 or more.
MeanSd ArithMeanSdOfResults(std::span<const double> results);
// Of the lognormal distribution with this GM and GSD: GM E and GM E sqrt(E^2 - 1),
// E = exp(s^2/2), s = ln GSD.
MeanSd ArithMeanSdOfLognormal(double gm, double gsd);

}  // namespace qdx
