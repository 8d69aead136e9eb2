// Every string id that the program's sources use has a text, and no id is
// entered twice (a second entry would be dropped without a word).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "state/strings.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

// The cast keeps bytes above 127 from reaching std::isdigit as negative values.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The ids of every "Str(<number>)" in a source text.
std::vector<int> usedIds(const std::string& text) {
  std::vector<int> ids;
  // A match counts only when the character before Str( is not a letter, digit or underscore, so
  // HasStr( is skipped. Blanks may surround the digits, e.g. Str( 910 ) yields 910, and an
  // argument without digits and a closing parenthesis is not counted.
  for (std::size_t at = text.find("Str("); at != std::string::npos; at = text.find("Str(", at + 4)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
    std::size_t i = at + 4;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == digits) continue;
    std::size_t close = i;
    while (close < text.size() && text[close] == ' ') ++close;
    if (close < text.size() && text[close] == ')') ids.push_back(std::stoi(text.substr(digits, i - digits)));
  }
  return ids;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(StringTable, EveryUsedIdHasAText) {
  std::map<int, std::string> missing;
  int uses = 0;
  // Scans every .cpp and .h file under src recursively and records each id without a text against
  // the file where it was last found.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QDX_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string text = readAll(entry.path());
    for (int id : usedIds(text)) {
      ++uses;
      if (!HasStr(id)) missing[id] = entry.path().filename().string();
    }
  }
  // At least one use must be found, so a wrong source path cannot pass with nothing checked.
  EXPECT_GT(uses, 0);
  for (const auto& [id, file] : missing) ADD_FAILURE() << "Str(" << id << ") in " << file << " has no text";
}

TEST(StringTable, NoIdIsEnteredTwice) {
  std::map<int, std::string> seen;
  // Only .inc files directly in src/state are read.
  for (const auto& entry : fs::directory_iterator(fs::path(QDX_SOURCE_DIR) / "src" / "state")) {
    if (entry.path().extension() != ".inc") continue;
    std::istringstream lines(readAll(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      // An entry line: "{<id>, "text"},"
      std::size_t i = line.find_first_not_of(" \t");
      if (i == std::string::npos || line[i] != '{') continue;
      std::size_t digits = i + 1, end = digits;
      while (end < line.size() && isDigit(line[end])) ++end;
      if (end == digits) continue;
      const int id = std::stoi(line.substr(digits, end - digits));
      const std::string file = entry.path().filename().string();
      // emplace returns false for an id already seen, and it->second names the file of its first
      // entry.
      auto [it, fresh] = seen.emplace(id, file);
      EXPECT_TRUE(fresh) << "id " << id << " in " << file << " and " << it->second;
    }
  }
}

TEST(StringTable, UnknownIdIsEmpty) {
  EXPECT_FALSE(HasStr(-1));
  EXPECT_EQ(Str(-1), "");
  // The text is compared exactly, including the double blank and the trailing blank.
  EXPECT_EQ(Str(910), "Loading  the *.QDX file ");
}

}  // namespace
}  // namespace qdx
