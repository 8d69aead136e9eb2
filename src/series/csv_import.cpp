/*
 * Turns delimited text into a measurement series in two stages. DetectLayout guesses the
 * separator, header row and column roles from the first 50 lines, and ImportSeries then reads
 * every row under a layout the user may have changed. Both stages go through SplitDelimited, so
 * quoting, byte order mark and line-end handling are the same in detection and in import.
 * RolesByHeader saves roles by header name, and ApplyRememberedRoles lays them over a fresh guess;
 * both find the header as the first non-blank row, as DetectLayout does. Row errors do not stop
 * reading, except at the series limit, so one pass reports every faulty row.
 */
#include "series/csv_import.h"

#include <algorithm>
#include <array>
#include <map>
#include <cstdio>
#include <optional>

#include "state/strings.h"

namespace qdx {
namespace {

constexpr int kMsgRow = 17010;        // "Row "
constexpr int kMsgColumn = 17011;     // ", column "
constexpr int kNoValue = 17006;       // a row with data but no result
constexpr int kQualifierClash = 17007;
constexpr int kBadDate = 17008;
constexpr int kMixedUnits = 17009;
constexpr int kAmbiguousNumber = 17012;
constexpr int kAmbiguousDate = 17013;
constexpr int kNoValueColumn = 17014;
constexpr int kNoRows = 17015;
constexpr int kTooManyRows = 17016;
constexpr int kBadLoq = 17017;

// ImportSeries keeps exactly this many measurements and turns the next valid row into a
// kTooManyRows error, ending the read there.
constexpr std::size_t kMaxMeasurements = 2000;  // the series limit of the raw data table

// Only ASCII A–Z are lowered. Bytes of other UTF-8 letters pass unchanged, so an accented capital
// keeps its case and will not equal a lower-case header word.
std::string lowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutBom(std::string_view t) {
  if (t.size() >= 3 && t[0] == '\xEF' && t[1] == '\xBB' && t[2] == '\xBF') t.remove_prefix(3);
  return t;
}

// Header words for each role (lower case, compared with the trimmed header).
struct RoleWord {
  std::string_view word;
  ColumnRole role;
};
// Order matters: roleOfHeader's substring pass returns the first entry found, so earlier entries
// win. For example, "loq value" matches "value" and becomes a Value column.
constexpr std::array<RoleWord, 58> kRoleWords = {{
    {"value", ColumnRole::Value}, {"result", ColumnRole::Value}, {"concentration", ColumnRole::Value},
    {"conc", ColumnRole::Value}, {"measurement", ColumnRole::Value}, {"exposure", ColumnRole::Value},
    {"twa", ColumnRole::Value}, {"messwert", ColumnRole::Value}, {"ergebnis", ColumnRole::Value},
    {"konzentration", ColumnRole::Value}, {"wert", ColumnRole::Value}, {"valeur", ColumnRole::Value},
    {"résultat", ColumnRole::Value}, {"resultat", ColumnRole::Value},
    {"qualifier", ColumnRole::Qualifier}, {"qual", ColumnRole::Qualifier}, {"flag", ColumnRole::Qualifier},
    {"operator", ColumnRole::Qualifier}, {"sign", ColumnRole::Qualifier}, {"censored", ColumnRole::Qualifier},
    {"loq", ColumnRole::Loq}, {"lq", ColumnRole::Loq}, {"lod", ColumnRole::Loq}, {"dl", ColumnRole::Loq},
    {"mdl", ColumnRole::Loq}, {"rl", ColumnRole::Loq}, {"limit", ColumnRole::Loq},
    {"reporting limit", ColumnRole::Loq}, {"bg", ColumnRole::Loq}, {"nwg", ColumnRole::Loq},
    {"bestimmungsgrenze", ColumnRole::Loq}, {"nachweisgrenze", ColumnRole::Loq},
    {"worker", ColumnRole::Worker}, {"person", ColumnRole::Worker}, {"employee", ColumnRole::Worker},
    {"mitarbeiter", ColumnRole::Worker}, {"travailleur", ColumnRole::Worker},
    {"date", ColumnRole::Date}, {"datum", ColumnRole::Date}, {"sampling date", ColumnRole::Date},
    {"sample", ColumnRole::SampleId}, {"sample id", ColumnRole::SampleId}, {"sample_id", ColumnRole::SampleId},
    {"sampleid", ColumnRole::SampleId}, {"id", ColumnRole::SampleId}, {"probe", ColumnRole::SampleId},
    {"lab id", ColumnRole::SampleId},
    {"duration", ColumnRole::Duration}, {"sampling time", ColumnRole::Duration}, {"dauer", ColumnRole::Duration},
    {"unit", ColumnRole::Unit}, {"units", ColumnRole::Unit}, {"einheit", ColumnRole::Unit},
    {"unité", ColumnRole::Unit},
    {"note", ColumnRole::Note}, {"notes", ColumnRole::Note}, {"comment", ColumnRole::Note},
    {"remark", ColumnRole::Note},
}};

// Exact match first, then substring match. "Result (mg/m3)" is cut at the bracket to "result" and
// matches exactly. "Date of sampling" has no exact match, but it contains "date" and becomes Date.
// Words shorter than 4 bytes ("id", "dl", "lq", "loq") only ever match exactly, so "valid" does
// not become SampleId.
std::optional<ColumnRole> roleOfHeader(std::string_view header) {
  std::string h = lowerText(TrimCell(header));
  // "Result (mg/m3)", "LOQ [ppm]": the words before a bracket name the column.
  const std::size_t br = h.find_first_of("([");
  // br > 0 keeps a header that starts with a bracket whole instead of cutting it to nothing.
  if (br != std::string::npos && br > 0) h = TrimCell(h.substr(0, br));
  for (const RoleWord& w : kRoleWords)
    if (h == w.word) return w.role;
  for (const RoleWord& w : kRoleWords)
    if (w.word.size() >= 4 && h.find(w.word) != std::string::npos) return w.role;
  return std::nullopt;
}

// Non-detect markers such as "ND" count as results too. The Auto mark lets "0,05" and "0.05" both
// qualify, because the user's decimal choice is not known during detection.
bool looksLikeResult(const std::string& cell) {
  const CellParse p = ParseCell(cell, DecimalMark::Auto);
  return p.status == CellStatus::Ok || p.status == CellStatus::NeedsLimit;
}

// Has no sign or overflow handling. Callers pass only strings that allDigits accepted, at most 4
// characters long.
int parseInt(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// m must be 1–12. The check in parseDate tests the month range first, and || short-circuits, so
// daysIn is never reached with a bad month.
int daysIn(int y, int m) {
  static constexpr int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return d[m - 1];
}

struct DateParse {
  bool ok = false;
  bool ambiguous = false;
  std::string iso;
};

// A date with an optional time: "2026-03-14", "2026-03-14T08:30", "2026-03-14 08:30",
// "14.03.2026", "14/03/2026" (day first; flagged when day and month could swap).
DateParse parseDate(const std::string& text) {
  DateParse r;
  std::string date = text, time;
  // Splits at the first 'T' or blank. Callers pass trimmed text, so a blank here separates the
  // date from the time.
  const std::size_t sp = text.find_first_of("T ");
  if (sp != std::string::npos) {
    date = text.substr(0, sp);
    time = TrimCell(text.substr(sp + 1));
  }
  int y = 0, m = 0, d = 0;
  auto parts = [](const std::string& s, char sep) {
    std::vector<std::string> p;
    std::size_t b = 0;
    while (true) {
      std::size_t e = s.find(sep, b);
      p.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 1;
    }
    return p;
  };
  // ISO form: a 4-digit year first, then a month and day of 1–2 digits each.
  if (date.find('-') != std::string::npos) {
    auto p = parts(date, '-');
    if (p.size() != 3 || p[0].size() != 4 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2]) ||
        p[1].size() > 2 || p[2].size() > 2)
      return r;
    y = parseInt(p[0]), m = parseInt(p[1]), d = parseInt(p[2]);
  } else {
    // A dot anywhere selects dot-separated parts; otherwise '/' is used. Text with neither splits
    // into one part and fails the size check.
    const char sep = date.find('.') != std::string::npos ? '.' : '/';
    auto p = parts(date, sep);
    if (p.size() != 3 || p[2].size() != 4 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2]) ||
        p[0].size() > 2 || p[1].size() > 2)
      return r;
    d = parseInt(p[0]), m = parseInt(p[1]), y = parseInt(p[2]);
    if (sep == '/') {
      // "03/14/2026" reads d=3, m=14 and is swapped to 14 March. "04/03/2026" stays 4 March but is
      // flagged as ambiguous. Dotted dates are never flagged.
      if (m > 12 && d <= 12) std::swap(d, m);  // month first
      else if (d <= 12 && m <= 12 && d != m) r.ambiguous = true;
    }
  }
  // Year, month and day are checked after any swap, so "31/02/2026" fails because February 2026
  // has 28 days.
  if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1 || d > daysIn(y, m)) return r;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  r.iso = buf;
  // Time is hh:mm or hh:mm:ss. The hour may have one digit, and minutes and seconds need exactly
  // two. "8:30" becomes "T08:30", and seconds are kept only when given.
  if (!time.empty()) {
    const std::size_t c = time.find(':');
    if (c == std::string::npos) return r;
    const std::string hh = time.substr(0, c);
    std::string mm = time.substr(c + 1);
    std::string ss;
    const std::size_t c2 = mm.find(':');
    if (c2 != std::string::npos) {
      ss = mm.substr(c2 + 1);
      mm = mm.substr(0, c2);
    }
    if (!allDigits(hh) || hh.size() > 2 || !allDigits(mm) || mm.size() != 2 ||
        (c2 != std::string::npos && (!allDigits(ss) || ss.size() != 2)))
      return r;
    const int H = parseInt(hh), M = parseInt(mm), S = ss.empty() ? 0 : parseInt(ss);
    if (H > 23 || M > 59 || S > 59) return r;
    std::snprintf(buf, sizeof buf, "T%02d:%02d", H, M);
    r.iso += buf;
    if (!ss.empty()) {
      std::snprintf(buf, sizeof buf, ":%02d", S);
      r.iso += buf;
    }
  }
  // ok is set only here. A valid date with a malformed time returns early with ok false, so the
  // whole cell is refused.
  r.ok = true;
  return r;
}

