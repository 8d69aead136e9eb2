#include "files/qdx_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

// A raw data file holds at most 2000 short lines; anything far beyond this size
// is not one (and a device that never ends must not hang the reader).
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxRecords = 2000;
constexpr double kLowest = 1E-10, kHighest = 1E+10;

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string systemReason(int err) { return std::generic_category().message(err); }

// "<text>" Cr "<path>" Cr "<reason>": a file error that names the file and the reason.
std::string fileError(int textId, const std::string& path, const std::string& reason, const std::string& cr) {
  std::string m = Str(textId) + cr + path;
  if (!reason.empty()) {
    m += cr;
    m += reason;
  }
  return m;
}

// The lines of a text: CR LF, LF and CR all end a line; a last line without a
// line end counts; a UTF-8 byte-order mark is not part of the first line.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  std::string line;
  bool open = false;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  // Blank lines after the last value (editors often leave one) are not records.
  while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
  return lines;
}

// Reads at most kMaxFileBytes + 1 bytes; false with errno's reason on failure.
bool readBytes(const std::string& path, std::string& bytes, std::string& reason, bool& opened) {
  opened = false;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    reason = systemReason(EISDIR);
    return false;
  }
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = systemReason(errno ? errno : ENOENT);
    return false;
  }
  opened = true;
  char buf[65536];
  bool ok = true;
  while (bytes.size() <= kMaxFileBytes) {
    const std::size_t got = std::fread(buf, 1, sizeof buf, f);
    bytes.append(buf, got);
    if (got < sizeof buf) {
      if (std::ferror(f)) {
        reason = systemReason(errno ? errno : EIO);
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// Writes the text to `target` directly (used only for targets that are not
// regular files, such as devices). Empty text or the reason of failure.
std::string writeDirect(const std::string& target, const std::string& text) {
  errno = 0;
  std::FILE* f = std::fopen(target.c_str(), "wb");
  if (!f) return systemReason(errno ? errno : EIO);
  std::string reason;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
    reason = systemReason(errno ? errno : EIO);
  if (std::fclose(f) != 0 && reason.empty()) reason = systemReason(errno ? errno : EIO);
  return reason;
}

std::string temporaryName(const fs::path& target) {
  static std::mt19937_64 gen{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08llx.tmp", static_cast<unsigned long long>(gen() & 0xFFFFFFFFu));
  return target.string() + suffix;
}

}  // namespace

std::string ReadFileText(const std::string& path, std::string& text) {
  std::string reason;
  bool opened = false;
  text.clear();
  if (!readBytes(path, text, reason, opened)) return fileError(opened ? 927 : 926, path, reason, "\r");
  if (text.size() > kMaxFileBytes) {
    text.clear();
    return fileError(928, path, "", "\r");
  }
  return {};
}

QdxReadResult ReadQdxFile(const std::string& path) {
  QdxReadResult result;
  std::string bytes, reason;
  bool opened = false;
  if (!readBytes(path, bytes, reason, opened)) {
    result.message = fileError(opened ? 927 : 926, path, reason, "\r");
    return result;
  }
  if (bytes.size() > kMaxFileBytes) {
    result.message = fileError(928, path, "", "\r");
    return result;
  }
  const std::vector<std::string> lines = splitLines(bytes);
  // Every line one value in [1E-10, 1E+10]; a bad value ends the check at once,
  // too many lines are reported unless a bad value follows.
  std::string message;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 > static_cast<std::size_t>(kMaxRecords)) message = Str(915);
    const double v = ParseNumber(lines[i]);
    if (!(v >= kLowest && v <= kHighest)) {
      message = Str(920);
      break;
    }
    if (message.empty()) result.values.push_back(v);
  }
  if (message.empty() && lines.size() < 2) message = Str(925);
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
  return WriteFileAtomically(path, text);
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::path target(path);
  // Write through a symbolic link to the file it names.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  const fs::file_status st = fs::status(target, ec);
  if (fs::is_directory(st)) return systemReason(EISDIR);
  if (fs::exists(st) && !fs::is_regular_file(st)) return writeDirect(target.string(), text);

  // A temporary file in the same folder, then a rename: a failed write never
  // destroys the previous copy.
  std::string tmp;
  std::FILE* f = nullptr;
  for (int attempt = 0; attempt < 20 && !f; ++attempt) {
    tmp = temporaryName(target);
    errno = 0;
    f = std::fopen(tmp.c_str(), "wbx");
    if (!f && errno != EEXIST) break;
  }
  if (!f) return systemReason(errno ? errno : EIO);
  std::string reason;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
    reason = systemReason(errno ? errno : EIO);
  if (std::fclose(f) != 0 && reason.empty()) reason = systemReason(errno ? errno : EIO);
  if (reason.empty() && fs::exists(st)) {
    fs::permissions(tmp, st.permissions(), fs::perm_options::replace, ec);  // keep the file's permissions
  }
  if (reason.empty()) {
    fs::rename(tmp, target, ec);
    if (ec) reason = ec.message();
  }
  if (!reason.empty()) fs::remove(tmp, ec);
  return reason;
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
  SetMedian(state);
  for (int i = 0; i <= n; ++i)
    state.TransValues[static_cast<std::size_t>(i)] = std::log(state.RawValues[static_cast<std::size_t>(i)]);
  state.IdentOk = true;
  state.DescStatOk = true;
  state.DetectionOn = false;
  state.RegressionEstimates = false;
  state.Loq = 0.95 * state.RawValues[1];
  state.UpperLimit = 1.05 * state.RawValues[static_cast<std::size_t>(n)];
  state.FirstInRange = 1;
  state.LastInRange = static_cast<std::int16_t>(n);
  state.CountInRange = static_cast<std::int16_t>(n);
  SetDegreesOfFreedom(state);
  state.GridRows.assign(static_cast<std::size_t>(n), std::vector<std::string>(4));
  return true;
}

bool QdxSave(AnalysisState& state, Host& host) {
  // The raw data file holds numbers only: a series with non-detects (or results above
  // or between limits) keeps only their limits there, after the user agrees.
  if (CensoringIntact(state) &&
      std::any_of(state.ResultOperators.begin(), state.ResultOperators.end(),
                  [](const std::string& op) { return !op.empty() && op != "="; })) {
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
  const std::string path = trimmed(host.saveFileDialog(request));
  if (path.empty()) {
    // Cancelled: nothing is written and the series keeps its name.
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::None);
    return false;
  }

  host.setBusy(true);
  state.MsgTitle = Str(910) + path;
  state.MsgText.clear();
  // RawValues 1..N; element 0 (the median) is not written.
  const double available = state.RawValues.empty() ? 0.0 : static_cast<double>(state.RawValues.size() - 1);
  const std::size_t n = state.SampleSize > 0 ? static_cast<std::size_t>(std::min(std::floor(state.SampleSize), available)) : 0;
  std::vector<double> values;
  for (std::size_t i = 1; i <= n; ++i) values.push_back(state.RawValues[i]);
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
  return true;
}

}  // namespace qdx
