// Parsing of typed numbers, the general and round-trip texts, and the display
// patterns with their formatter. Expected values are decimal literals worked out
// by hand from the pattern rules; a C++ literal and the parser both round to the
// nearest double, so parsed values compare exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "state/number.h"

namespace qdx {
namespace {

struct ParseCase {
  const char* text;
  double expected;
};

TEST(ParseNumber, ReadsEveryAcceptedForm) {
  const double kMax = std::numeric_limits<double>::max();
  const ParseCase cases[] = {
      {"12", 12},           {"12 ppm", 12},          {"7 ppm", 7},          {"1D-10", 1E-10},
      {"1d-10", 1E-10},     {"2.5D+3", 2500},        {"1e5", 1E5},          {"", 0},
      {"   ", 0},           {"abc", 0},              {"0,35", 0.35},        {"0,5", 0.5},
      {"1.234,5", 1234.5},  {"1,234.5", 1234.5},     {"1.234", 1.234},      {"1.234,5 ppm", 1234.5},
      {"0,0001", 0.0001},   {"1,5E-3", 0.0015},      {"+3", 3},             {".5", 0.5},
      {"-.5", -0.5},        {" - 12.5 ", -12.5},     {"1 234", 1234},       {"1.234.567", 1234567},
      {"5E", 5},            {"5E+", 5},              {"5.", 5},             {"-", 0},
      {"&H1F", 31},         {"&hff", 255},           {"&O17", 15},          {"&o8", 0},
      {"&H", 0},            {"1E999", kMax},         {"-1E999", -kMax},     {"1E-999", 0},
      {"1e-5 ppm", 1E-5},   {"1E+10", 1E10},         {"0.1", 0.1},          {"1.7976931348623157e308", kMax},
      // A comma after the number is not its decimal separator.
      {"0.5, pump A", 0.5}, {"1.25, pump B", 1.25},  {"1,25, pump B", 1.25}, {"1.5 E-3", 0.0015},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Separators between digits: a thousands separator is read only when the first
// group has one to three digits (no leading zero) and every later group exactly
// three; anything else is two values on one line and reads as no number.
TEST(ParseNumber, TableOfSeparatorForms) {
  const struct {
    const char* text;
    bool twoValues;
    double value;  // when one value
  } cases[] = {
      // one separator: point or comma are the decimal separator, a blank groups thousands
      {"0,35", false, 0.35},          {"1,234", false, 1.234},         {"1.234", false, 1.234},
      {"1 234", false, 1234},         {"10 200", false, 10200},        {"12 5", true, 0},
      {"0 234", true, 0},             {"1 2345", true, 0},
      // grouping, then a decimal separator used once
      {"1.234,5", false, 1234.5},     {"1,234.5", false, 1234.5},      {"1 234,5", false, 1234.5},
      {"1 234.5", false, 1234.5},     {"12.345.678,9", false, 12345678.9},
      {"1,234,567.25", false, 1234567.25},
      // the same separator twice: thousands only
      {"1.234.567", false, 1234567},  {"1,234,567", false, 1234567},   {"1 234 567", false, 1234567},
      // two values, or groups that are not thousands
      {"0.5,12", true, 0},            {"0.5,1.2", true, 0},            {"0.5\t12", true, 0},
      {"0.5;12", true, 0},            {"0,5;12", true, 0},             {"0.5 12", true, 0},
      {"3 , 4", true, 0},             {"0.5, 12", true, 0},            {"1.2.3", true, 0},
      {"1,2,3", true, 0},             {"1234.567,8", true, 0},         {"0.500,5", true, 0},
      {"1.234 567", true, 0},         {"1.23,4", true, 0},             {"12\t3", true, 0},
      {"1 2 . 5", true, 0},           {"1E3 5", true, 0},              {"1,5E-3;2", true, 0},
      {"1E3,5", true, 0},
      // text after the number, and separators with no digit after them, are ignored
      {"0.5, pump A", false, 0.5},    {"12\tppm", false, 12},          {"12;", false, 12},
      {"1,5E-3 ppm", false, 0.0015},  {"-1 234,5", false, -1234.5},    {"&H1F", false, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldsTwoValues(c.text), c.twoValues) << '"' << c.text << '"';
    EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, ExtremeInputsEndWithoutFault) {
  EXPECT_EQ(ParseNumber(std::string(100000, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(ParseNumber("0." + std::string(100000, '0') + "1"), 0);
  EXPECT_EQ(ParseNumber("1E" + std::string(1000, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(ParseNumber("1E-" + std::string(1000, '9')), 0);
  EXPECT_DOUBLE_EQ(ParseNumber("0." + std::string(400, '0') + "1E+402"), 10);
  EXPECT_DOUBLE_EQ(ParseNumber("2" + std::string(200000, '0') + "E-200000"), 2);
  EXPECT_EQ(ParseNumber(std::string(5000, ',') + "5"), 0);
  EXPECT_EQ(ParseNumber(std::string("1\0002", 3)), 1);
}

TEST(NormalizeDecimal, TouchesOnlyTheLeadingNumber) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"1.234", "1.234"},           {"0,35", "0.35"},
      {"1.234,5", "1234.5"},        {"1,234.5", "1234.5"},
      {"1.234,5 ppm", "1234.5 ppm"}, {"0.5, pump A", "0.5, pump A"},
      {"1,25, pump B", "1.25, pump B"}, {"1.234.567,8", "1234567.8"},
      {"1 234 ppm", "1234 ppm"},    {"0.5,12", "0.5,12"},
      {"  -0,5", "-0.5"},           {"no number, here", "no number, here"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDecimal(c.in), c.out) << c.in;
}

TEST(GeneralText, FifteenDigitsAndExponentOutsideThePlainRange) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},           {-0.0, "0"},          {5, "5"},
      {-2.5, "-2.5"},     {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},
      {0.0001, "0.0001"}, {0.00001, "1E-05"},   {5E-5, "5E-05"},
      {1.5E+20, "1.5E+20"}, {1E15, "1E+15"},    {999999999999999, "999999999999999"},
      {1E-100, "1E-100"}, {1234.5, "1234.5"},   {2.1, "2.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralText(c.v), c.text) << c.v;
}

// The raw data file's text: the shortest decimal that reads back to the same
// double, whatever its magnitude.
TEST(RoundTripText, ReadsBackToTheSameDouble) {
  std::mt19937_64 gen(20261212);
  std::uniform_real_distribution<double> logMag(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    double x = std::pow(10.0, logMag(gen));
    if (i % 2) x = -x;
    const std::string t = RoundTripText(x);
    EXPECT_EQ(ParseNumber(t), x) << t;
    EXPECT_EQ(t.find(','), std::string::npos);
  }
  // Random bit patterns cover every exponent of the double format.
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = gen();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    EXPECT_EQ(ParseNumber(RoundTripText(x)), x) << RoundTripText(x);
  }
  EXPECT_EQ(RoundTripText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(RoundTripText(0.5), "0.5");
  EXPECT_EQ(RoundTripText(1E-10), "1E-10");
  EXPECT_EQ(RoundTripText(1E+10), "10000000000");
}

struct PatternCase {
  double value;
  int width;
  const char* pattern;
  const char* shown;
};

// One row per row of the pattern table, the values on either side of its
// thresholds, and the documented examples.
TEST(DisplayPattern, PicksThePatternAndFormatsTheValue) {
  const PatternCase cases[] = {
      // whole numbers, right-aligned in six characters
      {5, 6, "     0", "     5"},
      {0, 6, "     0", "     0"},
      {-42, 6, "   00", "   -42"},
      {99999, 6, " 00000", " 99999"},
      {12345, 3, " 00000", " 12345"},
      // a text without a point but with an exponent is not a whole number
      {1E-5, 6, "    0.0######E+0", "    1.0E-5"},
      {5E-5, 6, "    0.0######E+0", "    5.0E-5"},
      // smallest and largest magnitudes
      {5E-324, 6, "    0.0", "    0.0"},
      {1.7976931348623157E308, 6, "    >1.00E+308", "    >1.00E+308"},
      {-1.7976931348623157E308, 6, "   <0.00E+000", "   <0.00E+000"},
      {1E+308, 6, "     0.0E+000", "     1.0E+308"},
      {1E-320, 6, "     0.0##E+000", "     1.0E-320"},
      {1E-100, 6, "     0.0E+000", "     1.0E-100"},
      {1E+100, 6, "     0.0E+000", "     1.0E+100"},
      {1.2345E-150, 6, "     0.0##E+000", "     1.235E-150"},
      {-1E-150, 6, "    0.0E+000", "    -1.0E-150"},
      {1E-14, 6, "    0.0E+00", "    1.0E-14"},
      {1E+15, 6, "    0.0E+00", "    1.0E+15"},
      {2.5E+20, 6, "    0.0#E+00", "    2.5E+20"},
      {1.1E-14, 6, "    0.0#####E+00", "    1.1E-14"},
      {1E-12, 6, "    0.0#####E+00", "    1.0E-12"},
      {1E-10, 6, "    0.0#####E+00", "    1.0E-10"},
      {1E+10, 6, "    0.0#####E+00", "    1.0E+10"},
      {-3.25E+12, 6, "   0.0#####E+00", "   -3.25E+12"},
      {1.5E-10, 6, "    0.0######E+0", "    1.5E-10"},
      {0.05, 6, "    0.0######E+0", "    5.0E-2"},
      {-0.05, 6, "   0.0######E+0", "   -5.0E-2"},
      {0.0999, 6, "    0.0######E+0", "    9.99E-2"},
      {2E+5, 6, "    0.0######E+0", "    2.0E+5"},
      {100000, 6, "    0.0######E+0", "    1.0E+5"},
      {123456, 6, "    0.0######E+0", "    1.23456E+5"},
      // plain decimals: the point in the sixth column
      {0.1, 6, "    0.0#####", "    0.1"},
      {0.5, 6, "    0.0#####", "    0.5"},
      {12.345, 6, "   00.0#####", "   12.345"},
      {123.456, 6, "  000.0#####", "  123.456"},
      {99999.5, 6, "00000.0#####", "99999.5"},
      {99999.99999, 6, "00000.0#####", "99999.99999"},
      {3.14159265, 3, "    0.0##", "    3.142"},
      {-0.5, 6, "   0.0#", "   -0.5"},
      {-12.345, 6, "  00.0###", "  -12.345"},
      {-1234.5, 6, "0000.0#", "-1234.5"},
      // between 99999.99999 and 100000: the plain text
      {99999.999995, 6, "", "99999.999995"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayPattern(c.value, c.width), c.pattern) << c.value;
    EXPECT_EQ(DisplayNumber(c.value, c.width), c.shown) << c.value;
  }
}

TEST(DisplayPattern, NeverShowsMoreThanFifteenDigits) {
  // Results typed or saved with 16 or 17 digits raise the width beyond 15.
  EXPECT_EQ(DisplayNumber(2.1, 17), "    2.1");
  EXPECT_EQ(DisplayNumber(0.1 + 0.2, 17), "    0.3");
  EXPECT_EQ(DisplayNumber(12.345678901234567, 17), "   12.3456789012346");
  EXPECT_EQ(DisplayNumber(0.012345678901234567, 20), "    1.23456789012346E-2");
}

TEST(DisplayPattern, LimitsShownWithAPatternReadBackTheirValue) {
  for (double v : {5E-5, 1E-5, 2.5E-7, 0.0123, 1E-12, 3E+11, 0.75, 42.0, 1234.5}) {
    EXPECT_DOUBLE_EQ(ParseNumber(DisplayNumber(v, 6)), v) << v;
  }
}

TEST(FormatWithPattern, PatternCharacters) {
  const struct {
    double v;
    const char* pattern;
    const char* shown;
  } cases[] = {
      {12345, "00", "12345"},         {5, "00", "05"},             {5, "#0", "5"},
      {0.5, "#.##", ".5"},            {2, "0.00", "2.00"},         {2.499, "0.0#", "2.5"},
      {0.125, "0.0#", "0.13"},        {1.005, "0.00", "1.01"},     {-0.001, "0.0#", "0.0"},
      {9.996, "0.0#", "10.0"},        {12345, "0.0E+000", "1.2E+004"}, {9.96, "0.0E+0", "1.0E+1"},
      {0.000123, "0.0##E+00", "1.23E-04"}, {0, "0.0E+0", "0.0E+0"}, {1.5, "", "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWithPattern(c.v, c.pattern), c.shown) << c.v << " " << c.pattern;
}

TEST(FormatWithPattern, NonFiniteValuesAreTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DisplayPattern(nan, 6), "");
  EXPECT_EQ(DisplayNumber(nan, 6), "");
  EXPECT_EQ(DisplayNumber(inf, 6), "    >1.00E+308");
  EXPECT_EQ(FormatWithPattern(-inf, "0.0"), "-Inf");
  EXPECT_EQ(GeneralText(inf), "Inf");
}

}  // namespace
}  // namespace qdx
