#pragma once
// Small helpers shared by the result screens (statistical tests, comparison,
// descriptive statistics, mean UCL): number texts, log lines with labels, the regression labels.

#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "state/number.h"
#include "state/text.h"

namespace qdx {

// The unit label "%". (Built from a character: assigning the one-character
// literal trips a false -Wrestrict warning of GCC 12.)
inline std::string Percent() { return std::string(1, '%'); }


// Adds "label ->col value [->col2 third]" to the block. A label that ends with a
// line break puts the value on the next line, at the same column.
void AddLabelled(LogBlock& block, const std::string& label, int column, const std::string& value,
                 int column2 = 0, const std::string& third = std::string());

// The GM and GSD captions when the regression estimates are in use, in the form of
// the statistical tests screen: "estimates" + " Rankit " + note + " GMg=".
std::string RegressionCaptionTests(const AnalysisState& state, bool gsd);

// "Show <name>.LOG" / "Close <name>.LOG": the first use fills the viewer with the
// whole log file of the series and shows it, the menu then reads "Close <name>.LOG";
// the second hides it again. Nothing happens before a log was written in this run.
void ToggleLogViewer(AnalysisState& state, Host& host, Control& viewer, Control& menu);
// "Show weld.LOG" / "Close weld.LOG" with the log file's own name ("<name>.LOG"
// stays for a series without a name).
std::string LogViewerCaption(const AnalysisState& state, bool shown);

// Opening a result screen's report menu: printing and the log command are enabled
// only for a named series; the log command reads "To file <name>.LOG" (or string 62).
void OpenReportMenuOf(const AnalysisState& state, Control& print, Control& log);

// "Lognormal frequency distribution" <-> "Close Image" on the screens that show the
// picture: `shown` says whether the picture stands open for this screen, and the
// command's caption follows it.
void ToggleFreqDist(Control& menu, bool& shown);

}  // namespace qdx
