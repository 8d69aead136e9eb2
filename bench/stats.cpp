// Speed of the statistical library's inner-loop routines (per call).
//   cmake -B build/bench -DQDX_WITH_BENCH=ON ... && cmake --build build/bench --target bench_stats
//   build/bench/bench/bench_stats

#include <benchmark/benchmark.h>

#include <array>

#include "stats/chi_square.h"
#include "stats/noncentral.h"
#include "stats/normal.h"
#include "stats/student.h"

namespace {

// Arguments cycled through so that no branch is predicted from one value.
constexpr std::array<double, 8> kX = {-6.1, -3.3, -1.1, -0.2, 0.4, 1.7, 2.9, 8.5};
// Probabilities cycled beside kX; since both arrays hold eight entries, an index masked with & 7
// wraps from 8 back to 0.
constexpr std::array<double, 8> kP = {1e-9, 0.001, 0.05, 0.2, 0.45, 0.7, 0.95, 0.99999};

void BM_NormalUpperTail(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdx::NormalUpperTail(kX[i++ & 7]));
}
BENCHMARK(BM_NormalUpperTail);

void BM_NormalUpperQuantile(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdx::NormalUpperQuantile(kP[i++ & 7]));
}
BENCHMARK(BM_NormalUpperQuantile);

void BM_StudentTUpperTail(benchmark::State& state) {
  // The benchmark argument is the degrees of freedom, so Arg(5) times every kX value at 5 degrees
  // of freedom.
  const double df = static_cast<double>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdx::StudentTUpperTail(df, kX[i++ & 7]));
}
BENCHMARK(BM_StudentTUpperTail)->Arg(5)->Arg(30)->Arg(100);

void BM_StudentTQuantile(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdx::StudentTQuantile(kP[i++ & 7], df));
}
BENCHMARK(BM_StudentTQuantile)->Arg(3)->Arg(10)->Arg(100)->Arg(1000);

void BM_NoncentralTLowerTail(benchmark::State& state) {
  const double f = static_cast<double>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    // p and ur come from offsets 3 apart, so each probability meets a different x; at i = 0, p =
    // 1e-9 and ur = kX[3] / 2 = -0.1.
    const double p = kP[i & 7], ur = kX[(i + 3) & 7] / 2;
    ++i;
    benchmark::DoNotOptimize(qdx::NoncentralTLowerTail(f, p, ur));
  }
}
BENCHMARK(BM_NoncentralTLowerTail)->Arg(5)->Arg(30)->Arg(199)->Arg(200);

void BM_OwensT(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // At i = 0 the arguments are kX[0] / 2 = -3.05 and kX[5] = 1.7.
    benchmark::DoNotOptimize(qdx::OwensT(kX[i & 7] / 2, kX[(i + 5) & 7]));
    ++i;
  }
}
BENCHMARK(BM_OwensT);

void BM_FUpperTail(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Degrees of freedom stay at 9 and 1999 while the value steps 0.5, 0.8, and so on up to 0.5 +
    // 7 * 0.3 = 2.6, then repeats.
    benchmark::DoNotOptimize(qdx::FUpperTail(9, 1999, 0.5 + (i & 7) * 0.3));
    ++i;
  }
}
BENCHMARK(BM_FUpperTail);

}  // namespace
