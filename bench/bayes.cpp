// Speed of the whole Bayesian analysis (posterior grid, every quantile, the categories).
// Targets: 2000 results under 100 ms, 50 results under 20 ms.
//   cmake -B build/bench -DQDX_WITH_BENCH=ON ... && cmake --build build/bench --target bench_bayes
//   build/bench/bench/bench_bayes

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "stats/bayes_grid.h"

namespace {

// A lognormal series (GM 0.1, GSD 2.5) by a fixed Halton-like sequence through the
// normal quantile, so that every run sees the same numbers. With limits, results below
// one of three laboratory limits (0.03, 0.05, 0.08, in turn) are reported as "<L";
// with distinct limits every non-detect has its own limit (the slowest case).
std::vector<qdx::Measurement> Series(int n, bool limits, bool distinct = false) {
  std::vector<qdx::Measurement> s;
  const double lim[] = {0.03, 0.05, 0.08};
  for (int i = 0; i < n; ++i) {
    const double u = std::fmod(0.5 + i * 0.6180339887498949, 1.0);
    // Phi^-1(u) by bisection on erfc (slow but only for building the series)
    double lo = -8, hi = 8;
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (lo + hi);
      (0.5 * std::erfc(-mid / std::sqrt(2.0)) < u ? lo : hi) = mid;
    }
    qdx::Measurement m;
    m.value = 0.1 * std::exp(std::log(2.5) * 0.5 * (lo + hi));
    const double l = distinct ? 0.05 * (1 + 0.001 * i) : lim[i % 3];
    if (limits && m.value < l) {
      m.value = l;
      m.qualifier = qdx::Qualifier::Below;
    }
    s.push_back(m);
  }
  return s;
}

void BM_Bayes(benchmark::State& state, int n, bool limits, bool distinct,
              qdx::BayesPrior prior) {
  const auto s = Series(n, limits, distinct);
  for (auto _ : state) {
    benchmark::DoNotOptimize(qdx::BayesAnalysis(s, 0.5, prior, 90));
  }
}

BENCHMARK_CAPTURE(BM_Bayes, n50_complete, 50, false, false, qdx::BayesPrior::Informed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bayes, n50_three_limits, 50, true, false, qdx::BayesPrior::Informed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bayes, n50_three_limits_vague, 50, true, false, qdx::BayesPrior::Vague)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bayes, n2000_complete, 2000, false, false, qdx::BayesPrior::Informed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bayes, n2000_three_limits, 2000, true, false, qdx::BayesPrior::Informed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bayes, n50_distinct_limits, 50, true, true, qdx::BayesPrior::Informed)->Unit(benchmark::kMillisecond);

}  // namespace
