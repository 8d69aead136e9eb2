// Durability of the file writers: the new contents are synced to disk before
// the rename that puts them in place, and the folder is synced after it; an
// append is synced too. fsync and rename are wrapped at link time (see
// tests/CMakeLists.txt) so that the test sees the calls in their order.

#include "state/file_access.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

std::string pathOf(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" {
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __wrap_fsync(int fd) {
  events().push_back("fsync " + pathOf(fd));
  return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
  events().push_back(std::string("rename ") + from + " " + to);
  return __real_rename(from, to);
}
}

namespace qdx {
namespace {

namespace fs = std::filesystem;

TEST(FileAccess, ReplacingSyncsTheFileBeforeTheRenameAndTheFolderAfter) {
  const fs::path dir = fs::canonical(fs::temp_directory_path()) / ("qdx_sync_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string target = (dir / "series.qdx").string();
  std::ofstream(target) << "old";
  events().clear();
  ASSERT_EQ(WriteFileReplacing(target, "new"), "");
  ASSERT_EQ(events().size(), 3u);
  const std::string temporaryPrefix = (dir / ".series.qdx.").string();
  EXPECT_EQ(events()[0].rfind("fsync " + temporaryPrefix, 0), 0u) << events()[0];
  EXPECT_EQ(events()[1].rfind("rename " + temporaryPrefix, 0), 0u) << events()[1];
  EXPECT_EQ(events()[1].substr(events()[1].size() - target.size()), target);
  EXPECT_EQ(events()[2], "fsync " + dir.string());

  events().clear();
  const std::string log = (dir / "series.LOG").string();
  ASSERT_EQ(AppendToFile(log, "a\r\n"), "");
  ASSERT_EQ(events().size(), 2u);  // the new file, then the folder that now holds it
  EXPECT_EQ(events()[0], "fsync " + log);
  EXPECT_EQ(events()[1], "fsync " + dir.string());
  events().clear();
  ASSERT_EQ(AppendToFile(log, "b\r\n"), "");
  EXPECT_EQ(events(), std::vector<std::string>{"fsync " + log});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qdx
