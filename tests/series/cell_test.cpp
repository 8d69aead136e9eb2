// The cell grammar: every typed and imported form of a result, the decimal-mark rules
// and the refusals.

#include <gtest/gtest.h>

#include <string>

#include "series/cell.h"

namespace qdx {
namespace {

// One expected reading: the input text and decimal-mark choice, then the status, qualifier, value,
// upper bound (nonzero only for the bracketed interval rows) and whether the reading is flagged as
// ambiguous.
struct CellCase {
  std::string text;
  DecimalMark mark;
  CellStatus status;
  Qualifier qualifier;
  double value;
  double upper;
  bool ambiguous;
};

TEST(Cell, FormsAndDecimalMarks) {
  // Short aliases keep each case row on one line.
  const auto A = DecimalMark::Auto, P = DecimalMark::Point, C = DecimalMark::Comma;
  const auto ok = CellStatus::Ok;
  const auto D = Qualifier::Detected, B = Qualifier::Below, Ab = Qualifier::Above, I = Qualifier::Interval;
  // With both marks present, the last one acts as the decimal mark (1.234,5 and 1,234.5 both give
  // 1234.5). "1,234" under Auto reads as 1.234 and is flagged; choosing Point or Comma removes the
  // flag and picks the reading. A trailing U makes the result Below, while J and e leave it
  // Detected.
  const CellCase cases[] = {
      {"0.12", A, ok, D, 0.12, 0, false},
      {"  0,12\xC2\xA0", A, ok, D, 0.12, 0, false},
      {"<0.05", A, ok, B, 0.05, 0, false},
      {"< 0,05", A, ok, B, 0.05, 0, false},
      {"<=0.05", A, ok, B, 0.05, 0, false},
      {"\xE2\x89\xA4" "0.05", A, ok, B, 0.05, 0, false},
      {"\xE2\x89\xA4\xC2\xA0" "0.05", A, ok, B, 0.05, 0, false},
      {">2.5", A, ok, Ab, 2.5, 0, false},
      {"\xE2\x89\xA5 2,5", A, ok, Ab, 2.5, 0, false},
      {"[0.1;0.4]", A, ok, I, 0.1, 0.4, false},
      {"[ 0,1 ; 0,4 ]", A, ok, I, 0.1, 0.4, false},
      {"1.234,5", A, ok, D, 1234.5, 0, false},
      {"1,234.5", A, ok, D, 1234.5, 0, false},
      {"1,234", A, ok, D, 1.234, 0, true},   // flagged: could be 1234
      {"1,234", P, ok, D, 1234, 0, false},   // the user chose the point
      {"1,234", C, ok, D, 1.234, 0, false},
      {"0,123", A, ok, D, 0.123, 0, false},  // a grouping comma never follows a lone 0
      {"1.234", A, ok, D, 1.234, 0, false},
      {"1.234", C, ok, D, 1234, 0, false},
      {"1,234,567", A, ok, D, 1234567, 0, false},
      {"2E-3", A, ok, D, 0.002, 0, false},
      {"1,5e+2", A, ok, D, 150, 0, false},
      {".5", A, ok, D, 0.5, 0, false},
      {"0.05 U", A, ok, B, 0.05, 0, false},
      {"0.12 J", A, ok, D, 0.12, 0, false},
      {"0.12 e", A, ok, D, 0.12, 0, false},
  };
  // ASSERT_EQ returns from the whole test, so the first row whose status differs ends it rather
  // than comparing fields of a failed parse; SCOPED_TRACE names that row's text.
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.text);
    const CellParse p = ParseCell(c.text, c.mark);
    ASSERT_EQ(p.status, c.status);
    EXPECT_EQ(p.measurement.qualifier, c.qualifier);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a decimal text need not parse to
    // the bit-identical literal.
    EXPECT_DOUBLE_EQ(p.measurement.value, c.value);
    EXPECT_DOUBLE_EQ(p.measurement.upper, c.upper);
    EXPECT_EQ(p.ambiguous, c.ambiguous);
  }
}

