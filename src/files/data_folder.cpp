#include "files/data_folder.h"

#include <filesystem>
#include <system_error>

namespace qdx {

namespace fs = std::filesystem;

std::string DataFolderOfProgram(const std::string& programPath) {
  if (programPath.empty()) return {};
  std::error_code ec;
  const fs::path folder = fs::path(programPath).parent_path().parent_path() / "share" / "quoridex";
  if (!fs::is_directory(folder, ec)) return {};
  return folder.lexically_normal().string();
}

std::string InstalledDataFolder() {
  // Linux names the running program's file here; elsewhere there is no data folder.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : DataFolderOfProgram(self.string());
}

}  // namespace qdx
