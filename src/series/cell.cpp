/*
 * Reads the text of a table cell as a measurement and writes a measurement back as cell text.
 * TrimCell strips ASCII blanks and two Unicode blanks. ParseDecimalNumber works out which of comma
 * and point is the decimal mark and which groups digits, then normalises the text to a
 * point-decimal string for std::from_chars. ParseCell tries, in order, a non-detect marker, a
 * bracketed interval, a bound prefix, a trailing laboratory flag and finally a plain number, so
 * every value it accepts must parse as a positive number. ParseQualifierCell reads a separate
 * qualifier column.
 */
#include "series/cell.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "state/number.h"

namespace qdx {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower(c);
  return r;
}

// Length of the blank at the start of `s`: ASCII blanks, U+00A0 and U+202F.
std::size_t blankAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const char c = s[i];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return 1;
  if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0') return 2;
  if (c == '\xE2' && i + 2 < s.size() && s[i + 1] == '\x80' && s[i + 2] == '\xAF') return 3;
  return 0;
}

// Length of the blank that ends just before position `end`.
std::size_t blankBefore(std::string_view s, std::size_t end) {
  if (end == 0) return 0;
  const char c = s[end - 1];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return 1;
  if (end >= 2 && s[end - 2] == '\xC2' && c == '\xA0') return 2;
  if (end >= 3 && s[end - 3] == '\xE2' && s[end - 2] == '\x80' && c == '\xAF') return 3;
  return 0;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Digit groups separated by `sep` ("1,234,567"): the first group 1-3 digits, every
// later one exactly 3.
bool validGroups(std::string_view digits, char sep) {
  // Example with ',': "1,234,567" and "12" pass, "12,34" fails on a short group, ",123" fails on
  // an empty first group, and any non-digit fails.
  std::size_t start = 0;
  bool first = true;
  while (true) {
    std::size_t p = digits.find(sep, start);
    std::string_view g = digits.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
    if (first ? (g.empty() || g.size() > 3) : g.size() != 3) return false;
    for (char c : g)
      if (!isDigit(c)) return false;
    first = false;
    if (p == std::string_view::npos) return true;
    start = p + 1;
  }
}

// A cell matches only when its whole trimmed text equals one marker, ignoring case.
constexpr std::array<std::string_view, 14> kNonDetectMarkers = {
    "nd", "n.d.", "n.d", "n.n.", "n.n", "bdl", "<loq", "<lq", "<ld", "<lod", "<bg", "<nwg", "u", "<dl"};

bool isNonDetectMarker(std::string_view trimmedText) {
  const std::string l = lowerText(trimmedText);
  for (std::string_view m : kNonDetectMarkers)
    if (l == m) return true;
  return false;
}

CellParse error(int id) {
  CellParse r;
  r.status = CellStatus::Error;
  r.errorId = id;
  return r;
}

// A positive number as the bound of a result.
CellParse boundCell(std::string_view text, DecimalMark mark, Qualifier q) {
  const NumberParse n = ParseDecimalNumber(text, mark);
  if (!n.ok) return error(kCellNotNumber);
  // The negated test refuses NaN as well as zero and negatives.
  if (!(n.value > 0)) return error(kCellNotPositive);
  CellParse r;
  r.status = CellStatus::Ok;
  r.measurement.value = n.value;
  r.measurement.qualifier = q;
  r.ambiguous = n.ambiguous;
  return r;
}

}  // namespace

std::string TrimCell(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (std::size_t k = blankAt(text, b)) b += k;
  while (e > b) {
    std::size_t k = blankBefore(text, e);
    if (!k) break;
    e -= k;
  }
  return std::string(text.substr(b, e - b));
}

