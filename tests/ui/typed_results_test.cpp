// What a user types or pastes into the raw data table is taken as typed or
// refused with a message that names the row and the text: several lines in one
// cell are a column paste, a text that is not one result changes nothing, a
// result below a limit is taken with its qualifier. Every edit can be undone and redone, and the
// limits of the regression range the user never set follow the results.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "files/series_file.h"
#include "plot/censored_series.h"
#include "state/strings.h"
#include "state/typed_number.h"
#include "series/cell.h"
#include "stats/censored.h"
#include "ui/data_ctrl_form.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(TypedNumber, OneNumberInFull) {
  struct Case {
    const char* text;
    bool one, second;
  } cases[] = {
      {"0.12", true, false},       {" 0,45 ", true, false},     {"1.5E-3", true, false},
      {"-2", true, false},         {"&H1F", true, false},       {"1.234,5", true, false},
      {"0.12 0.3", false, true},   {"0.12\n0.3", false, true},  {"0.12\t0.3", false, true},
      {"<0.05", false, false},     {"0.35 mg/m3", false, false}, {"abc", false, false},
      {"", false, false},          {"1 2", false, true},        {"0.12E", false, false},
      {"1 234", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOneNumber(c.text), c.one) << c.text;
    EXPECT_EQ(HoldsSecondNumber(c.text), c.second) << c.text;
  }
  EXPECT_TRUE(IsBelowLimitText(" <0.05"));
  EXPECT_THAT(PastedCells("0.12\r\n0.3\n\n0,45\t0.06\n"), ElementsAre("0.12", "0.3", "0,45", "0.06"));
}

class TypedResults : public testing::AppTest {
 protected:
  // File, New with M results, all still to be typed; the raw data table on screen.
  void newSeries(int m) {
    app->basis.MenuNewQdxFilClick();
    app->basis.NameTxBLeave("weld");
    app->basis.SampSizTxBLeave(std::to_string(m));
    app->basis.CmdContinuClick();
    ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
  }
  DataCtrlForm& d() { return app->dataCtrl; }
};

TEST_F(TypedResults, SeveralLinesInOneCellArePastedDownTheColumn) {
  newSeries(4);
  d().writeCell(0, "0.12\n0.3\n0,45\n0.06");
  EXPECT_TRUE(host.messages.empty()) << host.lastText();
  EXPECT_THAT(series(), ElementsAre(0.06, 0.12, 0.3, 0.45));
  // In the new row below the last result: appended.
  d().appendRow("0.5\t0.7");
  EXPECT_EQ(d().resultCount(), 6);
}

TEST_F(TypedResults, TextThatIsNotOneNumberLeavesTheCellAndNamesRowAndText) {
  newSeries(3);
  d().PasteResults(0, {"0.2", "0.3", "0.4"});
  const std::vector<double> before = series();
  struct Case {
    const char* text;
    int messageId;
  } cases[] = {{"0.12 0.3", 937},   {"0.35 mg/m3", 15004},    {"ND", 17004},
               {"[0.4;0.1]", 17003}, {"<0", 17002},           {"2E+11", 920},
               {"<2E+11", 920}};
  for (const Case& c : cases) {
    host.messages.clear();
    d().writeCell(1, c.text);
    ASSERT_EQ(host.messages.size(), 1u) << c.text;
    EXPECT_THAT(host.lastText(), ::testing::StartsWith(Str(15001) + "2: ")) << c.text;
    EXPECT_THAT(host.lastText(), HasSubstr(c.text)) << c.text;
    EXPECT_THAT(host.lastText(), HasSubstr(Str(c.messageId))) << c.text;
    EXPECT_EQ(series(), before) << c.text;
  }
  // A paste names its first offending cell by the row it would go to.
  host.messages.clear();
  EXPECT_FALSE(d().PasteResults(1, {"0.5", "0.6", "<0.01", "x"}));
  EXPECT_THAT(host.lastText(), HasSubstr(Str(15001) + "5: \"x\""));
  EXPECT_EQ(series(), before);
  EXPECT_FALSE(app->state.DataIncomplete);
}

