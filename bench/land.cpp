// Speed of Land's limit: one LandUcl, and the whole Land command (the bisection
// for A(AM > OELV) and the limit at D), over a grid of N 3..1000, GSD 1.01..1000,
// D 95 and 99.75 % and OELV/GM 0.1..1000. Targets: LandUcl under 2 ms, the
// command under 100 ms. Counters: kernel evaluations per iteration.
//   cmake -B build/bench -DQDX_WITH_BENCH=ON ... && cmake --build build/bench --target bench_land
//   build/bench/bench/bench_land

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "state/host.h"
#include "stats/land.h"
#include "stats/student.h"

namespace {

constexpr std::array<double, 3> kN = {3, 10, 1000};
constexpr std::array<double, 4> kGsd = {1.01, 2, 3, 1000};
constexpr std::array<double, 2> kD = {95, 99.75};
constexpr std::array<double, 5> kRatio = {0.1, 1, 10, 100, 1000};

// A progress window that takes the texts, as the desktop's would.
class QuietHost : public qdx::Host {
 public:
  qdx::MsgAnswer messageBox(const std::string&, const std::string&, qdx::MsgButtons,
                            qdx::MsgIcon, qdx::MsgAnswer a, int) override {
    return a;
  }
  std::string openFileDialog(const qdx::FileDialogRequest&) override { return {}; }
  std::string saveFileDialog(const qdx::FileDialogRequest&) override { return {}; }
  void showProgress(const qdx::LandProgressView& v) override {
    benchmark::DoNotOptimize(v.factor.size());
  }
};

void BM_LandUcl(benchmark::State& state) {
  const double n = kN[state.range(0)], gsd = kGsd[state.range(1)], d = kD[state.range(2)];
  QuietHost host;
  qdx::LandWork work;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qdx::LandUcl(0.5, n - 1, std::log(gsd), 0.0, d, {&host, 8}, &work));
  }
  state.counters["evals"] = benchmark::Counter(static_cast<double>(work.kernelEvaluations),
                                               benchmark::Counter::kAvgIterations);
  state.SetLabel("N=" + std::to_string(static_cast<int>(n)) + " GSD=" + std::to_string(gsd) +
                 " D=" + std::to_string(d));
}
BENCHMARK(BM_LandUcl)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The command as the screen runs it: started from Jahr's probability.
void BM_LandCommand(benchmark::State& state) {
  const double n = kN[state.range(0)], gsd = kGsd[state.range(1)], d = kD[state.range(2)];
  const double ratio = kRatio[state.range(3)];
  const double df = n - 1, s = std::log(gsd), gm = 1.0;
  const double t = std::log(ratio / std::exp(s * s / 2)) / s * std::sqrt(df);
  const double startPct = 100 * qdx::StudentTUpperTail(df, t);
  QuietHost host;
  qdx::LandWork work;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qdx::LandMeanUcl(df, s, std::log(gm), gm * ratio, d, startPct, {&host, 8}, &work));
  }
  state.counters["evals"] = benchmark::Counter(static_cast<double>(work.kernelEvaluations),
                                               benchmark::Counter::kAvgIterations);
  state.SetLabel("N=" + std::to_string(static_cast<int>(n)) + " GSD=" + std::to_string(gsd) +
                 " D=" + std::to_string(d) + " OELV/GM=" + std::to_string(ratio));
}
BENCHMARK(BM_LandCommand)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}, {0, 1}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
