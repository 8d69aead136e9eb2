// Reading laboratory exports, spreadsheet files and pasted columns: layout detection,
// the row rules, and errors that name the row, the column and the text.

#include <gtest/gtest.h>

#include <string>

#include "series/csv_import.h"
#include "state/strings.h"

namespace qdx {
namespace {

using R = ColumnRole;

// Imports with whatever layout detection proposes, unchanged.
ImportResult importDetected(const std::string& text) { return ImportSeries(text, DetectLayout(text)); }

TEST(CsvImport, PastedSpreadsheetColumnWithDecimalCommas) {
  // The text has CRLF line ends, a header word, a blank line and decimal commas. With the blank
  // line skipped, five data lines give four measurements: 0.12, <0.05, <0.05 and 1.5.
  const std::string text = "Konzentration\r\n0,12\r\n<0,05\r\n\r\n< 0,05\r\n1,5\r\n";
  const ImportLayout layout = DetectLayout(text);
  // A separator of 0 means the text is treated as a single column.
  EXPECT_EQ(layout.separator, 0);
  EXPECT_TRUE(layout.headerRow);
  ASSERT_EQ(layout.roles.size(), 1u);
  EXPECT_EQ(layout.roles[0], R::Value);
  // The decimal mark is inferred from the data cells, outside the layout itself.
  EXPECT_EQ(DetectedDecimalMark(text, layout), DecimalMark::Comma);
  const ImportResult r = ImportSeries(text, layout);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.series.measurements.size(), 4u);
  EXPECT_DOUBLE_EQ(r.series.measurements[0].value, 0.12);
  EXPECT_EQ(r.series.measurements[1].qualifier, Qualifier::Below);
  EXPECT_DOUBLE_EQ(r.series.measurements[1].value, 0.05);
  EXPECT_DOUBLE_EQ(r.series.measurements[3].value, 1.5);
}

// A first line that is itself a number means there is no header row.
TEST(CsvImport, HeaderlessColumnOfNumbers) {
  const ImportLayout layout = DetectLayout("0.3\n0.5\n0.7\n");
  EXPECT_FALSE(layout.headerRow);
  EXPECT_EQ(layout.roles, std::vector<R>{R::Value});
  // The missing final line end still yields all three rows.
  EXPECT_EQ(importDetected("0.3\n0.5\n0.7").series.measurements.size(), 3u);
}

TEST(CsvImport, LaboratoryExportWithQualifierAndLoqColumns) {
  const std::string text =
      "\xEF\xBB\xBF" "Sample ID;Worker;Date;Result (mg/m3);Qualifier;LOQ;Unit;Comment\n"
      "S1;W1;14.03.2026;0,12;;0,05;mg/m3;\n"
      "S2;W2;2026-03-15 08:30;ND;;0,05;mg/m3;\"filter; torn\"\n"
      "S3;W1;16.03.2026;;<;0,02;mg/m3;\n"
      "S4;W3;17.03.2026;0,04;U;0,04;mg/m3;\n"
      "S5;W3;18.03.2026;0,2;J;0,05;mg/m3;\n";
  const ImportLayout layout = DetectLayout(text);
  EXPECT_EQ(layout.separator, ';');
  EXPECT_TRUE(layout.headerRow);
  EXPECT_EQ(layout.roles, (std::vector<R>{R::SampleId, R::Worker, R::Date, R::Value, R::Qualifier, R::Loq, R::Unit,
                                          R::Note}));
  const ImportResult r = ImportSeries(text, layout);
  // On failure, prints the first error's text, or nothing if no error was recorded.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : IssueText(r.errors[0]));
  ASSERT_EQ(r.series.measurements.size(), 5u);
  const auto& m = r.series.measurements;
  EXPECT_EQ(r.series.unit, "mg/m3");
  EXPECT_EQ(m[0].qualifier, Qualifier::Detected);
  // A dd.mm.yyyy date is rewritten as ISO, and "2026-03-15 08:30" becomes "2026-03-15T08:30".
  EXPECT_EQ(m[0].date, "2026-03-14");
  EXPECT_EQ(m[0].sampleId, "S1");
  // In row S2, ND takes the LOQ 0.05 as its value. In row S3, an empty value with "<" takes the
  // LOQ 0.02. In row S4, U makes 0.04 Below, while J in row S5 leaves 0.2 Detected.
  EXPECT_EQ(m[1].qualifier, Qualifier::Below);
  EXPECT_DOUBLE_EQ(m[1].value, 0.05);
  EXPECT_EQ(m[1].date, "2026-03-15T08:30");
  // The quoted note keeps its semicolon instead of being split.
  EXPECT_EQ(m[1].note, "filter; torn");
  EXPECT_EQ(m[2].qualifier, Qualifier::Below);
  EXPECT_DOUBLE_EQ(m[2].value, 0.02);
  EXPECT_EQ(m[3].qualifier, Qualifier::Below);
  EXPECT_DOUBLE_EQ(m[3].value, 0.04);
  EXPECT_EQ(m[4].qualifier, Qualifier::Detected);
  EXPECT_EQ(m[4].worker, "W3");
}

// Each bad input must give exactly one error and ok false. Rows count from 1 with the header as
// row 1, so "abc" on the third line is row 3, column 1. A unit that changes partway through is
// blamed on the row where it changes.
TEST(CsvImport, ErrorsNameRowColumnAndTextAndImportNothing) {
  struct Case {
    std::string text;
    int row, column;
    std::string cell;
    int id;
  };
  const Case cases[] = {
      {"value,loq\n0.1,0.05\nabc,0.05\n", 3, 1, "abc", 17001},
      {"value,loq\n0.1,0.05\n-2,0.05\n", 3, 1, "-2", 17002},
      {"value\n0.1\nND\n", 3, 1, "ND", 17004},
      {"value,loq\nND,\n", 2, 1, "ND", 17004},
      {"value,loq\nND,zero\n", 2, 2, "zero", 17017},
      {"value,qualifier\n0.1,?\n", 2, 2, "?", 17005},
      {"value,qualifier\n<0.1,>\n", 2, 2, ">", 17007},
      {"value,date\n0.1,31.02.2026\n", 2, 2, "31.02.2026", 17008},
      {"value,unit\n0.1,mg/m3\n0.2,ppm\n", 3, 2, "ppm", 17009},
      {"value,worker\n,W1\n", 2, 1, "", 17006},
      {"value\n0,1\n0,0,5\n", 3, 1, "0,0,5", 17001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ImportResult r = importDetected(c.text);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].row, c.row);
    EXPECT_EQ(r.errors[0].column, c.column);
    EXPECT_EQ(r.errors[0].text, c.cell);
    EXPECT_EQ(r.errors[0].messageId, c.id);
    // Every error id must have a message text.
    EXPECT_TRUE(HasStr(c.id));
  }
  const ImportResult r = importDetected("value\n0.1\nabc\n");
  // A message reads as row, column, quoted cell, then the reason.
  EXPECT_EQ(IssueText(r.errors[0]), "Row 3, column 1, \"abc\": not a number");
  EXPECT_FALSE(importDetected("").ok);
  EXPECT_FALSE(importDetected("name,worker\nx,y\n").ok);  // no column of results
}

