#pragma once
// The probability plot screen: the results on a normal probability scale with the
// least-squares line, the LOQ and URR lines, the result texts, and the screen's
// commands (transformations, limits, scroll bars, clicks, plot kinds, redraw,
// print, save). PlotStatus recomputes everything from the analysis state into a
// picture that Paint draws onto any Canvas: the screen, a saved file, a test.

#include <functional>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "plot/canvas.h"
#include "plot/regression.h"
#include "plot/regression_range.h"
#include "plot/svg_canvas.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

inline const std::string kPlotQuoridex = "QUORIDEX";
inline const std::string kPlotAnnexE = "EN689AnnexE";
inline const std::string kPlotInverse = "InvPlot";

// What one recomputation of the plot leaves for drawing: a copy, so that painting
// never reads a state that another screen has changed since.
struct PlotPicture {
  std::string kind;             // PlotKind in force ("QUORIDEX" for an empty one)
  std::string code;             // transformation code in force
  int n = 0;
  std::vector<double> values;   // TransValues[0..N]
  std::vector<double> raw;      // RawValues[0..N]
  std::vector<double> s;        // rankits s[0..N div 2]
  FitResult fit;
  double lineStart = 0, lineEnd = 0;  // RegrLineStart, RegrLineEnd
  double transfRange = 0;
  bool loqLine = false, urrLine = false;
  double loqPosition = 1, urrPosition = 1;  // f of the limit lines (0 top .. 1 bottom)
  double loq = 0, urr = 0;
  std::string loqLabel, urrLabel;
  std::string heading, estimates, range, goodnessOfFit, rightText, development;
  std::string name, unit;
  int displayWidth = 0;
  // A series whose GM and GSD come from a censored-data estimator: every result at its
  // Helsel-Cohn plotting position (z, the normal quantile), a detect filled and a
  // non-detect at its limit open; the line of the estimator's GM and GSD. Empty for
  // other series, which are drawn at their ranks.
  struct CensoredMark {
    double z = 0;
    double value = 0;  // transformed
    bool detected = true;
  };
  std::vector<CensoredMark> censoredMarks;
  // The OELV, when one is set: drawn as a labelled line across the frame when it
  // lies within the data band or less than 4 % of it beyond; otherwise a note says
  // on which side of the scale it lies.
  enum class Oelv { None, OnScale, Above, Below };
  Oelv oelv = Oelv::None;
  double oelvValue = 0;        // transformed
  double oelvRaw = 0;
  std::string oelvText;        // "OELV = 1 mg/m3"
};