// Cell counts per line when split by `sep`; counts only the first lines.
std::vector<std::size_t> fieldCounts(const std::vector<std::vector<std::string>>& rows) {
  // Rows whose cells are all blank are left out. Called with one row, an empty result therefore
  // means that row is blank.
  std::vector<std::size_t> c;
  for (const auto& r : rows) {
    bool blank = true;
    for (const auto& cell : r) blank = blank && TrimCell(cell).empty();
    if (!blank) c.push_back(r.size());
  }
  return c;
}

// Returns the first n '\n'-ended lines with their line ends, or the whole text when it has fewer.
std::string_view firstLines(std::string_view text, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n && pos < text.size(); ++i) {
    std::size_t e = text.find('\n', pos);
    if (e == std::string_view::npos) return text;
    pos = e + 1;
  }
  return text.substr(0, pos);
}

char detectSeparator(std::string_view text) {
  const std::string_view head = firstLines(text, 50);
  // Candidates are tried in this order, and the first that passes wins, so a tab beats a semicolon
  // even when both split the lines evenly.
  for (char sep : {'\t', ';', ',', '|'}) {
    const auto rows = SplitDelimited(head, sep);
    const auto counts = fieldCounts(rows);
    if (counts.empty()) continue;
    std::map<std::size_t, int> freq;
    for (std::size_t c : counts) ++freq[c];
    auto best = std::max_element(freq.begin(), freq.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // The most common cell count must be at least 2 and cover at least 80% of the non-blank lines.
    // With 50 lines, 40 of 3 cells gives 400 ≥ 400 and passes, but 39 fails. On a tie, max_element
    // keeps the smaller count.
    if (best->first < 2 || best->second * 10 < static_cast<int>(counts.size()) * 8) continue;
    if (sep == ',') {
      // One column of decimal commas ("0,05") also splits in two everywhere.
      bool decimalCommas = best->first == 2;
      // The comma is rejected only when the common count is 2 and every 2-cell row, joined back,
      // reads as one result. For example, "0,05" splits into "0" and "05", and rejoined it parses,
      // so the text falls through to one column.
      for (const auto& r : rows) {
        if (!decimalCommas) break;
        if (r.size() == 1 && TrimCell(r[0]).empty()) continue;
        if (r.size() != 2) continue;
        const std::string a = TrimCell(r[0]), b = TrimCell(r[1]);
        decimalCommas = !a.empty() && !b.empty() && isDigit(a.back()) && isDigit(b.front()) &&
                        looksLikeResult(r[0] + "," + r[1]);
      }
      if (decimalCommas) continue;
    }
    return sep;
  }
  // 0 means no separator: each line is one cell.
  return 0;
}

}  // namespace

