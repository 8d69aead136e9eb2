#pragma once
// Estimators of a lognormal exposure distribution from censored results: results below
// a limit ("<L", one or several limits of quantification), above a limit (">L") and
// between two limits ("[a;b]"), beside detected values. Free functions on a list of
// measurements; they never throw and say in `refusal` why they give no estimate.

#include <vector>

#include "series/measurement.h"

namespace qdx {

enum class CensoredRefusal {
  None,
  NoResults,          // the list is empty
  AllCensored,        // every result is a non-detect (or above/between limits)
  TooFewDetects,      // fewer than two distinct detected values
  NotLeftCensored,    // ROS and Kaplan-Meier take detects and "<L" only
  NoConvergence,      // the likelihood has no maximum the iteration could find
};

// What a series holds: counts, the distinct limits of its non-detects ("<L") in
// ascending order, and the flags that choose the treatment.
struct CensoredSummary {
  int count = 0;
  int detects = 0;
  int distinctDetects = 0;
  int below = 0;      // "<L"
  int above = 0;      // ">L"
  int intervals = 0;  // "[a;b]"
  std::vector<double> limits;     // distinct L of the "<L" results, ascending
  bool detectBelowLimit = false;  // a detect lies below the highest limit
  // One limit L, no detect below it, nothing above or between limits: the classic
  // treatment of the non-detects at L below the regression range applies.
  bool singleLimit = false;
  double censoredFraction = 0;    // (count - detects) / count
  bool mostlyCensored = false;    // more than 80 % of the results are not detects
  CensoredRefusal refusal = CensoredRefusal::None;  // no estimate at all
};
CensoredSummary SummarizeCensored(const std::vector<Measurement>& results);

// One result at its plotting position (a probability in (0, 1)).
struct RosPoint {
  double value = 0;     // the detect, or the limit L of a non-detect
  double position = 0;  // Helsel-Cohn plotting position
  double z = 0;         // the standard normal quantile of the position
  bool detected = false;
};

struct RosResult {
  CensoredRefusal refusal = CensoredRefusal::None;
  std::vector<RosPoint> points;  // detects ascending, then non-detects by limit
  int detects = 0;               // M' of the regression
  double intercept = 0;          // ln x = intercept + slope z over the detects
  double slope = 0;
  double gm = 0;                 // exp(intercept)
  double gsd = 0;                // exp(slope)
  double mean = 0;               // mean of the detects and the imputed non-detects
  double sd = 0;                 // their standard deviation (n - 1)
};

// Regression on order statistics with the plotting positions of Helsel and Cohn
// (1988) as set out in Helsel, Statistics for Censored Environmental Data (2012),
// ch. 6: limits L_1 < ... < L_m (and L_0 = 0 when detects lie below L_1); A_j detects
// in [L_j, L_j+1), B_j detects below L_j plus non-detects at or below L_j, C_j
// non-detects at L_j; P_j = P_j+1 + A_j / (A_j + B_j) (1 - P_j+1) with P_m+1 = 0;
// detect r of interval j at (1 - P_j) + (P_j - P_j+1) r / (A_j + 1), non-detect r at
// L_j at (1 - P_j) r / (C_j + 1). Least squares of ln(detect) on the normal quantile
// of its position; the robust mean imputes each non-detect from the line. Exact
// arithmetic up to rounding (agrees with an R implementation of the same formulas to
// 1e-12 relative).
RosResult RosEstimate(const std::vector<Measurement>& results);

struct CensoredMleResult {
  CensoredRefusal refusal = CensoredRefusal::None;
  int iterations = 0;
  double mu = 0;          // mean of ln x
  double sigma = 0;       // standard deviation of ln x
  double seMu = 0;        // standard errors from the observed information
  double seSigma = 0;
  double seLogSigma = 0;  // of ln sigma (seSigma / sigma)
  double covMuSigma = 0;
  double gm = 0;          // exp(mu)
  double gsd = 0;         // exp(sigma)
  double mean = 0;        // exp(mu + sigma^2 / 2)
  double logLikelihood = 0;  // of the results on their own scale (density of x for detects)
};

// Maximum likelihood for the censored lognormal: a detect contributes the density,
// "<L" ln Phi((ln L - mu) / sigma), ">L" ln(1 - Phi(...)), "[a;b]" the difference of
// the two. Newton-Raphson on (mu, sigma) with analytic derivatives and step halving,
// from the detects' mean and standard deviation of ln x; stops when the step is below
// 1e-12 relative. The standard errors invert the observed information at the maximum
// (as R's survreg reports them). Tail probabilities in logarithms (erfc, then the
// asymptotic series beyond 37 standard deviations), so far-off limits lose no accuracy.
CensoredMleResult CensoredLognormalMle(const std::vector<Measurement>& results);

struct KaplanMeierResult {
  CensoredRefusal refusal = CensoredRefusal::None;
  double mean = 0;
  double sd = 0;           // of the step distribution
  double lowestDetect = 0;
  double massAtLowest = 0; // the probability the estimate leaves below the lowest detect,
                           // placed at the lowest detect
};

// The Kaplan-Meier mean of left-censored results (reverse Kaplan-Meier: the estimator
// on x flipped, Helsel 2012 ch. 6): F(x) = product over detects above x of
// (1 - d_i / n_i), n_i counting the detects at or below x_i and the non-detects whose
// limit is at or below x_i (a non-detect tied with a detect is taken as below it). The
// mass below the lowest detect stays at the lowest detect, the usual convention, so the
// mean is biased upward when many results lie below the lowest detect.
KaplanMeierResult KaplanMeierMean(const std::vector<Measurement>& results);

}  // namespace qdx
