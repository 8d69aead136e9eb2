// The raw data table: a new series typed in and saved, edits of an opened
// series, the detection range, refusals, rejection and the log block.

#include "ui/data_ctrl_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>

#include "state/strings.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sample GM and GSD in closed form (mean and N-1 standard deviation of the logarithms).
void sampleGmGsd(const std::vector<double>& x, double& gm, double& gsd) {
  double m = 0;
  for (double v : x) m += std::log(v);
  m /= static_cast<double>(x.size());
  double ss = 0;
  for (double v : x) ss += (std::log(v) - m) * (std::log(v) - m);
  gm = std::exp(m);
  gsd = std::exp(std::sqrt(ss / static_cast<double>(x.size() - 1)));
}

using DataCtrlTest = testing::AppTest;

TEST_F(DataCtrlTest, NewSeriesTypedInCompletedAndSaved) {
  BasisForm& b = app->basis;
  DataCtrlForm& d = app->dataCtrl;
  b.MenuNewQdxFilClick();
  EXPECT_EQ(b.BoodschLbl.text, "\r" + Str(250));
  b.NameTxBLeave("weld");
  b.SampSizTxBLeave("3");
  // The series exists as soon as M is accepted: the Raw data tab reads real rows.
  EXPECT_EQ(app->state.RawValues.size(), 4u);
  EXPECT_TRUE(b.TabBasisForm.visible);
  EXPECT_THAT(tabKeys(), ElementsAre("basis", "raw"));
  EXPECT_TRUE(b.CmdContinu.visible);
  // M can still change while nothing is typed.
  b.SampSizeUp();
  EXPECT_EQ(app->state.RawValues.size(), 5u);
  b.SampSizeDown();

  b.CmdContinuClick();
  ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
  EXPECT_EQ(visibleScreens(), 1);
  EXPECT_EQ(d.resultCount(), 3);
  EXPECT_EQ(d.cellText(2, 2), "0");
  EXPECT_FALSE(d.RangeFrame.visible);
  EXPECT_FALSE(d.DetecChB.visible);
  EXPECT_FALSE(app->state.DescStatOk);

  d.writeCell(0, "2");
  d.writeCell(1, "0,5");
  EXPECT_TRUE(app->state.DataIncomplete);
  d.writeCell(2, "1");
  EXPECT_FALSE(app->state.DataIncomplete);
  EXPECT_THAT(series(), ElementsAre(0.5, 1, 2));
  EXPECT_EQ(app->state.RawValues[0], 1);  // the median
  double gm, gsd;
  sampleGmGsd({0.5, 1, 2}, gm, gsd);
  EXPECT_NEAR(app->state.GM, gm, 1e-14 * gm);
  EXPECT_NEAR(app->state.GSD, gsd, 1e-14 * gsd);
  EXPECT_EQ(app->state.DegreesOfFreedom, 2);
  EXPECT_TRUE(app->state.DescStatOk);
  EXPECT_TRUE(d.RangeFrame.visible);
  EXPECT_EQ(d.LowestValLbl.text, "0.5");
  EXPECT_EQ(d.HighestValLbl.text, "2");
  EXPECT_EQ(d.DimCbo.text, "mg/m3");
  // Once results are typed M belongs to the table.
  app->nav.ClickTab(kTabStart);
  EXPECT_TRUE(b.SampSizTxB.locked);
  b.SampSizeUp();
  EXPECT_EQ(app->state.SampleSize, 3);

  app->nav.ClickTab(kTabRaw);
  std::string path = (dir_ / "weld.qdx").string();
  host.savePaths.push_back(path);
  d.MenuSaveClick();
  EXPECT_EQ(slurp(path), "0.5\r\n1\r\n2\r\n");
  EXPECT_EQ(d.DataGrid.text, path);
}

TEST_F(DataCtrlTest, SavingAnIncompleteSeriesIsRefused) {
  app->basis.MenuNewQdxFilClick();
  app->basis.NameTxBLeave("weld");
  app->basis.SampSizTxBLeave("2");
  app->basis.CmdContinuClick();
  app->dataCtrl.writeCell(0, "3");
  host.savePaths.push_back((dir_ / "weld.qdx").string());
  app->dataCtrl.MenuSaveClick();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "weld.qdx"));
  EXPECT_EQ(host.lastText(), Str(1517));
}

