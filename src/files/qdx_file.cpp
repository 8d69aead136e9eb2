#include "files/qdx_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "state/file_access.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"
#include "state/typed_number.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

// A raw data file holds at most 2000 short lines; anything far beyond this size
// is not one (and a device that never ends must not hang the reader).
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxRecords = 2000;
// A result is a short text; a longer line is refused without being kept whole.
constexpr std::size_t kMaxLineLength = 4096;
constexpr double kLowest = 1E-10, kHighest = 1E+10;

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "<text>" Cr "<path>" Cr "<reason>": a file error that names the file and the reason.
std::string fileError(int textId, const std::string& path, const std::string& reason, const std::string& cr) {
  std::string m = Str(textId) + cr + path;
  if (!reason.empty()) {
    m += cr;
    m += reason;
  }
  return m;
}

// The length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& t, std::size_t i) {
  const auto c = static_cast<unsigned char>(t[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// A line as a message shows it: control characters and bytes that are not UTF-8
// as "?", at most 60 characters.
std::string shownLine(const std::string& line) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (shown++ >= 60) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(line[i]);
    const std::size_t n = utf8Length(line, i);
    if (n == 0 || u < 0x20 || u == 0x7F) {
      out += '?';
      ++i;
    } else {
      out.append(line, i, n);
      i += n;
    }
  }
  return out;
}

// True when the text starts (after blanks and a sign) with something that reads as a number.
bool hasLeadingNumber(const std::string& t) {
  std::size_t i = t.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  if (t[i] == '+' || t[i] == '-') i = t.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos) return false;
  const auto digitAt = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
  if (digitAt(i)) return true;
  if ((t[i] == '.' || t[i] == ',') && digitAt(i + 1)) return true;
  return t[i] == '&' && i + 1 < t.size() && std::strchr("HhOo", t[i + 1]) != nullptr;
}

// Judges the lines of a raw data file as they arrive, and stops at the first
// reason to refuse the file.
class LineJudge {
 public:
  explicit LineJudge(std::vector<double>& values) : values_(values) {}

  // One complete line (without its line end); false once the file is refused.
  bool line(const std::string& text, bool tooLong) {
    ++number_;
    if (number_ == 1 && (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0))
      return refuse(934, text);
    if (text.find('\0') != std::string::npos) return refuse(934, text);
    if (trimmed(text).empty() && !tooLong) {
      // Blank lines after the last value (editors often leave one) are not records.
      if (firstBlank_ == 0) firstBlank_ = number_;
      return true;
    }
    if (firstBlank_ != 0) {
      number_ = firstBlank_;
      return refuse(930, "");
    }
    if (number_ > kMaxRecords) {
      message_ = Str(915);
      return false;
    }
    if (tooLong) return refuse(933, text);
    if (HoldsTwoValues(text)) return refuse(932, text);
    // A result below a limit is answered by the one rule for such results.
    if (IsBelowLimitText(text)) {
      message_ = Str(15006) + "\r" + BelowLimitRefusal(LineName(static_cast<int>(number_)), shownLine(trimmed(text)));
      return false;
    }
    if (!hasLeadingNumber(text)) return refuse(931, text);
    const double v = ParseNumber(text);
    if (!(v >= kLowest && v <= kHighest)) return refuse(920, text);
    values_.push_back(v);
    return true;
  }

  // The message that refuses the file, or "" at its end when it is accepted.
  std::string finish() {
    if (message_.empty() && values_.size() < 2) message_ = Str(925);
    return message_;
  }

 private:
  // "<reason>" CR "Line <n>: <text>"
  bool refuse(int id, const std::string& text) {
    message_ = Str(id);
    // The message of a value out of range ends in a blank.
    while (!message_.empty() && message_.back() == ' ') message_.pop_back();
    message_ += "\r" + Str(929) + std::to_string(number_);
    if (!text.empty()) message_ += ": " + shownLine(trimmed(text));
    return false;
  }

  std::vector<double>& values_;
  std::string message_;
  long number_ = 0;
  long firstBlank_ = 0;
};

}  // namespace

std::string ReadFileText(const std::string& path, std::string& text) {
  std::string reason;
  text.clear();
  switch (ReadRegularFile(path, kMaxFileBytes, text, reason)) {
    case FileReadOutcome::Ok: return {};
    case FileReadOutcome::CannotOpen: text.clear(); return fileError(926, path, reason, "\r");
    case FileReadOutcome::CannotRead: text.clear(); return fileError(927, path, reason, "\r");
    case FileReadOutcome::TooLarge: text.clear(); return fileError(928, path, "", "\r");
  }
  return {};
}

