// The texts of every picture (probability plots, frequency picture, workers
// picture, Bayesian pictures): at least 8 points (160 twips, 10.7 pixels at 96 to
// the inch) at the desktop's default size, a report's size and a large window,
// larger on a larger picture, and never on top of another text or a data point.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "plot/bayes_picture.h"
#include "plot/picture_strings.h"
#include "plot/plot_form.h"
#include "plot/recording_canvas.h"
#include "plot/transform.h"
#include "plot/verdeling_form.h"
#include "plot/worker_plot.h"
#include "plot_fixture.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"
#include "stats/bayes_grid.h"

namespace qdx {
namespace {

using Kind = RecordingCanvas::Kind;

// The surfaces: the probability plot's area in the desktop's default window, the
// picture of the printed report, and a large window.
struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1080, 580}, {640, 400}, {1600, 1000}};

// Every text at least 8 points; every pair of texts apart; no text on a data
// point (the black boxes). The boxes of the texts are the rough ones the pictures
// lay out with, shrunk by a twentieth of the font height for rounding.
void expectLegible(const RecordingCanvas& c, const std::string& what) {
  std::vector<std::pair<Bounds, std::string>> texts;
  for (const auto& op : c.of(Kind::Text)) {
    if (op.text.empty()) continue;
    EXPECT_GE(op.style.size, kPictureMinFontSize - 1e-9) << what << ": \"" << op.text << "\" too small";
    Bounds b = TextBounds(op.x1, op.y1, op.text, op.style);
    const double e = 0.05 * op.style.size;
    texts.push_back({{b.x0 + e, b.y0 + e, b.x1 - e, b.y1 - e}, op.text});
  }
  ASSERT_FALSE(texts.empty()) << what;
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].first.overlaps(texts[j].first))
          << what << ": \"" << texts[i].second << "\" overlaps \"" << texts[j].second << "\"";
  for (const auto& op : c.of(Kind::Box, kBlack, false)) {
    const Bounds point{std::min(op.x1, op.x2), std::min(op.y1, op.y2), std::max(op.x1, op.x2), std::max(op.y1, op.y2)};
    for (const auto& [b, text] : texts) EXPECT_FALSE(b.overlaps(point)) << what << ": \"" << text << "\" on a data point";
  }
}

double smallestText(const RecordingCanvas& c) {
  double s = 1e300;
  for (const auto& op : c.of(Kind::Text)) s = std::min(s, op.style.size);
  return s;
}

// A lognormal-looking series of 12 results with a spread over two decades.
const std::vector<double> kSeries = {0.021, 0.035, 0.048, 0.06, 0.074, 0.09, 0.11, 0.15, 0.2, 0.31, 0.55, 1.9};

TEST(PictureTexts, ProbabilityPlotsOfEveryKindWithAndWithoutDevelopmentValues) {
  for (const std::string& kind : {kPlotQuoridex, kPlotAnnexE, kPlotInverse}) {
    for (const bool develop : {false, true}) {
      for (const Size size : kSizes) {
        // The development values are a desktop window's: not in the report's picture.
        if (develop && size.w < 1000) continue;
        AnalysisState state = testing::MakeSeries(kSeries, "Welding fume, hall 2");
        state.Unit = "mg/m3";
        state.PlotKind = kind;
        ScriptedHost host;
        PlotForm form(state, host);
        form.SetSurfaceSize(size.w, size.h);
        form.Activate();
        if (develop) form.MenuDevelopClick();
        RecordingCanvas c(size.w, size.h);
        form.Paint(c);
        std::ostringstream what;
        what << kind << (develop ? " with development values" : "") << " at " << size.w << "x" << size.h;
        expectLegible(c, what.str());
        if (develop) {
          EXPECT_NE(c.findText(TrimmedText(Str(kStrDevFirst))), nullptr) << what.str();
        }
      }
    }
  }
}

TEST(PictureTexts, ProbabilityPlotWithLimitLinesAndALinearScale) {
  AnalysisState state = testing::MakeSeries(kSeries);
  state.PlotKind = kPlotAnnexE;
  ScriptedHost host;
  PlotForm form(state, host);
  form.SetSurfaceSize(1080, 580);
  form.Activate();
  ASSERT_TRUE(form.MenuTransformation(kTransfUntransf));
  form.EnterLoq(0.05);
  form.EnterUrr(0.5);
  RecordingCanvas c(1080, 580);
  form.Paint(c);
  expectLegible(c, "Annex E plot, untransformed, with LOQ and URR");
}

TEST(PictureTexts, TextGrowsWithTheWindow) {
  AnalysisState state = testing::MakeSeries(kSeries);
  state.PlotKind = kPlotQuoridex;
  ScriptedHost host;
  PlotForm form(state, host);
  form.SetSurfaceSize(1080, 580);
  form.Activate();
  RecordingCanvas small(1080, 580), large(1600, 1000);
  form.Paint(small);
  form.SetSurfaceSize(1600, 1000);
  form.Paint(large);
  EXPECT_DOUBLE_EQ(smallestText(small), kPictureMinFontSize);
  EXPECT_GT(smallestText(large), 1.5 * kPictureMinFontSize);
}

