#pragma once
// The one parser for typed numbers and the one display rule for shown numbers.

#include <string>

namespace qdx {

// Makes the decimal separator of the leading number a point and removes its
// grouping separators ("1.234,5" -> "1234.5", "0,35" -> "0.35", "1 234" -> "1234");
// leading blanks go, text after the leading number is left alone. A text without
// a number, or one that HoldsTwoValues, comes back unchanged.
//
// The forms of the leading number (blanks and tabs before it and a sign are allowed):
//   one point or one comma          decimal separator      "0,35" 0.35, "1,234" 1.234
//   a last separator used once,     decimal separator,     "1.234,5" 1234.5,
//     grouping separators before it   thousands              "1,234.5" 1234.5, "1 234,5" 1234.5
//   the same separator twice or     thousands only         "1.234.567" 1234567, "1 234" 1234
//     more, or one blank
// Thousands are read only when the first group has one to three digits and does not
// start with 0, every group after a grouping separator has exactly three digits, and
// one kind of grouping separator is used. Anything else between digits (a tab, a
// semicolon, two separators in a row, a group of another length: "0.5,12", "0.5,1.2",
// "0.5<tab>12", "3 , 4", "12 5", "1.2.3") means the text holds two values; so does a
// further number after an exponent ("1E3 5"). Text after the number is ignored
// ("12 ppm", "0.5, pump A").
std::string NormalizeDecimal(const std::string& text);

// True when the leading number of the text cannot be told from two values (see
// NormalizeDecimal): the text is refused wherever a number is read.
bool HoldsTwoValues(const std::string& text);

// NormalizeDecimal, then the value of the leading number (blanks ignored, sign,
// digits with one point, exponent E or D, &H/&O whole numbers); 0 when there is
// none, and 0 when the text HoldsTwoValues.
double ParseNumber(const std::string& text);

// The general number text of a double: up to 15 significant digits, point
// decimal separator, exponent form ("1E-05", "1.5E+20") below 1E-4 and from 1E+15 on.
std::string GeneralText(double value);

// The shortest text that reads back to exactly the same double (at most 17
// significant digits), point decimal separator: the form the raw data file uses.
std::string RoundTripText(double value);

// The display pattern for `value`, given the display width W (DisplayWidth).
std::string DisplayPattern(double value, int displayWidth);

// Renders `value` with a display pattern ("0", "#", ".", "E+0"/"E+00"/"E+000",
// literal blanks); an empty pattern gives the general text.
std::string FormatWithPattern(double value, const std::string& pattern);

// FormatWithPattern(value, DisplayPattern(value, displayWidth)).
std::string DisplayNumber(double value, int displayWidth);

struct AnalysisState;
// A number as the screens show it: DisplayNumber at the state's DisplayWidth,
// leading blanks kept (the right-aligned boxes of the result screens).
std::string ShownNumber(const AnalysisState& state, double value);
// The same without its leading blanks (the boxes of the main window and the raw
// data table).
std::string ShownNumberLeft(const AnalysisState& state, double value);
// The same without leading and trailing blanks.
std::string ShownNumberTrimmed(const AnalysisState& state, double value);

}  // namespace qdx
