/*
 * Turns a Series into the program's CSV series text and back. The writer emits a magic line with
 * version 1, one "#" line each for name, agent and unit, the column header, and one row per
 * measurement. The reader splits the text into cells, rejects the whole file at once when the
 * magic line, version or column header is wrong, and then checks each data row on its own. A bad
 * row is recorded and skipped, so one pass reports every bad row, and res.ok is true only when
 * nothing was recorded.
 */
#include "series/series_csv.h"

#include "state/number.h"

namespace qdx {
namespace {

// Message numbers stored as the id of each recorded error.
constexpr int kNotSeriesFile = 17018;
constexpr int kBadHeader = 17019;
constexpr int kBadCount = 17020;
constexpr int kTooManyRows = 17016;

// The exact column order the writer emits and the reader requires; kColumnCount must match the
// array's length.
constexpr const char* kColumns[] = {"qualifier", "value", "upper", "sample_id", "worker", "date", "duration", "note"};
constexpr int kColumnCount = 8;

std::string quoted(const std::string& s) {
  // Quotes a cell holding a comma, quote or line end anywhere, a blank or tab at either end, or a
  // leading '#'.
  const bool needs = s.find_first_of(",\"\r\n") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' ' || s.front() == '#' || s.front() == '\t' || s.back() == '\t'));
  if (!needs) return s;
  std::string r = "\"";
  for (char c : s) {
    // Each inner quote is doubled, so a"b is written as "a""b".
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

const char* qualifierText(Qualifier q) {
  switch (q) {
    // A detected result is an empty qualifier cell, which the reader maps back to Detected.
    case Qualifier::Detected: return "";
    case Qualifier::Below: return "<";
    case Qualifier::Above: return ">";
    case Qualifier::Interval: return "interval";
  }
  return "";
}

// A number the writer wrote: point decimal, no grouping.
bool readNumber(const std::string& s, double& v) {
  const NumberParse n = ParseDecimalNumber(s, DecimalMark::Point);
  // Rejects a failed parse, any comma (grouping) and every value that is not above zero; the
  // negated test also rejects NaN.
  if (!n.ok || s.find(',') != std::string::npos || !(n.value > 0)) return false;
  v = n.value;
  return true;
}

}  // namespace

std::string WriteSeriesCsv(const Series& series) {
  std::string t = "\xEF\xBB\xBF#quoridex-series,1\r\n";
  t += "#name," + quoted(series.name) + "\r\n";
  t += "#agent," + quoted(series.agent) + "\r\n";
  t += "#unit," + quoted(series.unit) + "\r\n";
  for (int c = 0; c < kColumnCount; ++c) t += std::string(c ? "," : "") + kColumns[c];
  t += "\r\n";
  for (const Measurement& m : series.measurements) {
    t += qualifierText(m.qualifier);
    t += "," + RoundTripText(m.value);
    // The upper cell stays empty unless the result is an interval, because the reader refuses an
    // upper value on any other row.
    t += "," + (m.qualifier == Qualifier::Interval ? RoundTripText(m.upper) : std::string());
    t += "," + quoted(m.sampleId) + "," + quoted(m.worker) + "," + quoted(m.date) + "," + quoted(m.duration) +
         "," + quoted(m.note) + "\r\n";
  }
  return t;
}

ImportResult ReadSeriesCsv(std::string_view text) {
  ImportResult res;
  const auto rows = SplitDelimited(text, ',');
  // Records one error and returns the result at once; used only for faults that end the reading of
  // the whole file.
  auto fail = [&](int row, int col, std::string cellText, int id) {
    res.errors.push_back({row, col, std::move(cellText), id});
    return res;
  };
  if (rows.empty() || rows[0].empty() || rows[0][0] != "#quoridex-series") return fail(0, 0, "", kNotSeriesFile);
  // A missing version cell or any version other than "1" is refused, reported at row 1, column 2.
  if (rows[0].size() < 2 || rows[0][1] != "1") return fail(1, 2, rows[0].size() > 1 ? rows[0][1] : "", kNotSeriesFile);
  std::size_t r = 1;
  // Header lines run until the first row whose first cell does not start with '#'. An empty first
  // cell also ends them.
  for (; r < rows.size() && !rows[r].empty() && !rows[r][0].empty() && rows[r][0][0] == '#'; ++r) {
    const std::string key = rows[r][0];
    const std::string val = rows[r].size() > 1 ? rows[r][1] : std::string();
    if (key == "#name") res.series.name = val;
    else if (key == "#agent") res.series.agent = val;
    else if (key == "#unit") res.series.unit = val;
    // Other "#" lines are kept for later versions and ignored.
  }
  // Reported rows are 1-based (r + 1). The column header must have exactly eight cells, each equal
  // to its name in kColumns.
  if (r >= rows.size() || rows[r].size() != kColumnCount) return fail(static_cast<int>(r) + 1, 1, "", kBadHeader);
  for (int c = 0; c < kColumnCount; ++c)
    if (rows[r][static_cast<std::size_t>(c)] != kColumns[c])
      return fail(static_cast<int>(r) + 1, c + 1, rows[r][static_cast<std::size_t>(c)], kBadHeader);
  for (++r; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const int rowNo = static_cast<int>(r) + 1;
    // A blank line is skipped but still counts toward the row numbers of the rows after it.
    if (row.size() == 1 && row[0].empty()) continue;  // a blank line (the last line end)
    // A wrong cell count is reported with column 0, meaning the whole row.
    if (row.size() != kColumnCount) {
      res.errors.push_back({rowNo, 0, "", kBadCount});
      continue;
    }
    Measurement m;
    const std::string& q = row[0];
    if (q.empty()) m.qualifier = Qualifier::Detected;
    else if (q == "<") m.qualifier = Qualifier::Below;
    else if (q == ">") m.qualifier = Qualifier::Above;
    else if (q == "interval") m.qualifier = Qualifier::Interval;
    else {
      res.errors.push_back({rowNo, 1, q, kCellBadQualifier});
      continue;
    }
    if (!readNumber(row[1], m.value)) {
      res.errors.push_back({rowNo, 2, row[1], kCellNotNumber});
      continue;
    }
    if (m.qualifier == Qualifier::Interval) {
      // The upper limit must parse and lie strictly above the lower one. Both [0.4;0.1] and
      // [0.2;0.2] are refused.
      if (!readNumber(row[2], m.upper) || !(m.upper > m.value)) {
        res.errors.push_back({rowNo, 3, row[2], kCellBadInterval});
        continue;
      }
    } else if (!row[2].empty()) {
      res.errors.push_back({rowNo, 3, row[2], kCellBadInterval});
      continue;
    }
    m.sampleId = row[3];
    m.worker = row[4];
    m.date = row[5];
    m.duration = row[6];
    m.note = row[7];
    // Only kept rows count toward the cap. The row after 2000 kept ones is reported, and reading
    // stops there, so later rows go unchecked.
    if (res.series.measurements.size() >= 2000) {
      res.errors.push_back({rowNo, 0, "", kTooManyRows});
      break;
    }
    res.series.measurements.push_back(std::move(m));
    // res.rows holds the file row number of each kept measurement, in step with
    // res.series.measurements.
    res.rows.push_back(rowNo);
  }
  res.ok = res.errors.empty();
  return res;
}

}  // namespace qdx