TEST_F(TypedResults, NumberBoxesRefuseTwoValuesInsteadOfMergingThem) {
  typeDescriptive("weld", "6", "0.2", "2.1");
  ASSERT_DOUBLE_EQ(app->state.GM, 0.2);
  for (const char* text : {"0.12 0.3", "0.12\n0.3", "3 4"}) {
    host.messages.clear();
    app->basis.GMTxBLeave(text);
    ASSERT_EQ(host.messages.size(), 1u) << text;
    EXPECT_THAT(host.lastText(), HasSubstr(Str(937))) << text;
    EXPECT_DOUBLE_EQ(app->state.GM, 0.2) << text;
  }
  host.messages.clear();
  app->basis.SampSizTxBLeave("1 2");
  EXPECT_EQ(app->state.SampleSize, 6);
  // The limits of the regression range on the raw data table.
  openSeries({"0.1", "0.2", "0.3", "0.4", "0.5"});
  app->dataCtrl.DetecChBClick(CheckState::Checked);
  const double loq = app->state.Loq;
  host.messages.clear();
  app->dataCtrl.DetecLTxbLeave("0.15 0.2");
  EXPECT_THAT(host.lastText(), HasSubstr(Str(937)));
  EXPECT_DOUBLE_EQ(app->state.Loq, loq);
}

TEST_F(TypedResults, EveryEditIsOneStepOfUndoAndRedo) {
  newSeries(3);
  EXPECT_FALSE(d().canUndo());
  d().PasteResults(0, {"0.2", "0.3", "0.4"});      // paste
  d().writeCell(0, "0.25");                          // cell edit
  d().appendRow("0.9");                              // new row: M = 4
  d().deleteRow(1);                                  // deleted row
  EXPECT_THAT(series(), ElementsAre(0.25, 0.4, 0.9));
  const std::vector<std::vector<double>> steps = {
      {0.25, 0.3, 0.4, 0.9}, {0.25, 0.3, 0.4}, {0.2, 0.3, 0.4}, {0, 0, 0}};
  for (const auto& want : steps) {
    ASSERT_TRUE(d().canUndo());
    d().Undo();
    EXPECT_EQ(series(), want);
    EXPECT_EQ(app->state.SampleSize, static_cast<double>(want.size()));
  }
  EXPECT_FALSE(d().canUndo());
  d().Redo();
  d().Redo();
  EXPECT_THAT(series(), ElementsAre(0.25, 0.3, 0.4));
  // A new edit ends the redo history.
  d().writeCell(2, "0.5");
  EXPECT_FALSE(d().canRedo());
  // Another series (its edits discarded) forgets the history of this one.
  host.answers.push_back(MsgAnswer::Discard);
  openSeries({"0.1", "0.2", "0.3"});
  ASSERT_THAT(series(), ElementsAre(0.1, 0.2, 0.3));
  EXPECT_FALSE(d().canUndo());
}

TEST_F(TypedResults, LimitsNobodySetFollowTheResultsAndCrossingASetLimitIsSaid) {
  openSeries({"0.1", "0.2", "0.3", "0.4", "0.503"});
  d().DetecChBClick(CheckState::Checked);
  d().DetecLTxbLeave("0.15");  // the user sets LOQ; UL stays at 1.05 x 0.503
  host.messages.clear();
  d().writeCell(4, "0.6");
  EXPECT_DOUBLE_EQ(app->state.UpperLimit, 1.05 * 0.6);
  EXPECT_EQ(app->state.CountInRange, 4);  // 0.2 .. 0.6: none above UL
  EXPECT_TRUE(host.messages.empty()) << host.lastText();
  EXPECT_DOUBLE_EQ(app->state.Loq, 0.15);
  // Moving a result below the LOQ the user set is said, naming result and limit.
  d().writeCell(1, "0.12");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_THAT(host.lastText(), HasSubstr(Str(15010) + "0.12" + Str(15011) + Str(1721) + "0.15"));
  // Undo brings the result and the limits back.
  d().Undo();
  d().Undo();
  EXPECT_THAT(series(), ElementsAre(0.1, 0.2, 0.3, 0.4, 0.503));
  EXPECT_DOUBLE_EQ(app->state.UpperLimit, 1.05 * 0.503);
}

}  // namespace
}  // namespace qdx

