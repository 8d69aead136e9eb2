/*
 * Decides from the characters alone whether a typed or pasted text is one number, two values or a
 * below-limit result, and composes the refusal messages. IsOneNumber and HoldsSecondNumber share
 * the scan of numberEnd; HoldsSecondNumber also splits the text with PastedCells.
 */
#include "state/typed_number.h"

#include "state/number.h"
#include "state/strings.h"

namespace qdx {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The end of the leading number of `t` from `i`: sign, digits and separators,
// exponent; `i` itself when no digit is found.
std::size_t numberEnd(const std::string& t, std::size_t i) {
  const std::size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digit = false;
  // Digits with decimal and grouping separators; a blank only between digits
  // ("1 234": whether that is one number is the number parser's rule).
  while (i < t.size() && (isDigit(t[i]) || t[i] == '.' || t[i] == ',' ||
                          (t[i] == ' ' && digit && i + 1 < t.size() && isDigit(t[i + 1])))) {
    digit = digit || isDigit(t[i]);
    ++i;
  }
  // Without a digit there is no number: "+", "." or "-," all return start, so callers test for an
  // end above 0.
  if (!digit) return start;
  // An exponent letter counts only with a digit after its optional sign; in "12E" or "3e+" the
  // scan stops before the letter, which then remains as trailing text.
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && isDigit(t[j])) {
      while (j < t.size() && isDigit(t[j])) ++j;
      i = j;
    }
  }
  return i;
}

bool isRadixDigit(char c, bool hex) {
  if (c >= '0' && c <= '7') return true;
  if (!hex) return false;
  return c == '8' || c == '9' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool IsOneNumber(const std::string& text) {
  const std::string t = trimmed(text);
  // &H takes hexadecimal digits and &O only 0 to 7; a bare "&H" is too short for this branch, and
  // the decimal scan then refuses it.
  if (t.size() >= 3 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = t[1] == 'H' || t[1] == 'h';
    for (std::size_t i = 2; i < t.size(); ++i)
      if (!isRadixDigit(t[i], hex)) return false;
    return true;
  }
  const std::size_t end = numberEnd(t, 0);
  // end == t.size() refuses anything after the number, such as a unit; whatever HoldsTwoValues
  // reports is refused even when the scan covers it.
  return end > 0 && end == t.size() && !HoldsTwoValues(t);
}

bool HoldsSecondNumber(const std::string& text) {
  if (HoldsTwoValues(text)) return true;
  // Values on lines or in cells of their own.
  const std::vector<std::string> cells = PastedCells(text);
  // Both the first and the second cell must start with a number; later cells are not looked at.
  return cells.size() > 1 && numberEnd(trimmed(cells[1]), 0) > 0 && numberEnd(trimmed(cells[0]), 0) > 0;
}

bool IsBelowLimitText(const std::string& text) {
  const std::string t = trimmed(text);
  return !t.empty() && t[0] == '<';
}

std::vector<std::string> PastedCells(const std::string& text) {
  std::vector<std::string> cells;
  std::string cell;
  auto flush = [&] {
    std::string c = trimmed(cell);
    if (!c.empty()) cells.push_back(c);
    cell.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') flush();
    else cell += c;
  }
  flush();
  return cells;
}

bool HoldsSeveralCells(const std::string& text) {
  return trimmed(text).find_first_of("\r\n\t") != std::string::npos;
}

std::string RowName(int row) { return Str(15001) + std::to_string(row); }
std::string LineName(int line) { return Str(929) + std::to_string(line); }

std::string BelowLimitRefusal(const std::string& where, const std::string& text) {
  // The quoted text is trimmed, and a "\r" separates it from the message.
  return where + ": \"" + trimmed(text) + "\"" + "\r" + Str(15003);
}

std::string NotOneNumberRefusal(const std::string& where, const std::string& text) {
  return where + ": \"" + trimmed(text) + "\"" + "\r" + Str(15004);
}

}  // namespace qdx
