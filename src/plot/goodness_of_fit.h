#pragma once
// The goodness-of-fit test of the probability plot: Shapiro-Wilk on the transformed
// results inside the regression range, and the label that reports it.

#include <string>

#include "state/analysis_state.h"
#include "stats/shapiro_wilk.h"

namespace qdx {

// W and its probability for TransValues over FirstInRange..LastInRange of the state.
ShapiroWilkResult PlotShapiroWilk(const AnalysisState& state);

// "Shapiro's test", "Goodness-of-fit", "probability: ", then "not possible", or
// "W=1.00"/"A(W)=100%" above 0.9999, or W cut (not rounded) to three decimals and
// A(W) = 100 pw in the number display; lines joined by `cr`.
std::string GoodnessOfFitLabel(const ShapiroWilkResult& result, const std::string& cr,
                               int displayWidth);

}  // namespace qdx
