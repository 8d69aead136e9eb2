/*
 * Builds and appends plain-text log blocks for a series. LogLine turns column-placed fields and
 * embedded line breaks into physical lines, and LogBlock gathers them. AppendLogBlock adds the
 * note lines from SetLogNoteLines before the block's trailing blank lines, derives the path with
 * LogFileNameOf, appends the whole text with CR LF endings and reports the outcome through the
 * Host. The note lines are one process-wide list used by every later append. ReadLogText reads a
 * log back for the viewer, capped at kMaxLogViewBytes.
 */
#include "files/log_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "state/file_access.h"
#include "state/strings.h"
#include "state/text.h"

namespace qdx {
namespace {

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// The viewer shows a log file of at most this size.
constexpr std::size_t kMaxLogViewBytes = 256u * 1024u * 1024u;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The first-point rule on a bare file name: "weld.qdx" -> "weld.LOG",
// "a.b.c" -> "a.LOG", "weld" -> "weld.LOG", ".weld.qdx" -> ".weld.LOG".
std::string logNameOfFile(const std::string& file) {
  std::size_t start = file.find_first_not_of('.');
  std::size_t point = start == std::string::npos ? std::string::npos : file.find('.', start);
  if (point == std::string::npos) return file + ".LOG";
  return file.substr(0, point + 1) + "LOG";
}

}  // namespace

LogLine& LogLine::at(int column, const std::string& text) {
  // A column of 1 or less clamps to index 0. Example: at(10, "x") on "abc" gives target 9, so six
  // blanks are padded and "x" lands at index 9.
  std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  // The print position is one past the text: a text that already stands at or
  // beyond the column continues on a new line.
  if (lines_.back().size() > target) lines_.emplace_back();
  // After the check above, the current line is never longer than target, so the padding count
  // cannot underflow.
  lines_.back().append(target - lines_.back().size(), ' ');
  return add(text);
}

LogLine& LogLine::add(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break, while a lone CR or LF each start a line, so "a\r\rb" becomes
      // three lines.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines_.emplace_back();
    } else {
      lines_.back().push_back(c);
    }
  }
  return *this;
}

const std::vector<std::string>& LogLine::lines() const { return lines_; }

void LogBlock::add(const LogLine& line) {
  lines.insert(lines.end(), line.lines().begin(), line.lines().end());
}

void LogBlock::add(const std::string& line) { add(LogLine().add(line)); }

void AddText(LogBlock& block, const std::string& text) {
  for (const std::string& piece : SplitLines(text)) block.add(piece);
}

std::string LogFileNameFor(const std::string& exposureName) {
  std::string name = trim(exposureName);
  std::size_t cut = name.size();
  while (cut > 0 && !isSeparator(name[cut - 1])) --cut;
  std::string folder = name.substr(0, cut);
  std::string file = name.substr(cut);
  std::string log = logNameOfFile(file);
  // A raw data file called weld.LOG must not become its own log.
  if (!file.empty() && upper(log) == upper(file)) log = file + ".LOG";
  return folder + log;
}

std::string LogFileNameForTypedName(const std::string& name) {
  std::string safe = trim(name);
  for (char& c : safe) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control bytes, DEL and reserved characters each become "_", so "a/b" gives "a_b.LOG". A
    // blank name becomes "_" and gives "_.LOG".
    if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
  }
  if (safe.empty()) safe.push_back('_');
  return logNameOfFile(safe);
}

std::string LogFileNameOf(const AnalysisState& state) {
  std::string name = trim(state.ExposureName);
  std::error_code ec;
  // Only a series of type "R" whose name is an existing regular file uses the path rule. A
  // filesystem error is held in ec and counts as "not a file".
  if (state.DataType == "R" && !name.empty() && std::filesystem::is_regular_file(name, ec))
    return LogFileNameFor(name);
  return LogFileNameForTypedName(name);
}

std::string LogDate() {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  // localtime_r: threads that run screens side by side each fill their own record.
  std::tm local{};
  const std::tm* t = localtime_r(&now, &local);
  if (t == nullptr) return {};
  // The modulo keeps the month index inside the table.
  return std::to_string(t->tm_mday) + " " + months[t->tm_mon % 12] + " " +
         std::to_string(t->tm_year + 1900);
}

std::string LogDateField() { return "date: " + trim(LogDate()); }

std::string AppendLogLines(const std::string& path, const std::vector<std::string>& lines) {
  // The whole text at once: a failure takes back every part of it.
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return AppendToFile(path, text);
}

namespace {
std::vector<std::string>& noteLines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

void SetLogNoteLines(const std::vector<std::string>& lines) { noteLines() = lines; }

bool AppendLogBlock(AnalysisState& state, Host& host, const LogBlock& given) {
  LogBlock block = given;
  if (!noteLines().empty()) {
    auto at = block.lines.end();
    while (at != block.lines.begin() && trim(*(at - 1)).empty()) --at;
    block.lines.insert(at, noteLines().begin(), noteLines().end());
  }
  // Without a name nothing is written, and LogFileName is left unchanged.
  if (trim(state.ExposureName).empty()) {
    state.MsgTitle = Str(735);
    state.MsgText = Str(740);
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  std::string path = LogFileNameOf(state);
  host.setBusy(true);
  std::string reason = AppendLogLines(path, block.lines);
  host.setBusy(false);
  if (!reason.empty()) {
    state.MsgTitle = Str(735);
    state.MsgText = Str(737) + path + state.Cr + reason;
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  // LogFileName changes only after a successful append.
  state.LogFileName = path;
  state.MsgTitle = Str(732);
  state.MsgText = Str(733) + path;
  host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Information);
  return true;
}

std::string LogMenuCaption(const AnalysisState& state) {
  if (trim(state.ExposureName).empty()) return Str(62);
  return Str(745) + LogFileNameOf(state);
}

bool ReadLogText(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  switch (ReadRegularFile(path, kMaxLogViewBytes, text, error)) {
    case FileReadOutcome::Ok:
      return true;
    case FileReadOutcome::TooLarge:
      // Only the size limit replaces the reason. For open and read failures, the reason
      // ReadRegularFile gave is kept, and the text is emptied on every failure.
      error = std::strerror(EFBIG);
      break;
    case FileReadOutcome::CannotOpen:
    case FileReadOutcome::CannotRead:
      break;
  }
  text.clear();
  return false;
}

}  // namespace qdx