NumberParse ParseDecimalNumber(std::string_view raw, DecimalMark mark) {
  NumberParse r;
  const std::string t = TrimCell(raw);
  // Empty text and text over 64 characters are refused, with ok left false.
  if (t.empty() || t.size() > 64) return r;
  std::size_t i = 0;
  std::string sign;
  if (t[0] == '-' || t[0] == '+') {
    if (t[0] == '-') sign = "-";
    i = 1;
  }
  // Mantissa: digits and separators; then an optional exponent.
  std::size_t mEnd = i;
  while (mEnd < t.size() && (isDigit(t[mEnd]) || t[mEnd] == ',' || t[mEnd] == '.')) ++mEnd;
  std::string_view mant = std::string_view(t).substr(i, mEnd - i);
  std::string exponent;
  if (mEnd < t.size()) {
    // Anything after the mantissa must be an exponent: e or E, an optional sign and at least one
    // digit; any other character makes the text not a number.
    if (t[mEnd] != 'e' && t[mEnd] != 'E') return r;
    std::size_t k = mEnd + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) exponent += t[k++];
    if (k >= t.size()) return r;
    for (; k < t.size(); ++k) {
      if (!isDigit(t[k])) return r;
      exponent += t[k];
    }
  }
  bool anyDigit = false;
  for (char c : mant) anyDigit = anyDigit || isDigit(c);
  // Separators alone, as in "." or ",,", are not a number.
  if (!anyDigit) return r;

  const std::size_t lastComma = mant.rfind(','), lastPoint = mant.rfind('.');
  const bool hasComma = lastComma != std::string_view::npos;
  const bool hasPoint = lastPoint != std::string_view::npos;
  char decimal = 0, group = 0;
  if (hasComma && hasPoint) {
    // With both marks present, the later one is the decimal mark: "1.234,5" and "1,234.5" both
    // read as 1234.5.
    decimal = lastComma > lastPoint ? ',' : '.';
    group = decimal == ',' ? '.' : ',';
  } else if (hasComma || hasPoint) {
    const char c = hasComma ? ',' : '.';
    const std::size_t count = static_cast<std::size_t>(std::count(mant.begin(), mant.end(), c));
    const bool userGroups = (c == ',' && mark == DecimalMark::Point) || (c == '.' && mark == DecimalMark::Comma);
    // A mark that repeats, or one the user's setting does not use as the decimal mark, groups
    // digits: with the decimal comma, "1.5" must pass validGroups and fails, because its second
    // group has one digit.
    if (count > 1 || userGroups) {
      group = c;
    } else {
      decimal = c;
      // "1,234" with the decimal comma taken by default could mean 1234.
      const std::size_t p = mant.find(c);
      // Flagged only for Auto with three digits after the comma and one to three before it, unless
      // the part before is a single 0: "1,234" is flagged and read as 1.234, while "0,123" and
      // "12,3456" are not flagged.
      if (c == ',' && mark == DecimalMark::Auto && mant.size() - p - 1 == 3 && p > 0 && p <= 3 &&
          !(p == 1 && mant[0] == '0'))
        r.ambiguous = true;
    }
  }
  std::string_view intPart = mant, fracPart;
  if (decimal) {
    const std::size_t p = mant.rfind(decimal);
    // The later mark was chosen as the decimal one, so an earlier copy of it, as in "1,2.3,4",
    // means two decimal marks.
    if (mant.find(decimal) != p) return r;  // two decimal marks
    intPart = mant.substr(0, p);
    fracPart = mant.substr(p + 1);
    for (char c : fracPart)
      if (!isDigit(c)) return r;
  }
  std::string digits;
  if (group) {
    // The grouping rules apply only before the decimal mark; a group mark after it fails the digit
    // check on the fraction.
    if (!validGroups(intPart, group)) return r;
    for (char c : intPart)
      if (c != group) digits += c;
  } else {
    for (char c : intPart)
      if (!isDigit(c)) return r;
    digits = std::string(intPart);
  }
  // An empty integer part becomes 0, so ".5" reads as 0.5; the result always uses a point, so
  // from_chars needs no locale.
  std::string normal = sign + (digits.empty() ? "0" : digits);
  if (!fracPart.empty()) normal += "." + std::string(fracPart);
  if (!exponent.empty()) normal += "e" + exponent;
  double v = 0;
  auto res = std::from_chars(normal.data(), normal.data() + normal.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // An underflow reads as 0 (refused as not positive); an overflow is not a number.
    if (!exponent.empty() && exponent[0] == '-') {
      r.ok = true;
      r.value = 0;
      return r;
    }
    return r;
  }
  // The whole normalised text must be consumed and the value must be finite; a leading minus
  // survives, so ok can come with a negative value, which boundCell and the interval check then
  // refuse.
  if (res.ec != std::errc() || res.ptr != normal.data() + normal.size() || !std::isfinite(v)) return r;
  r.ok = true;
  r.value = v;
  return r;
}

