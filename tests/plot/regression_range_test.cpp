// The regression range: ranks from the limits, the LOQ and URR checks with their
// messages and clamps, the repair of an empty range, the limit commands and the
// scroll-bar and click candidates.

#include "plot/regression_range.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot_fixture.h"
#include "state/lifecycle.h"

namespace qdx {
namespace {

using testing::MakeSeries;
using testing::Ranks;

// The title ControleOndergrens leaves in MsgTitle on every call with detection on, including the
// call that accepts the LOQ and leaves MsgText empty.
const char* const kLoqTitle = "Invalid LOQ";
// One URR title serves every ControleBovengrens outcome, even the "too large" one whose text
// differs from it.
const char* const kUrrTitle = "Invalid regression range.  Upper value set at 105% of the highest outcome";

// Both checks store a limit only while DetectionOn is set, so the check tests start from this
// state.
AnalysisState detecting(std::vector<double> values) {
  AnalysisState s = MakeSeries(std::move(values));
  s.DetectionOn = true;
  return s;
}

// With ranks 1..10 a limit equal to a result excludes it: LOQ 3 starts the range at rank 4 and URR
// 8 ends it at rank 7; the ranks are clamped to 1..N.
TEST(RegressionRange, ResultsEqualToALimitLieOutside) {
  const AnalysisState s = MakeSeries(Ranks(10));
  EXPECT_EQ(FirstInRange(s, 3), 4);
  EXPECT_EQ(FirstInRange(s, 3.5), 4);
  EXPECT_EQ(FirstInRange(s, 0.5), 1);
  EXPECT_EQ(FirstInRange(s, 100), 10);  // at most N
  EXPECT_EQ(LastInRange(s, 8), 7);
  EXPECT_EQ(LastInRange(s, 8.5), 8);
  EXPECT_EQ(LastInRange(s, 11), 10);
  EXPECT_EQ(LastInRange(s, 0.5), 1);    // at least 1
  EXPECT_EQ(CountInRange(s), 10);
  const AnalysisState empty;
  EXPECT_EQ(FirstInRange(empty, 1), 1);
  EXPECT_EQ(CountInRange(empty), 0);
}

// The text starts with the proposed value as written (0.5 shows as " .5"), then the reason and the
// correction; "stored" is both the by-reference argument and s.Loq afterwards.
TEST(RegressionRange, LoqCheckMessagesAndCorrections) {
  struct Row { double proposed, stored; int first; const char* text; };
  const Row rows[] = {
      {3, 3, 4, ""},
      {0.5, 0.95, 1, " .5 The entered limit of quantification (LOQ) is too small. LOQ set at 95% of the lowest outcome"},
      {10, 0.95, 1, " 10 Invalid  regression range. LOQ set at 95% of the lowest outcome"},
      // Equal to the result of rank L - 2 would leave two: moved to keep three.
      {8, 7, 8, " 8 This Limit of Quantification (LOQ) makes the values included in the regression range less than 3. LOQ set at 3 detectables"},
      {9.5, 7, 8, " 9.5 This Limit of Quantification (LOQ) makes the values included in the regression range less than 3. LOQ set at 3 detectables"},
  };
  // A correction to keep three moves the LOQ to the result of rank L - 3: for L = 10 that is 7, so
  // ranks 8, 9 and 10 stay.
  for (const Row& r : rows) {
    AnalysisState s = detecting(Ranks(10));
    double loq = r.proposed;
    ControleOndergrens(s, loq);
    EXPECT_EQ(s.MsgTitle, kLoqTitle);
    EXPECT_EQ(s.MsgText, r.text) << r.proposed;
    EXPECT_DOUBLE_EQ(loq, r.stored) << r.proposed;
    EXPECT_DOUBLE_EQ(s.Loq, r.stored) << r.proposed;
    EXPECT_EQ(s.FirstInRange, r.first) << r.proposed;
    EXPECT_EQ(s.LastInRange, 10);
    // CountInRange is LastInRange - FirstInRange + 1, here 11 - first because LastInRange stays at
    // 10.
    EXPECT_EQ(s.CountInRange, 11 - r.first);
  }
  // Without a range in force neither check stores its value: the range stays whole.
  AnalysisState s = MakeSeries(Ranks(10));
  // The narrowed range set here is not kept: both calls recompute it from the default limits, 0.95
  // and 10.5.
  s.FirstInRange = 4;
  s.LastInRange = 7;
  double loq = 9.5, urr = 2;
  ControleOndergrens(s, loq);
  EXPECT_EQ(s.MsgText, "");
  EXPECT_DOUBLE_EQ(s.Loq, 0.95);
  EXPECT_EQ(s.FirstInRange, 1);
  ControleBovengrens(s, urr);
  EXPECT_EQ(s.MsgText, "");
  EXPECT_DOUBLE_EQ(s.UpperLimit, 10.5);
  EXPECT_EQ(s.LastInRange, 10);
  EXPECT_EQ(s.CountInRange, 10);
}

// URR 3 would keep only ranks 1 and 2, so it moves to the result of rank 4 (value 4), ending the
// range at rank 3.
TEST(RegressionRange, UrrCheckMessagesAndCorrections) {
  struct Row { double proposed, stored; int last; const char* text; };
  const Row rows[] = {
      {8, 8, 7, ""},
      {1.0001, 10.5, 10, " 1.0001 Invalid regression range.  Upper value set at 105% of the highest outcome"},
      {20, 10.5, 10, " 20 The entered upper regression range value is too large. Value set at 105% of the highest outcome"},
      {3, 4, 3, " 3 Less than 3 values included in the regression range. Value set at 3 results"},
  };
  for (const Row& r : rows) {
    AnalysisState s = detecting(Ranks(10));
    double urr = r.proposed;
    ControleBovengrens(s, urr);
    EXPECT_EQ(s.MsgTitle, kUrrTitle);
    EXPECT_EQ(s.MsgText, r.text) << r.proposed;
    EXPECT_DOUBLE_EQ(s.UpperLimit, r.stored) << r.proposed;
    EXPECT_DOUBLE_EQ(urr, r.stored);
    EXPECT_EQ(s.LastInRange, r.last) << r.proposed;
    EXPECT_EQ(s.CountInRange, r.last) << r.proposed;
  }
}

// For N = 3 no rank N - 3 exists, so the LOQ falls back to 0.95 and the URR to 1.05 × 3 = 3.15;
// from N = 4 on they land on results (N = 5: LOQ 2, URR 4).
TEST(RegressionRange, ClampsStayInsideShortSeries) {
  // A limit that would leave one result: the correction may not read a rank below 1
  // or above N, and keeps three results (all of them for N = 3).
  struct Row { int n; double loqStored; int first; double urrStored; int last; };
  const Row rows[] = {{3, 0.95, 1, 3.15, 3}, {4, 1, 2, 4, 3}, {5, 2, 3, 4, 3}};
  for (const Row& r : rows) {
    AnalysisState s = detecting(Ranks(r.n));
    double loq = r.n - 1;
    ControleOndergrens(s, loq);
    EXPECT_NE(s.MsgText, "") << r.n;
    EXPECT_DOUBLE_EQ(s.Loq, r.loqStored) << r.n;
    EXPECT_EQ(s.FirstInRange, r.first) << r.n;
    EXPECT_EQ(s.CountInRange, 3) << r.n;

    AnalysisState u = detecting(Ranks(r.n));
    double urr = 2;
    ControleBovengrens(u, urr);
    EXPECT_NE(u.MsgText, "") << r.n;
    EXPECT_DOUBLE_EQ(u.UpperLimit, r.urrStored) << r.n;
    EXPECT_EQ(u.LastInRange, r.last) << r.n;
    EXPECT_EQ(u.CountInRange, 3) << r.n;
  }
  // A URR above a high LOQ of N = 5 that would leave one result.
  AnalysisState s = detecting(Ranks(5));
  double loq = 2, urr = 4;
  ControleOndergrens(s, loq);
  ASSERT_EQ(s.FirstInRange, 3);
  ControleBovengrens(s, urr);
  EXPECT_DOUBLE_EQ(s.UpperLimit, 5.25);
  EXPECT_EQ(s.LastInRange, 5);
  EXPECT_EQ(s.CountInRange, 3);
}

// URR 1.5 ends the range at rank 4, after the four tied 1s; an LOQ of 1 would then exclude all of
// them, so it drops to 0.95 and the four tied results remain.
TEST(RegressionRange, TiedResultsKeepThreeInRange) {
  // Results entered as the LOQ: 1, 1, 1, 1, 2, 2 with URR 1.5, then LOQ 1.
  AnalysisState s = detecting({1, 1, 1, 1, 2, 2});
  double urr = 1.5, loq = 1;
  ControleBovengrens(s, urr);
  EXPECT_EQ(s.MsgText, "");
  EXPECT_EQ(s.LastInRange, 4);
  ControleOndergrens(s, loq);
  EXPECT_EQ(s.MsgText, " 1 This Limit of Quantification (LOQ) makes the values included in the regression range less than 3. LOQ set at 3 detectables");
  EXPECT_DOUBLE_EQ(s.Loq, 0.95);
  EXPECT_EQ(s.FirstInRange, 1);
  EXPECT_EQ(s.LastInRange, 4);
  EXPECT_EQ(s.CountInRange, 4);
  // The test expects 4 degrees of freedom for this range of four tied results.
  SetDegreesOfFreedom(s);
  EXPECT_EQ(s.DegreesOfFreedom, 4);

  // A LOQ on a tie below the third highest moves below the tie.
  AnalysisState t = detecting({1, 2, 3, 4, 4, 4, 5, 6});
  loq = 4;
  ControleOndergrens(t, loq);
  EXPECT_DOUBLE_EQ(t.Loq, 3);
  EXPECT_EQ(t.FirstInRange, 4);
  EXPECT_EQ(t.CountInRange, 5);

  // A URR check under a stored LOQ that leaves one result: when even the highest URR
  // keeps fewer than three, the LOQ gives way.
  AnalysisState u = detecting(Ranks(7));
  u.Loq = 6;
  urr = 8;
  ControleBovengrens(u, urr);
  EXPECT_EQ(u.MsgText, " 8 Less than 3 values included in the regression range. Value set at 3 results");
  EXPECT_DOUBLE_EQ(u.UpperLimit, 7.35);
  EXPECT_DOUBLE_EQ(u.Loq, 4);
  EXPECT_EQ(u.CountInRange, 3);
  // The one-argument overloads read the stored limits; the stored ranks must agree with them after
  // both limits moved.
  EXPECT_EQ(u.FirstInRange, FirstInRange(u));
  EXPECT_EQ(u.LastInRange, LastInRange(u));
}

// An empty range (first 10 after last 9): the check resets the limit it receives to the LOQ
// default 0.95, keeping LastInRange at 9, so 9 results count.
TEST(RegressionRange, EmptyRangeIsRepaired) {
  AnalysisState s = MakeSeries(Ranks(10));
  s.FirstInRange = 10;
  s.LastInRange = 9;
  double limit = 9.5;
  ControleDetectieBereik(s, limit);
  EXPECT_EQ(s.MsgText, "Less than 2 exposure data above the LOQ");
  EXPECT_DOUBLE_EQ(limit, 0.95);
  EXPECT_EQ(s.FirstInRange, 1);
  EXPECT_EQ(s.CountInRange, 9);

  // A range of one result: this time the limit is reset to the URR default 10.5, which restores
  // rank 10.
  s.FirstInRange = 1;
  s.LastInRange = 1;
  limit = 1.5;
  ControleDetectieBereik(s, limit);
  EXPECT_EQ(s.MsgText, "Less than 2 exposure data within the regression range");
  EXPECT_DOUBLE_EQ(limit, 10.5);
  EXPECT_EQ(s.LastInRange, 10);
  EXPECT_EQ(s.CountInRange, 10);
}

// The check returns true when it finds a problem; three equal results in range widen the URR to
// 1.05 × 2 = 2.1, taking in rank 4.
TEST(RegressionRange, VariabilityBetweenTheLimits) {
  AnalysisState flat = MakeSeries({1, 1, 1, 2});
  flat.FirstInRange = 1;
  flat.LastInRange = 3;
  EXPECT_TRUE(CheckRangeVariability(flat));
  EXPECT_EQ(flat.MsgText, "There is no exposure variability between the detection limits");
  EXPECT_EQ(flat.LastInRange, 4);
  EXPECT_DOUBLE_EQ(flat.UpperLimit, 2.1);

  // Results spread over eleven decades are refused as too variable.
  AnalysisState wide = MakeSeries({1e-6, 1, 1e5});
  EXPECT_TRUE(CheckRangeVariability(wide));
  EXPECT_EQ(wide.MsgText, "There is too much exposure variability between the detection limits");

  AnalysisState fine = MakeSeries(Ranks(5));
  EXPECT_FALSE(CheckRangeVariability(fine));
  EXPECT_EQ(fine.MsgText, "");
}

// ChooseLoqLimit turns detection on and checks the stored LOQ; LOQ 3 keeps ranks 4..10.
TEST(RegressionRange, LimitCommands) {
  AnalysisState s = MakeSeries(Ranks(10));
  s.Loq = 3;
  ChooseLoqLimit(s);
  EXPECT_TRUE(s.DetectionOn);
  EXPECT_EQ(s.Loq, 3);
  EXPECT_EQ(s.FirstInRange, 4);
  EXPECT_EQ(s.CountInRange, 7);
  // Here the LOQ falls back to 0.95 and rank 1, where ControleOndergrens moves the same proposal
  // of 8 to 7.
  s.Loq = 8;  // would leave two
  ChooseLoqLimit(s);
  EXPECT_DOUBLE_EQ(s.Loq, 0.95);
  EXPECT_EQ(s.FirstInRange, 1);

  // URR 3 also falls back to the default 10.5, where ControleBovengrens stores 4.
  for (auto [urr, kept] : {std::pair{8.0, 8.0}, {20.0, 10.5}, {3.0, 10.5}}) {
    AnalysisState u = MakeSeries(Ranks(10));
    u.UpperLimit = urr;
    ChooseUrrLimit(u);
    EXPECT_TRUE(u.DetectionOn);
    EXPECT_DOUBLE_EQ(u.UpperLimit, kept) << urr;
    EXPECT_EQ(u.LastInRange, LastInRange(u));
  }

  // LOQ 1.5 narrows the range to ranks 2..4 before the range is removed.
  AnalysisState r = detecting(Ranks(4));
  double loq = 1.5;
  ControleOndergrens(r, loq);
  r.RegressionEstimates = true;
  r.RegressionNote = "Single censored";
  RemoveRegressionRange(r);
  EXPECT_FALSE(r.DetectionOn);
  EXPECT_FALSE(r.RegressionEstimates);
  EXPECT_EQ(r.RegressionNote, "");
  EXPECT_DOUBLE_EQ(r.Loq, 0.95);
  // Removal restores the defaults, 1.05 × 4 = 4.2 and N - 1 = 3 degrees of freedom, and the GM of
  // all four results, (1·2·3·4)^(1/4).
  EXPECT_DOUBLE_EQ(r.UpperLimit, 4.2);
  EXPECT_EQ(r.FirstInRange, 1);
  EXPECT_EQ(r.CountInRange, 4);
  EXPECT_EQ(r.DegreesOfFreedom, 3);
  EXPECT_NEAR(r.GM, std::pow(24.0, 0.25), 1e-12);
}

TEST(RegressionRange, ScrollBarAndClickCandidatesLieInTheData) {
  AnalysisState s = detecting(Ranks(10));
  const std::string log = "Log(x)";
  // On the logarithmic scale the vertical bars run from the highest result at 0 to the lowest at
  // 100; halfway is the geometric mean of 1 and 10, √10.
  EXPECT_NEAR(ScrollBarCandidate(s, log, LimitScrollBar::VScLowLimit, 0), 10, 1e-12);
  EXPECT_NEAR(ScrollBarCandidate(s, log, LimitScrollBar::VScUplimit, 100), 1, 1e-12);
  EXPECT_NEAR(ScrollBarCandidate(s, log, LimitScrollBar::HScUplimit, 50), std::sqrt(10.0), 1e-12);
  // The horizontal LOQ bar runs over the data from the lowest result.
  for (int v = 0; v <= 100; ++v) {
    const double c = ScrollBarCandidate(s, log, LimitScrollBar::HScLowLimit, v);
    EXPECT_GE(c, 1 - 1e-12);
    EXPECT_LE(c, 10 + 1e-12);
  }
  // Position 30 lies between results 1 and 2, so the check accepts it without a message and the
  // range starts at rank 2.
  double loq = ScrollBarCandidate(s, log, LimitScrollBar::HScLowLimit, 30);
  ControleOndergrens(s, loq);
  EXPECT_EQ(s.MsgText, "");
  EXPECT_EQ(s.FirstInRange, 2);

  // A click at a height maps back to the value the plot draws there.
  const double h = 5000;
  // A height of 0.2h gives the highest result and 0.9h the lowest, linear in the logarithm between
  // them, so 0.55h gives √10.
  EXPECT_NEAR(ClickCandidate(s, log, 0.2 * h, h), 10, 1e-12);
  EXPECT_NEAR(ClickCandidate(s, log, 0.9 * h, h), 1, 1e-12);
  EXPECT_NEAR(ClickCandidate(s, log, 0.55 * h, h), std::sqrt(10.0), 1e-12);
  // An LOQ click must lie below the result of rank N - 2 (8 here); a URR click must lie above rank
  // 3 and below the highest result, so 3 and 10 are refused.
  EXPECT_TRUE(ClickAcceptsLoq(s, 0.95));
  EXPECT_FALSE(ClickAcceptsLoq(s, 8));
  EXPECT_FALSE(ClickAcceptsUrr(s, 3));
  EXPECT_TRUE(ClickAcceptsUrr(s, 9.9));
  EXPECT_FALSE(ClickAcceptsUrr(s, 10));
}

}  // namespace
}  // namespace qdx
