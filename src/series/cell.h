#pragma once
// The cell grammar: how one typed or imported cell becomes a result. Forms:
//   0.12  1,5  1.234,5  1,234.5  2E-3      a detected value
//   <0.05  < 0,05  <=0.05  ≤0.05           below a limit
//   >2.5  >=2.5  ≥2.5                      above a limit
//   [0.1;0.4]                              between two limits
//   ND n.d. n.n. BDL <LOQ <LQ <LD <LOD <BG <NWG U   below the limit of a LOQ column
//   0.05 U                                 below 0.05 (laboratory flag after the value)
//   0.12 J  0.12 E                         a detected (estimated) value
// Blanks and non-breaking spaces around the text and after an operator are ignored.
// Decimal mark: when both "," and "." appear the last one is the decimal mark and the
// other groups thousands; a lone "," is decimal unless the user chose "." (and a lone
// "." is decimal unless the user chose ","). "1,234" read with the decimal comma is
// flagged as ambiguous. Zero, negative and non-numeric values are errors.

#include <optional>
#include <string>
#include <string_view>

#include "series/measurement.h"

namespace qdx {

enum class DecimalMark { Auto, Point, Comma };

// Why a cell was refused: string-table ids (strings_series.inc).
inline constexpr int kCellNotNumber = 17001;
inline constexpr int kCellNotPositive = 17002;
inline constexpr int kCellBadInterval = 17003;
inline constexpr int kCellNeedsLoq = 17004;
inline constexpr int kCellBadQualifier = 17005;

enum class CellStatus {
  Ok,          // measurement holds the result
  Empty,       // nothing but blanks
  NeedsLimit,  // a non-detect marker ("ND", "<LOQ", "U"): the limit comes from elsewhere
  Error,       // errorId says why
};

struct CellParse {
  CellStatus status = CellStatus::Empty;
  Measurement measurement;  // value, qualifier and upper when Ok
  bool ambiguous = false;   // "1,234" read as 1.234: shown to the user before import
  int errorId = 0;
};

// A strictly read decimal number (the whole text, blanks around it ignored).
struct NumberParse {
  bool ok = false;
  double value = 0;
  bool ambiguous = false;
};

// The text without blanks, tabs, line ends, non-breaking and narrow non-breaking
// spaces at either end.
std::string TrimCell(std::string_view text);

NumberParse ParseDecimalNumber(std::string_view text, DecimalMark mark);
CellParse ParseCell(std::string_view text, DecimalMark mark);

// A qualifier cell of a laboratory file: "", "=", "J", "E", "detected" (detected);
// "<", "<=", "≤", "ND", "U", "BDL", "<LOQ", ... (below); ">", ">=", "≥" (above);
// "[]" or "interval". Empty optional for anything else.
std::optional<Qualifier> ParseQualifierCell(std::string_view text);

// The text a result is shown and typed as: "0.12", "<0.05", ">2.5", "[0.1;0.4]".
std::string CellText(const Measurement& m);

}  // namespace qdx
