// The plot's recomputation for the largest series: rankits, the fit with its texts and
// write-back, and the Shapiro-Wilk test. The first call fills the per-N caches of the
// rankits and the test's coefficients; the benchmark times the calls after it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "plot/regression.h"
#include "plot/regression_range.h"
#include "state/analysis_state.h"
#include "stats/rankits.h"
#include "stats/shapiro_wilk.h"

namespace {

qdx::AnalysisState series(int n, bool censored) {
  qdx::AnalysisState s;
  s.ExposureName = "Benchmark";
  s.SampleSize = n;
  s.RawValues.assign(n + 1, 0.0);
  s.TransValues.assign(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    const double u = (i - 0.5) / n;
    s.RawValues[i] = std::exp(0.8 * std::log(u / (1 - u)) / 1.7 + 0.3);  // ascending
    s.TransValues[i] = std::log(s.RawValues[i]);
  }
  s.RawValues[0] = s.RawValues[n / 2];
  s.Loq = 0.95 * s.RawValues[1];
  s.UpperLimit = 1.05 * s.RawValues[n];
  s.FirstInRange = 1;
  s.LastInRange = s.CountInRange = static_cast<std::int16_t>(n);
  s.DisplayWidth = 6;
  if (censored) {
    s.DetectionOn = true;
    double loq = s.RawValues[n / 10], urr = s.RawValues[n - n / 20];
    qdx::ControleOndergrens(s, loq);
    qdx::ControleBovengrens(s, urr);
  }
  return s;
}

void BM_PlotRecompute(benchmark::State& st) {
  qdx::AnalysisState s = series(static_cast<int>(st.range(0)), st.range(1) != 0);
  std::string code = "Log(x)";
  qdx::PlotRegression(s, code);  // first call
  for (auto _ : st) {
    qdx::PlotNumbers p = qdx::PlotRegression(s, code);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PlotRecompute)->Args({2000, 0})->Args({2000, 1})->Args({20, 1})->Unit(benchmark::kMicrosecond);

// The uncached work, for comparison: rankits and coefficients for a new N each time.
void BM_PlotFirstCall(benchmark::State& st) {
  int n = 1990;
  for (auto _ : st) {
    n = n == 2000 ? 1990 : n + 1;
    benchmark::DoNotOptimize(qdx::Rankits(n));
    benchmark::DoNotOptimize(qdx::ShapiroWilkCoefficients(n));
  }
}
BENCHMARK(BM_PlotFirstCall)->Unit(benchmark::kMicrosecond);

}  // namespace