TEST_F(DataCtrlTest, EditsOfAnOpenedSeries) {
  DataCtrlForm& d = app->dataCtrl;
  app->state.Oelv = 5;
  openSeries({"4", "1", "3"});
  ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
  EXPECT_EQ(app->state.ActiveScreen, "Raw data");
  EXPECT_THAT(series(), ElementsAre(1, 3, 4));
  EXPECT_THAT(tabKeys(), ElementsAre("basis", "raw", "grenzen", "descript", "plot", "extrapolation", "bayes", "mean", "Compare"));

  // A typed 0 makes the series incomplete and withholds the statistics.
  d.writeCell(1, "0");
  EXPECT_TRUE(app->state.DataIncomplete);
  EXPECT_FALSE(app->state.DescStatOk);
  EXPECT_EQ(app->state.GSD, 0);
  EXPECT_FALSE(d.RangeFrame.visible);
  EXPECT_FALSE(d.menuTools.visible);
  EXPECT_THAT(tabKeys(), ElementsAre("basis", "raw", "grenzen"));
  EXPECT_FALSE(app->nav.ClickTab(kTabLimits));
  app->nav.ClickTab(kTabStart);
  EXPECT_THAT(tabKeys(), ElementsAre("basis", "raw"));
  EXPECT_FALSE(app->state.DescStatOk);
  app->nav.ClickTab(kTabRaw);
  d.writeCell(1, "a word");
  EXPECT_TRUE(app->state.DataIncomplete);

  d.writeCell(1, "2");
  EXPECT_FALSE(app->state.DataIncomplete);
  EXPECT_THAT(series(), ElementsAre(1, 2, 4));
  // Appending a smaller value re-sorts; the median of the even series.
  d.appendRow("0.5");
  EXPECT_THAT(series(), ElementsAre(0.5, 1, 2, 4));
  EXPECT_EQ(app->state.RawValues[0], 1.5);
  EXPECT_EQ(app->state.SampleSize, 4);
  EXPECT_EQ(app->state.DegreesOfFreedom, 3);
  EXPECT_EQ(d.SampSizValLbl.text, "4");
  d.deleteRow(3);
  d.deleteRow(0);
  EXPECT_THAT(series(), ElementsAre(1, 2));
  d.deleteRow(0);  // not below two rows
  EXPECT_THAT(series(), ElementsAre(1, 2));
  EXPECT_THAT(tabKeys(), ElementsAre("basis", "raw", "grenzen", "descript", "extrapolation", "bayes", "mean", "Compare"));

  d.DimCboChoose("ppm");
  EXPECT_EQ(app->state.Unit, "ppm");
  EXPECT_EQ(d.cellText(0, 3), "ppm");
  EXPECT_EQ(d.cellText(0, 0), "1");
  EXPECT_EQ(d.cellText(0, 1), "=");
  EXPECT_EQ(d.columnCaption(2), "Concentration");
}

TEST_F(DataCtrlTest, TheTableTakesOnlyWhatTheFileReaderTakes) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"1", "2", "3"});
  for (const char* text : {"1E30", "1E400", "1E-11", "2E+10"}) {
    host.messages.clear();
    d.writeCell(1, text);
    d.appendRow(text);
    EXPECT_THAT(series(), ElementsAre(1, 2, 3)) << text;
    ASSERT_EQ(host.messages.size(), 2u) << text;
    EXPECT_EQ(host.messages[0].text, Str(920));
  }
  // The file's limits themselves pass; this one is refused for the range it gives.
  d.writeCell(0, "1E-10");
  EXPECT_THAT(host.lastText(), HasSubstr(Str(1510)));
  // A series the program could not analyse is never completed by an edit.
  d.writeCell(0, "1E-9");
  d.writeCell(2, "20");
  EXPECT_THAT(host.lastText(), HasSubstr(Str(1510)));
  EXPECT_THAT(series(), ElementsAre(1E-9, 2, 3));
  d.writeCell(0, "2");
  d.writeCell(2, "2");
  EXPECT_THAT(host.lastText(), HasSubstr(Str(1515)));
  EXPECT_EQ(app->state.DataType, "R");
}

