// Number texts of the probability plot.

#include "plot/plot_text.h"

#include "state/number.h"

namespace qdx {

// Drops a "0" right before the decimal point (after the minus sign when there is one), then puts a
// blank in front unless negative: "0.5" becomes " .5", "-0.25" becomes "-.25".
std::string SignedGeneralText(double value) {
  std::string s = GeneralText(value);
  const bool negative = !s.empty() && s[0] == '-';
  const std::size_t digits = negative ? 1 : 0;
  if (s.size() > digits + 1 && s[digits] == '0' && s[digits + 1] == '.') s.erase(digits, 1);
  return negative ? s : std::string(1, ' ') + s;
}

// An empty or all-blank display gives ""; otherwise the text between the first and last non-blank
// is returned.
std::string TrimmedDisplayNumber(double value, int displayWidth) {
  const std::string s = DisplayNumber(value, displayWidth);
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace qdx
