#include "ui/ui_common.h"

#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {

inline namespace main_window {
std::string ShownNumber(const AnalysisState& state, double value) {
  std::string s = DisplayNumber(value, state.DisplayWidth);
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}
}  // namespace main_window

void RefreshFlags(AnalysisState& state) {
  UpdateStatusFlags(state);
  if (state.DataType == "R" && state.DataIncomplete) state.DescStatOk = false;
}

Control Captioned(int captionId, int hintId) {
  Control c;
  if (captionId > 0) c.text = Str(captionId);
  if (hintId > 0) c.toolTip = Str(hintId);
  return c;
}

}  // namespace qdx
