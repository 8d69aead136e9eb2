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
  // Appends text where the line stands. A line break inside the text ("\r",
  // "\n" or "\r\n") starts a new physical line at column 1.
  LogLine& add(const std::string& text);
  // The physical lines this logical line became (usually one).
  const std::vector<std::string>& lines() const;

 private:
  std::vector<std::string> lines_{std::string()};
};

// The log file name of a series: <name>.LOG beside the raw data file. The file
// part of the name is cut after its first point (leading points of a hidden
// file do not count) and "LOG" added; a name without a point gets ".LOG".
// Folder names are kept as they are, points and all. A raw data file whose own
// name would become its log keeps its whole name and gets ".LOG" added.
std::string LogFileNameFor(const std::string& exposureName);
// The log file name of a typed series name (not a path): the log stays in the
// current folder, and characters that cannot stand in a file name become "_".
std::string LogFileNameForTypedName(const std::string& name);
// The log file of the loaded series: beside the raw data file when the name is
// the path of an existing raw data file, otherwise the typed-name rule.
std::string LogFileNameOf(const AnalysisState& state);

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

// Adds every line of a text composed with "\r" line breaks as its own line of the block.
void AddText(LogBlock& block, const std::string& text);

// Appends the block's lines (each ended by CR LF) to `path`, creating the file
// when missing. Returns an empty text, or the reason of the failure; a failed
// append leaves the file as it was.
std::string AppendLogLines(const std::string& path, const std::vector<std::string>& lines);

// Lines every block appended to a log file ends with from now on (before its
// closing blank lines): the coefficient files in use. Empty by default.
void SetLogNoteLines(const std::vector<std::string>& lines);

// "Append to text file <name>.LOG": derives LogFileName, appends the block and
// reports the outcome in a message box (success or the reason of failure).
// Returns true when the block was written.
bool AppendLogBlock(AnalysisState& state, Host& host, const LogBlock& block);

// The caption of the append entry of a print menu: "To file <log name>" when the
// series has a name, "Append to text file <name>.LOG" otherwise.
std::string LogMenuCaption(const AnalysisState& state);

// Reads the whole log file for the viewer. Returns false with the reason in
// `error` when the file cannot be read.
bool ReadLogText(const std::string& path, std::string& text, std::string& error);

}  // namespace qdx