const char* RoleName(ColumnRole role) {
  switch (role) {
    case ColumnRole::Ignore: return "ignore";
    case ColumnRole::Value: return "value";
    case ColumnRole::Qualifier: return "qualifier";
    case ColumnRole::Loq: return "loq";
    case ColumnRole::Worker: return "worker";
    case ColumnRole::Date: return "date";
    case ColumnRole::SampleId: return "sample_id";
    case ColumnRole::Duration: return "duration";
    case ColumnRole::Unit: return "unit";
    case ColumnRole::Note: return "note";
  }
  // Reached only for a value outside the enumerators.
  return "ignore";
}

// A separator of 0 never splits, so each line becomes one cell. A blank line yields a row with one
// empty cell. A final line end adds no empty row.
std::vector<std::vector<std::string>> SplitDelimited(std::string_view text, char sep) {
  text = withoutBom(text);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, cellStarted = false;
  std::size_t i = 0;
  auto endRow = [&]() {
    row.push_back(std::move(cell));
    cell.clear();
    rows.push_back(std::move(row));
    row.clear();
    cellStarted = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes is one literal quote. A single quote closes the quoted
        // part, and any later characters join the same cell unquoted.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          i += 2;
          continue;
        }
        quoted = false;
        ++i;
        continue;
      }
      cell += c;
      ++i;
      continue;
    }
    // A quote opens quoting only as a cell's first character. After a blank or other text,
    // cellStarted is set and the quote stays literal.
    if (c == '"' && !cellStarted) {
      quoted = true;
      cellStarted = true;
      ++i;
      continue;
    }
    if (sep != 0 && c == sep) {
      row.push_back(std::move(cell));
      cell.clear();
      cellStarted = false;
      ++i;
      continue;
    }
    // Outside quotes, "\r", "\n" and "\r\n" each end one row. Inside quotes, line ends stay in the
    // cell.
    if (c == '\r' || c == '\n') {
      endRow();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    cell += c;
    cellStarted = true;
    ++i;
  }
  // cellStarted covers a last cell of just "" with no line end, which must still give a row.
  if (cellStarted || !cell.empty() || !row.empty()) endRow();
  return rows;
}

