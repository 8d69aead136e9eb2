/*
 * Keeps the shared AnalysisState consistent while a series is loaded, sorted, summarised and
 * closed. Results sit in RawValues[1..N], and element 0 holds their median once SetMedian has run.
 * SetUpLoadedSeries fixes the order of the steps: median first, then the log transform (so
 * TransValues[0] is the log of the median), then the whole-series range, then the degrees of
 * freedom. SetMedian and SetWholeSeriesRange read the results as ordered, so they should follow
 * SortValues. CloseAllData resets the state for the next series but keeps a valid OELV.
 */
#include "state/lifecycle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "state/strings.h"

namespace qdx {
namespace {

// The number of results that `values` really holds, at most `count`.
int usableCount(double count, const std::vector<double>& values) {
  // The negated test catches zero, negative counts and NaN.
  if (!(count > 0)) return 0;
  // Element 0 is the median, so a vector of size k holds at most k - 1 results.
  const double limit = static_cast<double>(values.empty() ? 0 : values.size() - 1);
  return static_cast<int>(std::min(std::floor(count), limit));
}

}  // namespace

void UpdateStatusFlags(AnalysisState& state) {
  if (state.SampleSize > 1 && state.SampleSize <= 2000 && !state.ExposureName.empty()) {
    state.IdentOk = true;
    state.DescStatOk = state.GM >= 0.0001 && state.GM <= 10000 && state.GSD >= 1.001 && state.GSD <= 1000;
  } else {
    state.IdentOk = false;
    state.DescStatOk = false;
  }
  if (state.Oelv >= 1E-10 && state.Oelv <= 1E+10) {
    if (state.CoverU < 0.01) state.CoverU = 95;
    if (state.ConfidenceD < 0.01) state.ConfidenceD = 70;
    state.LimitsOk = true;
  } else {
    state.Oelv = 1;
    state.ReferencePeriod = Str(334);
    state.Duration = Str(334);
    state.LimitsOk = false;
  }
}

int SeriesCount(const AnalysisState& state) {
  if (!(state.SampleSize >= 1) || state.RawValues.size() < 2) return 0;
  const double cap = static_cast<double>(state.RawValues.size() - 1);
  // The 1e-9 lets a SampleSize computed as 2.9999999999 count as 3. The count never exceeds the
  // stored results.
  return static_cast<int>(std::min(std::floor(state.SampleSize + 1e-9), cap));
}

std::span<const double> SeriesResults(const AnalysisState& state) {
  const int n = SeriesCount(state);
  if (n < 1) return {};
  // A view of elements 1..n that skips the median; it is invalidated when RawValues is resized.
  return std::span<const double>(state.RawValues).subspan(1, static_cast<std::size_t>(n));
}

void SetDegreesOfFreedom(AnalysisState& state) {
  if (!state.DetectionOn) {
    state.DegreesOfFreedom = state.SampleSize - 1;
    return;
  }
  // A censored series: half the results outside the range count, at most twice
  // the results inside it.
  const long c = std::lround(std::clamp(state.SampleSize, -1E9, 1E9)) + state.CountInRange;
  double d = static_cast<double>(c / 2 - 1);
  if (d > 2.0 * state.CountInRange) d = 2.0 * state.CountInRange;
  state.DegreesOfFreedom = d;
}

void SortValues(int count, std::vector<double>& values, std::string& sortOrder) {
  const int n = usableCount(count, values);
  // Two results are ordered by a single swap whatever SortOrder says, and SortOrder is left
  // unchanged.
  if (n == 2 && count == 2) {
    if (values[1] > values[2]) std::swap(values[1], values[2]);
    return;
  }
  // A series already marked "Ascending" is not sorted again.
  if (sortOrder != "Onbekend") return;
  // Shell sort, gaps halved from n div 2 down to 1, gapped insertion at each gap.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 1; i <= n - gap; ++i) {
      for (int j = i; j >= 1 && values[static_cast<std::size_t>(j)] > values[static_cast<std::size_t>(j + gap)]; j -= gap)
        std::swap(values[static_cast<std::size_t>(j)], values[static_cast<std::size_t>(j + gap)]);
    }
  }
  sortOrder = "Ascending";
}

void SetWholeSeriesRange(AnalysisState& state) {
  const int n = SeriesCount(state);
  if (n < 1) return;
  state.DetectionOn = false;
  // The range ends lie 5 % beyond the first and last result. For results from 0.2 to 4 that gives
  // Loq 0.19 and UpperLimit 4.2.
  state.Loq = 0.95 * state.RawValues[1];
  state.UpperLimit = 1.05 * state.RawValues[static_cast<std::size_t>(n)];
  state.FirstInRange = 1;
  state.LastInRange = static_cast<std::int16_t>(n);
  state.CountInRange = static_cast<std::int16_t>(n);
}

