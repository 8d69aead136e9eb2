/*
 * Test helpers for the archive: a uniquely named temporary folder that is deleted with its
 * contents when the object goes out of scope, whole-file read and write, a generated laboratory
 * CSV with semicolon-separated columns, and a campaign import for one site, group and agent built
 * around such a CSV.
 */
#pragma once
// A temporary folder per test and a few laboratory files for the archive's tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/archive.h"

namespace qdx::archive::test {

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so each TempDir gets a
    // name no other test uses.
    std::string pattern = (std::filesystem::temp_directory_path() / "qdx-archive-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A laboratory export of `n` results with workers W1..W3 and sample ids PREFIX-1.. .
inline std::string labFile(const std::string& prefix, int n, double scale = 1.0) {
  std::string t = "sample_id;worker;date;value\n";
  for (int i = 1; i <= n; ++i) {
    // For i = 1: (1 * 7) % 11 = 7, so v = 0.05 + 0.07 = 0.12 at scale 1, and the worker is W(1 + 1
    // % 3) = W2.
    const double v = scale * (0.05 + 0.01 * ((i * 7) % 11));
    char value[32];
    std::snprintf(value, sizeof value, "%.3f", v);
    // The month digit is 1 + i % 9 and the day is "1" followed by i % 10, so months run from 01 to
    // 09 and days from 10 to 19, and every date is valid.
    t += prefix + "-" + std::to_string(i) + ";W" + std::to_string(1 + i % 3) + ";2026-0" +
         std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + ";" + value + "\n";
  }
  return t;
}

inline CampaignImport importOf(const std::string& text, const std::string& group = "Welders",
                               const std::string& agent = "Manganese") {
  CampaignImport in;
  in.site = "Plant A";
  in.group = group;
  in.agent = agent;
  in.agentDetails.oelv = 0.2;
  in.agentDetails.unit = "mg/m3";
  in.agentDetails.cas = "7439-96-5";
  in.text = text;
  in.addWorkers = true;
  in.sourceFile = "lab.csv";
  return in;
}

}  // namespace qdx::archive::test