// A cell, a new row or a paste that holds two values ("0.5,12" from a CSV export)
// is refused and names the text; the series stays as it was.
TEST_F(DataCtrlTest, TwoValuesInACellAreRefused) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"1", "2", "3"});
  for (const char* text : {"0.5,12", "0.5\t12", "0,5;1,2"}) {
    host.messages.clear();
    d.writeCell(1, text);
    d.appendRow(text);
    EXPECT_FALSE(d.PasteResults(0, {"4", text}));
    EXPECT_THAT(series(), ElementsAre(1, 2, 3)) << text;
    ASSERT_EQ(host.messages.size(), 3u) << text;
    for (const auto& m : host.messages) EXPECT_EQ(m.text, Str(937) + text);
  }
  EXPECT_TRUE(d.PasteResults(3, {"1.234,5", "1 000"}));
  EXPECT_THAT(series(), ElementsAre(1, 2, 3, 1000, 1234.5));
}

TEST_F(DataCtrlTest, AppendingStopsAtTwoThousandResults) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 2000; ++i) lines.push_back(std::to_string(i));
  openSeries(lines);
  DataCtrlForm& d = app->dataCtrl;
  ASSERT_EQ(d.resultCount(), 2000);
  EXPECT_FALSE(d.canAppend());
  d.appendRow("5");
  EXPECT_EQ(d.resultCount(), 2000);
  EXPECT_EQ(host.lastText(), Str(1511));
  d.deleteRow(0);
  EXPECT_TRUE(d.canAppend());
}

TEST_F(DataCtrlTest, ActivationRejectsARangeTooLargeOrTooSmall) {
  struct Case {
    std::vector<std::string> lines;
    int message;
  } cases[] = {{{"1", "1", "1"}, 1515}, {{"1E-9", "20"}, 1510}};
  for (const Case& c : cases) {
    app->state.Oelv = 3;
    openSeries(c.lines);
    EXPECT_EQ(host.lastText(), Str(c.message));
    EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(app->state.DataType, "");
    EXPECT_EQ(app->state.SampleSize, 0);
    EXPECT_EQ(app->state.Oelv, 3);
    EXPECT_EQ(app->nav.CurrentKey(), kTabStart);
    EXPECT_EQ(visibleScreens(), 1);
    EXPECT_EQ(app->dataCtrl.resultCount(), 0);
  }
}

TEST_F(DataCtrlTest, CloseAllDataLeavesAnEmptyTable) {
  openSeries({"1", "2", "3"});
  app->dataCtrl.MenuCloseClick();
  EXPECT_EQ(app->dataCtrl.resultCount(), 0);
  EXPECT_EQ(app->dataCtrl.cellText(0, 2), "");
  EXPECT_EQ(app->nav.CurrentKey(), kTabStart);
  EXPECT_FALSE(app->dataCtrl.visible);
}