ImportLayout DetectLayout(std::string_view text) {
  text = withoutBom(text);
  ImportLayout layout;
  layout.separator = detectSeparator(text);
  const auto rows = SplitDelimited(firstLines(text, 50), layout.separator);
  std::size_t first = 0;
  while (first < rows.size() && fieldCounts({rows[first]}).empty()) ++first;
  std::size_t columns = 0;
  // The widest row in the first 50 lines sets how many roles the layout has.
  for (const auto& r : rows) columns = std::max(columns, r.size());
  layout.roles.assign(columns, ColumnRole::Ignore);
  if (first >= rows.size()) return layout;

  // A header row names at least one column, or holds no result where the next row does.
  const auto& top = rows[first];
  bool named = false, topHasResult = false;
  for (const auto& c : top) {
    named = named || roleOfHeader(c).has_value();
    topHasResult = topHasResult || looksLikeResult(c);
  }
  bool nextHasResult = false;
  if (first + 1 < rows.size())
    for (const auto& c : rows[first + 1]) nextHasResult = nextHasResult || looksLikeResult(c);
  // A header is a top row with no result that either names a column or sits above a row holding a
  // result. "Worker;Date;Result" qualifies by name, "A;B" above "x;0.5" qualifies by the next row,
  // and a top row "0.12" never does.
  layout.headerRow = (named && !topHasResult) || (!topHasResult && nextHasResult);

  if (layout.headerRow) {
    for (std::size_t c = 0; c < top.size(); ++c) {
      const auto role = roleOfHeader(top[c]);
      if (!role) continue;
      // One column per role: the first one named so.
      if (std::find(layout.roles.begin(), layout.roles.end(), *role) == layout.roles.end())
        layout.roles[c] = *role;
    }
  }
  // Runs whenever no header named a value column, header or not.
  if (std::find(layout.roles.begin(), layout.roles.end(), ColumnRole::Value) == layout.roles.end()) {
    // The values: the first unassigned column where most data cells read as results.
    for (std::size_t c = 0; c < columns; ++c) {
      if (layout.roles[c] != ColumnRole::Ignore) continue;
      int good = 0, total = 0;
      for (std::size_t r = first + (layout.headerRow ? 1 : 0); r < rows.size(); ++r) {
        if (c >= rows[r].size() || TrimCell(rows[r][c]).empty()) continue;
        ++total;
        good += looksLikeResult(rows[r][c]) ? 1 : 0;
      }
      // A strict majority is needed: 6 results out of 10 non-blank cells gives 12 > 10 and is
      // chosen, while 5 out of 10 is not. Blank cells do not count.
      if (total > 0 && good * 2 > total) {
        layout.roles[c] = ColumnRole::Value;
        break;
      }
    }
  }
  return layout;
}

