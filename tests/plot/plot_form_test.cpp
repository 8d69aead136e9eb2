// The probability plot screen: what its three kinds of plot draw, where, and how
// its commands (transformations, limits, scroll bars, clicks, remove, print, save)
// change the state and the picture.

#include "plot/plot_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/recording_canvas.h"
#include "plot/transform.h"
#include "plot_fixture.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

using testing::MakeSeries;
using Kind = RecordingCanvas::Kind;

constexpr double kW = 1280 * kTwipsPerPixel, kH = 800 * kTwipsPerPixel;
constexpr Rgb kLoqColour = 0xC00000u;

struct Centre {
  double x, y;
};

// The centres of the black data boxes, in drawing order (rank 1 first).
std::vector<Centre> boxes(const RecordingCanvas& c) {
  std::vector<Centre> out;
  for (const auto& op : c.of(Kind::Box, kBlack, false)) out.push_back({(op.x1 + op.x2) / 2, (op.y1 + op.y2) / 2});
  return out;
}

std::vector<RecordingCanvas::Op> blueLines(const RecordingCanvas& c) { return c.of(Kind::Line, kBlue, false); }

// Horizontal lines of one colour across the frame.
std::vector<RecordingCanvas::Op> horizontal(const RecordingCanvas& c, Rgb colour) {
  std::vector<RecordingCanvas::Op> out;
  for (const auto& op : c.of(Kind::Line, colour, false))
    if (op.y1 == op.y2) out.push_back(op);
  return out;
}

class PlotFormTest : public ::testing::Test {
 protected:
  void load(std::vector<double> values) {
    state = MakeSeries(std::move(values));
    state.PlotKind = "QUORIDEX";
    form.SetSurfaceSize(1280, 800);
    form.Activate();
  }
  RecordingCanvas paint() {
    RecordingCanvas c(1280, 800);
    form.Paint(c);
    return c;
  }

  AnalysisState state;
  ScriptedHost host;
  PlotForm form{state, host};
};

const std::vector<double> kTen = {0.8, 1.1, 1.7, 2.0, 2.6, 3.1, 4.4, 5.0, 7.5, 12.0};

TEST_F(PlotFormTest, OwnPlotPutsTheResultsBetweenFifthsOfTheSurface) {
  load(kTen);
  const RecordingCanvas c = paint();
  EXPECT_EQ(c.scaleWidth, kW);
  EXPECT_EQ(c.scaleHeight, kH);
  const auto b = boxes(c);
  ASSERT_EQ(b.size(), kTen.size());
  EXPECT_NEAR(b.front().x, 0.2 * kW, 1e-9 * kW);  // rank 1
  EXPECT_NEAR(b.back().x, 0.8 * kW, 1e-9 * kW);   // rank N
  EXPECT_NEAR(b.front().y, 0.9 * kH, 1e-9 * kH);  // lowest result
  EXPECT_NEAR(b.back().y, 0.2 * kH, 1e-9 * kH);   // highest result
  // Heights follow the logarithms: equal ratios give equal steps.
  const double perLn = (b.front().y - b.back().y) / std::log(12.0 / 0.8);
  for (std::size_t i = 0; i < kTen.size(); ++i)
    EXPECT_NEAR(b.front().y - b[i].y, perLn * std::log(kTen[i] / 0.8), 1e-9 * kH) << i;
  // Each end of the line lies at rank 1 or N, or at the lowest or highest result.
  const auto line = blueLines(c);
  ASSERT_EQ(line.size(), 1u);
  auto atBound = [](double x, double y) {
    return std::fabs(x - 0.2 * kW) < 1e-6 || std::fabs(x - 0.8 * kW) < 1e-6 || std::fabs(y - 0.2 * kH) < 1e-6 ||
           std::fabs(y - 0.9 * kH) < 1e-6;
  };
  EXPECT_TRUE(atBound(line[0].x1, line[0].y1));
  EXPECT_TRUE(atBound(line[0].x2, line[0].y2));
  for (double y : {line[0].y1, line[0].y2}) EXPECT_TRUE(y >= 0.2 * kH - 1e-6 && y <= 0.9 * kH + 1e-6);
}

