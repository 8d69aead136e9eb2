#pragma once
// The regression range of the probability plot: the limit of quantification (LOQ)
// and the upper regression range (URR) as concentrations, the ranks of the first
// and last result inside the range, the checks that clamp a proposed limit, and the
// commands and candidates (scroll bars, clicks) that choose one. Every routine here
// is a function of the analysis state; the plot screen and the raw data table call
// them and show a non-empty MsgText (title MsgTitle) as a warning.
//
// A result equal to the LOQ lies below the range; one equal to the URR above it.
// After every limit change both ranks are recounted from both limits, and at least
// three results (all of them, when the series holds fewer) stay inside the range.

#include <string>

#include "state/analysis_state.h"
#include "state/lifecycle.h"

namespace qdx {

// Rank of the lowest result strictly greater than `loq`, counted upward over ranks
// 1..N-1 (so at most N). 1 when the state holds no series.
int FirstInRange(const AnalysisState& state, double loq);
int FirstInRange(const AnalysisState& state);  // from state.Loq
// N when `urr` exceeds the highest result, otherwise the rank of the highest result
// strictly below `urr`, counted downward while the rank is above 1.
int LastInRange(const AnalysisState& state, double urr);
int LastInRange(const AnalysisState& state);  // from state.UpperLimit
// M' = LastInRange - FirstInRange + 1 from both limits (never below 0).
int CountInRange(const AnalysisState& state);

// The default limits: 0.95 x the lowest and 1.05 x the highest result.
double DefaultLoq(const AnalysisState& state);
double DefaultUrr(const AnalysisState& state);

// Checks a proposed LOQ: clamps it, stores it in Loq and recounts FirstInRange,
// LastInRange and CountInRange. MsgTitle/MsgText carry the message of a correction
// ("" when the LOQ was accepted as proposed). Without DetectionOn it only sets
// FirstInRange to 1 and stores nothing.
void ControleOndergrens(AnalysisState& state, double& loq);
// Checks a proposed URR the same way; stores it in UpperLimit (without DetectionOn
// it only sets LastInRange to N).
void ControleBovengrens(AnalysisState& state, double& urr);
// Recounts CountInRange from FirstInRange and LastInRange and repairs a range that
// holds fewer than two results; `limit` becomes the corrected limit then.
void ControleDetectieBereik(AnalysisState& state, double& limit);

// Resets the range to the whole series: default limits, FirstInRange = 1,
// LastInRange = CountInRange = N (DetectionOn is left alone).
void ResetRegressionRange(AnalysisState& state);

// The variability check made before the plot frame is drawn: when the results of
// ranks FirstInRange and LastInRange differ by a factor above 1E10, or hardly at all,
// MsgText receives "There is too much/no exposure variability between the detection
// limits" and the range is reset. Returns true when it reset the range.
bool CheckRangeVariability(AnalysisState& state);

// "&Remove regression range": default limits, whole range, DetectionOn and
// RegressionEstimates off, RegressionNote empty, GM/GSD and the degrees of freedom
// from all results.
void RemoveRegressionRange(AnalysisState& state);
// "&LOQ (EN689 Annex H) or lower regression range": DetectionOn on; Loq kept when it
// leaves at least three results in the range, else the default; ranks recounted.
void ChooseLoqLimit(AnalysisState& state);
// "&Upper regression range (URR)": the same for UpperLimit.
void ChooseUrrLimit(AnalysisState& state);

// The four limit scroll bars of the plot screen.
enum class LimitScrollBar { VScLowLimit, HScLowLimit, VScUplimit, HScUplimit };

// The concentration a scroll bar at value v (0..100) proposes, under transformation
// `transfCode`: the vertical bars run down from the highest transformed value, the
// horizontal bars up from the lowest.
double ScrollBarCandidate(const AnalysisState& state, const std::string& transfCode,
                          LimitScrollBar bar, int v);
// The concentration a click at height y of a plot of height h proposes (the inverse
// of the height at which the plot draws a transformed value).
double ClickCandidate(const AnalysisState& state, const std::string& transfCode, double y,
                      double h);
// Whether a click candidate is checked at all: for the LOQ when
// 0.95 x lowest <= candidate < result of rank N - 2; for the URR when
// result of rank 3 < candidate < highest result.
bool ClickAcceptsLoq(const AnalysisState& state, double candidate);
bool ClickAcceptsUrr(const AnalysisState& state, double candidate);

}  // namespace qdx
