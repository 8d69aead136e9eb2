/*
 * Builds pieces shared by the result screens: labelled log lines, the regression captions, and the
 * captions and toggling of the log viewer, report menu and frequency picture. Each function reads
 * the analysis state and writes only to the controls, block or flag passed in.
 */
#include "analyses/result_common.h"

#include <filesystem>

#include "files/log_file.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {

void AddLabelled(LogBlock& block, const std::string& label, int column, const std::string& value,
                 int column2, const std::string& third) {
  // Each piece but the last becomes a line of its own, and the last piece carries the value at
  // `column`, so "A\nB" gives "A" and then "B … value".
  std::vector<std::string> pieces = SplitLines(label);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) block.add(pieces[i]);
  LogLine line;
  line.add(pieces.back()).at(column, value);
  if (column2 > 0) line.at(column2, third);
  block.add(line);
}

std::string RegressionCaptionTests(const AnalysisState& state, bool gsd) {
  std::string estimate = Str(1760);
  // Drops the last character of string 1760 before the fixed text is appended.
  if (!estimate.empty()) estimate.pop_back();
  return estimate + " Rankit " + state.RegressionNote + (gsd ? " GSDg=" : " GMg=");
}

std::string LogViewerCaption(const AnalysisState& state, bool shown) {
  std::string caption = Str(shown ? 79 : 73);
  if (TrimText(state.ExposureName).empty()) return caption;
  const std::string file = std::filesystem::path(LogFileNameOf(state)).filename().string();
  const std::size_t at = caption.find("<name>.LOG");
  // 10 is the length of "<name>.LOG". It is replaced only when that placeholder is present and the
  // file name is not empty.
  if (at != std::string::npos && !file.empty()) caption.replace(at, 10, file);
  return caption;
}

void ToggleLogViewer(AnalysisState& state, Host& host, Control& viewer, Control& menu) {
  if (viewer.visible) {
    viewer.visible = false;
    menu.text = LogViewerCaption(state, false);
    return;
  }
  // Nothing is shown before a log file name exists, and the caption stays as it is.
  if (state.LogFileName.empty()) return;
  std::string content, error;
  // A failed read warns with the file name and the error, and leaves the viewer hidden and its
  // caption unchanged.
  if (!ReadLogText(state.LogFileName, content, error)) {
    host.messageBox(Str(5139) + state.LogFileName + state.Cr + error, Str(735), MsgButtons::Ok,
                    MsgIcon::Warning);
    return;
  }
  viewer.text = content;
  viewer.visible = true;
  menu.text = LogViewerCaption(state, true);
}

void OpenReportMenuOf(const AnalysisState& state, Control& print, Control& log) {
  print.enabled = log.enabled = !state.ExposureName.empty();
  log.text = LogMenuCaption(state);
}

void ToggleFreqDist(Control& menu, bool& shown) {
  shown = !shown;
  menu.text = Str(shown ? 5001 : 5000);
}

}  // namespace qdx