TEST_F(PlotFormTest, LineIsKeptInsideTheBandOfTheData) {
  // A LOQ leaves the steep upper half in the fit; its line reaches the lowest
  // result's height well inside the plot and stops there.
  load({1, 1, 1, 1, 1.01, 2, 4, 8, 16, 32});
  form.MenuLowLimClick();
  double loq = 1.5;
  state.MsgText.clear();
  ControleOndergrens(state, loq);
  form.PlotStatus();
  ASSERT_TRUE(state.RegressionEstimates);
  const RecordingCanvas c = paint();
  const auto line = blueLines(c);
  ASSERT_EQ(line.size(), 1u);
  const double yLow = std::max(line[0].y1, line[0].y2), yHigh = std::min(line[0].y1, line[0].y2);
  EXPECT_NEAR(yLow, 0.9 * kH, 1e-9 * kH);  // clipped at the lowest result
  EXPECT_GE(yHigh, 0.2 * kH - 1e-9 * kH);
  EXPECT_GT(std::min(line[0].x1, line[0].x2), 0.2 * kW + 0.01 * kW);
  EXPECT_LE(std::max(line[0].x1, line[0].x2), 0.8 * kW + 1e-9 * kW);
  // The fitted height at the clipped end is the lowest transformed value.
  const PlotNumbers& n = form.Numbers();
  const double s1 = n.rankits[1];
  const double z = (std::min(line[0].x1, line[0].x2) / kW - 0.5) / 0.3 * s1;
  EXPECT_NEAR(n.fit.intercept + n.fit.slope * z, std::log(1.0), 1e-9);
}

TEST_F(PlotFormTest, LoqLineOnlyAboveTheLowestResult) {
  load(kTen);
  form.MenuLowLimClick();
  struct Case {
    double loq;
    bool line;
  };
  for (const Case& k : {Case{0.8, false}, Case{0.5, false}, Case{1.4, true}}) {
    state.Loq = k.loq;
    form.PlotStatus();
    const RecordingCanvas c = paint();
    const auto lines = horizontal(c, kLoqColour);
    EXPECT_EQ(form.LnLowLimit.visible, k.line) << k.loq;
    ASSERT_EQ(lines.size(), k.line ? 1u : 0u) << k.loq;
    if (!k.line) continue;
    // At the height the plot gives the LOQ's logarithm, labelled "LOQ " and its value.
    EXPECT_NEAR(lines[0].y1, form.HeightOfValue(std::log(k.loq)), 1e-9 * kH);
    EXPECT_NE(c.findText("LOQ 1.4"), nullptr);
    EXPECT_EQ(form.LblLnLOQ.text, "LOQ 1.4");
  }
}

TEST_F(PlotFormTest, AnnexEPlotsPositionsOfRanksAndDefaultsToTheLogarithm) {
  load(kTen);
  form.TransfCode.clear();
  form.MenuPlotKind("EN689AnnexE");
  EXPECT_EQ(state.PlotKind, "EN689AnnexE");
  EXPECT_EQ(form.TransfCode, "Log(x)");
  EXPECT_EQ(form.Numbers().transfCode, "Log(x)");
  const RecordingCanvas c = paint();
  const auto b = boxes(c);
  ASSERT_EQ(b.size(), kTen.size());
  // Heights are linear in the normal quantile of Pk = (k - 0.375)/(N + 0.25);
  // positions across are linear in ln x.
  const boost::math::normal nd;
  const int n = static_cast<int>(kTen.size());
  auto zk = [&](int k) { return boost::math::quantile(nd, (k - 0.375) / (n + 0.25)); };
  const double yPerZ = (b.back().y - b.front().y) / (zk(n) - zk(1));
  const double xPerLn = (b.back().x - b.front().x) / std::log(kTen.back() / kTen.front());
  EXPECT_LT(yPerZ, 0);  // higher probabilities stand higher
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(b[k - 1].y - b.front().y, yPerZ * (zk(k) - zk(1)), 1e-6 * kH) << k;
    EXPECT_NEAR(b[k - 1].x - b.front().x, xPerLn * std::log(kTen[k - 1] / kTen.front()), 1e-9 * kW) << k;
  }
  for (const char* t : {"99.9%", "0.1%", "50%", "GM~Median=C50%", "GM*GSD~C85%", "Exposure Xk"})
    EXPECT_NE(c.findText(t), nullptr) << t;
  EXPECT_NE(c.findText("1"), nullptr);   // decade labels
  EXPECT_NE(c.findText("10"), nullptr);
}

TEST_F(PlotFormTest, InversePlotExchangesTheAxes) {
  load(kTen);
  form.MenuPlotKind("InvPlot");
  const auto b = boxes(paint());
  ASSERT_EQ(b.size(), kTen.size());
  EXPECT_NEAR(b.front().x, 0.2 * kW, 1e-9 * kW);  // lowest value at the left
  EXPECT_NEAR(b.back().x, 0.8 * kW, 1e-9 * kW);
  EXPECT_NEAR(b.front().y, 0.9 * kH, 1e-9 * kH);  // rank 1 at the bottom
  EXPECT_NEAR(b.back().y, 0.2 * kH, 1e-9 * kH);   // rank N at the top
}