class PlotForm : public Screen {
 public:
  PlotForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "PlotForm"; }
  // Activation: the active screen, MethodCode cleared, the logarithm when no
  // transformation is in force, then PlotStatus.
  void Activate() override;
  // Recomputes the fit, the texts and the picture from the state.
  void PlotStatus();
  // Clears the limit modes and hides the limit lines, their labels and the scroll bars.
  void ResetAll();

  // The picture's size in device pixels (the drawing surface PicPlot); the user
  // scale is kTwipsPerPixel units to a pixel. Recomputes when it changes.
  void SetSurfaceSize(int pixelWidth, int pixelHeight);
  double PlotWidth() const { return width_; }
  double PlotHeight() const { return height_; }

  // Menu commands.
  // One of the seven codes; false when it was refused (the reason was shown).
  bool MenuTransformation(const std::string& code);
  void MenuLowLimClick();
  void MenuUpLimClick();
  void MenuRemDetecClick();
  void MenuRedrawClick();
  void MenuPlotKind(const std::string& kind);  // "QUORIDEX", "EN689AnnexE", "InvPlot"
  void MenuDevelopClick();
  // "&Print": hides the scroll bars, clears the limit modes and prints the screen
  // through `print` (false when it failed: "The form can't be printed.").
  void MenuPrintClick(const std::function<bool()>& print);
  // "Save Picture": the save dialog; `writer` saves the picture under the chosen
  // name (SVG without a writer). Returns the path written or "".
  std::string MenuSavePictureClick(const PictureWriter& writer = {});
  // "Lognormal frequency distribution": what the front end does to show the picture.
  void MenuFreqDistClick();
  std::function<void()> showFrequencyPicture;
  // "GM and GSD of a series with several limits": "" (ROS) or "MLE"; the screen is
  // recomputed with the chosen estimator (ChooseEstimator).
  void MenuEstimatorClick(const std::string& choice);

  // A limit typed as a number (the command line's --loq and --urr): the limit is
  // chosen and the value checked as a scroll bar or a click proposes one; a
  // correction is shown as a warning, then the screen is recomputed.
  void EnterLoq(double loq);
  void EnterUrr(double urr);

  // The screen's result texts as a log block: its name and the date, then the
  // heading, the estimates, the range and the goodness-of-fit texts.
  LogBlock LogLines() const;

  // A limit scroll bar moved to `value`.
  void ScrollBarChange(LimitScrollBar bar, int value);
  // A mouse click at (x, y) in user units of the picture.
  void PlotClick(double x, double y);
  // The transformed value drawn at height y of the own plot (the inverse of the
  // drawing mapping), and the height of value v.
  double ValueAtHeight(double y) const;
  double HeightOfValue(double v) const;

  // Draws the picture: frame, axes, points, line, limit lines and every text.
  void Paint(Canvas& canvas) const;
  // The picture as it stands, written as an SVG picture of the surface size (the
  // command line's --svg). Returns "" or the reason of a failure.
  std::string WriteSvg(const std::string& path) const;
  // The drawing routines of the three plot kinds (frame, axes, texts, points) and
  // the line and limit lines of the last fit.
  void DrawProbabilityPaper(Canvas& c, double w, double h, const std::string& code) const;
  void DrawInversePaper(Canvas& c, double w, double h, const std::string& code) const;
  void DrawAnnexEPaper(Canvas& c, double w, double h, const std::string& code) const;
  // Shows the fixed axis labels of the plot kind.
  void SetScaleLabels();

  const PlotPicture& Picture() const { return pic_; }
  const PlotNumbers& Numbers() const { return numbers_; }

  // Screen state.
  std::string TransfCode;
  double TransfRange = 0;
  bool LoqMode = false, UrrMode = false;
  double LimitCandidate = 0;

  // Labels and lines.
  Control LblKoptekst, LblDescrip, LblRegres, LblShapiro, LblRightTxt, LblOntwikkel;
  Control LblC1, LblCm, LblMedian, LblRMedian, LblXasEinde, LblYasTop;
  Control LnLowLimit, LnUpLimit, LblLnLOQ, LblLnURR;
  Control VScLowLimit, HScLowLimit, VScUplimit, HScUplimit;
  // Menus.
  Control MenuTransf, MenuDubLog, MenuLog, MenuSqrt, MenuUntransf, MenuSqrd, MenuExp, MenuRecip;
  Control MenuDetec, MenuLowLim, MenuUpLim, MenuRemDetec, MenuRedraw, MenuPrint, MenuSavePicture;
  Control MenuPlots, memuQUORIplot, MemuOtherPlots, MenuAnnexEPlot, MenuInvPlot, MenuDevelop, MenuFreqDist;
  Control MenuEstimator, MenuEstRos, MenuEstMle;  // the estimator of a series with several limits

 private:
  void showMessage();
  void afterLimitCheck();
  void showScrollBars();
  void hideScrollBars();
  std::string kind() const;
  void composePicture();
  void composeDevelopment();

  AnalysisState& state_;
  Host& host_;
  PlotNumbers numbers_;
  PlotPicture pic_;
  double width_ = 1280 * kTwipsPerPixel, height_ = 800 * kTwipsPerPixel;
};

// Text helpers of the pictures: blanks trimmed at both ends; the lines of a text
// broken at "\r" or "\n"; the font height of a picture h user units high.
std::string TrimmedText(const std::string& text);
std::vector<std::string> PictureLines(const std::string& text);
double PictureFontSize(double h);
// A line broken at blanks into lines no wider than `width` user units at font
// height `size` (a word longer than the width stays whole on its own line).
std::vector<std::string> WrappedLines(const std::string& line, double size, double width);

// The text block of the pictures' right-hand side: "QUORIDEX", "date: " d mmm yyyy,
// "time : " hh:mm:ss and the window text, one per line (joined by `cr`).
std::string RightHandText(const std::string& window, const std::string& cr);

}  // namespace qdx
