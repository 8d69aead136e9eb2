// The frequency picture: its scale by calling screen, the density curve against
// Boost's lognormal density, the marks, the headings and windows, and end cases.

#include "plot/verdeling_form.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/lognormal.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/recording_canvas.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

using Kind = RecordingCanvas::Kind;

// Each test sets the state, then paint activates the form and draws into a 1280 × 800 recording
// canvas, so the picture reflects the state at that moment. The horizontal axis is concentration
// divided by GM: with GM 2, a value v stands at v / 2.
class VerdelingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.ExposureName = "Toluene";
    state.GM = 2;
    state.GSD = 2;
    state.DegreesOfFreedom = 9;
    state.DisplayWidth = 6;
    state.Oelv = 20;
    state.CoverU = 95;
    state.ConfidenceD = 70;
    state.ActiveScreen = Str(84);  // "Descriptive statistics"
  }
  RecordingCanvas paint() {
    form.Activate();
    RecordingCanvas c(1280, 800);
    form.Paint(c);
    return c;
  }
  // The vertical axis line: x of the axis, y of the top and bottom of the band.
  static RecordingCanvas::Op axis(const RecordingCanvas& c) {
    // The first black line with equal x ends is taken; an empty Op comes back if none is drawn.
    for (const auto& op : c.of(Kind::Line, kBlack, false))
      if (op.x1 == op.x2) return op;
    return {};
  }

  AnalysisState state;
  ScriptedHost host;
  VerdelingForm form{state, host};
};

TEST_F(VerdelingTest, DescriptiveScaleRunsFromGsdToTheMinusSixToOneAndAHalfGsd) {
  const RecordingCanvas c = paint();
  const DensityPicture& p = form.Picture();
  // Descriptive scale with GSD 2: x0 = 2^-6, and xmax = 1.5 × GSD = 3, which is 1.5 GM GSD divided
  // by GM.
  EXPECT_DOUBLE_EQ(p.x0, 0.015625);
  EXPECT_DOUBLE_EQ(p.xmax, 3.0);
  EXPECT_EQ(p.endCaption, "1.5*GM*GSD");
  const auto points = c.of(Kind::Point, kBlue, false);
  // x0, x0 2^0.01, ... while x <= 3.
  const long expected = static_cast<long>(std::floor(std::log(3 / 0.015625) / (0.01 * std::log(2.0)) + 1e-9)) + 1;
  ASSERT_EQ(static_cast<long>(points.size()), expected);

  // Points against Boost's density: X linear in x from the axis, height
  // (1 - g/gmax) of the band below its top.
  const auto ax = axis(c);
  const double top = std::min(ax.y1, ax.y2), band = std::fabs(ax.y2 - ax.y1);
  // Canvas units per unit of x, taken from the second point, whose x is x0 · 2^0.01.
  const double perX = (points[1].x1 - ax.x1) / (0.015625 * std::pow(2.0, 0.01));
  // Location 0 because x is already divided by GM; the shape is ln GSD.
  const boost::math::lognormal ln(0.0, std::log(2.0));
  // The lognormal mode exp(μ − σ²) with μ = 0 gives the density's peak gmax.
  const double mode = std::exp(-std::log(2.0) * std::log(2.0));
  const double gmax = boost::math::pdf(ln, mode);
  double highest = 1e300;
  // Every 37th point is compared; canvas y grows downward, so a higher density sits nearer the top
  // of the band.
  for (std::size_t i = 0; i < points.size(); i += 37) {
    const double x = 0.015625 * std::pow(2.0, 0.01 * static_cast<double>(i));
    EXPECT_NEAR(points[i].x1 - ax.x1, perX * x, 1e-6 * perX) << i;
    EXPECT_NEAR(points[i].y1, top + (1 - boost::math::pdf(ln, x) / gmax) * band, 1e-9 * band) << i;
  }
  for (const auto& pt : points) highest = std::min(highest, pt.y1);
  // The grid need not hit the mode exactly, hence the looser 1e-4.
  EXPECT_NEAR(highest, top, 1e-4 * band);  // the mode touches the top of the band
  EXPECT_NEAR(points.back().x1 - ax.x1, perX * 0.015625 * std::pow(2.0, 0.01 * (expected - 1)), 1e-6 * perX);
}

