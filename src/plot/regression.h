#pragma once
// The least-squares line of the probability plot and what it reports: the fit of the
// transformed results inside the regression range on their plotting positions, the
// line's ends, the regression estimates of GM and GSD written back into the state,
// the censoring note, the four result texts and the goodness of fit.

#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "stats/shapiro_wilk.h"

namespace qdx {

// x = intercept + slope * z over the ranks first..last.
struct FitResult {
  double intercept = 0;
  double slope = 0;
  int first = 1, last = 0, count = 0;
  bool ok = false;  // false when the positions do not vary (fewer than two, or N < 3)
};

// Least squares of values[i] (the dependent variable) on the plotting positions z_i
// of the rankits s of n, over i = first..last.
FitResult FitRegressionLine(const std::vector<double>& values, const std::vector<double>& s,
                            int n, int first, int last);

// Censoring of a range of ranks first..last out of n.
struct Censoring {
  int wordId;    // string id of "Non", "Single" or "Double"
  int phraseId;  // string id of the heading's phrase, 0 for none
};
Censoring CensoringOf(int first, int last, int n);

// Everything the plot screen shows of one recomputation.
struct PlotNumbers {
  std::string transfCode;     // the code in force ("Log(x)" for an empty one)
  std::vector<double> rankits;  // s[0..N div 2]
  FitResult fit;
  double RegrLineStart = 0;   // fitted value at the position of rank 1
  double RegrLineEnd = 0;     // fitted value at the position of rank N
  ShapiroWilkResult shapiroWilk;
  std::string heading;        // LblKoptekst
  std::string estimates;      // LblDescrip
  std::string range;          // LblRegres
  std::string goodnessOfFit;  // LblShapiro
};

// The plot's recomputation: recounts the range from the limits while DetectionOn,
// fits the line, writes back (with DetectionOn and the logarithm: GM = exp(a),
// GSD = exp(b), reduced degrees of freedom, AmU, GmU, SdU, RegressionEstimates; otherwise
// GM/GSD from all results), sets RegressionNote, composes the texts and runs the
// goodness-of-fit test. First it keeps TransValues and the code together
// (KeepTransformation): values rewritten by the raw data table or the file reader are
// transformed again, or the code returns to "Log(x)"; an empty code becomes "Log(x)".
// The sample estimates of the series, written into the state: GM and GSD of its
// N results with the divisor N - 1 (SampleGmGsd). What the results do not give
// keeps its value, and EntryState says why: 4 for equal results, 5 for a GSD of
// 10000 or more (or no degrees of freedom). The degrees of freedom are not
// touched. Every screen that takes the estimates from the results calls this.
void RefreshSampleEstimates(AnalysisState& state);

PlotNumbers PlotRegression(AnalysisState& state, std::string& transfCode);

}  // namespace qdx
