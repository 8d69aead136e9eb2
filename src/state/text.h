#pragma once
// Text helpers every layer uses: blanks trimmed from a shown text, and the lines
// of a text composed with line breaks.

#include <string>
#include <vector>

namespace qdx {

// The text without leading and trailing blanks (' ' only: tabs and line breaks
// are content).
std::string TrimText(const std::string& text);
// The text without leading blanks.
std::string TrimLeftText(const std::string& text);

// The pieces of a text composed with "\r" or "\n" line breaks (a "\r\n" pair
// counts once); a text without a break is one piece, "" is one empty piece.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace qdx
