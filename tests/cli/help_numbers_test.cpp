// The help book quotes numbers of the shipped example series in its worked
// examples. Each quoted number stands in a marker that names the command that
// gives it and the field of the command's JSON output:
//
//   <span class="cli" data-args="test examples/welding_fume_6.qdx --oelv 1 --method en689"
//         data-json="/screens/extrapolation/Utl">0.885</span>
//
// (an optional data-scale="100" after data-json shows a fraction as a percentage).
//
// This test runs every such command and checks that the number shown agrees with
// the program's value to the last decimal shown (half a unit of that decimal),
// and that a quoted text equals the program's text, so that the guidance cannot
// drift from the program.

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

struct Quote {
  std::string page, args, pointer, shown;
  double scale = 1;  // the book shows the value times this (a fraction as a percentage)
};

std::vector<Quote> QuotesOfTheHelpBook() {
  std::vector<Quote> quotes;
  const fs::path book = fs::path(QDX_SOURCE_DIR) / "src" / "qt" / "help";
  // Attributes in this order, as the book writes them; the shown text holds no tag.
  static const std::regex marker(
      R"re(<span class="cli" data-args="([^"]+)" data-json="([^"]+)"(?: data-scale="([0-9]+)")?>([^<]*)</span>)re");
  for (const auto& entry : fs::directory_iterator(book)) {
    if (entry.path().extension() != ".html") continue;
    const std::string html = ReadAll(entry.path());
    for (auto it = std::sregex_iterator(html.begin(), html.end(), marker); it != std::sregex_iterator(); ++it) {
      std::string shown = (*it)[4];
      for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        for (auto at = shown.find(entity); at != std::string::npos; at = shown.find(entity, at + 1))
          shown.replace(at, std::string(entity).size(), c);
      const double scale = (*it)[3].matched ? std::stod((*it)[3]) : 1.0;
      quotes.push_back({entry.path().filename().string(), (*it)[1], (*it)[2], shown, scale});
    }
    // A marker the pattern above does not read would escape the check.
    std::size_t count = 0;
    for (std::size_t at = html.find("class=\"cli\""); at != std::string::npos; at = html.find("class=\"cli\"", at + 1))
      ++count;
    std::size_t read = 0;
    for (const Quote& q : quotes) read += q.page == entry.path().filename().string();
    EXPECT_EQ(count, read) << entry.path().filename() << ": a marker is not written in the expected form";
  }
  return quotes;
}

// The decimals a number is shown with: "0.885" -> 3, "76" -> 0, "1.2E-3" -> 1 (of the mantissa).
int DecimalsShown(const std::string& text) {
  const auto point = text.find('.');
  if (point == std::string::npos) return 0;
  std::size_t end = point + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return static_cast<int>(end - point - 1);
}

class HelpNumbers : public CliTest {};

TEST_F(HelpNumbers, EveryQuotedNumberAgreesWithTheProgram) {
  const std::vector<Quote> quotes = QuotesOfTheHelpBook();
  // The worked examples of the book quote at least this many values.
  EXPECT_GE(quotes.size(), 30u);
  std::map<std::string, nlohmann::json> outputs;  // one run per command
  for (const Quote& q : quotes) {
    SCOPED_TRACE(q.page + ": " + q.args + " " + q.pointer + " = " + q.shown);
    if (!outputs.count(q.args)) {
      std::vector<std::string> args;
      std::istringstream words(q.args);
      for (std::string w; words >> w;) args.push_back(w.rfind("examples/", 0) == 0 ? Example(w.substr(9)) : w);
      outputs[q.args] = RunJson(args);
    }
    const nlohmann::json& out = outputs[q.args];
    const nlohmann::json::json_pointer pointer(q.pointer);
    ASSERT_TRUE(out.contains(pointer)) << "no such field";
    const nlohmann::json& value = out.at(pointer);
    // A screen's box holds a number as text ("   4.82985"): read it as the number.
    double v = 0;
    bool numeric = value.is_number();
    if (numeric) v = value.get<double>();
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      char* end = nullptr;
      v = std::strtod(text.c_str(), &end);
      numeric = end != text.c_str() && std::string(end).find_first_not_of(' ') == std::string::npos;
    }
    if (numeric) {
      char* end = nullptr;
      const double shown = std::strtod(q.shown.c_str(), &end);
      ASSERT_TRUE(end && *end == '\0' && end != q.shown.c_str()) << "not a number";
      v *= q.scale;
      const double mantissaScale = shown == 0 ? 1 : std::pow(10.0, std::floor(std::log10(std::fabs(shown))));
      const bool scientific = q.shown.find_first_of("eE") != std::string::npos;
      const double halfUnit = 0.5 * std::pow(10.0, -DecimalsShown(q.shown)) * (scientific ? mantissaScale : 1);
      EXPECT_LE(std::fabs(v - shown), halfUnit * (1 + 1e-9)) << "program: " << v;
    } else if (value.is_string()) {
      EXPECT_EQ(value.get<std::string>(), q.shown);
    } else {
      EXPECT_EQ(value.dump(), q.shown);
    }
  }
}

}  // namespace
}  // namespace qdx::cli_testing
