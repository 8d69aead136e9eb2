#pragma once
// Runs the built quoridex-cli as a script would: arguments in, standard output,
// standard error and exit status out. Each test works in a scratch folder of its
// own, so that log files and generated raw data files do not meet.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qdx::cli_testing {

namespace fs = std::filesystem;

struct CliOutput {
  int status = -1;
  std::string out, err;
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A sample series shipped in examples/.
inline std::string Example(const std::string& name) {
  return (fs::path(QDX_SOURCE_DIR) / "examples" / name).string();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("qdx_cli_" + std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs quoridex-cli with `args` in the scratch folder; `prefix` is a shell
  // text put before the program (a limit, or "timeout 60").
  CliOutput Run(const std::vector<std::string>& args, const std::string& prefix = "") const {
    std::string cmd = "cd " + quote(dir_.string()) + " && " + prefix + " " + quote(QDX_CLI_PATH);
    for (const std::string& a : args) cmd += " " + quote(a);
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    cmd += " >" + quote(out.string()) + " 2>" + quote(err.string());
    const int raw = std::system(cmd.c_str());
    CliOutput r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  // Runs with --json added and parses standard output.
  nlohmann::json RunJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const CliOutput r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  // A raw data file in the scratch folder, one line per text.
  std::string Write(const std::string& name, const std::vector<std::string>& lines) const {
    const fs::path p = dir_ / name;
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
    return p.string();
  }
  // A copy of a shipped series in the scratch folder (its log file lands there).
  std::string Copy(const std::string& example) const {
    const fs::path p = dir_ / example;
    fs::copy_file(Example(example), p, fs::copy_options::overwrite_existing);
    return p.string();
  }

  fs::path dir_;

 private:
  static std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
};

}  // namespace qdx::cli_testing
