// The lifecycle procedures of the analysis state: status flags, degrees of
// freedom, the series count, sorting, the median and close all data. Expected GM
// and GSD come from closed forms of chosen series (logarithms 0, 1, 2, ...).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "state/analysis_state.h"
#include "state/lifecycle.h"

namespace qdx {
namespace {

// Each row sets sample size, name, GM and GSD on a fresh state. Sizes 1 and 2001 or an empty name
// clear both flags, while 6 and 2000 keep them. The last four rows put GM or GSD just outside
// 0.0001 to 10000 or 1.001 to 1000, so only DescStatOk falls; the bounds themselves still pass.
TEST(UpdateStatusFlags, IdentificationAndDescriptiveFlags) {
  const struct {
    double n;
    const char* name;
    double gm, gsd;
    bool ident, desc;
  } cases[] = {
      {2000, "A", 1, 2, true, true},        {2001, "A", 1, 2, false, false},
      {1, "A", 1, 2, false, false},         {6, "", 1, 2, false, false},
      {6, "A", 0.0001, 1.001, true, true},  {6, "A", 10000, 1000, true, true},
      {6, "A", 0.00009, 2, true, false},    {6, "A", 1, 1.0009, true, false},
      {6, "A", 10001, 2, true, false},      {6, "A", 1, 1000.1, true, false},
  };
  for (const auto& c : cases) {
    AnalysisState s;
    s.SampleSize = c.n;
    s.ExposureName = c.name;
    s.GM = c.gm;
    s.GSD = c.gsd;
    UpdateStatusFlags(s);
    EXPECT_EQ(s.IdentOk, c.ident) << c.n << " " << c.gm << " " << c.gsd;
    EXPECT_EQ(s.DescStatOk, c.desc) << c.n << " " << c.gm << " " << c.gsd;
  }
}

TEST(UpdateStatusFlags, LimitDefaults) {
  AnalysisState s;
  // LimitsOk is preset true to show that the flag is worked out again rather than kept: an OELV of
  // 0 becomes 1, both periods become 8 hours, and the flag ends false.
  s.Oelv = 0;
  s.LimitsOk = true;
  UpdateStatusFlags(s);
  EXPECT_EQ(s.Oelv, 1);
  EXPECT_EQ(s.ReferencePeriod, "8 hours");
  EXPECT_EQ(s.Duration, "8 hours");
  EXPECT_FALSE(s.LimitsOk);

  AnalysisState v;
  // 1E-10 is the lowest OELV that passes. CoverU 0 and ConfidenceD 0.005 are replaced by 95 and 70
  // while LimitsOk still ends true, and a reference period already set is left alone.
  v.Oelv = 1E-10;
  v.CoverU = 0;
  v.ConfidenceD = 0.005;
  v.ReferencePeriod = "15 minutes";
  UpdateStatusFlags(v);
  EXPECT_TRUE(v.LimitsOk);
  EXPECT_EQ(v.CoverU, 95);
  EXPECT_EQ(v.ConfidenceD, 70);
  EXPECT_EQ(v.ReferencePeriod, "15 minutes");

  // The same state with an OELV above 1E+10 falls back to 1 and clears the flag.
  v.Oelv = 2E+10;
  UpdateStatusFlags(v);
  EXPECT_FALSE(v.LimitsOk);
  EXPECT_EQ(v.Oelv, 1);
}

// With detection off the expected result is the sample size minus one. With detection on the rows
// fix it from both sample size and CountInRange: 6 of 20 in range gives 12, none of 3 gives 0.
TEST(SetDegreesOfFreedom, CompleteAndCensoredSeries) {
  const struct {
    double n;
    bool detection;
    int inRange;
    double dof;
  } cases[] = {
      {20, false, 20, 19}, {2, false, 2, 1}, {20, true, 6, 12}, {20, true, 4, 8},
      {2, true, 2, 1},     {7, true, 7, 6},  {21, true, 10, 14}, {3, true, 0, 0},
  };
  for (const auto& c : cases) {
    AnalysisState s;
    s.SampleSize = c.n;
    s.DetectionOn = c.detection;
    s.CountInRange = static_cast<std::int16_t>(c.inRange);
    SetDegreesOfFreedom(s);
    EXPECT_EQ(s.DegreesOfFreedom, c.dof) << c.n << " " << c.inRange;
  }
}

// Puts the results at indices 1 to n behind a zero in element 0, the layout the tested procedures
// use: {5, 6, 7} gives RawValues {0, 5, 6, 7} and SampleSize 3.
AnalysisState seriesOf(const std::vector<double>& values, double dof) {
  AnalysisState s;
  s.SampleSize = static_cast<double>(values.size());
  s.RawValues = {0};
  s.RawValues.insert(s.RawValues.end(), values.begin(), values.end());
  s.DegreesOfFreedom = dof;
  return s;
}

TEST(SeriesCount, TheResultsTheStateHolds) {
  AnalysisState s = seriesOf({5, 6, 7}, 2);
  EXPECT_EQ(SeriesCount(s), 3);
  // The span starts after element 0, so r[0] is the first result 5 and not the placeholder.
  const std::span<const double> r = SeriesResults(s);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[2], 7);
  s.SampleSize = 50;  // more than the array holds: only what is there counts
  EXPECT_EQ(SeriesCount(s), 3);
  s.SampleSize = 2.9999999999;  // a computed size with a rounding error
  EXPECT_EQ(SeriesCount(s), 3);
  s.SampleSize = 2;
  EXPECT_EQ(SeriesResults(s).size(), 2u);
  // A distribution typed as GM, GSD and M holds no results.
  AnalysisState typed;
  typed.SampleSize = 12;
  EXPECT_EQ(SeriesCount(typed), 0);
  EXPECT_TRUE(SeriesResults(typed).empty());
}

TEST(SortValues, RulesOfCountAndOrder) {
  std::vector<double> two = {0, 9, 4};
  std::string order = "Onbekend";
  // With a count of 2 the values are sorted but the order text stays unknown; element 0 is not
  // moved.
  SortValues(2, two, order);
  EXPECT_EQ(two, (std::vector<double>{0, 4, 9}));
  EXPECT_EQ(order, "Onbekend");

  std::vector<double> known = {0, 3, 1, 2};
  order = "Ascending";
  // A known order skips sorting, so these unsorted values stay as they are; only the unknown order
  // sorts and then records Ascending.
  SortValues(3, known, order);
  EXPECT_EQ(known, (std::vector<double>{0, 3, 1, 2}));

  order = "Onbekend";
  SortValues(3, known, order);
  EXPECT_EQ(known, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(order, "Ascending");
}

TEST(SortValues, SortsLargeSeriesAndNeverMovesElementZero) {
  std::mt19937 gen(7);
  std::lognormal_distribution<double> dist(0, 1.5);
  for (int n : {3, 4, 5, 17, 2000}) {
    std::vector<double> v(static_cast<std::size_t>(n) + 1);
    for (auto& x : v) x = dist(gen);
    // Lognormal draws are positive, so -1 would move if element 0 took part in the sort; seed 7
    // makes every run draw the same values.
    v[0] = -1;
    std::vector<double> expected(v.begin() + 1, v.end());
    std::sort(expected.begin(), expected.end());
    std::string order = "Onbekend";
    SortValues(n, v, order);
    EXPECT_EQ(v[0], -1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), v.begin() + 1)) << n;
  }
}

