#pragma once
// The log file of a series: plain-text blocks appended by the result screens.

#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/host.h"

namespace qdx {

// Builds one line of a fixed-pitch text with fields at 1-based print columns.
class LogLine {
 public:
  // Continues at column `column` (padding with blanks), or on a new line of the
  // block when the text already reaches that column.
  LogLine& at(int column, const std::string& text);
  // Appends text where the line stands.
  LogLine& add(const std::string& text);
  // The physical lines this logical line became (usually one).
  const std::vector<std::string>& lines() const;

 private:
  std::vector<std::string> lines_{std::string()};
};

// The log file name of a series: <name>.LOG beside the raw data file.
std::string LogFileNameFor(const std::string& exposureName);
// Today's date "d mmm yyyy" ("3 Mar 2026").
std::string LogDate();
// "date: " followed by LogDate().
std::string LogDateField();

// A block of a screen: its lines in order.
struct LogBlock {
  std::vector<std::string> lines;
  void add(const LogLine& line);
  void add(const std::string& line);
};

// "Append to text file <name>.LOG": derives LogFileName, appends the block and
// reports the outcome in a message box (success or the reason of failure).
// Returns true when the block was written.
bool AppendLogBlock(AnalysisState& state, Host& host, const LogBlock& block);

}  // namespace qdx
