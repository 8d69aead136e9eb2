// Speed of `quoridex-cli report` on the largest series.
//
//   cmake -B build/bench -DQDX_WITH_BENCH=ON ... && cmake --build build/bench --target bench_cli quoridex-cli
//   build/bench/bench/bench_cli
//
// BM_ReportInProcess runs one input through the command line's whole screen path
// (raw data file read, raw data table, limits, descriptive statistics, probability
// plot with Shapiro-Wilk, Leidel, Wilks, EN 689, Jahr and, where the series and D
// admit it, Land; the text blocks and the JSON are composed) without starting a
// process. BM_ReportProcess starts the built quoridex-cli itself, output to
// /dev/null: the time a script waits for one report, and (program_cpu_ms) the
// processor time the program itself spends. It looks for the program
// beside the benchmark's build folder (../src/cli/quoridex-cli) or in $QDX_CLI.
//
// Series: 2000 results (the most a raw data file holds; Land does not apply beyond
// 1000 results, so the 2000-result report has no Land) and 1000 results with
// D = 95 %, the largest report that includes Land.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A lognormal-looking series (GM about 1, GSD about 2.2) in a fixed scrambled order.
std::string seriesFile(int n) {
  const fs::path p = fs::temp_directory_path() / ("qdx_bench_cli_" + std::to_string(n) + ".qdx");
  std::ofstream out(p, std::ios::binary);
  for (int i = 1; i <= n; ++i) {
    const int k = (i * 7919) % n + 1;
    const double u = (k - 0.5) / n;
    out << std::exp(0.79 * std::log(u / (1 - u)) / 1.7) << "\r\n";
  }
  return p.string();
}

qdx::cli::Options reportOptions(bool land) {
  qdx::cli::Options o;
  o.command = qdx::cli::Command::Report;
  o.oelv = {"3", true};
  if (land) o.d = {"95", true};
  return o;
}

void BM_ReportInProcess(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const bool land = st.range(1) != 0;
  const std::string file = seriesFile(n);
  const qdx::cli::Options o = reportOptions(land);
  for (auto _ : st) {
    qdx::cli::RunResult r = qdx::cli::RunInput(o, file);
    if (!r.ok) st.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReportInProcess)->ArgNames({"n", "land"})->Args({2000, 0})->Args({1000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

std::string cliPath() {
  if (const char* env = std::getenv("QDX_CLI")) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "src" / "cli" / "quoridex-cli").string();
}

void BM_ReportProcess(benchmark::State& st) {
  const std::string cli = cliPath();
  if (!fs::exists(cli)) {
    st.SkipWithError("quoridex-cli not found: build it, or set QDX_CLI");
    return;
  }
  const int n = static_cast<int>(st.range(0));
  const bool land = st.range(1) != 0;
  const std::string file = seriesFile(n);
  std::vector<std::string> args = {cli, "report", file, "--oelv", "3", "--json"};
  if (land) args.insert(args.end(), {"--d", "95"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The started program's own processor time: on a loaded machine the wall time
  // mostly measures the wait for a processor.
  auto childCpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  const double cpuBefore = childCpu();
  for (auto _ : st) {
    pid_t pid = 0;
    if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      st.SkipWithError("cannot start quoridex-cli");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      st.SkipWithError("quoridex-cli failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  if (st.iterations() > 0) st.counters["program_cpu_ms"] = (childCpu() - cpuBefore) / st.iterations();
}
BENCHMARK(BM_ReportProcess)->ArgNames({"n", "land"})->Args({2000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
