#pragma once
// Land's exact upper confidence limit of the arithmetic mean of a lognormal
// distribution (Land 1975).
//
// For n = nu + 1 logarithms with mean ybar and standard deviation s (nu degrees of
// freedom) the limit of theta = mu + lambda * sigma^2 at confidence gamma is
//     ln UCL = ybar + lambda * s^2 + SignOf(lambda) * s * C / sqrt(nu),
// where Land's factor C = sqrt(nu) * x / s and x is the root of
//     LandCdf(nu, |lambda| s, x) = 1 - gamma.
// LandCdf is the conditional distribution, given the sum of squares about the
// hypothesised theta, of the statistic of the uniformly most powerful unbiased
// test; its density in the variable w (w / sqrt(nu + w^2) is the cosine of the
// angle between the centred data and the unit vector) is the kernel LandKernel.
// The limit is exact: it covers theta with probability gamma for every mu, sigma.
//
// The module stands alone: it integrates its own kernel and needs nothing from
// the rest of the statistical library.

#include <string>

namespace qdx {

class Host;

// The larger of two values.
double MaxOf(double a, double b);
// -1 for a negative value, +1 otherwise (0 counts as +1).
double SignOf(double v);

// The density kernel, scaled to 1 at its mode b:
//   K(w) = exp((nu + 1) [a (w / sqrt(nu + w^2) - c) + 0.5 ln((nu + b^2) / (nu + w^2))]),
// with c = b / sqrt(nu + b^2); 0 when the exponent is -743 or less.
double LandKernel(double nu, double a, double b, double c, double w);

// Depth of the explicit stack of the adaptive Simpson quadrature. With the
// tolerances below the admitted inputs (N 3..1000, confidence 95..99.75 %, GSD
// 1.001..1000, and every confidence the Land command's bisection visits) leave
// far fewer intervals pending; should a pathological integrand fill the stack,
// the quadrature stops splitting there and accepts the extrapolated value of
// the intervals at hand (the integral stays finite and is marked `exhausted`).
inline constexpr int kLandStackDepth = 100;
// A bound on the kernel evaluations of one integral (the admitted inputs use a
// few hundred to a few thousand). A stack of bounded depth alone does not bound
// the work: an integrand that no interval satisfies (rounding noise far outside
// the admitted range) would be split into 2^100 pieces. Past the budget every
// pending interval is accepted as it stands and the integral is marked `exhausted`.
inline constexpr long long kLandEvaluationBudget = 200000;

// Work counters of the quadrature, summed over the calls that are given them.
struct LandWork {
  long long kernelEvaluations = 0;
  int maxPending = 0;      // the most intervals pending on the stack at once
  bool exhausted = false;  // some interval was accepted unsplit: stack full or budget spent
};

// The integral of K over [lower, upper] by adaptive Simpson quadrature on an
// explicit stack: an interval is accepted when its halves' sum is below 1E-11 in
// magnitude or differs from the whole-interval rule by at most 1E-10, and then
// contributes the Richardson value (16 (S1 + S2) - S) / 15.
double LandIntegrate(double lower, double upper, double nu, double a, double b, double c,
                     LandWork* work = nullptr);

// The probability that the statistic lies at or below q = -sqrt(nu + 1) (s/2 + x/s):
// the ratio of the kernel's integral up to q to its whole integral, in [0, 1].
// Decreasing in x; good to about 1E-10 absolute. With a = -(s/2) sqrt((nu + q^2) /
// (nu + 1)) and the mode b = -sqrt((sqrt(4a^2 + 1) - 1) nu / 2), the kernel is
// integrated over a range that starts at +-10|q| (+-1 for q = 0), reaches past the
// mode and widens tenfold at each end until K < 1E-10, in pieces split at b and q,
// with the quadrature's tolerances scaled by the width of the peak when that
// exceeds 1 (the same relative accuracy for wide peaks, at a fraction of the
// work); the tails beyond the range, where K falls as |w|^-(nu + 1), add K(R) |R| / nu.
double LandCdf(double nu, double s, double x, LandWork* work = nullptr);
// The same statistic for the quantity ybar + lambda s^2 (lambda >= 0): q = -sqrt(nu + 1)
// (lambda s + x/s). LandCdf(nu, s, x) = LandCdfWeighted(nu, s, 0.5, x).
double LandCdfWeighted(double nu, double s, double lambda, double x, LandWork* work = nullptr);

// The interval handed to the root search; an end whose residual is already known
// (the end that stayed when the caller widened the interval) carries it.
struct LandInterval {
  double lower = 0, upper = 0;
  bool lowerKnown = false, upperKnown = false;
  double fLower = 0, fUpper = 0;  // LandCdf - target at the ends, when known
};

// What the progress window shows while the factor is sought. `displayWidth` is the
// width of the number display; with a null host nothing is shown.
struct LandProgressSink {
  Host* host = nullptr;
  int displayWidth = 0;
};

struct LandRoot {
  int status = 0;            // 0 root found; -1 root below the interval; +1 above it
  double root = 0;           // the end H of the final bracket (status 0)
  LandInterval interval;     // the ends with their residuals, for the caller to widen
  int evaluations = 0;       // LandCdf evaluations made
};

// A safeguarded secant search of the Dekker-Brent kind (Brent 1973, zeroin) on
// F(x) = LandCdfWeighted(nu, s, lambda, x) - target over the interval. The bracket
// [H, S] keeps a sign change throughout and H carries the smaller |F|; the search
// stops when |S - H| <= 1E-5 max(|H|, |S|), or |S - H| <= 1E-8 when an end is 0,
// and returns H. When F has the same sign at both ends it returns that sign:
// -1 the root lies below the interval, +1 above it.
// Method labels: "secant +bisection ......" after a secant step, "secant + bisection
// ......" after a bisection step, "secant + quadratic ......" after an inverse
// quadratic step.
LandRoot LandRootSearch(double nu, double s, const LandInterval& interval, double target,
                        const LandProgressSink& progress = {}, LandWork* work = nullptr,
                        double lambda = 0.5);

// The result of one limit.
struct LandLimit {
  double lnUcl = 0;       // ln UCL; +inf/-inf for confidences of 100 % / 0 % and beyond
  double factor = 0;      // Land's factor C
  bool infinite = false;  // ln UCL > 701: the limit is shown as "infinite", never exponentiated
  bool found = true;      // false when no root was bracketed within 10^60 of the start
};

// Land's upper confidence limit of ybar + lambda s^2 at confidence g percent, for
// nu degrees of freedom (nu >= 1) and s >= 0. Confidences of 100 % and above give
// +inf, 0 % and below -inf; s = 0 gives ybar. Never throws, never loops forever.
LandLimit LandUcl(double lambda, double nu, double s, double ybar, double g,
                  const LandProgressSink& progress = {}, LandWork* work = nullptr);

// The computation of the Land command: with lnGm, lnGsd, df, the OELV and the
// desired confidence D (percent), the probability A(AM > OELV) in percent by
// bisection on the confidence c at which Land's limit equals the OELV (started at
// c = 100 - startPct, stopped when the bracket is below 0.0001 percent), then the
// limit at D. The progress window is shown during the search and hidden after.
struct LandMeanResult {
  double exceedancePct = 0;  // A(AM > OELV) = 100 - c
  LandLimit limit;           // the limit at D
  int limitCalls = 0;        // LandUcl calls made, the last one at D
};
LandMeanResult LandMeanUcl(double df, double lnGsd, double lnGm, double oelv,
                           double confidenceD, double startPct,
                           const LandProgressSink& progress = {}, LandWork* work = nullptr);

}  // namespace qdx