TEST_F(VerdelingTest, ScaleOnTheTestAndMeanScreensFollowsTheLimit) {
  struct Case {
    const char* screen;
    const char* method;
    double utl, uclAm, oelv;
    const char* caption;
    double r;  // xmax / 2
  };
  // In each case r is the limit divided by GM 2: UTL 15 gives 7.5, OELV 20 gives 10, and the UCL
  // 8, stored as its logarithm, gives 4; x0 is r^-6.
  const Case cases[] = {
      {"Statistical tests (Comparison with OELV)", "Wi", 15, 0, 20, "2 * Limit H", 10},    // 7.5 < 20 <= 30
      {"Statistical tests (Comparison with OELV)", "Wi", 15, 0, 30, "2 * Limit H", 15},    // H = 2 UTL
      {"Statistical tests (Comparison with OELV)", "Le", 15, 0, 7.5, "2 * UTL", 7.5},      // H = 0.5 UTL
      {"Statistical tests (Comparison with OELV)", "Tu", 15, 0, 40, "2 * UTL", 7.5},
      {"Mean UCL", "Ex", 0, std::log(8.0), 100, "2 * UCL", 4},
      {"Mean UCL", "Ap", 0, std::log(8.0), 10, "2 * Limit H", 5},
  };
  for (const Case& k : cases) {
    state.ActiveScreen = k.screen;
    state.MethodCode = k.method;
    state.Utl = k.utl;
    state.UclAm = k.uclAm;
    state.Oelv = k.oelv;
    paint();
    const DensityPicture& p = form.Picture();
    EXPECT_EQ(p.endCaption, k.caption) << k.method << " " << k.oelv;
    EXPECT_NEAR(p.xmax, 2 * k.r, 1e-12 * k.r) << k.method;
    EXPECT_NEAR(p.x0, std::pow(k.r, -6.0), 1e-12 * std::pow(k.r, -6.0)) << k.method;
  }
}

TEST_F(VerdelingTest, MarksStandAtTheirRelativeConcentrations) {
  state.ActiveScreen = Str(90);
  state.MethodCode = "Wi";
  state.Utl = 15;
  state.ResultPct = 3.5;
  const RecordingCanvas c = paint();
  const auto ax = axis(c);
  const DensityPicture& p = form.Picture();
  // The axis spans 0.9 × 0.9 of the 1280-pixel width in twips, spread over xmax.
  const double perX = 0.9 * 0.9 * 1280 * kTwipsPerPixel / p.xmax;
  struct Mark {
    Rgb colour;
    double x;
  };
  // AmU is computed by the paint, not set in SetUp.
  const double amu = state.AmU;
  EXPECT_GT(amu, 2);
  // Marks at 1, 2, AmU / 2, UTL / 2 and OELV / 2; each colour draws exactly one line.
  for (const Mark& m : {Mark{kRed, 1}, Mark{kGreen, 2}, Mark{0x006464u, amu / 2}, Mark{0x646400u, 7.5},
                        Mark{0x646464u, 10}}) {
    const auto lines = c.of(Kind::Line, m.colour, false);
    ASSERT_EQ(lines.size(), 1u) << std::hex << m.colour;
    EXPECT_NEAR(lines[0].x1 - ax.x1, perX * m.x, 1e-9 * perX) << std::hex << m.colour;
  }
  EXPECT_NE(c.findText("GM=2"), nullptr);
  EXPECT_NE(c.findText("UTL 95.0 %"), nullptr);
  EXPECT_NE(c.findText("A(C>H)=3.5 %"), nullptr);
  // The paint also stores ln GSD.
  EXPECT_DOUBLE_EQ(state.LnGSD, std::log(2.0));
}

