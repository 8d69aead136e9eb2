#include "state/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/text.h"

namespace qdx {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string repeat(int k, char c) { return k > 0 ? std::string(static_cast<std::size_t>(k), c) : std::string(); }

// A decimal value: digits d1 d2 ... (no leading zero unless the value is zero)
// standing for d1.d2d3... x 10^exp10.
struct Decimal {
  std::string digits;  // empty for zero
  int exp10 = 0;
};

// The value rounded to 15 significant digits, as the general text shows it.
Decimal decimal15(double a) {
  Decimal d;
  if (a == 0 || !std::isfinite(a)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", a);
  std::string s(buf);
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (isDigit(s[i])) d.digits += s[i];
  d.exp10 = std::atoi(s.c_str() + e + 1);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The shortest decimal digits that read back to the same double.
Decimal decimalShortest(double a) {
  Decimal d;
  if (a == 0 || !std::isfinite(a)) return d;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (isDigit(s[i])) d.digits += s[i];
  d.exp10 = std::atoi(s.c_str() + e + 1);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `n` significant digits, rounding half away from zero (on the decimal digits).
Decimal roundDigits(Decimal d, int n) {
  if (d.digits.empty()) return d;
  if (n <= 0) {
    // Only a carry into the next higher place can survive.
    if (n == 0 && d.digits[0] >= '5') return Decimal{"1", d.exp10 + 1};
    return Decimal{};
  }
  if (static_cast<int>(d.digits.size()) <= n) return d;
  bool up = d.digits[static_cast<std::size_t>(n)] >= '5';
  d.digits.resize(static_cast<std::size_t>(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.exp10;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The layout of the general number text: plain digits from 1E-4 up to below 1E+15,
// otherwise "1.5E+12" / "1E-05" with at least two exponent digits.
std::string layoutGeneral(bool negative, const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exp10 < -4 || d.exp10 >= 15) {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1, std::string::npos);
    }
    int e = std::abs(d.exp10);
    out += d.exp10 < 0 ? "E-" : "E+";
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
  }
  if (d.exp10 < 0) {
    out += "0.";
    out += repeat(-d.exp10 - 1, '0');
    out += d.digits;
  } else if (n <= d.exp10 + 1) {
    out += d.digits + repeat(d.exp10 + 1 - n, '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.exp10 + 1));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(d.exp10 + 1), std::string::npos);
  }
  return out;
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// A character that may stand inside the digits of a number or between two values
// of a line: digits, the decimal and grouping separators, blanks, tab and semicolon.
bool isRunChar(char c) { return isDigit(c) || c == '.' || c == ',' || c == ' ' || c == '\t' || c == ';'; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The leading number of a text, judged. Its digits may be grouped in thousands by
// points, commas or blanks, and the last point or comma may be the decimal
// separator; a tab or semicolon between digits, two separators in a row, or a
// grouping separator that is not followed by exactly three digits (or that
// follows a first group of more than three digits, or of a leading zero) mean
// the text holds two values, or a number that cannot be told from two.
struct LeadingNumber {
  std::size_t begin = 0;  // first character of the mantissa (after blanks and sign)
  std::size_t end = 0;    // one past its last digit
  bool any = false;       // the mantissa holds a digit
  bool refused = false;
  std::string mantissa;   // its digits with at most one point, grouping removed
};

LeadingNumber leadingNumber(const std::string& t) {
  LeadingNumber n;
  std::size_t i = 0;
  while (i < t.size() && isBlank(t[i])) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    ++i;
    while (i < t.size() && isSpace(t[i])) ++i;
  }
  n.begin = n.end = i;
  std::size_t last = std::string::npos;
  for (std::size_t j = i; j < t.size() && isRunChar(t[j]); ++j)
    if (isDigit(t[j])) last = j;
  if (last == std::string::npos) return n;
  n.any = true;
  n.end = last + 1;

  // Digit groups and the single separators between them.
  std::vector<std::string> groups(1);
  std::string seps;
  for (std::size_t k = n.begin; k < n.end; ++k) {
    const char c = t[k];
    if (isDigit(c)) {
      groups.back() += c;
      continue;
    }
    if ((k > n.begin && !isDigit(t[k - 1])) || c == '\t' || c == ';') {
      n.refused = true;
      return n;
    }
    seps += c;
    groups.emplace_back();
  }
  const std::size_t count = seps.size();
  std::size_t grouping = count;
  bool decimal = false;
  if (count > 0) {
    const char lastSep = seps.back();
    decimal = (lastSep == '.' || lastSep == ',') && seps.find(lastSep) == count - 1;
    if (decimal) grouping = count - 1;
  }
  if (grouping > 0) {
    const std::string& first = groups[0];
    bool ok = !first.empty() && first.size() <= 3 && first[0] != '0';
    for (std::size_t g = 0; ok && g < grouping; ++g) ok = seps[g] == seps[0] && groups[g + 1].size() == 3;
    if (!ok) {
      n.refused = true;
      return n;
    }
  }
  for (std::size_t g = 0; g <= grouping; ++g) n.mantissa += groups[g];
  if (decimal) n.mantissa += '.' + groups[count];

  // After the mantissa: an exponent may follow, and then no further number.
  std::size_t r = n.end;
  while (r < t.size() && isSpace(t[r])) ++r;
  if (r < t.size() && (t[r] == 'E' || t[r] == 'e' || t[r] == 'D' || t[r] == 'd')) {
    std::size_t e = r + 1;
    while (e < t.size() && isSpace(t[e])) ++e;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    while (e < t.size() && isSpace(t[e])) ++e;
    if (e < t.size() && isDigit(t[e])) {
      while (e < t.size() && isDigit(t[e])) ++e;
      std::size_t a = e;
      while (a < t.size() && isSpace(t[a])) ++a;
      if (a < t.size() && (t[a] == '.' || t[a] == ',' || t[a] == ';')) {
        ++a;
        while (a < t.size() && isSpace(t[a])) ++a;
      }
      if (a < t.size() && isDigit(t[a])) n.refused = true;
    }
  }
  return n;
}

}  // namespace

bool HoldsTwoValues(const std::string& text) { return leadingNumber(text).refused; }

std::string NormalizeDecimal(const std::string& text) {
  const LeadingNumber n = leadingNumber(text);
  if (!n.any || n.refused) return text;
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  return text.substr(start, n.begin - start) + n.mantissa + text.substr(n.end);
}

double ParseNumber(const std::string& text) {
  if (HoldsTwoValues(text)) return 0;
  const std::string norm = NormalizeDecimal(text);
  std::string t;
  t.reserve(norm.size());
  for (char c : norm)
    if (!isBlank(c)) t += c;

  std::size_t i = 0;
  // &H hexadecimal, &O octal whole numbers.
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = t[1] == 'H' || t[1] == 'h';
    double v = 0;
    for (i = 2; i < t.size(); ++i) {
      char c = t[i];
      int digit;
      if (c >= '0' && c <= '7') digit = c - '0';
      else if (hex && (c == '8' || c == '9')) digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else break;
      v = v * (hex ? 16 : 8) + digit;
    }
    return std::isfinite(v) ? v : std::numeric_limits<double>::max();
  }

  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool point = false, anyDigit = false;
  // Decimal magnitude of the mantissa's first significant digit, to tell an
  // overflow from an underflow when the exponent is out of range.
  long long firstSignificant = 0;
  bool seenSignificant = false;
  long long intDigits = 0, leadingFractionZeros = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (isDigit(c)) {
      anyDigit = true;
      mantissa += c;
      if (!point) {
        if (seenSignificant || c != '0') ++intDigits;
      } else if (!seenSignificant && c == '0') {
        ++leadingFractionZeros;
      }
      if (c != '0') seenSignificant = true;
    } else if (c == '.' && !point) {
      point = true;
      mantissa += c;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  if (!seenSignificant) return negative ? -0.0 : 0.0;
  firstSignificant = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);

  long long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
      expNegative = t[j] == '-';
      ++j;
    }
    if (j < t.size() && isDigit(t[j])) {
      for (; j < t.size() && isDigit(t[j]); ++j)
        exponent = std::min(exponent * 10 + (t[j] - '0'), 1000000000000000LL);
      if (expNegative) exponent = -exponent;
    }
  }

  const long long magnitude = firstSignificant + exponent;
  if (magnitude > 400) return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  if (magnitude < -400) return negative ? -0.0 : 0.0;

  std::string buf = mantissa + "e" + std::to_string(exponent);
  double v = 0;
  auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    v = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (r.ec != std::errc()) {
    v = 0;
  }
  return negative ? -v : v;
}

std::string GeneralText(double value) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  return layoutGeneral(value < 0, decimal15(std::fabs(value)));
}

std::string RoundTripText(double value) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  return layoutGeneral(value < 0, decimalShortest(std::fabs(value)));
}

