/*
 * Formatting and log helpers shared by the result screens. They show numbers at the state's
 * display width, trim text, split composed texts at line breaks and lay out labelled log lines.
 * They also caption and toggle the log viewer and the report menu.
 */
#include "analyses/mean_common.h"

#include <filesystem>

#include "files/log_file.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {

std::string ShownNumber(const AnalysisState& state, double value) {
  return DisplayNumber(value, state.DisplayWidth);
}

std::string ShownNumberTrimmed(const AnalysisState& state, double value) {
  return TrimText(ShownNumber(state, value));
}

// Only spaces are removed; tabs are kept.
std::string TrimText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string TrimLeftText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> SplitLines(const std::string& text) {
  // Starts with one empty piece, so the result always has at least one element and an empty text
  // gives {""}. Each break starts a new piece, "\r\n" counting as one: "a\r\nb\r" gives {"a", "b",
  // ""}.
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

void AddLabelled(LogBlock& block, const std::string& label, int column, const std::string& value,
                 int column2, const std::string& third) {
  std::vector<std::string> pieces = SplitLines(label);
  // All pieces but the last go out as lines of their own. The value, and the third text at column2
  // only when column2 is positive, stand on the line of the last piece, so a label ending in a
  // break puts its value on a line under it.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) block.add(pieces[i]);
  LogLine line;
  line.add(pieces.back()).at(column, value);
  if (column2 > 0) line.at(column2, third);
  block.add(line);
}

void AddText(LogBlock& block, const std::string& text) {
  for (const std::string& piece : SplitLines(text)) block.add(piece);
}

std::string RegressionCaptionTests(const AnalysisState& state, bool gsd) {
  std::string estimate = Str(1760);
  // The last character of string 1760 is dropped before " Rankit " is added.
  if (!estimate.empty()) estimate.pop_back();
  return estimate + " Rankit " + state.RegressionNote + (gsd ? " GSDg=" : " GMg=");
}

std::string LogViewerCaption(const AnalysisState& state, bool shown) {
  std::string caption = Str(shown ? 79 : 73);
  if (TrimText(state.ExposureName).empty()) return caption;
  const std::string file = std::filesystem::path(LogFileNameOf(state)).filename().string();
  // 10 is the length of "<name>.LOG". Only its first occurrence is replaced, and only when the log
  // file path has a file name.
  const std::size_t at = caption.find("<name>.LOG");
  if (at != std::string::npos && !file.empty()) caption.replace(at, 10, file);
  return caption;
}

void ToggleLogViewer(AnalysisState& state, Host& host, Control& viewer, Control& menu) {
  if (viewer.visible) {
    viewer.visible = false;
    menu.text = LogViewerCaption(state, false);
    return;
  }
  // Without a log file name nothing happens. A failed read reports the file and the error and
  // leaves the viewer hidden.
  if (state.LogFileName.empty()) return;
  std::string content, error;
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

void ToggleFreqDistCaption(Control& menu) {
  // Any caption other than string 5000 turns into 5000.
  menu.text = menu.text == Str(5000) ? Str(5001) : Str(5000);
}

}  // namespace qdx
