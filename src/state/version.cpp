/*
 * Returns the build's compiled-in version, plain or as a caption prefix.
 */
#include "state/version.h"

#include "build_version.h"

namespace qdx {

std::string VersionNumber() { return QDX_VERSION_STRING; }

std::string MakeVersionText() { return VersionNumber() + "  "; }

}  // namespace qdx