namespace qdx {
namespace {

// Non-detects typed into the table: every form of the cell grammar, the operator
// column, and the analysis that follows the table as it follows a loaded series.
class TypedNonDetects : public testing::AppTest {
 protected:
  void newSeries(const std::vector<std::string>& cells) {
    app->basis.MenuNewQdxFilClick();
    app->basis.NameTxBLeave("weld");
    app->basis.SampSizTxBLeave(std::to_string(cells.size()));
    app->basis.CmdContinuClick();
    ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
    ASSERT_TRUE(d().PasteResults(0, cells)) << host.lastText();
  }
  DataCtrlForm& d() { return app->dataCtrl; }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (int r = 0; r < app->dataCtrl.resultCount(); ++r) out.push_back(app->dataCtrl.cellText(r, c));
    return out;
  }
  Series tableSeries() const {
    Series s;
    s.measurements = TableMeasurements(app->state);
    return s;
  }
};

TEST_F(TypedNonDetects, EveryFormOfTheGrammarIsTakenWithItsQualifier) {
  struct Case {
    const char* text;
    const char* op;
    double value;
  } cases[] = {{"<0.05", "<", 0.05},     {"< 0,05", "<", 0.05},       {"<=0.05", "<", 0.05},
               {"\xE2\x89\xA4" "0.05", "<", 0.05}, {"0.05 U", "<", 0.05}, {">2.5", ">", 2.5},
               {"[0.1;0.4]", "[]", 0.2}, {"0.3", "=", 0.3}};
  for (const Case& c : cases) {
    newSeries({"0.11", "0.3", "0.6", "0.9", "1.4", "2"});
    host.messages.clear();
    d().writeCell(2, c.text);  // 0.6 becomes the typed result
    const std::vector<std::string> ops = column(1);
    const std::vector<double> v = series();
    const auto at = std::find_if(v.begin(), v.end(), [&](double x) { return std::fabs(x - c.value) < 1e-12; });
    ASSERT_NE(at, v.end()) << c.text << " " << host.lastText();
    const int row = static_cast<int>(at - v.begin());
    EXPECT_EQ(ops[static_cast<std::size_t>(row)], c.op) << c.text;
    if (std::string(c.op) == "[]") {
      EXPECT_EQ(d().cellText(row, 2), "[0.1;0.4]");
    }
    EXPECT_EQ(app->state.SampleSize, 6) << c.text;
    EXPECT_FALSE(app->state.DataIncomplete) << c.text;
    // One step of the history: undo gives the plain series back.
    d().Undo();
    EXPECT_THAT(series(), ElementsAre(0.11, 0.3, 0.6, 0.9, 1.4, 2)) << c.text;
    EXPECT_THAT(column(1), ::testing::Each(std::string("="))) << c.text;
    d().Redo();
    EXPECT_EQ(column(1), ops) << c.text;
  }
}

TEST_F(TypedNonDetects, OneLimitKeepsTheClassicTreatmentSeveralLimitsGiveRos) {
  // One limit: the numbers of the loaded series with the same results (the classic
  // treatment: the regression range's LOQ at L).
  const std::vector<std::string> cells = {"0.12", "0.3", "0.07", "0.5", "0.9", "1.4", "0.25", "0.6"};
  newSeries(cells);
  d().writeCell(0, "<0.05");  // row 1 holds the lowest result, 0.07
  d().writeCell(1, "<0.05");
  ASSERT_TRUE(app->state.DetectionOn);
  EXPECT_DOUBLE_EQ(app->state.Loq, 0.05);
  EXPECT_TRUE(app->state.EstimatorCode.empty());
  const double gm = app->state.GM, gsd = app->state.GSD, df = app->state.DegreesOfFreedom;
  Series loaded = tableSeries();
  host.answers.push_back(MsgAnswer::Discard);
  ASSERT_TRUE(app->basis.OpenSeries(loaded, "weld", CensoredEstimator::Auto));
  EXPECT_DOUBLE_EQ(app->state.GM, gm);
  EXPECT_DOUBLE_EQ(app->state.GSD, gsd);
  EXPECT_DOUBLE_EQ(app->state.DegreesOfFreedom, df);

  // A second limit: regression on order statistics over the table's results, then
  // maximum likelihood once the user chooses it.
  d().writeCell(7, "<0.2");
  EXPECT_EQ(app->state.EstimatorCode, "ROS");
  const RosResult ros = RosEstimate(TableMeasurements(app->state));
  EXPECT_DOUBLE_EQ(app->state.GM, ros.gm);
  EXPECT_DOUBLE_EQ(app->state.GSD, ros.gsd);
  EXPECT_FALSE(app->state.DetectionOn);
  app->state.EstimatorChoice = "MLE";
  d().writeCell(6, "0.95");
  EXPECT_EQ(app->state.EstimatorCode, "MLE");
  const CensoredMleResult mle = CensoredLognormalMle(TableMeasurements(app->state));
  EXPECT_DOUBLE_EQ(app->state.GM, mle.gm);
}

TEST_F(TypedNonDetects, OperatorColumnAndRefusalsChangeNothingWhenWrong) {
  newSeries({"0.12", "0.3", "0.07", "0.5"});
  d().writeOperator(0, "<");
  EXPECT_EQ(d().cellText(0, 1), "<");
  d().writeOperator(0, "=");
  EXPECT_EQ(d().cellText(0, 1), "=");
  // Not an operator; a series left with one detect: refused, nothing changes.
  d().writeOperator(3, "<");
  d().writeOperator(2, "<");
  const std::vector<std::string> ops = column(1);
  const std::vector<double> values = series();
  host.messages.clear();
  d().writeOperator(1, "!");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_THAT(host.lastText(), HasSubstr(Str(17090)));
  host.messages.clear();
  d().writeOperator(0, "<");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_THAT(host.lastText(), HasSubstr(Str(17030)));
  EXPECT_EQ(column(1), ops);
  EXPECT_EQ(series(), values);
  // A paste takes the same grammar; "ND" has no limit in the table.
  host.messages.clear();
  EXPECT_TRUE(d().PasteResults(4, {"<0.05", "0,8"}));
  EXPECT_EQ(app->state.SampleSize, 6);
  EXPECT_FALSE(d().PasteResults(0, {"0.2", "ND"}));
  EXPECT_THAT(host.lastText(), HasSubstr(Str(17004)));
}

// The desktop hands the table's series to the assessment and the Bayesian screen: the
// workers and dates of the opened series, the qualifiers typed since.
TEST_F(TypedNonDetects, TableSeriesReachesTheAssessmentAndBayesianScreens) {
  app->shareTableSeries = true;
  Series lab;
  const char* cells[] = {"0.12", "<0.05", "0.3", "0.5", "0.07", "0.9", "0.25", "0.6"};
  const char* workers[] = {"A", "A", "B", "B", "C", "C", "D", "D"};
  for (int i = 0; i < 8; ++i) {
    Measurement m = ParseCell(cells[i], DecimalMark::Point).measurement;
    m.worker = workers[i];
    m.date = "2026-03-1" + std::to_string(i);
    lab.measurements.push_back(m);
  }
  ASSERT_TRUE(app->basis.OpenSeries(lab, "lab.csv", CensoredEstimator::Auto));
  d().writeCell(7, "<0.9");  // the highest result (0.9, worker C) becomes a non-detect
  app->state.Oelv = 1;
  app->state.LimitsOk = true;
  app->nav.Show(kTabAssess);
  ASSERT_TRUE(app->assess.HasSeries());
  EXPECT_EQ(app->assess.Result().n, 8);
  app->nav.Show(kTabBayes);
  ASSERT_TRUE(app->bayes.PressCalculate()) << host.lastText();
  EXPECT_EQ(app->bayes.CensTxb.text, "2");
  EXPECT_EQ(app->bayes.DetectTxb.text, "6");
  const Series back = SeriesOfState(app->state, &app->basis.loadedSeries);
  ASSERT_EQ(back.measurements.size(), 8u);
  EXPECT_EQ(back.measurements[5].worker, "C");
  EXPECT_EQ(back.measurements[5].qualifier, Qualifier::Below);
  EXPECT_EQ(back.measurements[5].date, "2026-03-15");
  // Showing the Bayesian screen again keeps its result; a new series clears the hand-over.
  app->nav.Show(kTabBayes);
  EXPECT_EQ(app->bayes.CensTxb.text, "2");
  host.answers.push_back(MsgAnswer::Discard);
  openSeries({"0.1", "0.2", "0.3"});
  app->nav.Show(kTabAssess);
  EXPECT_FALSE(app->assess.HasSeries());
}

}  // namespace
}  // namespace qdx
