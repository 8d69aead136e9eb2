// Every string id that the program's sources use has a text, and no id is
// entered twice (a second entry would be dropped without a word).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "state/strings.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(StringTable, EveryUsedIdHasAText) {
  const std::regex use(R"(\bStr\(\s*(\d+)\s*\))");
  std::map<int, std::string> missing;
  int uses = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QDX_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string text = readAll(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
      ++uses;
      const int id = std::stoi((*it)[1].str());
      if (!HasStr(id)) missing[id] = entry.path().filename().string();
    }
  }
  EXPECT_GT(uses, 0);
  for (const auto& [id, file] : missing) ADD_FAILURE() << "Str(" << id << ") in " << file << " has no text";
}

TEST(StringTable, NoIdIsEnteredTwice) {
  const std::regex entryRe(R"(^\s*\{\s*(\d+)\s*,)");
  std::map<int, std::string> seen;
  for (const auto& entry : fs::directory_iterator(fs::path(QDX_SOURCE_DIR) / "src" / "state")) {
    if (entry.path().extension() != ".inc") continue;
    std::istringstream lines(readAll(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, entryRe)) continue;
      const int id = std::stoi(m[1].str());
      const std::string file = entry.path().filename().string();
      auto [it, fresh] = seen.emplace(id, file);
      EXPECT_TRUE(fresh) << "id " << id << " in " << file << " and " << it->second;
    }
  }
}

TEST(StringTable, UnknownIdIsEmpty) {
  EXPECT_FALSE(HasStr(-1));
  EXPECT_EQ(Str(-1), "");
  EXPECT_EQ(Str(910), "Loading  the *.QDX file ");
}

}  // namespace
}  // namespace qdx
