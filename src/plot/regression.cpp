// The least-squares line of the probability plot.

#include "plot/regression.h"

#include <algorithm>
#include <cmath>

#include "plot/censored_series.h"
#include "plot/goodness_of_fit.h"
#include "plot/plot_strings.h"
#include "plot/plot_text.h"
#include "plot/regression_range.h"
#include "plot/transform.h"
#include "state/lifecycle.h"
#include "state/strings.h"
#include "state/text.h"
#include "stats/lognormal.h"
#include "stats/rankits.h"

namespace qdx {
namespace {

// String ids that replace the regression note when a series uses a censored-data estimator: the
// first for "ROS", the second for any other estimator code.
constexpr int kStrRosNote = 17051;  // "Multiply censored (ROS)"
constexpr int kStrMleNote = 17052;  // "Censored (maximum likelihood)"

// The unbiased estimators of the GM, GSD and degrees of freedom just set, in the
// order the other screens compute them: AM, GM, then the variance.
void unbiasedEstimates(AnalysisState& state) {
  const double df = state.DegreesOfFreedom;
  state.AmU = AmUnbiased(df, state.GM, state.GSD);
  state.GmU = GmUnbiased(df, state.GM, state.GSD);
  // EntryState is 0 when GmUnbiasedKnown holds for these degrees of freedom and GSD, otherwise 1.
  state.EntryState = GmUnbiasedKnown(df, state.GSD) ? 0 : 1;
  const double variance = VarianceUnbiased(state.DegreesOfFreedom, state.GM, state.GSD);
  // A variance of zero, below zero or NaN gives an SdU of 0 instead of a NaN square root.
  state.SdU = variance > 0 ? std::sqrt(variance) : 0;
}

}  // namespace

void RefreshSampleEstimates(AnalysisState& state) {
  const std::span<const double> results = SeriesResults(state);
  // The degrees of freedom are the count minus 1; GM and GSD are only overwritten when the
  // estimator has them, so otherwise the old values stay. NoSpread sets EntryState 4, NoDegrees
  // and TooDispersed set 5, and Ok and TooFew leave it unchanged.
  const SampleGmGsdResult r = SampleGmGsd(results, static_cast<double>(results.size()) - 1);
  if (r.hasGm()) state.GM = r.gm;
  if (r.hasGsd()) state.GSD = r.gsd;
  switch (r.status) {
    case EstimateStatus::NoSpread: state.EntryState = 4; break;
    case EstimateStatus::NoDegrees:
    case EstimateStatus::TooDispersed: state.EntryState = 5; break;
    case EstimateStatus::Ok:
    case EstimateStatus::TooFew: break;
  }
}

FitResult FitRegressionLine(const std::vector<double>& values, const std::vector<double>& s,
                            int n, int first, int last) {
  FitResult fit;
  // Values are indexed from 1 and index 0 is never read; the range is clamped to 1..min(last, n,
  // last index), so an empty range gives count 0 and an unfitted result.
  first = std::max(first, 1);
  last = std::min({last, n, static_cast<int>(values.size()) - 1});
  fit.first = first;
  fit.last = last;
  fit.count = std::max(last - first + 1, 0);
  if (fit.count < 1) return fit;
  // Two passes (means, then centred sums): the same line as the sums of products,
  // without their cancellation.
  double sz = 0, sx = 0;
  // Example: positions -1, 0, 1 with values 2, 3, 5 give zbar 0, xbar 10/3, szz 2 and sxz 3, so
  // slope 1.5 and intercept 10/3.
  for (int i = first; i <= last; ++i) {
    sz += PlottingPosition(s, n, i);
    sx += values[static_cast<std::size_t>(i)];
  }
  const double zbar = sz / fit.count, xbar = sx / fit.count;
  double szz = 0, sxz = 0;
  for (int i = first; i <= last; ++i) {
    const double dz = PlottingPosition(s, n, i) - zbar;
    szz += dz * dz;
    sxz += dz * (values[static_cast<std::size_t>(i)] - xbar);
  }
  // When the positions have no spread (a single point), the intercept stays at the mean and ok
  // stays false.
  fit.intercept = xbar;
  if (szz > 0 && std::isfinite(szz) && std::isfinite(sxz)) {
    fit.slope = sxz / szz;
    fit.intercept = xbar - fit.slope * zbar;
    fit.ok = true;
  }
  return fit;
}

Censoring CensoringOf(int first, int last, int n) {
  // A first rank below 2 means nothing is cut off below, and a last rank of n or more means
  // nothing is cut off above.
  if (first < 2 && last >= n) return {kStrCensNon, 0};
  if (first < 2) return {kStrCensSingle, kStrBelowUrrPhrase};
  if (last >= n) return {kStrCensSingle, kStrAboveLoqPhrase};
  return {kStrCensDouble, kStrWithinRangePhrase};
}

PlotNumbers PlotRegression(AnalysisState& state, std::string& transfCode) {
  PlotNumbers out;
  // KeepTransformation receives transfCode by reference, and the code in force is then taken from
  // it.
  KeepTransformation(state, transfCode);
  out.transfCode = EffectiveTransfCode(transfCode);
  const std::string& code = out.transfCode;
  const std::string& cr = state.Cr;
  const int w = state.DisplayWidth;
  const int n = SeriesCount(state);
  out.rankits = Rankits(n);

  // The range in force: all results, or the ranks the two limits leave.
  int first = 1, last = n;
  // The range is narrowed by the limits only while detection is on; otherwise it spans all n
  // results.
  if (state.DetectionOn && n >= 1) {
    first = FirstInRange(state);
    last = LastInRange(state);
  }
  state.FirstInRange = static_cast<std::int16_t>(first);
  state.LastInRange = static_cast<std::int16_t>(last);
  state.CountInRange = static_cast<std::int16_t>(std::max(last - first + 1, 0));

  out.fit = FitRegressionLine(state.TransValues, out.rankits, n, first, last);
  const double a = out.fit.intercept, b = out.fit.slope;
  const double s1 = out.rankits.size() > 1 ? out.rankits[1] : 0;
  // The line is evaluated at plotting positions -s[1] and +s[1]: with a = 1, b = 0.5 and s[1] =
  // 1.5 this gives 0.25 and 1.75.
  out.RegrLineStart = a - b * s1;
  out.RegrLineEnd = a + b * s1;

  // Write-back: the regression estimates of a censored logarithmic series, or the
  // estimates from all results.
  const bool regression = state.DetectionOn && IsLogCode(code) && out.fit.ok;
  // A series with non-detects at several limits: the estimates of its censored-data
  // estimator, with the degrees of freedom of a range of M' = the detects.
  const bool censored = !state.EstimatorCode.empty() && CensoringIntact(state) && IsLogCode(code);
  // With fewer than two results the estimates already in the state are left unchanged. The
  // censored estimator takes precedence over the regression, and the regression over the plain
  // sample estimates.
  if (n >= 2) {
    if (censored) {
      state.GM = state.CensoredGM;
      state.GSD = state.CensoredGSD;
      const long c = static_cast<long>(n) + state.CensoredDetects;
      // Integer division: n = 10 with 6 detects gives c = 16 and min(7, 12) = 7; n = 9 with 1
      // detect gives min(4, 2) = 2.
      state.DegreesOfFreedom = std::min(static_cast<double>(c / 2 - 1), 2.0 * state.CensoredDetects);
      state.RegressionEstimates = true;
    } else if (regression) {
      // On the log scale the intercept is ln GM and the slope is ln GSD.
      state.GM = std::exp(a);
      state.GSD = std::exp(b);
      SetDegreesOfFreedom(state);
      state.RegressionEstimates = true;
    } else {
      RefreshSampleEstimates(state);
      SetDegreesOfFreedom(state);
      state.RegressionEstimates = false;
    }
    unbiasedEstimates(state);
  }

  const Censoring censoring = CensoringOf(first, last, n);
  const std::string word = Str(censoring.wordId);
  state.RegressionNote = word + " " + Str(kStrCensored);
  if (censored) state.RegressionNote = Str(state.EstimatorCode == "ROS" ? kStrRosNote : kStrMleNote);

  // Heading.
  out.heading = Str(kStrHeading) + cr;
  if (IsUntransformedCode(code))
    out.heading += Str(kStrExposureDataOf) + Trim(state.ExposureName, kBlanksTabs) + cr;
  else
    out.heading += code + Str(kStrTransformedData) + Trim(state.ExposureName, kBlanksTabs) + cr;
  // An uncensored range has phrase id 0 and adds no phrase.
  if (censoring.phraseId != 0) out.heading += Str(censoring.phraseId);

  // Estimates.
  const bool showLog = state.DetectionOn && IsLogCode(code);
  // For untransformed data the intercept and slope are shown as the mean and s; for a log code
  // they are shown as GM and GSD.
  if ((IsUntransformedCode(code) || showLog) && out.fit.ok) {
    out.estimates = word + cr + Str(kStrCensored) + cr + Str(kStrRankit) + cr +
                    Str(kStrEstimates) + cr;
    if (IsUntransformedCode(code))
      out.estimates += Str(kStrXEquals) + TrimmedDisplayNumber(a, w) + cr + Str(kStrSEquals) +
                       TrimmedDisplayNumber(b, w);
    else
      out.estimates += Str(kStrGmgEquals) + TrimmedDisplayNumber(std::exp(a), w) + cr +
                       Str(kStrGsdgEquals) + TrimmedDisplayNumber(std::exp(b), w);
  }

  // The censored estimator's line and texts replace those of the regression computed above.
  if (censored && n >= 2) {
    // The censored series' own estimator: its note, then GM and GSD.
    const double lnGm = std::log(state.CensoredGM), lnGsd = std::log(state.CensoredGSD);
    out.RegrLineStart = lnGm - lnGsd * s1;
    out.RegrLineEnd = lnGm + lnGsd * s1;
    out.estimates.clear();
    for (const std::string& line : CensoredNoteLines(state)) out.estimates += line + cr;
    out.estimates += Str(kStrGmgEquals) + TrimmedDisplayNumber(state.CensoredGM, w) + cr + Str(kStrGsdgEquals) +
                     TrimmedDisplayNumber(state.CensoredGSD, w);
  }

  // Range.
  if (state.DetectionOn) {
    // A limit appears in the range text only when it lies inside its default.
    if (state.Loq > DefaultLoq(state))
      out.range += Str(kStrLoqPrefix) + TrimmedDisplayNumber(state.Loq, w) + cr;
    if (state.UpperLimit < DefaultUrr(state))
      out.range += Str(kStrUrrPrefix) + TrimmedDisplayNumber(state.UpperLimit, w) + cr;
    out.range += Str(kStrRegression) + cr + Str(kStrThrough) +
                 TrimmedDisplayNumber(state.CountInRange, w) + cr + Str(kStrOutOf) +
                 TrimmedDisplayNumber(n, w) + cr + Str(kStrDataPoints);
  } else {
    out.range = cr + Str(kStrSampleSize) + cr + Str(kStrMEquals) + TrimmedDisplayNumber(n, w) + cr;
  }

  // Goodness of fit.
  out.shapiroWilk = PlotShapiroWilk(state);
  out.goodnessOfFit = GoodnessOfFitLabel(out.shapiroWilk, cr, w);
  return out;
}

}  // namespace qdx
