#pragma once
// What a typed or pasted text may hold where one result is expected: exactly one
// number, nothing before or after it. The number's value is read by ParseNumber;
// these rules only decide whether the text is taken at all.

#include <string>
#include <vector>

namespace qdx {

// True when `text`, blanks around it ignored, is one number in full: an optional
// sign, digits with decimal or grouping separators (points, commas), an optional
// exponent (E or D), or an &H/&O whole number. Blanks, tabs or line ends inside,
// a unit or a second number after it, a qualifier before it: false.
bool IsOneNumber(const std::string& text);

// True when the text after the leading number holds another number ("0.12 0.3",
// "0.12\n0.3"): two values typed into one box.
bool HoldsSecondNumber(const std::string& text);

// True when the text is a result below a limit ("<0.05", "< 0.05").
bool IsBelowLimitText(const std::string& text);

// The cells of a text pasted or typed into the concentration column: one per
// line, or per tab-separated cell of a line; blank cells and lines are left out,
// blanks around a cell are removed.
std::vector<std::string> PastedCells(const std::string& text);

// True when the text holds a line end or a tab: more than one cell.
bool HoldsSeveralCells(const std::string& text);

// The message that refuses a result below a limit, naming where it stands
// (`where`: "Row 3" or "Line 3") and its text. The one place that decides how
// such a result is answered until results below a limit can be entered.
std::string BelowLimitRefusal(const std::string& where, const std::string& text);

// The message that refuses a text that is not one result, naming where it
// stands and its text.
std::string NotOneNumberRefusal(const std::string& where, const std::string& text);

// "Row 3", "Line 3" (1-based).
std::string RowName(int row);
std::string LineName(int line);

}  // namespace qdx
