#pragma once
// The sample size optimisation of the Wilks method (Proschan 1953): the
// smallest sample size for which the 'unbiased' non-compliance probability
// stays on the desired side of 100 - U percent on average.

#include <string>

#include "state/analysis_state.h"

namespace qdx {

// What the sample size optimisation shows (Wilks method, Proschan 1953).
struct SampleSizeResult {
  std::string comMin;                  // ComMinLbl: explanation and conclusion
  std::string degrMinCaption, degrMin; // DegrMinLbl / DegrMinTxb
  std::string row3Caption, row3;       // PercExLbl(3) / PercExTxB(3)
  std::string sampMinCaption, sampMin; // SampMinLbl / SampMinTxB
  bool warning = false;                // the goal cannot be reached: warning box
  double resultPct = 0;                // the last probability computed (percent)
  bool resultPctSet = false;
  int mopt = 0;                        // 0 when not determined
};
// Runs the optimisation on the state's GM, GSD, OELV, U, M, df and detection
// range. SampleSize and DegreesOfFreedom are used as search variables and hold
// their former values again on return.
SampleSizeResult OptimizeSampleSize(AnalysisState& state);

}  // namespace qdx
