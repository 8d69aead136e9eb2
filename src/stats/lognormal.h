#pragma once
// Estimators of a lognormal distribution from GM, GSD and the degrees of freedom.

#include "state/analysis_state.h"

namespace qdx {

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
// Unbiased geometric mean with m = state.DegreesOfFreedom; sets EntryState to 0,
// or to 1 (and returns 0) when GSD / (m + 1)^2 > 6.
double GmUnbiased(AnalysisState& state, double gm, double gsd);
// False when GmUnbiased gives no value (GSD / (df + 1)^2 > 6): the screens show
// "unknown" and the command line null, never the 0 it returns.
bool GmUnbiasedKnown(double df, double gsd);
// ArithMean and ArithSd of the raw results, or from GM, GSD and N.
void ArithMeanSd(AnalysisState& state);

}  // namespace qdx