std::string DisplayPattern(double value, int displayWidth) {
  if (std::isnan(value)) return "";  // no value
  const std::string s = GeneralText(value);
  const std::size_t pointAt = s.find('.');
  std::size_t expAt = s.find('E');
  if (expAt == std::string::npos) expAt = s.find('D');
  const int p = pointAt == std::string::npos ? 0 : static_cast<int>(pointAt) + 1;
  const int e = expAt == std::string::npos ? 0 : static_cast<int>(expAt) + 1;
  const int d = e > 0 ? e : static_cast<int>(s.size());
  const int W = displayWidth;
  const double a = std::fabs(value);
  const bool negative = value < 0;

  // Whole numbers: a text with neither point nor exponent.
  if (a <= 99999 && p == 0 && e == 0)
    return repeat(6 - d, ' ') + repeat(negative ? d - 1 : d, '0');
  if (a < 1E-320) return "    0.0";
  if (a > 1E+308) return negative ? "   <0.00E+000" : "    >1.00E+308";
  if (a <= 1E-100 || a >= 1E+100)
    return std::string(negative ? "    0.0" : "     0.0") + repeat(std::min(d, 5) - 3, '#') + "E+000";
  if (a <= 1E-14 || a >= 1E+15)
    return std::string(negative ? "   0.0" : "    0.0") + repeat(std::min(d, 6) - 3, '#') + "E+00";
  if (a <= 1E-10 || a >= 1E+10)
    return std::string(negative ? "   0.0" : "    0.0") + repeat(W - 1, '#') + "E+00";
  if (a < 0.1 || a >= 100000)
    return std::string(negative ? "   0.0" : "    0.0") + repeat(W, '#') + "E+0";
  if (a <= 99999.99999) {
    if (!negative) {
      if (p > 1) return repeat(6 - p, ' ') + repeat(p - 1, '0') + ".0" + repeat(W - 1, '#');
      return "    0.0" + repeat(W - 1, '#');
    }
    if (p < 3) return "   0.0" + repeat(d - p, '#');
    return repeat(6 - p, ' ') + repeat(p - 2, '0') + ".0" + repeat(d - p, '#');
  }
  return "";  // 99999.99999 < a < 100000: the plain text
}

