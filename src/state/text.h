#pragma once
// Text helpers every layer uses: blanks trimmed from a shown text, and the lines
// of a text composed with line breaks.

#include <string>
#include <vector>

namespace qdx {

// The characters a trim removes: blanks only (a shown number or caption, whose
// tabs and line breaks are content), blanks and tabs (a typed entry), or every
// white space (a line of a file).
inline constexpr const char* kBlanks = " ";
inline constexpr const char* kBlanksTabs = " \t";
inline constexpr const char* kWhiteSpace = " \t\r\n";

// The text without the leading and trailing characters of `set`.
std::string Trim(const std::string& text, const char* set);
// The text without leading and trailing blanks: Trim(text, kBlanks).
std::string TrimText(const std::string& text);
// The text without leading blanks.
std::string TrimLeftText(const std::string& text);

// The pieces of a text composed with "\r" or "\n" line breaks (a "\r\n" pair
// counts once); a text without a break is one piece, "" is one empty piece.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace qdx
