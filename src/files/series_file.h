#pragma once
// Measurement series files: the program's CSV series file and CSV/TSV files of
// laboratories and spreadsheets, read through the importer (series/csv_import.h).

#include <string>
#include <vector>

#include "series/csv_import.h"
#include "series/measurement.h"
#include "state/analysis_state.h"
#include "state/host.h"

namespace qdx {

inline constexpr const char* kSeriesCsvFilter = "CSV series (*.csv)|*.csv";
inline constexpr const char* kSeriesImportFilter = "CSV/TSV series (*.csv *.tsv *.txt)|*.csv;*.tsv;*.txt";

struct SeriesFileRead {
  bool ok = false;
  bool ownFormat = false;     // the program's CSV series file
  ImportLayout layout;        // the layout used (detected unless given)
  ImportResult import;        // series, errors, warnings
  std::string message;        // "" when ok: the file error or the issues, one a line
};

// Reads `path`: the CSV series file when it starts as one, otherwise a delimited text
// under `layout` (detected when null). The message lists at most 20 issues.
SeriesFileRead ReadSeriesFile(const std::string& path, const ImportLayout* layout = nullptr);

// Writes the CSV series file through a temporary file and a rename. "" or the reason.
std::string WriteSeriesFile(const std::string& path, const Series& series);

// The issues as lines for a message ("Row 3, column 2, "abc": not a number"), at most
// `limit` of them and a last line with the count of the rest.
std::string IssueLines(const std::vector<ImportIssue>& issues, std::size_t limit, const std::string& cr);

// The series the state holds: the table's results with their qualifiers, each result of
// the series opened last (`loaded`) in its sampling place with its sample id, worker,
// date, duration and note, results typed since after them; a table without qualifiers
// gives the raw values 1..N as detects. Name and unit as the state has them now.
Series SeriesOfState(const AnalysisState& state, const Series* loaded);
// True when the raw data table holds a series with qualifiers (an operator per result).
bool TableHoldsSeries(const AnalysisState& state);

// "Save as CSV series": asks for a path (.csv added when the name has no extension),
// writes the series through a temporary file and a rename, and reports a failure in a
// message box. True when written.
bool SeriesCsvSave(AnalysisState& state, Host& host, const Series& series);

}  // namespace qdx