CellParse ParseCell(std::string_view raw, DecimalMark mark) {
  const std::string t = TrimCell(raw);
  CellParse r;
  if (t.empty()) return r;
  // A marker alone gives a Below result with no value, leaving the caller to supply the limit.
  if (isNonDetectMarker(t)) {
    r.status = CellStatus::NeedsLimit;
    r.measurement.qualifier = Qualifier::Below;
    return r;
  }
  std::string_view s = t;
  // The bounds are separated by a semicolon because the comma may be the decimal mark: "[0,1;0,5]"
  // reads as 0.1 to 0.5.
  if (s.front() == '[') {
    if (s.back() != ']') return error(kCellBadInterval);
    s = s.substr(1, s.size() - 2);
    const std::size_t semi = s.find(';');
    if (semi == std::string_view::npos || s.find(';', semi + 1) != std::string_view::npos)
      return error(kCellBadInterval);
    const NumberParse a = ParseDecimalNumber(s.substr(0, semi), mark);
    const NumberParse b = ParseDecimalNumber(s.substr(semi + 1), mark);
    if (!a.ok || !b.ok) return error(kCellNotNumber);
    if (!(a.value > 0) || !(b.value > 0)) return error(kCellNotPositive);
    // Equal bounds are refused, as are reversed ones.
    if (!(a.value < b.value)) return error(kCellBadInterval);
    r.status = CellStatus::Ok;
    r.measurement.qualifier = Qualifier::Interval;
    r.measurement.value = a.value;
    r.measurement.upper = b.value;
    r.ambiguous = a.ambiguous || b.ambiguous;
    return r;
  }
  struct Prefix {
    std::string_view text;
    Qualifier q;
  };
  // The longer marks come before the single '<' and '>', so "<=0.5" is not read as '<' followed by
  // "=0.5".
  static constexpr Prefix kPrefixes[] = {
      {"<=", Qualifier::Below}, {"\xE2\x89\xA4", Qualifier::Below}, {"<", Qualifier::Below},
      {">=", Qualifier::Above}, {"\xE2\x89\xA5", Qualifier::Above}, {">", Qualifier::Above},
  };
  for (const Prefix& p : kPrefixes)
    if (startsWith(s, p.text)) return boundCell(s.substr(p.text.size()), mark, p.q);

  // A laboratory flag after the value: "0.05 U" (below 0.05), "0.12 J" (detected).
  std::size_t e = s.size();
  while (e > 0 && !blankBefore(s, e)) --e;
  if (e > 0 && e < s.size()) {
    const std::string flag = lowerText(s.substr(e));
    std::size_t v = e;
    while (std::size_t k = blankBefore(s, v)) v -= k;
    if (flag == "u") return boundCell(s.substr(0, v), mark, Qualifier::Below);
    // Any other last word falls through to the plain number below, where it fails as not a number.
    if (flag == "j" || flag == "e") return boundCell(s.substr(0, v), mark, Qualifier::Detected);
  }
  return boundCell(s, mark, Qualifier::Detected);
}

std::optional<Qualifier> ParseQualifierCell(std::string_view raw) {
  const std::string t = TrimCell(raw);
  const std::string l = lowerText(t);
  // An empty qualifier cell counts as a detected result; matching ignores case, and every
  // non-detect marker is also read as Below.
  if (l.empty() || l == "=" || l == "j" || l == "e" || l == "detected") return Qualifier::Detected;
  if (l == "<" || l == "<=" || l == "\xE2\x89\xA4" || l == "below" || isNonDetectMarker(l)) return Qualifier::Below;
  if (l == ">" || l == ">=" || l == "\xE2\x89\xA5" || l == "above") return Qualifier::Above;
  if (l == "[]" || l == "interval") return Qualifier::Interval;
  return std::nullopt;
}

std::string CellText(const Measurement& m) {
  switch (m.qualifier) {
    // Each form is one that ParseCell reads back: "<" for Below, ">" for Above, and brackets with
    // a semicolon for an interval.
    case Qualifier::Detected: return RoundTripText(m.value);
    case Qualifier::Below: return "<" + RoundTripText(m.value);
    case Qualifier::Above: return ">" + RoundTripText(m.value);
    case Qualifier::Interval: return "[" + RoundTripText(m.value) + ";" + RoundTripText(m.upper) + "]";
  }
  // Reached only for a qualifier value outside the four cases.
  return RoundTripText(m.value);
}

}  // namespace qdx