TEST_F(PlotFormTest, ScrollBarsFollowTheLimitModeAndThePlotKind) {
  load(kTen);
  form.MenuLowLimClick();
  EXPECT_TRUE(form.LoqMode);
  EXPECT_TRUE(form.VScLowLimit.visible && form.VScLowLimit.enabled);
  EXPECT_FALSE(form.HScLowLimit.visible || form.VScUplimit.visible || form.HScUplimit.visible);
  form.MenuPlotKind("InvPlot");
  EXPECT_TRUE(form.HScLowLimit.visible);
  EXPECT_FALSE(form.VScLowLimit.visible);
  form.MenuPlotKind("QUORIDEX");
  form.MenuUpLimClick();
  EXPECT_TRUE(form.UrrMode && !form.LoqMode);
  EXPECT_TRUE(form.VScUplimit.visible);
  EXPECT_FALSE(form.VScLowLimit.visible);

  // The vertical URR bar at 25: a quarter of the range down from the highest value.
  form.ScrollBarChange(LimitScrollBar::VScUplimit, 25);
  const double w = std::log(12.0) - 0.25 * std::log(12.0 / 0.8);
  EXPECT_NEAR(state.UpperLimit, std::exp(w), 1e-12 * std::exp(w));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(form.LnUpLimit.visible);
  EXPECT_EQ(state.LastInRange, 8);  // 7.5 lies below exp(w) = 6.1..., 12 above
}

TEST_F(PlotFormTest, ClickSetsTheLimitWhereTheLineIsDrawn) {
  load(kTen);
  form.MenuLowLimClick();
  const double y = form.HeightOfValue(std::log(2.3));
  form.PlotClick(0.5 * kW, y);
  EXPECT_NEAR(state.Loq, 2.3, 2.3 * 1e-12);
  EXPECT_EQ(state.FirstInRange, 5);
  const auto lines = horizontal(paint(), kLoqColour);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].y1, y, 1e-9 * kH);
  // A click outside the accepted band (at or above the result of rank N - 2) does nothing.
  form.PlotClick(0.5 * kW, form.HeightOfValue(std::log(6.0)));
  EXPECT_NEAR(state.Loq, 2.3, 2.3 * 1e-12);
  // Clicks only count in a limit mode.
  form.MenuRedrawClick();
  form.PlotClick(0.5 * kW, form.HeightOfValue(std::log(1.5)));
  EXPECT_NEAR(state.Loq, 2.3, 2.3 * 1e-12);
}

TEST_F(PlotFormTest, CorrectedLimitIsShownAsAWarningAndDrawn) {
  load(kTen);
  form.MenuUpLimClick();
  form.ScrollBarChange(LimitScrollBar::VScUplimit, 50);
  ASSERT_TRUE(form.LnUpLimit.visible);
  // The lowest position of the bar proposes the lowest result: an invalid URR.
  form.ScrollBarChange(LimitScrollBar::VScUplimit, 100);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(host.messages[0].title, Str(1739));
  // The picture follows the corrected limit at once.
  EXPECT_NEAR(state.UpperLimit, 1.05 * 12.0, 1e-12);
  EXPECT_FALSE(form.LnUpLimit.visible);
}

TEST_F(PlotFormTest, TransformationsChangeThePictureOrAreRefused) {
  load(kTen);
  form.MenuTransformation(kTransfDubLog);  // lowest result 0.8 <= 1
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].title, "Invalid transformation");
  EXPECT_EQ(form.TransfCode, "Log(x)");
  EXPECT_EQ(form.MenuLog.check, CheckState::Checked);

  form.MenuTransformation(kTransfUntransf);
  EXPECT_GE(host.busyCalls, 2);
  EXPECT_FALSE(host.busy);
  EXPECT_EQ(form.MenuUntransf.check, CheckState::Checked);
  const auto b = boxes(paint());
  // Untransformed: heights linear in the results.
  const double perUnit = (b.front().y - b.back().y) / (12.0 - 0.8);
  for (std::size_t i = 0; i < kTen.size(); ++i)
    EXPECT_NEAR(b.front().y - b[i].y, perUnit * (kTen[i] - 0.8), 1e-9 * kH) << i;
  EXPECT_NE(form.LblKoptekst.text.find(Str(1766)), std::string::npos);  // "exposure data of "
}

TEST_F(PlotFormTest, RemoveRangeAndRedrawClearTheLimits) {
  load(kTen);
  form.MenuLowLimClick();
  form.PlotClick(0, form.HeightOfValue(std::log(2.3)));
  ASSERT_TRUE(state.DetectionOn && form.LnLowLimit.visible);
  form.MenuRemDetecClick();
  EXPECT_FALSE(state.DetectionOn || state.RegressionEstimates);
  EXPECT_FALSE(form.LoqMode || form.LnLowLimit.visible || form.VScLowLimit.visible);
  EXPECT_NEAR(state.Loq, 0.95 * 0.8, 1e-12);
  EXPECT_TRUE(horizontal(paint(), kLoqColour).empty());
  EXPECT_FALSE(form.MenuRemDetec.enabled);
}

