// A series with non-detects onto the analysis state: one limit as the classic
// regression range, several limits by ROS or maximum likelihood, refusals that change
// nothing, and estimates that give way once a result is edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plot/censored_series.h"
#include "plot/plot_fixture.h"
#include "plot/plot_form.h"
#include "plot/recording_canvas.h"
#include "plot/regression.h"
#include "plot/regression_range.h"
#include "series/cell.h"
#include "state/lifecycle.h"
#include "state/scripted_host.h"

namespace qdx {
namespace {

Series seriesOf(const std::vector<std::string>& cells) {
  Series s;
  for (const std::string& c : cells) {
    const CellParse p = ParseCell(c, DecimalMark::Point);
    EXPECT_EQ(p.status, CellStatus::Ok) << c;
    s.measurements.push_back(p.measurement);
  }
  return s;
}

const std::vector<std::string> kSingle = {"0.12", "<0.05", "0.31", "0.08", "<0.05", "0.55", "0.07",
                                          "0.21", "<0.05", "0.95", "0.16", "0.062", "<0.05", "0.43"};
const std::vector<std::string> kThree = {"0.031", "<0.05", "0.048", "0.062", "<0.1", "0.075", "<0.05", "0.11", "<0.2",
                                         "0.093", "0.15", "<0.1", "0.21", "0.34", "<0.2", "0.27", "0.058", "0.52",
                                         "<0.1", "0.13", "0.81", "0.44", "1.2", "<0.2", "0.066", "2.1"};

TEST(CensoredSeries, OneLimitIsTheClassicRegressionRange) {
  AnalysisState s;
  ScriptedHost host;
  ASSERT_TRUE(LoadSeries(s, host, seriesOf(kSingle), "single", CensoredEstimator::Auto));
  EXPECT_TRUE(s.EstimatorCode.empty());
  EXPECT_TRUE(s.DetectionOn);

  // The same values typed as numbers, the LOQ set on the plot at 0.05.
  std::vector<double> values;
  for (const Measurement& m : seriesOf(kSingle).measurements) values.push_back(m.value);
  AnalysisState classic = testing::MakeSeries(values, "single");
  double loq = 0.05;
  ChooseLoqLimit(classic);
  ControleOndergrens(classic, loq);
  std::string code;
  PlotRegression(classic, code);

  EXPECT_EQ(s.Loq, classic.Loq);
  EXPECT_EQ(s.FirstInRange, classic.FirstInRange);
  EXPECT_EQ(s.CountInRange, classic.CountInRange);
  EXPECT_EQ(s.GM, classic.GM);  // bit for bit
  EXPECT_EQ(s.GSD, classic.GSD);
  EXPECT_EQ(s.DegreesOfFreedom, classic.DegreesOfFreedom);
  EXPECT_EQ(s.RawValues, classic.RawValues);
  EXPECT_EQ(s.ResultOperators[1], "<");
  EXPECT_TRUE(host.messages.empty());
}

TEST(CensoredSeries, SeveralLimitsTakeTheChosenEstimator) {
  const Series series = seriesOf(kThree);
  const RosResult ros = RosEstimate(series.measurements);
  const CensoredMleResult mle = CensoredLognormalMle(series.measurements);
  struct Case {
    CensoredEstimator choice;
    const char* code;
    double gm, gsd;
  };
  for (const Case& c : {Case{CensoredEstimator::Auto, "ROS", ros.gm, ros.gsd},
                        Case{CensoredEstimator::Ros, "ROS", ros.gm, ros.gsd},
                        Case{CensoredEstimator::Mle, "MLE", mle.gm, mle.gsd}}) {
    SCOPED_TRACE(c.code);
    AnalysisState s;
    ScriptedHost host;
    ASSERT_TRUE(LoadSeries(s, host, series, "three", c.choice));
    EXPECT_EQ(s.EstimatorCode, c.code);
    EXPECT_FALSE(s.DetectionOn);
    EXPECT_TRUE(s.RegressionEstimates);
    EXPECT_DOUBLE_EQ(s.GM, c.gm);
    EXPECT_DOUBLE_EQ(s.GSD, c.gsd);
    // A regression range of M' = 18 detects among N = 26: (26 + 18) / 2 - 1 = 21.
    EXPECT_EQ(s.DegreesOfFreedom, 21);
    EXPECT_EQ(s.CensoredLimits, "0.05; 0.1; 0.2");
    EXPECT_EQ(std::count(s.ResultOperators.begin(), s.ResultOperators.end(), "<"), 8);

    // The plot gives the same estimates again; an edited result ends them.
    std::string code;
    PlotRegression(s, code);
    EXPECT_DOUBLE_EQ(s.GM, c.gm);
    s.RawValues[5] *= 1.5;
    PlotRegression(s, code);
    EXPECT_FALSE(s.RegressionEstimates);
    EXPECT_NE(s.GM, c.gm);
    EXPECT_TRUE(CensoredNoteLines(s).empty());
  }
}

TEST(CensoredSeries, RightCensoredResultsUseMaximumLikelihood) {
  AnalysisState s;
  ScriptedHost host;
  ASSERT_TRUE(LoadSeries(s, host, seriesOf({"0.4", "0.9", ">2", "1.3", "[0.5;0.8]", "0.25"}), "r",
                         CensoredEstimator::Ros));
  EXPECT_EQ(s.EstimatorCode, "MLE");
  EXPECT_DOUBLE_EQ(s.RawValues[3], std::sqrt(0.5 * 0.8));  // the interval's stand-in
}

TEST(CensoredSeries, RefusalsChangeNothingAndWarningsAreShown) {
  AnalysisState s;
  ScriptedHost host;
  ASSERT_TRUE(LoadSeries(s, host, seriesOf(kThree), "kept", CensoredEstimator::Auto));
  const AnalysisState before = s;
  for (const auto& cells : {std::vector<std::string>{"<0.1", "<0.2", "<0.3"},
                            std::vector<std::string>{"0.5", "0.5", "<0.1"},
                            std::vector<std::string>{"0.5"}}) {
    host.messages.clear();
    EXPECT_FALSE(LoadSeries(s, host, seriesOf(cells), "refused", CensoredEstimator::Auto));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(s.ExposureName, "kept");
    EXPECT_EQ(s.RawValues, before.RawValues);
    EXPECT_EQ(s.GM, before.GM);
  }
  // 9 of 11 results non-detects: loaded, with the warning.
  host.messages.clear();
  ASSERT_TRUE(LoadSeries(s, host,
                         seriesOf({"0.3", "0.6", "<0.1", "<0.1", "<0.1", "<0.2", "<0.2", "<0.2", "<0.2", "<0.1",
                                   "<0.2"}),
                         "mostly", CensoredEstimator::Auto));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("80 %"), std::string::npos);
  EXPECT_TRUE(s.MostlyCensored);
  s.Oelv = 0.15;
  EXPECT_EQ(NonDetectsAboveOelv(s), 5);  // the five "<0.2"
}

// The probability plot of a multiply-censored series: every result at its ROS plotting
// position, detects filled and non-detects open (four lines around the mark), and the
// line of the estimator's GM and GSD.
TEST(CensoredSeries, PlotDrawsNonDetectsOpenAtTheirRosPositions) {
  AnalysisState s;
  ScriptedHost host;
  const Series three = seriesOf(kThree);
  ASSERT_TRUE(LoadSeries(s, host, three, "three", CensoredEstimator::Auto));
  ASSERT_EQ(s.EstimatorCode, "ROS");
  PlotForm plot(s, host);
  plot.Activate();
  const PlotPicture& pic = plot.Picture();
  const RosResult ros = RosEstimate(three.measurements);
  ASSERT_EQ(pic.censoredMarks.size(), three.measurements.size());
  int open = 0;
  for (std::size_t i = 0; i < ros.points.size(); ++i) {
    EXPECT_EQ(pic.censoredMarks[i].z, ros.points[i].z);
    EXPECT_EQ(pic.censoredMarks[i].detected, ros.points[i].detected);
    open += !ros.points[i].detected;
  }
  EXPECT_EQ(open, 8);
  EXPECT_DOUBLE_EQ(pic.fit.intercept, std::log(ros.gm));
  EXPECT_DOUBLE_EQ(pic.fit.slope, std::log(ros.gsd));
  RecordingCanvas c;
  plot.Paint(c);
  // Filled data boxes are black boxes of one size; open ones are four black lines.
  int filled = 0, sides = 0;
  for (const auto& op : c.of(RecordingCanvas::Kind::Box, kBlack, false))
    filled += std::fabs((op.x2 - op.x1) - 120) < 1e-9;
  for (const auto& op : c.of(RecordingCanvas::Kind::Line, kBlack, false))
    sides += std::fabs(std::hypot(op.x2 - op.x1, op.y2 - op.y1) - 120) < 1e-9;
  EXPECT_EQ(filled, 26 - 8);
  EXPECT_EQ(sides, 4 * 8);

  // A series without non-detects keeps its marks at the ranks.
  AnalysisState plain;
  ASSERT_TRUE(LoadSeries(plain, host, seriesOf({"0.1", "0.2", "0.4", "0.3"}), "plain", CensoredEstimator::Auto));
  PlotForm plainPlot(plain, host);
  plainPlot.Activate();
  EXPECT_TRUE(plainPlot.Picture().censoredMarks.empty());
}

// The user's estimator: a table with several limits is estimated again at once, the
// plot's menu marks the choice and its line follows; the choice outlives the series.
TEST(CensoredSeries, ChosenEstimatorRecomputesTheEstimates) {
  AnalysisState s;
  ScriptedHost host;
  const Series three = seriesOf(kThree);
  ASSERT_TRUE(LoadSeries(s, host, three, "three", CensoredEstimator::Auto));
  PlotForm plot(s, host);
  plot.Activate();
  EXPECT_EQ(plot.MenuEstRos.check, CheckState::Checked);
  plot.MenuEstimatorClick("MLE");
  const CensoredMleResult mle = CensoredLognormalMle(three.measurements);
  EXPECT_EQ(s.EstimatorChoice, "MLE");
  EXPECT_EQ(s.EstimatorCode, "MLE");
  EXPECT_DOUBLE_EQ(s.GM, mle.gm);
  EXPECT_DOUBLE_EQ(s.GSD, mle.gsd);
  EXPECT_EQ(plot.MenuEstMle.check, CheckState::Checked);
  EXPECT_DOUBLE_EQ(plot.Picture().fit.slope, std::log(mle.gsd));
  EXPECT_FALSE(ChooseEstimator(s, host, "MLE"));  // no change
  EXPECT_TRUE(ChooseEstimator(s, host, ""));
  EXPECT_EQ(s.EstimatorCode, "ROS");
  EXPECT_DOUBLE_EQ(s.GM, RosEstimate(three.measurements).gm);
  // A single limit under the ROS choice keeps the classic regression range.
  ASSERT_TRUE(ChooseEstimator(s, host, "MLE"));
  ASSERT_TRUE(LoadSeries(s, host, seriesOf(kSingle), "single", EstimatorOfState(s)));
  EXPECT_EQ(s.EstimatorCode, "MLE");
  ASSERT_TRUE(ChooseEstimator(s, host, ""));
  EXPECT_TRUE(s.EstimatorCode.empty());
  EXPECT_TRUE(s.DetectionOn);
  EXPECT_DOUBLE_EQ(s.Loq, 0.05);
  EXPECT_TRUE(host.messages.empty()) << host.lastText();
}

}  // namespace
}  // namespace qdx