QdxReadResult ReadQdxFile(const std::string& path) {
  QdxReadResult result;
  std::string reason;
  RegularFileReader in;
  if (!in.open(path, reason)) {
    result.message = fileError(926, path, reason, "\r");
    return result;
  }
  // The lines are judged as they are read: the first reason to refuse the file
  // ends the reading, and no line is kept longer than a result can be.
  LineJudge judge(result.values);
  std::string line;
  bool tooLong = false, open = false, lineEndCr = false, first = true, refused = false;
  std::size_t total = 0;
  char buffer[65536];
  while (!refused) {
    const long got = in.read(buffer, sizeof buffer, reason);
    if (got < 0) {
      result.values.clear();
      result.message = fileError(927, path, reason, "\r");
      return result;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > kMaxFileBytes) {
      result.values.clear();
      result.message = fileError(928, path, "", "\r");
      return result;
    }
    std::size_t i = 0;
    if (first && got >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) i = 3;  // UTF-8 byte-order mark
    first = false;
    for (; i < static_cast<std::size_t>(got) && !refused; ++i) {
      const char c = buffer[i];
      if (c == '\n' && lineEndCr) {
        lineEndCr = false;  // the LF of a CR LF
        continue;
      }
      lineEndCr = c == '\r';
      if (c == '\r' || c == '\n') {
        refused = !judge.line(line, tooLong);
        line.clear();
        tooLong = open = false;
        continue;
      }
      open = true;
      if (line.size() < kMaxLineLength) line += c;
      else tooLong = true;
    }
  }
  if (!refused && open) judge.line(line, tooLong);
  const std::string message = judge.finish();
  if (!message.empty()) {
    result.values.clear();
    result.message = message;
    return result;
  }
  result.ok = true;
  return result;
}

std::string WriteQdxFile(const std::string& path, const std::vector<double>& values) {
  std::string text;
  text.reserve(values.size() * 24);
  for (double v : values) {
    text += RoundTripText(v);
    text += "\r\n";
  }
  // A temporary file in the same folder, then a rename: a failed write never
  // destroys the previous copy.
  return WriteFileReplacing(path, text);
}

bool QdxOpen(AnalysisState& state, Host& host) {
  FileDialogRequest request;
  request.title = Str(904);
  request.filter = kQdxFilter;
  request.helpTopic = kQdxOpenHelpTopic;
  const std::string path = trimmed(host.openFileDialog(request));
  if (path.empty()) {
    // Cancelled: the series that is loaded stays as it is.
    state.MsgText = Str(902);
    state.MsgTitle = Str(904);
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::None);
    return false;
  }
  return QdxOpenPath(state, host, path);
}

bool QdxOpenPath(AnalysisState& state, Host& host, const std::string& rawPath) {
  const std::string path = trimmed(rawPath);
  host.setBusy(true);
  QdxReadResult read = ReadQdxFile(path);
  host.setBusy(false);
  if (!read.ok) {
    // A refused file changes nothing of the loaded series.
    state.MsgTitle = Str(910) + path;
    state.MsgText = read.message;
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }

  // The file is accepted: only now the previous series is closed and replaced.
  if (state.SampleSize > 0 || !state.ExposureName.empty() || state.RawValues.size() > 1) CloseAllData(state);
  ForgetCensoring(state);
  const int n = static_cast<int>(read.values.size());
  state.ExposureName = path;
  state.MsgTitle = Str(910) + path;
  state.MsgText.clear();
  state.SampleSize = n;
  state.DataIncomplete = false;
  state.DescStatOk = true;
  state.DataType.assign(1, 'R');
  state.SortOrder = "Ascending";
  state.RawValues.assign(static_cast<std::size_t>(n) + 1, 0.0);
  state.TransValues.assign(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    state.RawValues[static_cast<std::size_t>(i)] = read.values[static_cast<std::size_t>(i - 1)];
    if (i > 1 && state.RawValues[static_cast<std::size_t>(i)] < state.RawValues[static_cast<std::size_t>(i - 1)])
      state.SortOrder = "Onbekend";
  }
  SortValues(n, state.RawValues, state.SortOrder);
  SetUpLoadedSeries(state);
  MarkSeriesSaved(state);
  return true;
}