// Results 0.686, 1.01, 1.21, 2.16, 3.67: the lowest default LOQ 0.6517 is shown
// in four digits; leaving the box must not re-check it.
TEST_F(DataCtrlTest, DetectionRange) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"0.686", "1.01", "1.21", "2.16", "3.67"});
  d.DetecChBClick(CheckState::Grey);
  EXPECT_FALSE(app->state.DetectionOn);
  d.DetecChBClick(CheckState::Checked);
  EXPECT_TRUE(app->state.DetectionOn);
  EXPECT_TRUE(d.FrmDetec.visible);
  EXPECT_DOUBLE_EQ(app->state.Loq, 0.95 * 0.686);
  EXPECT_DOUBLE_EQ(app->state.UpperLimit, 1.05 * 3.67);
  EXPECT_EQ(d.CountValLbl.text, "5");
  host.messages.clear();
  d.DetecLTxbLeave(d.DetecLTxb.text);
  d.DetecUTxbLeave(d.DetecUTxb.text);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_DOUBLE_EQ(app->state.Loq, 0.95 * 0.686);
  EXPECT_EQ(d.focus, "");
  // Typed anew, the default's short text is the default, not a limit below it.
  d.DetecLTxbLeave(" 0.6517");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(app->state.FirstInRange, 1);

  // A refused LOQ keeps the focus in its box until an accepted one leaves it.
  d.DetecLTxbLeave("100");
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
  EXPECT_EQ(d.focus, "DetecLTxb");
  EXPECT_LT(app->state.Loq, 0.686);
  // An LOQ on the second result: both results at or below it are censored.
  d.DetecLTxbLeave("1.01");
  EXPECT_EQ(d.focus, "");
  EXPECT_EQ(app->state.Loq, 1.01);
  EXPECT_EQ(app->state.FirstInRange, 3);
  EXPECT_EQ(app->state.CountInRange, 3);
  EXPECT_EQ(d.CountValLbl.text, "3");
  // min((5 + 3) div 2 - 1, 2 x 3)
  EXPECT_EQ(app->state.DegreesOfFreedom, 3);
  EXPECT_TRUE(app->state.RegressionEstimates);
  EXPECT_EQ(d.cellText(0, 1), "<");
  EXPECT_EQ(d.cellText(1, 1), "<");
  EXPECT_EQ(d.cellText(2, 1), "=");

  // The ranks follow the series as it changes: a smaller result appended.
  d.appendRow("0.5");
  EXPECT_EQ(app->state.FirstInRange, 4);
  EXPECT_EQ(app->state.LastInRange, 6);
  EXPECT_EQ(app->state.CountInRange, 3);
  EXPECT_EQ(app->state.DegreesOfFreedom, 3);  // min((6 + 3) div 2 - 1, 6)

  // Unchecking gives the whole series back, with the sample estimates.
  d.DetecChBClick(CheckState::Unchecked);
  EXPECT_FALSE(app->state.DetectionOn);
  EXPECT_FALSE(d.FrmDetec.visible);
  EXPECT_EQ(app->state.FirstInRange, 1);
  EXPECT_EQ(app->state.LastInRange, 6);
  EXPECT_DOUBLE_EQ(app->state.Loq, 0.95 * 0.5);
  EXPECT_EQ(app->state.DegreesOfFreedom, 5);
  EXPECT_FALSE(app->state.RegressionEstimates);
  double gm, gsd;
  sampleGmGsd({0.5, 0.686, 1.01, 1.21, 2.16, 3.67}, gm, gsd);
  EXPECT_NEAR(app->state.GM, gm, 1e-14 * gm);
  EXPECT_NEAR(app->state.GSD, gsd, 1e-14 * gsd);
}

// The four columns, and the operator of each result on screen and in the log:
// "<" at or below the LOQ, ">" at or above the UL, "=" (screen) or nothing (log)
// between them.
TEST_F(DataCtrlTest, ColumnsAndOperatorsOnScreenAndInTheLog) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"1", "2", "3", "4", "5", "6", "7", "8"});
  EXPECT_THAT((std::vector<std::string>{d.columnCaption(0), d.columnCaption(1), d.columnCaption(2),
                                        d.columnCaption(3)}),
              ElementsAre("Number", "Operator", "Concentration", "Unit"));
  for (int r = 0; r < 8; ++r) EXPECT_EQ(d.cellText(r, 1), "=") << r;
  d.DimCboChoose("ppm");
  d.DetecChBClick(CheckState::Checked);
  d.DetecLTxbLeave("2");
  d.DetecUTxbLeave("7");
  ASSERT_EQ(app->state.CountInRange, 4);
  const char* screen[] = {"<", "<", "=", "=", "=", "=", ">", ">"};
  const char* log[] = {"<", "<", " ", " ", " ", " ", ">", ">"};
  std::vector<std::string> lines = d.LogLines().lines;
  ASSERT_GE(lines.size(), 8u);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(d.cellText(r, 0), std::to_string(r + 1)) << r;
    EXPECT_EQ(d.cellText(r, 1), screen[r]) << r;
    EXPECT_EQ(d.cellText(r, 2), std::to_string(r + 1)) << r;
    EXPECT_EQ(d.cellText(r, 3), "ppm") << r;
    const std::string& row = lines[lines.size() - 8 + static_cast<std::size_t>(r)];
    ASSERT_GT(row.size(), 49u) << row;
    EXPECT_EQ(row.substr(19, 1), log[r]) << row;
    EXPECT_EQ(row.substr(49), "ppm") << row;
  }
}

