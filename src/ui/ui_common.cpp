/*
 * Recomputes the status flags with one extra rule for raw series, and builds controls whose
 * caption and hint come from the string table.
 */
#include "ui/ui_common.h"

#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {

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
