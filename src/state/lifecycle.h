#pragma once
// The lifecycle procedures of the analysis state.

#include <span>
#include <string>
#include <vector>

#include "state/analysis_state.h"

namespace qdx {

// Recomputes IdentOk, DescStatOk, LimitsOk and the limit defaults.
void UpdateStatusFlags(AnalysisState& state);
// The number of results N of the series: SampleSize (a whole number; a rounding
// error of a computed size is ignored), bounded by the results RawValues holds.
// 0 for a distribution typed as GM, GSD and M, which holds no results.
int SeriesCount(const AnalysisState& state);
// The results 1..N of the series (RawValues without the median in element 0).
std::span<const double> SeriesResults(const AnalysisState& state);
// DegreesOfFreedom from SampleSize, DetectionOn and CountInRange.
void SetDegreesOfFreedom(AnalysisState& state);
// Sorts values 1..count ascending (element 0 never moves) and sets sortOrder.
void SortValues(int count, std::vector<double>& values, std::string& sortOrder);
// The median of the sorted values 1..N into element 0, and MedianPosition.
void SetMedian(AnalysisState& state);
// The regression range over the whole series: no detection range, the LOQ just
// below the lowest result and the upper limit just above the highest, every
// result in range.
void SetWholeSeriesRange(AnalysisState& state);
// A series just loaded and sorted (RawValues 1..N, SampleSize N): its median, the
// logarithms, the whole series as the range, the degrees of freedom, empty grid
// rows, and the identification and statistics marked usable.
void SetUpLoadedSeries(AnalysisState& state);
// Drops the censored-results section (E) of the state: the series becomes plain values.
void ForgetCensoring(AnalysisState& state);
// True while RawValues are those the censored series was loaded with (no result typed,
// added or removed since): its qualifiers and estimates still describe them.
bool CensoringIntact(const AnalysisState& state);
// The reset of "Close all data": the series is gone, OELV, U and D stay.
void CloseAllData(AnalysisState& state);

}  // namespace qdx
