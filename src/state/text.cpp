/*
 * Trims characters from the ends of a text and splits a text into lines; a text made only of
 * trimmed characters becomes empty.
 */
#include "state/text.h"

namespace qdx {

std::string Trim(const std::string& text, const char* set) {
  const auto first = text.find_first_not_of(set);
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(set);
  return text.substr(first, last - first + 1);
}

std::string TrimText(const std::string& text) { return Trim(text, kBlanks); }

std::string TrimLeftText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A "\r\n" pair is one break, and each break starts a new piece, so a trailing break leaves
      // an empty last piece.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

}  // namespace qdx