TEST_F(DataCtrlTest, DeletingRowsKeepsTheRanksInsideTheSeries) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"1", "2", "3", "4", "5", "6", "7", "8"});
  d.DetecChBClick(CheckState::Checked);
  d.DetecUTxbLeave("7.5");
  ASSERT_EQ(app->state.LastInRange, 7);
  for (int i = 0; i < 4; ++i) d.deleteRow(d.resultCount() - 1);
  const AnalysisState& s = app->state;
  EXPECT_EQ(d.resultCount(), 4);
  EXPECT_LE(s.LastInRange, 4);
  EXPECT_GE(s.FirstInRange, 1);
  EXPECT_EQ(s.CountInRange, s.LastInRange - s.FirstInRange + 1);
  EXPECT_GE(s.CountInRange, 3);
  EXPECT_GT(s.DegreesOfFreedom, 0);
  EXPECT_TRUE(std::isfinite(s.GSD));
  EXPECT_TRUE(s.DescStatOk);
}

TEST_F(DataCtrlTest, RevisitingTheTableNeverLeavesStaleRegressionEstimates) {
  openSeries({"1", "2", "3", "4"});
  // As the plot leaves it after a fit without a range in force.
  app->state.RegressionEstimates = true;
  app->state.DegreesOfFreedom = 1;
  app->nav.ClickTab(kTabDescript);
  app->nav.ClickTab(kTabRaw);
  EXPECT_FALSE(app->state.RegressionEstimates);
  EXPECT_EQ(app->state.DegreesOfFreedom, 3);
}

TEST_F(DataCtrlTest, LogBlockWrittenTwice) {
  DataCtrlForm& d = app->dataCtrl;
  openSeries({"0.686", "1.01", "1.21", "2.16", "3.67"});
  d.DetecChBClick(CheckState::Checked);
  d.DetecLTxbLeave("1.01");
  d.MenuLogClick();
  d.MenuLogClick();
  EXPECT_EQ(host.lastText(), Str(733) + (dir_ / "weld.LOG").string());

  std::vector<std::string> lines;
  std::istringstream in(slurp((dir_ / "weld.LOG").string()));
  for (std::string l; std::getline(in, l);) {
    ASSERT_FALSE(l.empty());
    ASSERT_EQ(l.back(), '\r');
    l.pop_back();
    lines.push_back(l);
  }
  const std::size_t block = d.LogLines().lines.size();
  ASSERT_EQ(lines.size(), 2 * block);
  for (std::size_t start : {std::size_t{0}, block}) {
    const std::string date = lines[start];
    EXPECT_EQ(date.find("date: "), 59u) << date;
    EXPECT_EQ(lines[start + 1].rfind("DataCtrlForm", 0), 0u);
    EXPECT_EQ(lines[start + 3], "Range of the sample outcome");
    EXPECT_EQ(lines[start + 4], "Sample size M=" + std::string(80 - 1 - 14, ' ') + "5");
    EXPECT_EQ(lines[start + 5].substr(79), "0.686" + std::string(105 - 80 - 5, ' ') + "mg/m3");
    EXPECT_EQ(lines[start + 8], "Limiting the regression range");
    // M' on the line after its label.
    EXPECT_EQ(lines[start + 9], "Number within regression range M'=");
    EXPECT_EQ(lines[start + 10], std::string(79, ' ') + "3");
    EXPECT_EQ(lines[start + 11].substr(0, 16), "Lower limit LOQ=");
    EXPECT_EQ(lines[start + 11].substr(79, 4), "1.01");
    EXPECT_EQ(lines[start + 13], "Order        Operator   Concentration            Units of measurement");
    // One row per result: number at 10, operator at 20, result at 25, unit at 50.
    const std::string& first = lines[start + 15];
    EXPECT_EQ(first.substr(9, 6), "     1");
    EXPECT_EQ(first.substr(19, 1), "<");
    EXPECT_EQ(first.substr(49), "mg/m3");
    EXPECT_THAT(first.substr(24, 25), HasSubstr("0.686"));
    const std::string& inRange = lines[start + 17];
    EXPECT_EQ(inRange.substr(19, 5), "     ");  // between the limits: no operator
  }
}

}  // namespace
}  // namespace qdx