// An odd count stores the middle result, 2 at position 2, in element 0. An even count keeps
// position 2 of 4 and stores the mean of results 2 and 4, (2 + 4) / 2 = 3.
TEST(SetMedian, OddAndEvenCounts) {
  AnalysisState odd = seriesOf({1, 2, 10}, 2);
  SetMedian(odd);
  EXPECT_EQ(odd.MedianPosition, 2);
  EXPECT_EQ(odd.RawValues[0], 2);
  AnalysisState even = seriesOf({1, 2, 4, 10}, 3);
  SetMedian(even);
  EXPECT_EQ(even.MedianPosition, 2);
  EXPECT_EQ(even.RawValues[0], 3);
}

TEST(CloseAllData, ResetsTheSeriesAndKeepsTheLimit) {
  AnalysisState s = seriesOf({1, 2, 3}, 2);
  s.DataType = "R";
  s.ExposureName = "C:/data/welding.qdx";
  s.TransValues = {0, 0, 0.69, 1.1};
  s.GridRows.assign(3, std::vector<std::string>(4, "x"));
  s.IdentOk = s.DescStatOk = s.LimitsOk = s.DetectionOn = s.RegressionEstimates = s.ModifyMode = true;
  s.DataIncomplete = true;
  s.Oelv = 5;
  s.CoverU = 90;
  s.ConfidenceD = 95;
  s.Unit = "ppm";
  s.Duration = s.ReferencePeriod = "15 minutes";
  s.Loq = s.UpperLimit = s.GM = s.GSD = 2;
  s.MsgText = s.MsgTitle = "x";
  s.EntryState = 4;
  s.SortOrder = "Ascending";
  // Every field was first set away from its default, so each expectation below shows a real reset
  // or keep.
  CloseAllData(s);
  EXPECT_EQ(s.ExposureName, "");
  EXPECT_EQ(s.SampleSize, 0);
  EXPECT_EQ(s.RawValues.size(), 1u);
  EXPECT_EQ(s.TransValues.size(), 1u);
  EXPECT_EQ(s.GridRows.size(), 1u);
  EXPECT_EQ(s.DataType, "");
  EXPECT_FALSE(s.IdentOk || s.DescStatOk || s.LimitsOk || s.DetectionOn || s.RegressionEstimates ||
               s.ModifyMode || s.DataIncomplete);
  EXPECT_EQ(s.SortOrder, "Onbekend");
  EXPECT_EQ(s.MsgText + s.MsgTitle + s.Duration, "");
  // The kept OELV keeps the unit and the reference period it was typed with.
  EXPECT_EQ(s.Unit, "ppm");
  EXPECT_EQ(s.ReferencePeriod, "15 minutes");
  EXPECT_EQ(s.EntryState, 0);
  EXPECT_EQ(s.Loq + s.UpperLimit + s.GM + s.GSD + s.DegreesOfFreedom, 0);
  // The limit settings survive the close while GM, GSD and the other estimates return to zero.
  EXPECT_EQ(s.Oelv, 5);
  EXPECT_EQ(s.CoverU, 90);
  EXPECT_EQ(s.ConfidenceD, 95);

  // Descriptive statistics hold no raw series to reduce.
  AnalysisState d = seriesOf({1, 2, 3}, 2);
  d.DataType = "D";
  CloseAllData(d);
  // With data type D the four-element raw array is kept, yet the sample size is still reset.
  EXPECT_EQ(d.RawValues.size(), 4u);
  EXPECT_EQ(d.SampleSize, 0);
}

}  // namespace
}  // namespace qdx