TEST_F(PlotFormTest, PrintHidesTheScrollBarsAndReportsAFailure) {
  load(kTen);
  form.MenuLowLimClick();
  bool barsHiddenWhenPrinted = false;
  form.MenuPrintClick([&] {
    barsHiddenWhenPrinted = !form.VScLowLimit.visible && !form.LoqMode;
    return false;
  });
  EXPECT_TRUE(barsHiddenWhenPrinted);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The form can't be printed.");
  EXPECT_EQ(host.messages[0].title, "Print error");
}

TEST_F(PlotFormTest, PictureCarriesTheScreenTexts) {
  load(kTen);
  form.MenuLowLimClick();
  form.PlotClick(0, form.HeightOfValue(std::log(2.3)));
  const RecordingCanvas c = paint();
  for (const char* t : {"Least squares, linear regression", "GMg=", "Regression", "Shapiro's test", "QUORIDEX",
                        "date: ", "time : ", "window_17a", "C(1)=0.8", "C(10)=12", "50.0 %", "LOQ 2.3",
                        "The values in ascending order on probability paper/scale"})
    EXPECT_NE(c.findText(t), nullptr) << t;
  // No two texts of the right-hand column share a line.
  std::vector<double> ys;
  for (const auto& op : c.of(Kind::Text))
    if (op.x1 == 0.855 * kW) ys.push_back(op.y1);
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i] - ys[i - 1], 100) << i;
}

TEST_F(PlotFormTest, SavePictureWritesAnSvgOfTheScreen) {
  load(kTen);
  const std::string path = (std::filesystem::temp_directory_path() / "qdx_plot_form_test.svg").string();
  host.savePaths.push_back(path);
  EXPECT_EQ(form.MenuSavePictureClick(), path);
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].filter.rfind("PNG pictures (*.png)|*.png", 0), 0u);
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("<svg"), std::string::npos);
  EXPECT_NE(ss.str().find("window_17a"), std::string::npos);
  std::filesystem::remove(path);
  // A writer that fails: a warning, nothing returned.
  host.savePaths.push_back(path);
  EXPECT_EQ(form.MenuSavePictureClick([](const std::string&, int) { return std::string("disk full"); }), "");
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().text.find("disk full"), std::string::npos);
}

TEST_F(PlotFormTest, DegenerateSeriesDrawWithoutPoints) {
  // All results equal: no range of values; two results: no rankits.
  for (const std::vector<double>& v : {std::vector<double>{3, 3, 3, 3}, std::vector<double>{1, 2}}) {
    load(v);
    for (const char* k : {"QUORIDEX", "EN689AnnexE", "InvPlot"}) {
      form.MenuPlotKind(k);
      const RecordingCanvas c = paint();
      for (const auto& op : c.ops) {
        EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2))
            << k;
      }
    }
  }
}

TEST_F(PlotFormTest, DevelopmentValuesListTheInternalValues) {
  load(kTen);
  form.MenuDevelopClick();
  EXPECT_TRUE(form.LblOntwikkel.visible);
  for (const char* t : {"PlotWbas QDXV444 Regressie ", "Transformation Log(x)", "Sample GM ", "YasTop "})
    EXPECT_NE(form.LblOntwikkel.text.find(t), std::string::npos) << t;
  form.MenuTransformation(kTransfSqrt);
  EXPECT_NE(form.LblOntwikkel.text.find("Sample x "), std::string::npos);
}

TEST(PlotFormWriteSvg, WritesThePictureTheScreenHolds) {
  AnalysisState s = MakeSeries(kTen);
  ScriptedHost host;
  PlotForm form(s, host);
  form.TransfCode = "Unt";
  form.SetSurfaceSize(800, 600);
  form.PlotStatus();
  const auto path = std::filesystem::temp_directory_path() / "qdx_write_plot.svg";
  EXPECT_EQ(form.WriteSvg(path.string()), "");
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("width=\"800\" height=\"600\""), std::string::npos);
  EXPECT_NE(ss.str().find("exposure data of Toluene"), std::string::npos);  // untransformed heading
  EXPECT_NE(ss.str().find("C(10)=12"), std::string::npos);
  std::filesystem::remove(path);
  EXPECT_NE(form.WriteSvg((path / "no" / "such.svg").string()), "");
}

}  // namespace
}  // namespace qdx
