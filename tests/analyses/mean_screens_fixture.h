#pragma once
// What the tests of the comparison, descriptive-statistics and mean UCL screens
// share: a typed series, a scratch working directory for the log file, and the
// lines of a log file as written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/analysis_state.h"

namespace qdx::testing_mean {

// A series typed as GM, GSD and M on the main window, named weld, in mg/m3,
// with a display width of six digits.
inline AnalysisState TypedSeries(double n, double gm, double gsd) {
  AnalysisState s;
  s.DataType = "D";
  s.ExposureName = "weld";
  s.SampleSize = n;
  s.DegreesOfFreedom = n - 1;
  s.GM = gm;
  s.GSD = gsd;
  s.Unit = "mg/m3";
  s.DisplayWidth = 6;
  return s;
}

// Runs a test in an empty working directory of its own (a typed series logs to
// <name>.LOG in the working directory) and removes it afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / name), home_(std::filesystem::current_path()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(home_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_, home_;
};

// The lines of a log file; every line must end in CR LF.
inline std::vector<std::string> LogFileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    EXPECT_TRUE(!l.empty() && l.back() == '\r') << l;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// `a` padded with blanks to 1-based column c, then `b`.
inline std::string Col(const std::string& a, int c, const std::string& b) {
  const std::size_t target = static_cast<std::size_t>(c - 1);
  return a + std::string(target > a.size() ? target - a.size() : 0, ' ') + b;
}

}  // namespace qdx::testing_mean