// Scans the whole text, not just the first 50 lines, and reads only Value and Loq columns.
DecimalMark DetectedDecimalMark(std::string_view text, const ImportLayout& layout) {
  if (layout.decimal != DecimalMark::Auto) return layout.decimal;
  const auto rows = SplitDelimited(text, layout.separator);
  // With a header row, scanning starts at index 1.
  for (std::size_t r = layout.headerRow ? 1 : 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size() && c < layout.roles.size(); ++c) {
      if (layout.roles[c] != ColumnRole::Value && layout.roles[c] != ColumnRole::Loq) continue;
      const std::string& s = rows[r][c];
      // A comma after the last point decides: "1.234,5" and "0,05" give Comma, while "1,234.5"
      // does not.
      const std::size_t comma = s.rfind(','), point = s.rfind('.');
      if (comma != std::string::npos && (point == std::string::npos || comma > point)) return DecimalMark::Comma;
    }
  return DecimalMark::Point;
}

// Row 0 means a file-level finding, shown without a position.
std::string IssueText(const ImportIssue& issue) {
  if (issue.row == 0) return Str(issue.messageId);
  std::string s = Str(kMsgRow) + std::to_string(issue.row) + Str(kMsgColumn) + std::to_string(issue.column);
  // Shows the empty cell as "" so the user sees the cell was empty. With column 0, no cell text is
  // added.
  if (issue.text.empty() && issue.column > 0) s += ", \"\"";
  if (!issue.text.empty()) s += ", \"" + issue.text + "\"";
  return s + ": " + Str(issue.messageId);
}

namespace {
// The header row's cells (trimmed, lower case), or none without a header row.
std::vector<std::string> headerNames(std::string_view text, const ImportLayout& layout) {
  std::vector<std::string> names;
  if (!layout.headerRow) return names;
  // Uses the same first non-blank row among the first 50 lines that DetectLayout took as the
  // header.
  for (const auto& row : SplitDelimited(firstLines(withoutBom(text), 50), layout.separator)) {
    if (fieldCounts({row}).empty()) continue;
    for (const auto& c : row) names.push_back(lowerText(TrimCell(c)));
    break;
  }
  return names;
}
}  // namespace

