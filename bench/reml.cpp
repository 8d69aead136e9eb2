// Speed of the between-worker analysis: the REML fit of the one-way random-effects
// model on ln x for 2000 results of 200 workers (target: under 1 ms per fit).
//   cmake --build build/release --target bench_reml && build/release/bench/bench_reml

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "stats/en689_procedure.h"

namespace {

void BM_BetweenWorkerReml(benchmark::State& state) {
  const int workers = static_cast<int>(state.range(0)), results = static_cast<int>(state.range(1));
  std::mt19937_64 rng(689);
  std::normal_distribution<double> between(0, 0.5), within(0, 0.7);
  std::uniform_int_distribution<int> pick(0, workers - 1);
  std::vector<double> b(workers);
  for (double& v : b) v = between(rng);
  std::vector<std::string> worker;
  std::vector<double> x;
  for (int j = 0; j < results; ++j) {
    // Every worker at least once, the rest at random: unbalanced groups.
    const int w = j < workers ? j : pick(rng);
    worker.push_back("worker " + std::to_string(w));
    x.push_back(std::exp(-1 + b[w] + within(rng)));
  }
  for (auto _ : state) benchmark::DoNotOptimize(qdx::BetweenWorkerAnalysis(worker, x, 1.0));
}
BENCHMARK(BM_BetweenWorkerReml)->Args({200, 2000})->Args({10, 60})->Unit(benchmark::kMicrosecond);

}  // namespace
