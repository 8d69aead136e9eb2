// Censored-data estimators on a series of the largest size the program holds: 2000
// results, a third of them below one of three limits. Target: under 1 ms each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "stats/censored.h"

namespace {

std::vector<qdx::Measurement> series2000() {
  std::mt19937_64 rng(17);
  std::lognormal_distribution<double> x(std::log(0.2), 1.0);
  std::uniform_int_distribution<int> pick(0, 2);
  const double limits[] = {0.05, 0.1, 0.2};
  std::vector<qdx::Measurement> v(2000);
  for (auto& m : v) {
    m.value = x(rng);
    const double L = limits[pick(rng)];
    if (m.value < L) {
      m.value = L;
      m.qualifier = qdx::Qualifier::Below;
    }
  }
  return v;
}

void BM_CensoredMle2000(benchmark::State& state) {
  const auto v = series2000();
  for (auto _ : state) benchmark::DoNotOptimize(qdx::CensoredLognormalMle(v));
}
BENCHMARK(BM_CensoredMle2000)->Unit(benchmark::kMicrosecond);

void BM_Ros2000(benchmark::State& state) {
  const auto v = series2000();
  for (auto _ : state) benchmark::DoNotOptimize(qdx::RosEstimate(v));
}
BENCHMARK(BM_Ros2000)->Unit(benchmark::kMicrosecond);

void BM_KaplanMeier2000(benchmark::State& state) {
  const auto v = series2000();
  for (auto _ : state) benchmark::DoNotOptimize(qdx::KaplanMeierMean(v));
}
BENCHMARK(BM_KaplanMeier2000)->Unit(benchmark::kMicrosecond);

}  // namespace