void SetUpLoadedSeries(AnalysisState& state) {
  const int n = SeriesCount(state);
  // The median must be in element 0 before the loop below takes its log into TransValues[0].
  SetMedian(state);
  state.TransValues.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    state.TransValues[static_cast<std::size_t>(i)] = std::log(state.RawValues[static_cast<std::size_t>(i)]);
  state.IdentOk = true;
  state.DescStatOk = true;
  state.RegressionEstimates = false;
  // Dropping the detection range first makes SetDegreesOfFreedom give N - 1 for a series with
  // results.
  SetWholeSeriesRange(state);
  SetDegreesOfFreedom(state);
  state.GridRows.assign(static_cast<std::size_t>(n), std::vector<std::string>(4));
}

void SetMedian(AnalysisState& state) {
  const int n = SeriesCount(state);
  if (n < 1) return;
  if (n % 2 == 1) {
    // With n = 5 the median is result 3. With n = 6 the position is 3, and the median is the mean
    // of results 3 and 4.
    state.MedianPosition = n / 2 + 1;
    state.RawValues[0] = state.RawValues[static_cast<std::size_t>(n / 2 + 1)];
  } else {
    state.MedianPosition = n / 2;
    state.RawValues[0] =
        (state.RawValues[static_cast<std::size_t>(n / 2)] + state.RawValues[static_cast<std::size_t>(n / 2 + 1)]) / 2;
  }
}

// Clears the censoring fields; EstimatorChoice is kept because it is a user option.
void ForgetCensoring(AnalysisState& state) {
  state.EstimatorCode.clear();
  state.CensoredValues.clear();
  state.ResultOperators.clear();
  state.ResultLowers.clear();
  state.ResultUppers.clear();
  state.ResultOrigins.clear();
  state.SeriesDetails = false;
  state.CensoredGM = state.CensoredGSD = 0;
  state.CensoredDetects = 0;
  state.CensoredLimits.clear();
  state.MostlyCensored = false;
  state.RosGM = state.RosGSD = state.RosMean = 0;
  state.MleGM = state.MleGSD = state.MleMean = 0;
  state.KmMean = 0;
}

bool CensoringIntact(const AnalysisState& state) {
  // Element 0 is skipped because it holds the median. The series is intact only when the lengths
  // agree, every result matches, and SampleSize equals the stored count.
  if (state.CensoredValues.empty() || state.CensoredValues.size() != state.RawValues.size()) return false;
  for (std::size_t i = 1; i < state.RawValues.size(); ++i)
    if (state.RawValues[i] != state.CensoredValues[i]) return false;
  return state.SampleSize == static_cast<double>(state.RawValues.size() - 1);
}

void CloseAllData(AnalysisState& state) {
  const bool limitTyped = state.LimitsOk;
  ForgetCensoring(state);
  state.ExposureName.clear();
  state.SampleSize = 0;
  // The result arrays are reset only for raw data.
  if (state.DataType == "R") {
    state.RawValues.assign(1, 0.0);
    state.TransValues.assign(1, 0.0);
    state.GridRows.assign(1, std::vector<std::string>(4));
  }
  state.DataType.clear();
  state.IdentOk = false;
  state.DescStatOk = false;
  // SampleSize is 0 by now, so this call leaves IdentOk and DescStatOk false. It still applies the
  // OELV rules, which fill in default coverage and confidence or reset the limit.
  if (state.LimitsOk) {
    UpdateStatusFlags(state);
    state.LimitsOk = false;
  }
  state.DataIncomplete = false;
  // An unknown order lets the next SortValues sort the new series.
  state.SortOrder = "Onbekend";
  state.MsgTitle.clear();
  state.MsgText.clear();
  state.EntryState = 0;
  state.DetectionOn = false;
  state.Loq = 0;
  state.UpperLimit = 0;
  state.RegressionEstimates = false;
  // The OELV is kept for the next series, and only together with the unit and
  // the reference period it was typed with: a limit never shows a unit it was
  // not typed in. Without an OELV the unit and the period go as well.
  if (!limitTyped) {
    state.Unit.clear();
    state.ReferencePeriod.clear();
  }
  state.Duration.clear();
  // The next series counts as never saved.
  state.SavedSeries.clear();
  state.DegreesOfFreedom = 0;
  state.GM = 0;
  state.GSD = 0;
  state.ModifyMode = false;
}

}  // namespace qdx
