#pragma once
#include <string>

namespace qdx {

// "major.minor.revision"
std::string VersionNumber();
// The version followed by two blanks: the prefix of every screen caption.
std::string MakeVersionText();

}  // namespace qdx
