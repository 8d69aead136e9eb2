// Writes the two coefficient files from the tables built into the program, one
// number a line, in the shortest form that reads back to the same double.
//
//   g++ -O2 -std=c++20 -Isrc -o /tmp/write_cof tools/write_coefficient_files.cpp \
//       src/stats/coefficients.cpp && /tmp/write_cof data
#include <cstdio>
#include <string>

#include "stats/coefficients.h"

namespace {

void writeNumbers(const std::string& path, const double* v, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    return;
  }
  for (int i = 0; i < n; ++i) {
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
      std::snprintf(buf, sizeof buf, "%.*g", digits, v[i]);
      if (std::stod(buf) == v[i]) break;
    }
    std::fprintf(f, "%s\n", buf);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  const auto& t = qdx::BuiltInCoefficients();
  const auto cof = qdx::QuoridexCofNumbers(t);
  const auto sw = qdx::Asr94CofNumbers(t);
  writeNumbers(dir + "/QUORIDEX.COF", cof.data(), qdx::kQuoridexCofCount);
  writeNumbers(dir + "/asr94COF.txt", sw.data(), qdx::kAsr94CofCount);
  return 0;
}
