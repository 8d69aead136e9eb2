// The goodness-of-fit label of the probability plot.

#include "plot/goodness_of_fit.h"

#include <algorithm>

#include "plot/plot_strings.h"
#include "plot/plot_text.h"
#include "plot/regression_range.h"
#include "state/strings.h"

namespace qdx {

ShapiroWilkResult PlotShapiroWilk(const AnalysisState& state) {
  const int n = SeriesCount(state);
  int first = state.FirstInRange, last = state.LastInRange;
  if (last - first + 1 == n) first = 1, last = n;
  return ShapiroWilk(state.TransValues, n, first, last);
}

std::string GoodnessOfFitLabel(const ShapiroWilkResult& result, const std::string& cr,
                               int displayWidth) {
  std::string label = Str(kStrShapiroTest) + cr + Str(kStrGoodnessOfFit) + cr +
                      Str(kStrProbability) + cr;
  if (result.fault != 0) return label + Str(kStrNotPossible);
  if (result.w > 0.9999) return label + Str(kStrWOne) + cr + Str(kStrAwHundred);
  // W cut to three decimals: the first five characters of " .ddddd", blanks removed.
  std::string digits;
  if (result.w >= 0.001) {
    std::string text = SignedGeneralText(result.w).substr(0, 5);
    text.erase(0, text.find_first_not_of(' '));
    digits = text;
  } else {
    digits = ".000";  // below the three decimals shown (also a W that rounding left negative)
  }
  return label + Str(kStrWZero) + digits + cr + Str(kStrAwEquals) +
         TrimmedDisplayNumber(100 * result.pw, displayWidth) + Str(kStrPercent);
}

}  // namespace qdx
