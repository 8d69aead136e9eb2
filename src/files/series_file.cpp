/*
 * Reads and writes measurement series files and rebuilds a Series from the analysis state.
 * ReadSeriesFile loads the bytes through ReadFileText, then uses the program's own CSV reader or
 * the delimited importer under a given or detected layout, and turns import errors into a message
 * through IssueLines. SeriesOfState takes RawValues 1..N with qualifiers from ResultOperators, and
 * takes sample details from the loaded series wherever ResultOrigins points into it. SeriesCsvSave
 * asks for a path, writes through WriteSeriesFile and reports failures in the state's message
 * fields.
 */
#include "files/series_file.h"

#include <algorithm>
#include <filesystem>

#include "files/qdx_file.h"
#include "series/series_csv.h"
#include "state/file_access.h"
#include "state/lifecycle.h"
#include "state/strings.h"

namespace qdx {

// Issues are joined by `cr` with no separator before the first; 23 issues under a limit of 20 give
// 20 lines and then "(+3)".
std::string IssueLines(const std::vector<ImportIssue>& issues, std::size_t limit, const std::string& cr) {
  std::string s;
  for (std::size_t i = 0; i < issues.size() && i < limit; ++i) s += (i ? cr : "") + IssueText(issues[i]);
  if (issues.size() > limit) s += cr + "(+" + std::to_string(issues.size() - limit) + ")";
  return s;
}

SeriesFileRead ReadSeriesFile(const std::string& path, const ImportLayout* layout) {
  SeriesFileRead r;
  std::string text;
  // A file error returns at once with ok false and `import` left default.
  r.message = ReadFileText(path, text);
  if (!r.message.empty()) return r;
  if (IsSeriesCsv(text)) {
    r.ownFormat = true;
    r.import = ReadSeriesCsv(text);
  } else {
    // The chosen layout is stored so the caller can see which one the import used.
    r.layout = layout ? *layout : DetectLayout(text);
    r.import = ImportSeries(text, r.layout);
  }
  r.ok = r.import.ok;
  // The message is built only on failure, joined by "\n" rather than the state's Cr.
  if (!r.ok) r.message = path + "\n" + IssueLines(r.import.errors, 20, "\n");
  return r;
}

std::string WriteSeriesFile(const std::string& path, const Series& series) {
  return WriteFileReplacing(path, WriteSeriesCsv(series));
}

Series SeriesOfState(const AnalysisState& state, const Series* loaded) {
  Series s;
  // Element 0 is not a result, so n is capped at RawValues.size() - 1; with SampleSize 5 and four
  // slots, n is 3.
  const std::size_t n = state.SampleSize > 0 && !state.RawValues.empty()
                            ? std::min(static_cast<std::size_t>(state.SampleSize), state.RawValues.size() - 1)
                            : 0;
  if (n > 0 && state.ResultOperators.size() == state.RawValues.size()) {
    // The table with its qualifiers: each result back in its place of the opened
    // series (with its sample id, worker, date, duration and note), results typed
    // since after them in the order of the table.
    std::vector<std::pair<long, Measurement>> rows;
    for (std::size_t i = 1; i <= n; ++i) {
      Measurement m;
      m.value = state.RawValues[i];
      const std::string& op = state.ResultOperators[i];
      if (op == "<") m.qualifier = Qualifier::Below;
      if (op == ">") m.qualifier = Qualifier::Above;
      // An interval needs both bounds present and a positive lower bound; otherwise the result
      // keeps RawValues[i] without an interval.
      if (op == "[]" && i < state.ResultLowers.size() && i < state.ResultUppers.size() && state.ResultLowers[i] > 0) {
        m.qualifier = Qualifier::Interval;
        m.value = state.ResultLowers[i];
        m.upper = state.ResultUppers[i];
      }
      const int origin = i < state.ResultOrigins.size() ? state.ResultOrigins[i] : -1;
      // Opened results sort by their origin index; typed ones get n + i, so with n = 3 a typed row
      // 2 gets key 5.
      long key = static_cast<long>(n + i);
      if (loaded && origin >= 0 && static_cast<std::size_t>(origin) < loaded->measurements.size()) {
        const Measurement& o = loaded->measurements[static_cast<std::size_t>(origin)];
        m.sampleId = o.sampleId;
        m.worker = o.worker;
        m.date = o.date;
        m.duration = o.duration;
        m.note = o.note;
        key = origin;
      }
      rows.emplace_back(key, m);
    }
    // A stable sort keeps table order among rows with equal keys.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (loaded) s.agent = loaded->agent;
    for (auto& r : rows) s.measurements.push_back(std::move(r.second));
  } else {
    for (std::size_t i = 1; i <= n; ++i) {
      Measurement m;
      m.value = state.RawValues[i];
      s.measurements.push_back(m);
    }
  }
  s.name = state.ExposureName;
  s.unit = state.Unit;
  return s;
}

bool TableHoldsSeries(const AnalysisState& state) {
  return state.RawValues.size() > 1 && state.ResultOperators.size() == state.RawValues.size();
}

bool SeriesCsvSave(AnalysisState& state, Host& host, const Series& series) {
  FileDialogRequest request;
  request.title = Str(17054);
  request.filter = kSeriesCsvFilter;
  request.helpTopic = 100320;
  std::filesystem::path initial(state.ExposureName);
  if (!initial.empty()) initial.replace_extension(".csv");
  request.initialPath = initial.string();
  std::string path = host.saveFileDialog(request);
  if (path.empty()) return false;  // cancelled: nothing written
  // Only a name without any extension gets ".csv"; "a.txt" is written as typed.
  if (std::filesystem::path(path).extension().empty()) path += ".csv";
  host.setBusy(true);
  const std::string reason = WriteSeriesFile(path, series);
  host.setBusy(false);
  // The message fields are set only on failure; a successful write leaves them untouched.
  if (!reason.empty()) {
    state.MsgTitle = Str(17054);
    state.MsgText = Str(17055) + state.Cr + path + state.Cr + reason;
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace qdx