// Ignore roles are kept too, so a column the user switched off stays off next time. Blank names
// are skipped, and a repeated name keeps the later column's role.
std::map<std::string, ColumnRole> RolesByHeader(std::string_view text, const ImportLayout& layout) {
  std::map<std::string, ColumnRole> m;
  const auto names = headerNames(text, layout);
  for (std::size_t c = 0; c < names.size() && c < layout.roles.size(); ++c)
    if (!names[c].empty()) m[names[c]] = layout.roles[c];
  return m;
}

// Columns are taken left to right, and each non-Ignore role is first cleared from every other
// column. For example, if "result" was guessed as Value but "conc" is remembered as Value,
// "result" becomes Ignore. Two remembered headers with one role leave it on the rightmost. A
// remembered Ignore clears only its own column.
void ApplyRememberedRoles(std::string_view text, const std::map<std::string, ColumnRole>& remembered,
                          ImportLayout& layout) {
  const auto names = headerNames(text, layout);
  if (layout.roles.size() < names.size()) layout.roles.resize(names.size(), ColumnRole::Ignore);
  for (std::size_t c = 0; c < names.size(); ++c) {
    auto it = remembered.find(names[c]);
    if (it == remembered.end()) continue;
    if (it->second != ColumnRole::Ignore)
      for (auto& r : layout.roles)
        if (r == it->second) r = ColumnRole::Ignore;
    layout.roles[c] = it->second;
  }
}

bool IsSeriesCsv(std::string_view text) {
  text = withoutBom(text);
  // substr caps the length, so text shorter than the 16-byte marker simply compares unequal.
  return text.substr(0, 16) == "#quoridex-series";
}

