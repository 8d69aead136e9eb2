// The regression range of the probability plot.

#include "plot/regression_range.h"

#include <algorithm>
#include <cmath>

#include "plot/plot_strings.h"
#include "plot/plot_text.h"
#include "plot/regression.h"
#include "plot/transform.h"
#include "state/lifecycle.h"
#include "state/strings.h"

namespace qdx {
namespace {

double value(const AnalysisState& state, int rank) {
  return state.RawValues[static_cast<std::size_t>(rank)];
}

// The number of results the range must hold: three, or all when fewer exist.
int minimumInRange(int n) { return std::min(3, n); }

int countOf(int first, int last) { return std::max(last - first + 1, 0); }

// The highest LOQ that leaves at least `keep` results of ranks up to `last` above
// it: the result just below rank last - keep + 1 (below its ties), or the default
// LOQ when no result lies lower.
double loqKeeping(const AnalysisState& state, int last, int keep) {
  const int target = last - keep + 1;
  if (target <= 1) return DefaultLoq(state);
  const double bound = value(state, target);
  for (int k = target - 1; k >= 1; --k)
    if (value(state, k) < bound) return value(state, k);
  return DefaultLoq(state);
}

// The lowest URR that leaves at least `keep` results of ranks from `first` below it.
double urrKeeping(const AnalysisState& state, int first, int keep) {
  const int n = SeriesCount(state);
  const int target = first + keep - 1;
  if (target >= n) return DefaultUrr(state);
  const double bound = value(state, target);
  for (int k = target + 1; k <= n; ++k)
    if (value(state, k) > bound) return value(state, k);
  return DefaultUrr(state);
}

void storeRanks(AnalysisState& state, int first, int last) {
  state.FirstInRange = static_cast<std::int16_t>(first);
  state.LastInRange = static_cast<std::int16_t>(last);
  state.CountInRange = static_cast<std::int16_t>(countOf(first, last));
}

// Recounts both ranks from both limits and keeps at least three results (all, when
// fewer exist) in the range: the limit just changed (`loq` or the stored URR) gives
// way first, the other one when that is not enough. Returns true when a limit moved.
bool keepRange(AnalysisState& state, double& loq, double& urr, bool loqChanged) {
  const int n = SeriesCount(state);
  const int keep = minimumInRange(n);
  int first = FirstInRange(state, loq), last = LastInRange(state, urr);
  bool moved = false;
  for (int pass = 0; pass < 2 && countOf(first, last) < keep; ++pass) {
    if (loqChanged == (pass == 0)) {
      loq = loqKeeping(state, last, keep);
      first = FirstInRange(state, loq);
    } else {
      urr = urrKeeping(state, first, keep);
      last = LastInRange(state, urr);
    }
    moved = true;
  }
  storeRanks(state, first, last);
  return moved;
}

void setMessage(AnalysisState& state, double proposed, int id) {
  state.MsgText = SignedGeneralText(proposed) + " " + Str(id);
}

}  // namespace

int FirstInRange(const AnalysisState& state, double loq) {
  const int n = SeriesCount(state);
  int i = 1;
  while (i < n && value(state, i) <= loq) ++i;
  return i;
}

int FirstInRange(const AnalysisState& state) { return FirstInRange(state, state.Loq); }

int LastInRange(const AnalysisState& state, double urr) {
  const int n = SeriesCount(state);
  int i = n;
  while (i > 1 && value(state, i) >= urr) --i;
  return i;
}

int LastInRange(const AnalysisState& state) { return LastInRange(state, state.UpperLimit); }

int CountInRange(const AnalysisState& state) {
  return countOf(FirstInRange(state), LastInRange(state));
}

double DefaultLoq(const AnalysisState& state) {
  return SeriesCount(state) < 1 ? 0 : 0.95 * value(state, 1);
}

double DefaultUrr(const AnalysisState& state) {
  const int n = SeriesCount(state);
  return n < 1 ? 0 : 1.05 * value(state, n);
}

void ControleOndergrens(AnalysisState& state, double& loq) {
  state.MsgTitle = Str(kStrInvalidLoqTitle);
  state.MsgText.clear();
  state.FirstInRange = 1;
  const int n = SeriesCount(state);
  if (!state.DetectionOn || n < 1) {
    // No range in force: nothing is checked or stored, the range starts at rank 1.
    state.CountInRange = static_cast<std::int16_t>(countOf(1, state.LastInRange));
    return;
  }
  const double proposed = loq;
  const int keep = minimumInRange(n);
  double urr = state.UpperLimit;
  const int last = LastInRange(state, urr);
  int message = 0;
  if (0.9999 * value(state, n) > loq) {
    if (countOf(FirstInRange(state, loq), last) < keep) {
      // Too few results would stay above it: the LOQ moves down to keep three.
      message = kStrLoqThreeDetectables;
      loq = loqKeeping(state, last, keep);
    } else if (DefaultLoq(state) > loq) {
      message = kStrLoqTooSmall;
      loq = DefaultLoq(state);
    }
  } else {
    message = kStrLoqInvalidRange;
    loq = DefaultLoq(state);
  }
  if (keepRange(state, loq, urr, true) && message == 0) message = kStrLoqThreeDetectables;
  state.UpperLimit = urr;
  if (message != 0) setMessage(state, proposed, message);
  ControleDetectieBereik(state, loq);
  state.Loq = loq;
}

void ControleBovengrens(AnalysisState& state, double& urr) {
  state.MsgTitle = Str(kStrUrrInvalidRange);
  state.MsgText.clear();
  const int n = SeriesCount(state);
  state.LastInRange = static_cast<std::int16_t>(n);
  if (!state.DetectionOn || n < 1) {
    // No range in force: nothing is checked or stored, the range ends at rank N.
    state.CountInRange = static_cast<std::int16_t>(countOf(state.FirstInRange, n));
    return;
  }
  const double proposed = urr;
  const int keep = minimumInRange(n);
  double loq = state.Loq;
  const int first = FirstInRange(state, loq);
  int message = 0;
  if (1.0001 * value(state, 1) >= urr) {
    message = kStrUrrInvalidRange;
    urr = DefaultUrr(state);
  } else if (countOf(first, LastInRange(state, urr)) >= keep) {
    if (!(DefaultUrr(state) * 1.0001 >= urr)) {
      message = kStrUrrTooLarge;
      urr = DefaultUrr(state);
    }
  } else {
    // Too few results would stay below it: the URR moves up to keep three.
    message = kStrUrrThreeResults;
    urr = urrKeeping(state, first, keep);
  }
  if (keepRange(state, loq, urr, false) && message == 0) message = kStrUrrThreeResults;
  state.Loq = loq;
  if (message != 0) setMessage(state, proposed, message);
  ControleDetectieBereik(state, urr);
  state.UpperLimit = urr;
}

void ControleDetectieBereik(AnalysisState& state, double& limit) {
  const int n = SeriesCount(state);
  int first = state.FirstInRange, last = state.LastInRange;
  if (n >= 2 && last - first + 1 < 2) {
    state.MsgText = Str(kStrLessThanTwo);
    if (first > n - 1) {
      state.MsgText += Str(kStrAboveLoq);
      limit = DefaultLoq(state);
      first = 1;
    } else if (last < 2) {
      state.MsgText += Str(kStrWithinRange);
      limit = DefaultUrr(state);
      last = n;
    }
  }
  storeRanks(state, first, last);
}

void ResetRegressionRange(AnalysisState& state) {
  const int n = SeriesCount(state);
  state.Loq = DefaultLoq(state);
  state.UpperLimit = DefaultUrr(state);
  storeRanks(state, 1, n);
}

bool CheckRangeVariability(AnalysisState& state) {
  const int n = SeriesCount(state);
  if (n < 1) return false;
  const int first = std::clamp<int>(state.FirstInRange, 1, n);
  const int last = std::clamp<int>(state.LastInRange, 1, n);
  const double xF = value(state, first), xL = value(state, last);
  int which;
  if (xL / xF > 1E10) {
    which = kStrTooMuch;
  } else if (std::fabs(xL - xF) * 2 / (xF + xL) < 1E-10) {
    which = kStrNo;
  } else {
    return false;
  }
  state.MsgText = Str(kStrThereIs) + Str(which) + Str(kStrVariabilityBetweenLimits);
  ResetRegressionRange(state);
  return true;
}

void RemoveRegressionRange(AnalysisState& state) {
  ResetRegressionRange(state);
  state.DetectionOn = false;
  state.RegressionEstimates = false;
  state.RegressionNote.clear();
  SetDegreesOfFreedom(state);
  RefreshSampleEstimates(state);
}

void ChooseLoqLimit(AnalysisState& state) {
  state.DetectionOn = true;
  const int n = SeriesCount(state);
  if (n < 1) return;
  double loq = state.Loq, urr = state.UpperLimit;
  const int keep = minimumInRange(n);
  if (!(DefaultLoq(state) <= loq &&
        countOf(FirstInRange(state, loq), LastInRange(state, urr)) >= keep))
    loq = DefaultLoq(state);
  keepRange(state, loq, urr, true);
  state.Loq = loq;
  state.UpperLimit = urr;
}

void ChooseUrrLimit(AnalysisState& state) {
  state.DetectionOn = true;
  const int n = SeriesCount(state);
  if (n < 1) return;
  double loq = state.Loq, urr = state.UpperLimit;
  const int keep = minimumInRange(n);
  if (!(urr <= DefaultUrr(state) &&
        countOf(FirstInRange(state, loq), LastInRange(state, urr)) >= keep))
    urr = DefaultUrr(state);
  keepRange(state, loq, urr, false);
  state.Loq = loq;
  state.UpperLimit = urr;
}

double ScrollBarCandidate(const AnalysisState& state, const std::string& transfCode,
                          LimitScrollBar bar, int v) {
  const int n = SeriesCount(state);
  if (n < 1 || static_cast<int>(state.TransValues.size()) <= n) return 0;
  const double low = state.TransValues[1], high = state.TransValues[static_cast<std::size_t>(n)];
  const double range = high - low;
  // Vertical bars: 0 at the top (highest value); horizontal bars: 0 at the left
  // (lowest value), so that every position lies within the data.
  const bool vertical = bar == LimitScrollBar::VScLowLimit || bar == LimitScrollBar::VScUplimit;
  const double w = vertical ? high - v * range / 100 : low + v * range / 100;
  return BackTransform(transfCode, w);
}

double ClickCandidate(const AnalysisState& state, const std::string& transfCode, double y,
                      double h) {
  const int n = SeriesCount(state);
  if (n < 1 || !(h > 0) || static_cast<int>(state.TransValues.size()) <= n) return 0;
  const double high = state.TransValues[static_cast<std::size_t>(n)];
  const double range = high - state.TransValues[1];
  // The plot draws value v at height (0.2 + 0.7 (high - v) / range) H.
  const double w = high - (y / h - 0.2) / 0.7 * range;
  return BackTransform(transfCode, w);
}

bool ClickAcceptsLoq(const AnalysisState& state, double candidate) {
  const int n = SeriesCount(state);
  return n >= 3 && DefaultLoq(state) <= candidate && candidate < value(state, n - 2);
}

bool ClickAcceptsUrr(const AnalysisState& state, double candidate) {
  const int n = SeriesCount(state);
  return n >= 3 && value(state, 3) < candidate && candidate < value(state, n);
}

}  // namespace qdx
