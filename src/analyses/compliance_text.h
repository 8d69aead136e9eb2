#pragma once
// Small text helpers shared by the limits and statistical tests screens.

#include <string>
#include <vector>

namespace qdx::compliance_text {

// The unit label "%". (Built from a character: assigning the one-character
// literal trips a false -Wrestrict warning of GCC 12.)
inline std::string Percent() { return std::string(1, '%'); }

// The text without leading and trailing blanks and tabs.
inline std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A composed text cut at its line breaks `br` ("\r"): one log line per line.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& br) {
  std::vector<std::string> lines;
  if (br.empty()) return {text};
  std::string::size_type start = 0;
  for (;;) {
    const auto pos = text.find(br, start);
    if (pos == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, pos - start));
    start = pos + br.size();
  }
}

}  // namespace qdx::compliance_text
