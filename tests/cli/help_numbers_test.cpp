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
#include <sstream>

#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

struct Quote {
  std::string page, args, pointer, shown;
  double scale = 1;  // the book shows the value times this (a fraction as a percentage)
};

// The value of attribute `name` in the tag text `tag`; false when it is absent.
bool Attribute(const std::string& tag, const std::string& name, std::string& value) {
  const std::string key = " " + name + "=\"";
  const auto at = tag.find(key);
  if (at == std::string::npos) return false;
  const auto from = at + key.size(), to = tag.find('"', from);
  if (to == std::string::npos) return false;
  value = tag.substr(from, to - from);
  return true;
}

// Every marker of every page. A marker that cannot be read fails the test here,
// so that no quote escapes the check.
void QuotesOfTheHelpBook(std::vector<Quote>& quotes) {
  const fs::path book = fs::path(QDX_SOURCE_DIR) / "src" / "qt" / "help";
  const std::string open = "<span class=\"cli\"", close = "</span>";
  for (const auto& entry : fs::directory_iterator(book)) {
    if (entry.path().extension() != ".html") continue;
    const std::string page = entry.path().filename().string();
    const std::string html = ReadAll(entry.path());
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
      const auto tagEnd = html.find('>', at), textEnd = html.find(close, at);
      ASSERT_TRUE(tagEnd != std::string::npos && textEnd != std::string::npos && tagEnd < textEnd) << page;
      const std::string tag = html.substr(at, tagEnd - at);
      Quote q;
      q.page = page;
      ASSERT_TRUE(Attribute(tag, "data-args", q.args) && Attribute(tag, "data-json", q.pointer)) << page << ": " << tag;
      std::string scale;
      if (Attribute(tag, "data-scale", scale)) q.scale = std::stod(scale);
      q.shown = html.substr(tagEnd + 1, textEnd - tagEnd - 1);
      ASSERT_EQ(q.shown.find('<'), std::string::npos) << page << ": " << tag;
      for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        for (auto e = q.shown.find(entity); e != std::string::npos; e = q.shown.find(entity, e + 1))
          q.shown.replace(e, std::string(entity).size(), c);
      quotes.push_back(q);
    }
  }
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
  std::vector<Quote> quotes;
  ASSERT_NO_FATAL_FAILURE(QuotesOfTheHelpBook(quotes));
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