ImportResult ImportSeries(std::string_view text, const ImportLayout& layout) {
  ImportResult res;
  const auto rows = SplitDelimited(text, layout.separator);
  // The first column with a role wins if the user gave one role to several columns.
  auto column = [&](ColumnRole role) -> int {
    for (std::size_t c = 0; c < layout.roles.size(); ++c)
      if (layout.roles[c] == role) return static_cast<int>(c);
    return -1;
  };
  const int cValue = column(ColumnRole::Value), cQual = column(ColumnRole::Qualifier), cLoq = column(ColumnRole::Loq),
            cWorker = column(ColumnRole::Worker), cDate = column(ColumnRole::Date), cId = column(ColumnRole::SampleId),
            cDur = column(ColumnRole::Duration), cUnit = column(ColumnRole::Unit), cNote = column(ColumnRole::Note);
  // Without a value column no row can be read, so a single file-level error ends the import.
  if (cValue < 0) {
    res.errors.push_back({0, 0, "", kNoValueColumn});
    return res;
  }
  // Skipping blank rows, then one more row, keeps the skipped header the same one DetectLayout and
  // headerNames chose.
  std::size_t firstData = 0;
  if (layout.headerRow) {
    // The header is the first row that is not blank.
    while (firstData < rows.size() && fieldCounts({rows[firstData]}).empty()) ++firstData;
    ++firstData;
  }
  std::string unitSeen;
  for (std::size_t r = firstData; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // Counts blank rows and the header, so the number matches the spreadsheet row the user sees.
    const int rowNo = static_cast<int>(r) + 1;
    auto cell = [&](int c) -> std::string {
      return (c >= 0 && static_cast<std::size_t>(c) < row.size()) ? row[static_cast<std::size_t>(c)] : std::string();
    };
    auto issue = [&](int c, int id) { return ImportIssue{rowNo, c + 1, TrimCell(cell(c)), id}; };
    // Only role columns count, so a row with data only in ignored columns is skipped silently.
    bool blank = true;
    for (std::size_t c = 0; c < layout.roles.size(); ++c)
      if (layout.roles[c] != ColumnRole::Ignore && !TrimCell(cell(static_cast<int>(c))).empty()) blank = false;
    if (blank) continue;

    Measurement m;
    const CellParse v = ParseCell(cell(cValue), layout.decimal);
    // The warning is kept even if the row later fails.
    if (v.ambiguous) res.warnings.push_back(issue(cValue, kAmbiguousNumber));
    std::optional<Qualifier> q;
    // The qualifier is checked before the value, so a row with both a bad qualifier and a bad
    // value reports only the qualifier.
    if (cQual >= 0) {
      q = ParseQualifierCell(cell(cQual));
      if (!q) {
        res.errors.push_back(issue(cQual, kCellBadQualifier));
        continue;
      }
    }
    const bool qualCensors = q && *q != Qualifier::Detected;
    if (v.status == CellStatus::Error) {
      res.errors.push_back(issue(cValue, v.errorId));
      continue;
    }
    if (v.status == CellStatus::Ok) {
      m = v.measurement;
      // "0.05" with "<" becomes below 0.05. "<0.05" with "<" is accepted. "<0.05" with ">"
      // clashes, and a plain number with "[]" clashes because one number is not an interval. A
      // detected qualifier such as "J" leaves the value cell's own qualifier in place.
      if (qualCensors) {
        if (m.qualifier == Qualifier::Detected && *q != Qualifier::Interval) {
          m.qualifier = *q;  // "<" in the qualifier column, the limit in the value column
        } else if (m.qualifier != *q) {
          res.errors.push_back(issue(cQual, kQualifierClash));
          continue;
        }
      }
    } else {
      // No number in the value cell: a non-detect marker there or in the qualifier
      // column takes its limit from the LOQ column.
      const bool nonDetect = v.status == CellStatus::NeedsLimit || (q && *q == Qualifier::Below);
      // An empty value cell with an empty or detected qualifier is refused, since the row was not
      // blank.
      if (!nonDetect) {
        res.errors.push_back(issue(cValue, kNoValue));
        continue;
      }
      if (cLoq < 0 || TrimCell(cell(cLoq)).empty()) {
        res.errors.push_back(issue(cValue, kCellNeedsLoq));
        continue;
      }
      const NumberParse l = ParseDecimalNumber(cell(cLoq), layout.decimal);
      // A cell that is not a number gives kBadLoq, and a number of zero or less gives
      // kCellNotPositive.
      if (!l.ok || !(l.value > 0)) {
        res.errors.push_back(issue(cLoq, l.ok ? kCellNotPositive : kBadLoq));
        continue;
      }
      if (l.ambiguous) res.warnings.push_back(issue(cLoq, kAmbiguousNumber));
      m.qualifier = Qualifier::Below;
      m.value = l.value;
    }
    m.worker = TrimCell(cell(cWorker));
    m.sampleId = TrimCell(cell(cId));
    m.duration = TrimCell(cell(cDur));
    m.note = TrimCell(cell(cNote));
    // A missing column gives an empty text through cell(-1), which leaves the date unset instead
    // of failing.
    const std::string dateText = TrimCell(cell(cDate));
    if (!dateText.empty()) {
      const DateParse d = parseDate(dateText);
      if (!d.ok) {
        res.errors.push_back(issue(cDate, kBadDate));
        continue;
      }
      if (d.ambiguous) res.warnings.push_back(issue(cDate, kAmbiguousDate));
      m.date = d.iso;
    }
    // The first non-empty unit fixes the series unit, and any later one must match it exactly
    // after trimming, case included. Rows with no unit are accepted.
    const std::string unit = TrimCell(cell(cUnit));
    if (!unit.empty()) {
      if (unitSeen.empty()) {
        unitSeen = unit;
      } else if (unit != unitSeen) {
        res.errors.push_back(issue(cUnit, kMixedUnits));
        continue;
      }
    }
    // Checked only after the row is fully valid, so invalid rows never use up the limit.
    if (res.series.measurements.size() >= kMaxMeasurements) {
      res.errors.push_back({rowNo, 0, "", kTooManyRows});
      break;
    }
    res.series.measurements.push_back(std::move(m));
    res.rows.push_back(rowNo);
  }
  res.series.unit = unitSeen;
  // An empty result with no errors still fails, for example when every row is blank. Warnings
  // never affect ok.
  if (res.errors.empty() && res.series.measurements.empty()) res.errors.push_back({0, 0, "", kNoRows});
  res.ok = res.errors.empty();
  return res;
}

}  // namespace qdx