TEST_F(VerdelingTest, HeadingAndWindowByScreenAndMethod) {
  struct Case {
    int screen;
    const char* method;
    int firstLine;
    const char* window;
  };
  // A firstLine of 0 leaves the first heading line unchecked.
  for (const Case& k : {Case{84, "", 5010, "window_20d"}, Case{82, "Le", 5010, "window_20d"},
                        Case{86, "", 5010, "window_20d"}, Case{90, "Le", 2501, "window_25"},
                        Case{90, "Wi", 0, "window_26"}, Case{90, "Tu", 0, "window_27"},
                        Case{92, "Ex", 5213, "window_24a"}, Case{92, "Ap", 5212, "window_24b"}}) {
    state.ActiveScreen = Str(k.screen);
    state.MethodCode = k.method;
    state.Utl = 15;
    state.UclAm = std::log(8.0);
    const RecordingCanvas c = paint();
    const DensityPicture& p = form.Picture();
    ASSERT_FALSE(p.heading.empty());
    if (k.firstLine) {
      EXPECT_EQ(p.heading[0], Str(k.firstLine)) << k.method;
    }
    // The picture draws the EN 689 frame's ampersands single (the caption doubles
    // them for the toolkit's mnemonics), and Leidel's percentile by its number.
    if (std::string(k.method) == "Tu") {
      EXPECT_EQ(p.heading[0], "EN689 (2018) &  BOHS/NVvA (2011) & Code du Travail (2009)");
    }
    if (k.firstLine == 2501) {
      EXPECT_EQ(p.heading[1].find("##"), std::string::npos);
    }
    EXPECT_NE(c.findText(k.window), nullptr) << k.window;
    EXPECT_NE(c.findText("QUORIDEX"), nullptr);
  }
  // Only the last case is checked here: its last heading line starts with A(AM>H)=.
  EXPECT_EQ(form.Picture().heading.back().rfind("A(AM>H)=", 0), 0u);
}

TEST_F(VerdelingTest, EndCasesDrawAFiniteBoundedPicture) {
  struct Case {
    double gm, gsd, utl, oelv;
    bool curve;
  };
  // GSD 1 and GM 0 give no curve; a GSD near 1, a huge GSD with UTL 1e300, and an OELV below GM
  // still draw one.
  for (const Case& k : {Case{2, 1, 15, 20, false}, Case{0, 2, 15, 20, false}, Case{2, 1.001, 1e300, 20, true},
                        Case{2, 1000, 1e300, 20, true}, Case{10, 2, 18, 9.5, true}}) {
    state.GM = k.gm;
    state.GSD = k.gsd;
    state.AmU = 0;
    state.ActiveScreen = Str(90);
    state.MethodCode = "Le";
    state.Utl = k.utl;
    state.Oelv = k.oelv;
    const RecordingCanvas c = paint();
    const auto points = c.of(Kind::Point);
    EXPECT_EQ(form.Picture().curve, k.curve) << k.gsd;
    EXPECT_EQ(!points.empty(), k.curve) << k.gsd << " " << k.utl;
    // The curve stays within kMaxDensityPoints + 1 points, and every drawn coordinate is finite.
    EXPECT_LE(points.size(), static_cast<std::size_t>(kMaxDensityPoints) + 1);
    for (const auto& op : c.ops) ASSERT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1));
  }
}

TEST_F(VerdelingTest, CloseImageHidesAndReturns) {
  bool returned = false;
  form.closeImage = [&] { returned = true; };
  form.visible = true;
  // The click hides the form and calls closeImage.
  form.MenuCloseImageClick();
  EXPECT_FALSE(form.visible);
  EXPECT_TRUE(returned);
  EXPECT_EQ(form.MenuCloseImage.text, "Close Image");
}

TEST_F(VerdelingTest, WriteSvgDrawsTheCallingScreensPicture) {
  state.ActiveScreen = Str(92);
  state.MethodCode = "Ex";
  state.UclAm = std::log(8.0);
  const std::string path = (std::filesystem::temp_directory_path() / "qdx_write_density.svg").string();
  // SetSurfaceSize sets the document's width and height; Activate picks the calling screen's
  // picture before writing.
  form.SetSurfaceSize(900, 500);
  form.Activate();
  EXPECT_EQ(form.WriteSvg(path), "");
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("width=\"900\" height=\"500\""), std::string::npos);
  EXPECT_NE(ss.str().find("window_24a"), std::string::npos);
  EXPECT_NE(ss.str().find("2 * UCL"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qdx
