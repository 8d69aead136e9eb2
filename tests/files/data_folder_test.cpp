// The data folder an installed program finds beside its bin folder.

#include "files/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, IsShareQuoridexBesideTheProgramsBinFolder) {
  const fs::path root = fs::temp_directory_path() / "qdx_data_folder_test";
  fs::remove_all(root);
  fs::create_directories(root / "usr" / "bin");
  const std::string program = (root / "usr" / "bin" / "quoridex-cli").string();
  EXPECT_EQ(DataFolderOfProgram(program), "") << "no share/quoridex yet: a build folder";
  fs::create_directories(root / "usr" / "share" / "quoridex");
  EXPECT_EQ(DataFolderOfProgram(program), (root / "usr" / "share" / "quoridex").string());
  EXPECT_EQ(DataFolderOfProgram(""), "");
  fs::remove_all(root);
}

TEST(DataFolder, TheTestProgramHasNone) {
  // Tests run from the build folder, where no share/quoridex lies beside the program.
  EXPECT_EQ(InstalledDataFolder(), "");
}

}  // namespace
}  // namespace qdx
