#pragma once
// Small rules shared by the screens of the main window and the raw data table.

#include <string>

#include "state/analysis_state.h"
#include "state/controls.h"

namespace qdx {

// UpdateStatusFlags, and a raw series that still holds a result <= 0 has no
// usable statistics.
void RefreshFlags(AnalysisState& state);

// A control whose caption and hint come from the string table (0: none).
Control Captioned(int captionId, int hintId = 0);

}  // namespace qdx
