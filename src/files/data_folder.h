#pragma once
// The data folder of an installed program: share/quoridex beside the bin folder
// that holds the program (/usr/bin/quoridex-cli -> /usr/share/quoridex). It holds
// the coefficient files, the sample series and the help book as pages.

#include <string>

namespace qdx {

// The data folder belonging to the program file `programPath`, or "" when there
// is none (a program run from its build folder).
std::string DataFolderOfProgram(const std::string& programPath);
// The data folder of the running program ("" when it has none).
std::string InstalledDataFolder();

}  // namespace qdx