// Tab separated. "1,234" is flagged (row 2, column 1) and so is the date 03/04/2026 (column 2),
// which is read day first as 2026-04-03. 25/04/2026 gives no warning, because 25 cannot be a
// month, and "0,5" gives none either, so there are exactly two warnings.
TEST(CsvImport, AmbiguousNumbersAndDatesAreShownBeforeImport) {
  const ImportResult r = importDetected("value\tdate\n1,234\t03/04/2026\n0,5\t25/04/2026\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0].row, 2);
  EXPECT_EQ(r.warnings[0].column, 1);
  EXPECT_EQ(r.warnings[1].column, 2);
  EXPECT_DOUBLE_EQ(r.series.measurements[0].value, 1.234);
  EXPECT_EQ(r.series.measurements[0].date, "2026-04-03");
  EXPECT_EQ(r.series.measurements[1].date, "2026-04-25");
  // The user's choice of the decimal point makes it 1234 without a warning.
  ImportLayout layout = DetectLayout("value\n1,234\n");
  // An explicit decimal choice in the layout overrides detection and removes the ambiguity.
  layout.decimal = DecimalMark::Point;
  const ImportResult p = ImportSeries("value\n1,234\n", layout);
  EXPECT_TRUE(p.warnings.empty());
  EXPECT_DOUBLE_EQ(p.series.measurements[0].value, 1234);
}

TEST(CsvImport, SeparatorsQuotingAndLineEnds) {
  // Comma separated with quoted decimal commas; CR-only line ends; a quoted line end.
  const ImportResult r = importDetected("value,note\r\"0,5\",\"two\nlines\"\r0.7,\"say \"\"hi\"\"\"\r");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.series.measurements.size(), 2u);
  EXPECT_DOUBLE_EQ(r.series.measurements[0].value, 0.5);
  EXPECT_EQ(r.series.measurements[0].note, "two\nlines");
  EXPECT_EQ(r.series.measurements[1].note, "say \"hi\"");
  // A single column of decimal commas is not mistaken for two comma-separated columns.
  EXPECT_EQ(DetectLayout("0,12\n0,5\n<0,05\n").separator, 0);
  EXPECT_EQ(DetectLayout("a|value\nx|0.1\ny|0.2\n").separator, '|');
  // The result holds rows of cells: one row here, whose quoted tab stays inside the second cell.
  const auto cells = SplitDelimited("a\t\"b\tc\"\n", '\t');
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"a", "b\tc"}));
}

}  // namespace
}  // namespace qdx