TEST(PictureTexts, FrequencyPictureOfEveryCaller) {
  struct Case {
    int screen;
    std::string method;
  };
  for (const Case& k : {Case{84, ""}, Case{90, "Tu"}, Case{90, "Le"}, Case{92, "Ex"}}) {
    for (const Size size : {Size{1000, 680}, Size{640, 400}}) {
      AnalysisState state;
      state.ExposureName = "Toluene";
      state.Unit = "ppm";
      state.GM = 2;
      state.GSD = 2.4;
      state.DegreesOfFreedom = 9;
      state.DisplayWidth = 6;
      state.Oelv = 10;
      state.LimitsOk = true;
      state.CoverU = 95;
      state.ConfidenceD = 70;
      state.Utl = 9.1;
      state.UclAm = std::log(4.2);
      state.ResultPct = 3.2;
      state.ActiveScreen = Str(k.screen);
      state.MethodCode = k.method;
      ScriptedHost host;
      VerdelingForm form(state, host);
      form.SetSurfaceSize(size.w, size.h);
      form.Activate();
      RecordingCanvas c(size.w, size.h);
      form.Paint(c);
      const std::string what = "frequency picture of screen " + std::to_string(k.screen) + " " + k.method;
      expectLegible(c, what);
      // The OELV (beyond the end of the axis of the descriptive and mean screens:
      // named there), numbers along the axis and the caption in the unit.
      const bool beyond = k.screen != 90;
      EXPECT_NE(c.findText(beyond ? Str(kStrOelv) + " = " + "10 >" : Str(kStrOelv)), nullptr) << what;
      EXPECT_NE(c.findText(Str(kStrConcentration) + " " + Str(kStrIn) + "ppm"), nullptr) << what;
      EXPECT_NE(c.findText("0"), nullptr) << what;
      EXPECT_NE(c.findText(beyond ? "8" : "20"), nullptr) << what;
    }
  }
}

TEST(PictureTexts, WorkersPictureWithTheGroupGmNextToTheOelv) {
  WorkerPictureData d;
  d.workers = {"A. Jansen", "B. de Vries", "C. Bakker", "D. Visser"};
  d.values = {{0.2, 0.4, 0.3}, {0.5, 0.9}, {0.1, 0.15, 0.12}, {0.6, 0.8, 1.1}};
  d.workerGm = {0.29, 0.67, 0.12, 0.81};
  d.groupGm = 0.95;
  d.oelv = 1.0;
  d.title = "Results by worker";
  d.unit = "mg/m3";
  d.workerGmCaption = "GM of the worker";
  d.groupGmCaption = "GM of the group";
  d.oelvCaption = "OELV 1 mg/m3";
  for (const Size size : {Size{900, 420}, Size{640, 400}}) {
    RecordingCanvas c(size.w, size.h);
    DrawWorkerPicture(c, d);
    expectLegible(c, "workers picture");
  }
}

TEST(PictureTexts, BayesianPictures) {
  std::vector<Measurement> results;
  for (double v : {0.21, 0.35, 0.48, 0.9, 0.14, 0.62}) {
    Measurement m;
    m.value = v;
    results.push_back(m);
  }
  const BayesResult r = BayesAnalysis(results, 1.0, BayesPrior::Informed, 90, {60, 60});
  ASSERT_TRUE(r.valid);
  for (const Size size : {Size{600, 400}, Size{320, 200}}) {
    RecordingCanvas density(size.w, size.h), bars(size.w, size.h);
    DrawBayesDensity(density, r);
    DrawBayesCategories(bars, r.p95Category, 30, Str(7050));
    expectLegible(density, "Bayesian density");
    expectLegible(bars, "Bayesian categories");
  }
}

// The OELV on the probability plots: a red line with its label when it lies among
// the results (or just beyond them), else a note on the side of the scale where it lies.
TEST(PictureTexts, ProbabilityPlotsShowTheOelv) {
  struct Case {
    double oelv;
    std::string expected;  // the start of the text shown
    bool line;
  };
  const Case cases[] = {{0.2, "OELV = 0.2 mg/m3", true},
                        {1.95, "OELV = 1.95 mg/m3", true},  // just above the highest result
                        {10, "OELV = 10 mg/m3: above the scale", false},
                        {0.001, "OELV = " + GeneralText(0.001) + " mg/m3: below the scale", false}};
  for (const std::string& kind : {kPlotQuoridex, kPlotAnnexE, kPlotInverse}) {
    for (const Case& k : cases) {
      AnalysisState state = testing::MakeSeries(kSeries);
      state.Unit = "mg/m3";
      state.PlotKind = kind;
      state.LimitsOk = true;
      state.Oelv = k.oelv;
      ScriptedHost host;
      PlotForm form(state, host);
      form.SetSurfaceSize(1080, 580);
      form.Activate();
      RecordingCanvas c(1080, 580);
      form.Paint(c);
      const std::string what = kind + " with the OELV at " + std::to_string(k.oelv);
      const RecordingCanvas::Op* text = c.findText(k.expected);
      ASSERT_NE(text, nullptr) << what;
      EXPECT_EQ(text->style.colour, kRed) << what;
      const auto red = c.of(Kind::Line, kRed, false);
      EXPECT_EQ(red.size(), k.line ? 1u : 0u) << what;
      if (k.line && kind == kPlotQuoridex) {
        // At the height of the value on the plot's own scale.
        ASSERT_EQ(red.size(), 1u);
        EXPECT_DOUBLE_EQ(red[0].y1, red[0].y2);
        EXPECT_NEAR(red[0].y1, form.HeightOfValue(std::log(k.oelv)), 1e-6) << what;
      }
      expectLegible(c, what);
    }
  }
}

}  // namespace
}  // namespace qdx
