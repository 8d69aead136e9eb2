#pragma once
// The EN 689:2018 procedure around its statistical test: the preliminary test on
// three to five results, the between-worker analysis (one-way random-effects model
// on ln x fitted by restricted maximum likelihood, the ANOVA F test of equal worker
// means, the probabilities that a random worker is over-exposed), and the interval
// until the next periodic measurement.

#include <string>
#include <vector>

#include "series/measurement.h"

namespace qdx {

// ---------------------------------------------------------------------------
// The preliminary test (EN 689:2018, 5.5.2).

enum class PreliminaryDecision {
  TooFew,           // fewer than 3 results: no test is possible
  Compliance,       // all results below the threshold of their number
  NonCompliance,    // a result above the OELV
  NoDecision,       // neither: at least 6 results are needed
  StatisticalTest,  // 6 or more results: the statistical test applies
};

struct PreliminaryResult {
  PreliminaryDecision decision = PreliminaryDecision::TooFew;
  int n = 0;                  // results
  double threshold = 0;       // the fraction of the OELV for 3, 4 or 5 results, else 0
  int belowThreshold = 0;     // results known to lie below threshold x OELV
  int aboveOelv = 0;          // results known to lie above the OELV
  int loqAboveOelv = 0;       // non-detects "<L" with L above the OELV
  double largestRatio = 0;    // the largest x/OELV (a limit for a censored result)
};

// The threshold fraction for n results: 0.1, 0.15 or 0.2 for 3, 4 or 5, else 0.
double PreliminaryThreshold(int n);

// A detect counts as below t when x/OELV < t and as above the OELV when x/OELV > 1;
// "<L" is below t when L/OELV <= t; ">L" is above the OELV when L/OELV >= 1;
// "[a;b]" is below t when b/OELV < t and above the OELV when a/OELV > 1. Ratios are
// compared with a relative tolerance of 1e-12, so that 0.3 against 3 is not below
// 0.1. A result above the OELV decides non-compliance whatever else the series
// holds; a non-detect whose limit exceeds the OELV leaves no decision (the method's
// limit of quantification is too high for the limit value). oelv > 0.
PreliminaryResult PreliminaryTest(const std::vector<Measurement>& results, double oelv);

// ---------------------------------------------------------------------------
// The between-worker analysis.

struct WorkerSummary {
  std::string worker;
  int n = 0;
  double meanLog = 0;   // the mean of ln x of the worker's results
  double gm = 0;        // exp(meanLog)
};

struct BetweenWorkerResult {
  bool ok = false;      // false: fewer than 2 workers, no repeat, or no variation
  int n = 0, k = 0;     // results and workers
  std::vector<WorkerSummary> workers;   // in order of first appearance
  // REML estimates of ln x_ij = mu + b_i + e_ij.
  double gamma = 0;     // sigmaB2 / sigmaW2; 0 at the boundary
  bool boundary = false;// the likelihood is largest at gamma = 0
  double mu = 0, sigmaW2 = 0, sigmaB2 = 0;
  double gm = 0, gsdW = 0, gsdB = 0;    // exp(mu), exp(sigmaW), exp(sigmaB)
  double rho = 0;       // sigmaB2 / (sigmaB2 + sigmaW2)
  double r95 = 0;       // exp(3.92 sigmaB): 97.5th over 2.5th percentile of workers' GMs
  double remlCriterion = 0;  // -2 log restricted likelihood at the estimate
  int evaluations = 0;  // criterion/derivative evaluations spent
  // One-way ANOVA of ln x by worker.
  double ssb = 0, ssw = 0, df1 = 0, df2 = 0, f = 0, pValue = 1;
  // Probabilities that a random worker is over-exposed (need oelv > 0).
  double thetaAM = 0;   // the worker's arithmetic mean exceeds the OELV
  double thetaP95 = 0;  // the worker's own 95th percentile exceeds the OELV
};

// Fits the model to positive values x grouped by worker label (equal labels form
// one worker). oelv <= 0 leaves the probabilities at 0. Never throws: a set that
// does not admit the model comes back with ok false.
BetweenWorkerResult BetweenWorkerAnalysis(const std::vector<std::string>& worker,
                                          const std::vector<double>& x, double oelv);

// The decision rules of the between-worker analysis.
inline constexpr double kIndividualLimit = 0.20;  // theta_P95 below this: compliance
inline constexpr double kRhoLimit = 0.20;         // rho above this: not homogeneous
inline constexpr double kAnovaAlpha = 0.05;       // F test significant below this

// ---------------------------------------------------------------------------
// The interval until the next periodic measurement (EN 689:2018, Annex I).

struct ReassessmentInterval {
  int months = 0;       // 36, 24, 18 or 12
  int band = 0;         // 0: GM <= 0.1 OELV, 1: <= 0.25, 2: <= 0.5, 3: above
  double ratio = 0;     // GM / OELV
};
// gm > 0, oelv > 0. The band limits are compared with the same relative tolerance
// as the preliminary test, so that GM = 0.1 OELV typed as such falls in band 0.
ReassessmentInterval ReassessmentIntervalOf(double gm, double oelv);

// The calendar date `months` after an ISO date "YYYY-MM-DD" (a time after the date
// is ignored), the day clamped to the end of a shorter month: "" when the text is
// not such a date.
std::string AddMonths(const std::string& isoDate, int months);

}  // namespace qdx
