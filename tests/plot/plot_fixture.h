#pragma once
// A raw series in the analysis state as the file reader leaves it: results sorted
// ascending in 1..N, the median in element 0, logarithms in TransValues, the default
// range (LOQ 0.95 x lowest, URR 1.05 x highest, ranks 1..N) and no detection.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "state/analysis_state.h"

namespace qdx::testing {

inline AnalysisState MakeSeries(std::vector<double> values, const std::string& name = "Toluene") {
  std::sort(values.begin(), values.end());
  const int n = static_cast<int>(values.size());
  AnalysisState s;
  s.ExposureName = name;
  s.DataType = std::string(1, 'R');
  s.SampleSize = n;
  s.RawValues.assign(1, 0.0);
  s.RawValues.insert(s.RawValues.end(), values.begin(), values.end());
  s.RawValues[0] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.TransValues.resize(n + 1);
  for (int i = 0; i <= n; ++i) s.TransValues[i] = std::log(s.RawValues[i]);
  s.Loq = 0.95 * values.front();
  s.UpperLimit = 1.05 * values.back();
  s.FirstInRange = 1;
  s.LastInRange = s.CountInRange = static_cast<std::int16_t>(n);
  s.DegreesOfFreedom = n - 1;
  s.DisplayWidth = 6;
  s.SortOrder = std::string("Ascending");
  return s;
}

// 1, 2, ..., n.
inline std::vector<double> Ranks(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

}  // namespace qdx::testing
