// The raw data file reader on any bytes: it ends in a series of 2 to 2000 values
// within [1E-10, 1E+10] or in a message, and opening the file through the whole
// open command leaves a consistent, sorted series.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/qdx_file.h"
#include "state/scripted_host.h"

namespace {

const std::string& scratchFile() {
  static const std::string path = "/tmp/quoridex_fuzz_reader_" + std::to_string(::getpid()) + ".qdx";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = scratchFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  const qdx::QdxReadResult r = qdx::ReadQdxFile(path);
  if (r.ok) {
    if (r.values.size() < 2 || r.values.size() > 2000 || !r.message.empty()) __builtin_trap();
    for (double v : r.values)
      if (!(v >= 1E-10 && v <= 1E+10)) __builtin_trap();
  } else if (r.message.empty() || !r.values.empty()) {
    __builtin_trap();
  }

  qdx::AnalysisState state;
  qdx::ScriptedHost host;
  if (qdx::QdxOpenPath(state, host, path)) {
    if (state.RawValues.size() != static_cast<std::size_t>(state.SampleSize) + 1) __builtin_trap();
    if (!std::is_sorted(state.RawValues.begin() + 1, state.RawValues.end())) __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