namespace {

std::string seriesText(const AnalysisState& state) {
  const double available = state.RawValues.empty() ? 0.0 : static_cast<double>(state.RawValues.size() - 1);
  const std::size_t n =
      state.SampleSize > 0 ? static_cast<std::size_t>(std::min(std::floor(state.SampleSize), available)) : 0;
  std::vector<double> values(state.RawValues.begin() + 1, state.RawValues.begin() + static_cast<std::ptrdiff_t>(n) + 1);
  std::sort(values.begin(), values.end());
  std::string text;
  for (double v : values) text += RoundTripText(v) + "\n";
  return text;
}

}  // namespace

bool SeriesUnsaved(const AnalysisState& state) {
  if (state.DataType != "R" || state.RawValues.size() < 2) return false;
  const bool typed = std::any_of(state.RawValues.begin() + 1, state.RawValues.end(), [](double v) { return v != 0; });
  if (!typed && state.SavedSeries.empty()) return false;
  return seriesText(state) != state.SavedSeries;
}

void MarkSeriesSaved(AnalysisState& state) { state.SavedSeries = seriesText(state); }

std::string PathExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size()) return {};
  return name.substr(dot);
}

std::string FilterExtension(const std::string& filter, int chosen) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  const std::size_t at = static_cast<std::size_t>(std::max(0, chosen)) * 2 + 1;
  if (at >= parts.size()) return {};
  std::string pattern = trimmed(parts[at]);
  pattern = pattern.substr(0, pattern.find(';'));
  const std::size_t star = pattern.find("*.");
  if (star == std::string::npos) return {};
  std::string ext = pattern.substr(star + 1);
  if (ext.size() < 2 || ext.find_first_of("*? ") != std::string::npos) return {};
  return ext;
}

std::string WithFilterExtension(const std::string& path, const std::string& filter, int chosen) {
  if (path.empty() || !PathExtension(path).empty()) return path;
  std::string base = path;
  if (base.back() == '.') base.pop_back();
  return base + FilterExtension(filter, chosen);
}

bool QdxSave(AnalysisState& state, Host& host) {
  // The raw data file holds numbers only: a series with non-detects (or results above
  // or between limits), or one that brings sample ids, workers, dates or notes, keeps
  // only its values there (a non-detect its limit), after the user agrees.
  const bool table = state.RawValues.size() > 1 && state.ResultOperators.size() == state.RawValues.size();
  const bool qualified = table && std::any_of(state.ResultOperators.begin(), state.ResultOperators.end(),
                                              [](const std::string& op) { return !op.empty() && op != "="; });
  const bool details = table && state.SeriesDetails &&
                       std::any_of(state.ResultOrigins.begin(), state.ResultOrigins.end(), [](int o) { return o >= 0; });
  if (qualified || details) {
    state.MsgTitle = Str(1320);
    state.MsgText = Str(17053);
    if (host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No) !=
        MsgAnswer::Yes)
      return false;
  }
  state.MsgText = Str(1320);
  state.MsgTitle = Str(1324);
  FileDialogRequest request;
  request.title = Str(1320);
  request.filter = kQdxFilter;
  request.helpTopic = kQdxSaveHelpTopic;
  request.initialPath = state.ExposureName;
  // A new name without an extension gets the filter's; an existing file or
  // folder chosen as it is stays as chosen.
  std::string path = trimmed(host.saveFileDialog(request));
  std::error_code exists;
  if (!path.empty() && !fs::exists(path, exists)) path = WithFilterExtension(path, request.filter, host.chosenFilter());
  if (path.empty()) {
    // Cancelled: nothing is written and the series keeps its name.
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::None);
    return false;
  }

  host.setBusy(true);
  state.MsgTitle = Str(910) + path;
  state.MsgText.clear();
  // RawValues 1..N; element 0 (the median) is not written.
  const std::span<const double> results = SeriesResults(state);
  const std::vector<double> values(results.begin(), results.end());
  const std::string reason = WriteQdxFile(path, values);
  host.setBusy(false);
  if (!reason.empty()) {
    state.MsgTitle = Str(1324);
    state.MsgText = Str(1326) + state.Cr + path + state.Cr + reason;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) state.MsgText += state.Cr + Str(1327);
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  state.ExposureName = path;
  MarkSeriesSaved(state);
  return true;
}

}  // namespace qdx