std::string FormatWithPattern(double value, const std::string& pattern) {
  if (std::isnan(value)) return "";
  if (pattern.empty()) return GeneralText(value);
  // The out-of-range patterns (">1.00E+308", "<0.00E+000") are shown as they stand.
  const std::size_t firstShown = pattern.find_first_not_of(' ');
  if (firstShown != std::string::npos && (pattern[firstShown] == '>' || pattern[firstShown] == '<'))
    return pattern;
  if (!std::isfinite(value)) return nonFiniteText(value);

  // Split the pattern: number part, then an exponent part "E+0..." / "E-0...".
  std::size_t expAt = std::string::npos;
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if ((pattern[i] == 'E' || pattern[i] == 'e') && (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
      expAt = i;
      break;
    }
  }
  const std::string numPart = pattern.substr(0, expAt);
  const std::size_t pointAt = numPart.find('.');
  const std::string intPat = numPart.substr(0, pointAt);
  const std::string decPat = pointAt == std::string::npos ? std::string() : numPart.substr(pointAt + 1);

  int intPlaces = 0, intMin = 0;  // placeholders, and those from the first "0" on
  bool seenZero = false;
  for (char c : intPat) {
    if (c == '0' || c == '#') {
      ++intPlaces;
      if (c == '0') seenZero = true;
      if (seenZero) ++intMin;
    }
  }
  int decMax = 0, decMin = 0;
  for (char c : decPat) {
    if (c == '0' || c == '#') {
      ++decMax;
      if (c == '0') decMin = decMax;
    }
  }

  const bool negative = value < 0;
  const double a = std::fabs(value);
  const Decimal d15 = decimal15(a);

  std::string intDigits, decDigits, expText;
  if (expAt != std::string::npos) {
    // Scientific: as many integer digits as the pattern has integer places (at
    // least one), never more than 15 significant digits in all.
    const int lead = std::max(intPlaces, 1);
    const int sig = std::min(lead + decMax, 15);
    Decimal r = roundDigits(d15, sig);
    int exponent = 0;
    std::string digits;
    if (!r.digits.empty()) {
      exponent = r.exp10 - (lead - 1);
      digits = r.digits;
    }
    digits.resize(static_cast<std::size_t>(std::max(sig, lead)), '0');
    intDigits = digits.substr(0, static_cast<std::size_t>(lead));
    decDigits = digits.substr(static_cast<std::size_t>(lead));
    decDigits.resize(static_cast<std::size_t>(decMax), '0');

    const std::string expPat = pattern.substr(expAt);
    int expMin = 0;
    std::size_t k = 2;
    for (; k < expPat.size() && (expPat[k] == '0' || expPat[k] == '#'); ++k)
      if (expPat[k] == '0') ++expMin;
    std::string ed = std::to_string(std::abs(exponent));
    if (static_cast<int>(ed.size()) < expMin) ed = repeat(expMin - static_cast<int>(ed.size()), '0') + ed;
    expText = std::string(1, expPat[0]);
    if (exponent < 0) expText += '-';
    else if (expPat[1] == '+') expText += '+';
    expText += ed + expPat.substr(k);
  } else {
    // Fixed: decMax decimals at most, and no digit beyond the fifteenth significant one.
    int decimals = decMax;
    if (!d15.digits.empty()) decimals = std::min(decMax, std::max(decMin, 14 - d15.exp10));
    Decimal r = roundDigits(d15, d15.digits.empty() ? 0 : d15.exp10 + 1 + decimals);
    // Lay the rounded value out as integer digits and `decimals` decimals.
    std::string all;  // digits of value x 10^decimals
    if (!r.digits.empty()) {
      const int scale = r.exp10 + decimals;  // position of the last needed digit
      const int n = static_cast<int>(r.digits.size());
      if (scale + 1 >= n) all = r.digits + repeat(scale + 1 - n, '0');
      else all = r.digits.substr(0, static_cast<std::size_t>(scale + 1));
    }
    if (static_cast<int>(all.size()) < decimals + 1) all = repeat(decimals + 1 - static_cast<int>(all.size()), '0') + all;
    intDigits = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    decDigits = all.substr(all.size() - static_cast<std::size_t>(decimals));
    while (intDigits.size() > 1 && intDigits[0] == '0') intDigits.erase(0, 1);
    if (intDigits == "0") intDigits.clear();
    decDigits.resize(static_cast<std::size_t>(decMax), '0');
  }
  // Trailing zero decimals under "#" are dropped.
  int shownDec = decMax;
  while (shownDec > decMin && decDigits[static_cast<std::size_t>(shownDec - 1)] == '0') --shownDec;
  const bool isZero = intDigits.find_first_not_of('0') == std::string::npos &&
                      decDigits.substr(0, static_cast<std::size_t>(shownDec)).find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(intDigits.size()) < intMin)
    intDigits = repeat(intMin - static_cast<int>(intDigits.size()), '0') + intDigits;

  // Integer part: digits fill the placeholders from the right; the leftmost
  // placeholder takes any extra digits; the minus sign goes right before the
  // first digit shown, after any literal blanks.
  std::string out;
  bool signPending = negative && !isZero;
  int placeIndex = 0;
  const int extra = static_cast<int>(intDigits.size()) - intPlaces;
  std::size_t next = 0;  // next digit of intDigits to place
  for (char c : intPat) {
    if (c == '0' || c == '#') {
      const int fromRight = intPlaces - placeIndex;  // 1 for the last placeholder
      std::string take;
      if (placeIndex == 0 && extra > 0) {
        take = intDigits.substr(0, static_cast<std::size_t>(extra) + 1);
      } else if (fromRight <= static_cast<int>(intDigits.size())) {
        take = intDigits.substr(next, 1);
      }
      if (!take.empty()) {
        if (signPending) {
          out += '-';
          signPending = false;
        }
        out += take;
        next += take.size();
      }
      ++placeIndex;
    } else {
      out += c;
    }
  }
  if (intPlaces == 0 && !intDigits.empty()) {
    if (signPending) {
      out += '-';
      signPending = false;
    }
    out += intDigits;
  }
  if (pointAt != std::string::npos) {
    if (signPending) {
      out += '-';
      signPending = false;
    }
    out += '.';
    int placed = 0;
    for (char c : decPat) {
      if (c == '0' || c == '#') {
        if (placed < shownDec) out += decDigits[static_cast<std::size_t>(placed)];
        ++placed;
      } else {
        out += c;
      }
    }
  }
  return out + expText;
}

std::string DisplayNumber(double value, int displayWidth) {
  return FormatWithPattern(value, DisplayPattern(value, displayWidth));
}

std::string ShownNumber(const AnalysisState& state, double value) {
  return DisplayNumber(value, state.DisplayWidth);
}

std::string ShownNumberLeft(const AnalysisState& state, double value) {
  return TrimLeftText(ShownNumber(state, value));
}

std::string ShownNumberTrimmed(const AnalysisState& state, double value) {
  return TrimText(ShownNumber(state, value));
}

}  // namespace qdx
