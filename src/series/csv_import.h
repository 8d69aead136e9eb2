#pragma once
// Reading measurement series from CSV/TSV text: laboratory exports, spreadsheet files
// and pasted spreadsheet columns. The text is split into cells (RFC 4180 quoting, any
// line ends, a UTF-8 byte order mark skipped), the layout is guessed (separator, decimal
// mark, header row, a role per column), the user may change it, and only then the rows
// become a Series. Nothing here touches the analysis state.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "series/cell.h"
#include "series/measurement.h"

namespace qdx {

enum class ColumnRole { Ignore, Value, Qualifier, Loq, Worker, Date, SampleId, Duration, Unit, Note };

// The role's name as the importer shows it and as a header row names it.
const char* RoleName(ColumnRole role);

// Cells of a delimited text; `separator` 0 means one column per line.
std::vector<std::vector<std::string>> SplitDelimited(std::string_view text, char separator);

struct ImportLayout {
  char separator = '\t';                  // '\t', ';', ',', '|' or 0 (one column)
  DecimalMark decimal = DecimalMark::Auto;
  bool headerRow = false;
  std::vector<ColumnRole> roles;          // one per column; missing columns are ignored
};

// The guessed layout of `text`: separator from the lines' cell counts, a header row
// when the first row names columns, roles from the header names (or the first column
// of results as the values when there is no header).
ImportLayout DetectLayout(std::string_view text);

// The decimal mark the values of `text` show under `layout` (Point when none shows a
// lone comma): what the preview reports as detected.
DecimalMark DetectedDecimalMark(std::string_view text, const ImportLayout& layout);

// One finding about one cell: row and column count from 1 as a spreadsheet shows them
// (the header row included); `messageId` is a string-table text.
struct ImportIssue {
  int row = 0;
  int column = 0;
  std::string text;
  int messageId = 0;
};

// "Row 3, column 2, "0,0,5": not a number" from the string table.
std::string IssueText(const ImportIssue& issue);

struct ImportResult {
  bool ok = false;                   // true when no error was found
  Series series;                     // the measurements read (complete only when ok)
  std::vector<int> rows;             // the row (from 1, as in ImportIssue) of each measurement
  std::vector<ImportIssue> errors;   // refuse the import
  std::vector<ImportIssue> warnings; // shown before the import ("1,234" read as 1.234, ...)
};

// Reads every row under `layout`. Rows whose role cells are all blank are skipped.
ImportResult ImportSeries(std::string_view text, const ImportLayout& layout);

// The role of each named column of `text` under `layout` (with a header row; empty
// otherwise), to be remembered for the next import.
std::map<std::string, ColumnRole> RolesByHeader(std::string_view text, const ImportLayout& layout);
// Gives each column of `layout` whose header (in `text`) is named in `remembered` that
// role; a role taken so leaves any other column that had it.
void ApplyRememberedRoles(std::string_view text, const std::map<std::string, ColumnRole>& remembered,
                          ImportLayout& layout);

// Whether `text` is the program's own series file (see series_csv.h).
bool IsSeriesCsv(std::string_view text);

}  // namespace qdx