// A marker without a number is Below but cannot stand alone: the status NeedsLimit says a limit
// must still be supplied. The " <LOD " row shows that surrounding blanks are ignored.
TEST(Cell, NonDetectMarkersNeedALimit) {
  for (const char* t : {"ND", "nd", "n.d.", "N.N.", "BDL", "<LOQ", "<lq", "<LD", "<BG", "<NWG", "U", " <LOD "}) {
    SCOPED_TRACE(t);
    const CellParse p = ParseCell(t, DecimalMark::Auto);
    EXPECT_EQ(p.status, CellStatus::NeedsLimit);
    EXPECT_EQ(p.measurement.qualifier, Qualifier::Below);
  }
  // Text made only of blanks gives Empty, not Error.
  EXPECT_EQ(ParseCell(" \xC2\xA0 ", DecimalMark::Auto).status, CellStatus::Empty);
}

// Each bad text must give Error with its own id. 1e-400 becomes zero and counts as not positive,
// while 1e400 counts as not a number. A reversed, unclosed or comma-separated interval is a bad
// interval, but a zero lower bound is reported as not positive.
TEST(Cell, Refusals) {
  struct Bad {
    const char* text;
    int errorId;
  };
  const Bad cases[] = {
      {"0", kCellNotPositive},        {"-0.5", kCellNotPositive},    {"<0", kCellNotPositive},
      {"1e-400", kCellNotPositive},   {"abc", kCellNotNumber},       {"0.5x", kCellNotNumber},
      {"1e400", kCellNotNumber},      {"<", kCellNotNumber},         {"1.2.3", kCellNotNumber},
      {"1,2,3", kCellNotNumber},      {"1,23,456", kCellNotNumber},  {"1.234,5,6", kCellNotNumber},
      {"[0.4;0.1]", kCellBadInterval}, {"[0.1;0.4", kCellBadInterval}, {"[0.1,0.4]", kCellBadInterval},
      {"[0;0.4]", kCellNotPositive},  {"nan", kCellNotNumber},       {"inf", kCellNotNumber},
      {"e5", kCellNotNumber},         {"1e", kCellNotNumber},        {"<<0.1", kCellNotNumber},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.text);
    const CellParse p = ParseCell(b.text, DecimalMark::Auto);
    EXPECT_EQ(p.status, CellStatus::Error);
    EXPECT_EQ(p.errorId, b.errorId);
  }
}

// A qualifier column accepts blank, J and "=" as Detected. An unknown word gives an empty
// optional, which is told apart from Detected by has_value.
TEST(Cell, QualifierColumnAndCellText) {
  EXPECT_EQ(ParseQualifierCell(""), Qualifier::Detected);
  EXPECT_EQ(ParseQualifierCell("J"), Qualifier::Detected);
  EXPECT_EQ(ParseQualifierCell(" = "), Qualifier::Detected);
  EXPECT_EQ(ParseQualifierCell("<"), Qualifier::Below);
  EXPECT_EQ(ParseQualifierCell("nd"), Qualifier::Below);
  EXPECT_EQ(ParseQualifierCell("U"), Qualifier::Below);
  EXPECT_EQ(ParseQualifierCell(">="), Qualifier::Above);
  EXPECT_FALSE(ParseQualifierCell("maybe").has_value());

  // The shown text reads back to the same result.
  for (const char* t : {"0.1", "<0.05", ">2.5", "[0.1;0.4]", "1E-05", "<123456.789"}) {
    const CellParse p = ParseCell(t, DecimalMark::Auto);
    ASSERT_EQ(p.status, CellStatus::Ok) << t;
    // Parsed first under Auto, then CellText's output is read back under Point, so CellText must
    // write point decimals. EXPECT_EQ needs exact equality, so "<123456.789" needs all its digits
    // printed.
    const CellParse back = ParseCell(CellText(p.measurement), DecimalMark::Point);
    EXPECT_EQ(back.measurement.qualifier, p.measurement.qualifier) << t;
    EXPECT_EQ(back.measurement.value, p.measurement.value) << t;
    EXPECT_EQ(back.measurement.upper, p.measurement.upper) << t;
  }
}

}  // namespace
}  // namespace qdx
