// quoridex-cli: the command-line front end for batch runs and scripts.

#include <CLI/CLI.hpp>

#include <iostream>

#include "state/version.h"

int main(int argc, char** argv) {
  CLI::App app{"QUORIDEX command line: exposure statistics for batch runs and scripts"};
  app.set_version_flag("--version", "quoridex-cli " + qdx::VersionNumber());
  CLI11_PARSE(app, argc, argv);
  std::cout << app.help();
  return 0;
}
