// The probability plot screen and its three kinds of plot.

#include "plot/plot_form.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "files/log_file.h"
#include "plot/censored_series.h"
#include "plot/picture_strings.h"
#include "plot/plot_strings.h"
#include "plot/plot_text.h"
#include "plot/transform.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/censored.h"
#include "stats/normal.h"
#include "stats/rankits.h"

namespace qdx {
namespace {

// Colours of the grid, the frame, the LOQ and URR lines and the Annex E marks. kBox makes each
// data box 120 user units across, which is 8 pixels at 15 twips per pixel.
constexpr Rgb kGridColour = 0xDDDDDDu;
constexpr Rgb kFrameColour = 0x404040u;
constexpr Rgb kLoqColour = 0xC00000u;
constexpr Rgb kUrrColour = 0x007000u;
constexpr Rgb kMarkColour = 0xB00000u;
constexpr double kBox = 60;  // half the side of a data box in user units

// The percentages of the probability axis.
constexpr double kPercentMarks[] = {0.1, 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 85, 90, 95, 99, 99.9};

bool finite(double v) { return std::isfinite(v); }

std::string trimmed(const std::string& s) { return TrimmedText(s); }
std::vector<std::string> linesOf(const std::string& text) { return PictureLines(text); }
double fontSize(double h) { return PictureFontSize(h); }

// Draws the lines of `text` from (x, y) downwards; returns the y below the last line.
double textBlock(Canvas& c, double x, double y, const std::string& text, const TextStyle& style) {
  // Each line moves down 1.25 font heights, so size 165 steps 206.25; an empty line still takes
  // its step.
  const double step = 1.25 * style.size;
  for (const std::string& line : linesOf(text)) {
    c.text(x, y, line, style);
    y += step;
  }
  return y;
}

// A number of an axis: "#0.0#" for ordinary magnitudes, the general text otherwise.
std::string axisNumber(double v) {
  // Uses "#0.0#" for 0 and for magnitudes from 0.01 up to below 1e7, and the general text for
  // anything smaller or larger.
  const double a = std::fabs(v);
  if (a == 0 || (a >= 0.01 && a < 1e7)) return FormatWithPattern(v, "#0.0#");
  return GeneralText(v);
}

// Concentrations worth a grid line between lo and hi: 1-2-5 steps per decade on
// logarithmic scales, round linear steps otherwise.
std::vector<double> concentrationTicks(const std::string& code, double lo, double hi) {
  std::vector<double> out;
  // A range whose low end is 0 or below still gets linear steps when both ends are finite and hi >
  // lo. A non-finite end, or hi ≤ lo, gives no ticks.
  if (!(lo > 0) || !(hi > lo) || !finite(lo) || !finite(hi)) {
    if (finite(lo) && finite(hi) && hi > lo) {
      // Linear steps over a range that reaches zero or below.
    } else {
      return out;
    }
  }
  const std::string head = EffectiveTransfCode(code).substr(0, 3);
  // Log-like codes with lo > 0 get 1, 2 and 5 per decade when the range spans at most four
  // decades, and powers of ten only otherwise. For example 0.3..40 gives k0 = -1, k1 = 2 and ticks
  // 0.5, 1, 2, 5, 10, 20.
  if ((head == "Log" || head == "Lg(") && lo > 0) {
    const int k0 = static_cast<int>(std::floor(std::log10(lo)));
    const int k1 = static_cast<int>(std::ceil(std::log10(hi)));
    const bool dense = k1 - k0 <= 4;
    // The 700-decade cap bounds the loop however extreme lo and hi are.
    for (int k = k0; k <= k1 && k - k0 < 700; ++k) {
      for (double m : {1.0, 2.0, 5.0}) {
        if (!dense && m != 1.0) continue;
        const double v = m * std::pow(10.0, k);
        if (v >= lo && v <= hi) out.push_back(v);
      }
    }
    return out;
  }
  // The linear step is the first of 1, 2, 5 and 10 times the power of ten below span/6 that
  // reaches span/6. For 0..13, raw is 2.17, p is 1 and the step is 5, giving ticks 0, 5 and 10.
  const double span = hi - lo;
  const double raw = span / 6;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  double step = p;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) {
      step = m * p;
      break;
    }
  if (!(step > 0) || !finite(step)) return out;
  for (double v = std::ceil(lo / step) * step; v <= hi && out.size() < 50; v += step)
    out.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  return out;
}

// The line of the plot's right-hand text and of the frequency picture.
std::string clockTime() {
  std::time_t now = std::time(nullptr);
  // localtime_r: threads that run screens side by side each fill their own record.
  std::tm local{};
  const std::tm* t = localtime_r(&now, &local);
  // A failed conversion gives an empty time; otherwise the result is hh:mm:ss in local time.
  if (t == nullptr) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t->tm_hour, t->tm_min, t->tm_sec);
  return buf;
}

// The lower-tail probability p as a plotting position: the z with P(Z < z) = p.
double zOfLowerTail(double p) { return -NormalUpperQuantile(p); }

}  // namespace

// Strips blanks and tabs at both ends only; a string made only of them gives "".
std::string TrimmedText(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Each CR or LF ends a line, and that line is kept even when empty. A last line with no line break
// is kept only when non-empty, so "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> PictureLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// 160 twips is 8 points at 96 pixels to the inch (10.7 pixels); larger pictures
// get larger text in proportion to their height.
double PictureFontSize(double h) { return std::max(kPictureMinFontSize, h / 60); }

// Greedy wrapping by approximate width. A word starts a new line only when the current line is not
// empty, so a single word wider than `width` stays alone on its own line. Splits at single blanks,
// so runs of blanks give empty words. An empty input gives one empty line.
std::vector<std::string> WrappedLines(const std::string& line, double size, double width) {
  std::vector<std::string> out;
  std::string current;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t blank = line.find(' ', at);
    const std::size_t end = blank == std::string::npos ? line.size() : blank;
    const std::string word = line.substr(at, end - at);
    const std::string joined = current.empty() ? word : current + " " + word;
    if (!current.empty() && ApproxTextWidth(joined, size) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = joined;
    }
    at = end + 1;
  }
  if (!current.empty() || out.empty()) out.push_back(current);
  return out;
}

// The program name, the date, the time and the window text, one per line joined by `cr`; the clock
// is read at each call, so every recomposition stamps the current time.
std::string RightHandText(const std::string& window, const std::string& cr) {
  return Str(kStrProgramName) + cr + Str(kStrDate) + LogDate() + cr + Str(kStrTime) + clockTime() + cr + window;
}

// Sets the captions from the string table and gives the four limit scroll bars the range 0..100.
// It then hides the development label and calls ResetAll, so no limit mode or scroll bar is active
// until a menu turns one on.
PlotForm::PlotForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(86);
  MenuTransf.text = Str(kStrMenuTransformation);
  MenuDubLog.text = Str(kStrMenuDubLog);
  MenuLog.text = Str(kStrMenuLog);
  MenuSqrt.text = Str(kStrMenuSqrt);
  MenuUntransf.text = Str(kStrMenuUntransf);
  MenuSqrd.text = Str(kStrMenuSqrd);
  MenuExp.text = Str(kStrMenuExp);
  MenuRecip.text = Str(kStrMenuRecip);
  MenuDetec.text = Str(kStrMenuRegressionRange);
  MenuLowLim.text = Str(kStrMenuLowLim);
  MenuUpLim.text = Str(kStrMenuUpLim);
  MenuRemDetec.text = Str(kStrMenuRemDetec);
  MenuRedraw.text = Str(kStrMenuRedraw);
  MenuPrint.text = Str(kStrMenuPrint);
  MenuSavePicture.text = Str(kStrSavePicture);
  MenuPlots.text = Str(kStrMenuPlots);
  memuQUORIplot.text = Str(kStrMenuQuoriPlot);
  MemuOtherPlots.text = Str(kStrMenuOtherPlots);
  MenuAnnexEPlot.text = Str(kStrMenuAnnexEPlot);
  MenuInvPlot.text = Str(kStrMenuInvPlot);
  MenuDevelop.text = Str(kStrMenuDevelop);
  MenuFreqDist.text = Str(5000);
  MenuEstimator.text = Str(17072);
  MenuEstRos.text = Str(17073);
  MenuEstMle.text = Str(17074);
  for (Control* bar : {&VScLowLimit, &HScLowLimit, &VScUplimit, &HScUplimit}) {
    bar->min = 0;
    bar->max = 100;
  }
  LblOntwikkel.visible = false;
  ResetAll();
}

// Any PlotKind other than the Annex E or inverse kinds, an empty one included, counts as the own
// plot.
std::string PlotForm::kind() const {
  if (state_.PlotKind == kPlotAnnexE || state_.PlotKind == kPlotInverse) return state_.PlotKind;
  return kPlotQuoridex;
}

// Stores the size in user units (pixels × 15), at least one pixel each way. An unchanged size does
// nothing; otherwise the development values, which quote positions in these units, are composed
// again.
void PlotForm::SetSurfaceSize(int pixelWidth, int pixelHeight) {
  const double w = std::max(pixelWidth, 1) * kTwipsPerPixel, h = std::max(pixelHeight, 1) * kTwipsPerPixel;
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  composeDevelopment();
}

void PlotForm::Activate() {
  state_.ActiveScreen = Str(86);
  caption = state_.VersionText + Str(86);
  state_.MethodCode.clear();
  // The log transformation is applied only while TransfCode is empty, that is on the first
  // activation; later activations keep the user's transformation.
  if (TransfCode.empty()) {
    std::string code;
    ApplyTransformation(state_, kTransfLog, code);
    TransfCode = kTransfLog;
  }
  PlotStatus();
}

void PlotForm::ResetAll() {
  // Leaves both limit modes and hides the limit lines, their labels and every scroll bar;
  // PlotStatus shows the lines again when the limits lie inside the series.
  LoqMode = UrrMode = false;
  LnLowLimit.visible = LnUpLimit.visible = false;
  LblLnLOQ.visible = LblLnURR.visible = false;
  hideScrollBars();
}

void PlotForm::hideScrollBars() {
  for (Control* bar : {&VScLowLimit, &HScLowLimit, &VScUplimit, &HScUplimit}) {
    bar->visible = false;
    bar->enabled = false;
  }
}

// The scroll bar of the limit mode and plot kind: vertical on the own plot,
// horizontal on the others; its value follows the limit in force.
void PlotForm::showScrollBars() {
  hideScrollBars();
  if (!LoqMode && !UrrMode) return;
  const bool own = kind() == kPlotQuoridex;
  Control& bar = LoqMode ? (own ? VScLowLimit : HScLowLimit) : (own ? VScUplimit : HScUplimit);
  bar.visible = bar.enabled = true;
  const int n = SeriesCount(state_);
  // Without values, the bar stays visible and keeps its old value; so it does when the series has
  // no spread or the limit does not transform to a finite value.
  if (n < 1 || static_cast<int>(state_.TransValues.size()) <= n) return;
  const double low = state_.TransValues[1], high = state_.TransValues[static_cast<std::size_t>(n)];
  const double t = Transform(EffectiveTransfCode(TransfCode), LoqMode ? state_.Loq : state_.UpperLimit);
  if (!(high > low) || !finite(t)) return;
  // The bar gives the limit's place between the lowest and highest transformed values as 0..100.
  // On the own plot it is measured from the top; on the others from the low end. Values 0..4 with
  // a limit at 1 give 75 on the own plot and 25 on the others.
  const double f = own ? (high - t) / (high - low) : (t - low) / (high - low);
  bar.value = static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * 100));
}

void PlotForm::SetScaleLabels() {
  const std::string k = kind();
  const bool own = k == kPlotQuoridex;
  // C(1) and C(N) appear only on the own plot, the median labels on every kind but Annex E.
  LblC1.visible = LblCm.visible = own;
  LblMedian.visible = LblRMedian.visible = k != kPlotAnnexE;
  LblXasEinde.visible = LblYasTop.visible = true;
}

void PlotForm::showMessage() {
  // Shows MsgText only when it holds more than blanks and tabs; callers clear MsgText before each
  // check, so an old message is not shown again.
  if (!trimmed(state_.MsgText).empty())
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void PlotForm::PlotStatus() {
  const int n = SeriesCount(state_);
  // The order matters. The transformation is kept and TransfRange computed, then the variability
  // check and the regression run. numbers_ then feeds the limit lines, the labels and the menu
  // marks. composePicture and showScrollBars come last because they read everything set here.
  KeepTransformation(state_, TransfCode);
  // TransfRange is TransValues[N] − TransValues[1], the spread of the sorted transformed values,
  // or 0 when nothing is loaded.
  TransfRange = n >= 1 && static_cast<int>(state_.TransValues.size()) > n
                    ? state_.TransValues[static_cast<std::size_t>(n)] - state_.TransValues[1]
                    : 0;
  SetScaleLabels();
  if (!LoqMode) LnLowLimit.visible = LblLnLOQ.visible = false;
  if (!UrrMode) LnUpLimit.visible = LblLnURR.visible = false;
  // The variability check made before the frame is drawn.
  state_.MsgText.clear();
  // Any message from the variability check is shown before the frame is composed.
  if (CheckRangeVariability(state_)) showMessage();
  numbers_ = PlotRegression(state_, TransfCode);
  const std::string code = numbers_.transfCode;

  // Limit lines: shown whenever the limit lies inside the series.
  const int w = state_.DisplayWidth;
  // A position runs from 0 at the highest value to 1 at the lowest and is clamped. With
  // TransValues 1..3 (range 2), a LOQ that transforms to 2.5 sits at (3 − 2.5)/2 = 0.25. The LOQ
  // line needs the LOQ above the lowest raw value, the URR line the URR below the highest, and
  // each a finite transform.
  if (n >= 1 && TransfRange > 0) {
    const double high = state_.TransValues[static_cast<std::size_t>(n)];
    const double tl = Transform(code, state_.Loq), tu = Transform(code, state_.UpperLimit);
    pic_.loqLine = state_.Loq > state_.RawValues[1] && finite(tl);
    pic_.urrLine = state_.UpperLimit < state_.RawValues[static_cast<std::size_t>(n)] && finite(tu);
    pic_.loqPosition = pic_.loqLine ? std::clamp((high - tl) / TransfRange, 0.0, 1.0) : 1;
    pic_.urrPosition = pic_.urrLine ? std::clamp((high - tu) / TransfRange, 0.0, 1.0) : 1;
  } else {
    pic_.loqLine = pic_.urrLine = false;
    pic_.loqPosition = pic_.urrPosition = 1;
  }
  LnLowLimit.visible = LblLnLOQ.visible = pic_.loqLine;
  LnUpLimit.visible = LblLnURR.visible = pic_.urrLine;
  // A hidden line leaves its label empty; composePicture copies these texts into the picture.
  LblLnLOQ.text = pic_.loqLine ? Str(kStrLoqPrefix) + TrimmedDisplayNumber(state_.Loq, w) : std::string();
  LblLnURR.text = pic_.urrLine ? Str(kStrUrrPrefix) + TrimmedDisplayNumber(state_.UpperLimit, w) : std::string();

  LblKoptekst.text = numbers_.heading;
  LblDescrip.text = numbers_.estimates;
  LblRegres.text = numbers_.range;
  LblShapiro.text = numbers_.goodnessOfFit;
  LblRightTxt.text = RightHandText(Str(kStrWindow17a), state_.Cr);
  // C(1) and C(N) are updated only when there is a result; otherwise they keep their previous
  // text.
  if (n >= 1) {
    LblC1.text = Str(kStrC1Equals) + TrimmedDisplayNumber(state_.RawValues[1], w);
    LblCm.text = Str(kStrCOpen) + std::to_string(n) + Str(kStrCCloseEquals) +
                 TrimmedDisplayNumber(state_.RawValues[static_cast<std::size_t>(n)], w);
  }
  LblMedian.text = Str(kStrFiftyPercent);

  // Menu marks.
  const std::pair<Control*, const std::string*> transf[] = {
      {&MenuDubLog, &kTransfDubLog}, {&MenuLog, &kTransfLog},   {&MenuSqrt, &kTransfSqrt},
      {&MenuUntransf, &kTransfUntransf}, {&MenuSqrd, &kTransfSqrd}, {&MenuExp, &kTransfExp},
      {&MenuRecip, &kTransfRecip}};
  // A transformation item is checked when its constant shares its first three characters with the
  // code the regression used, so the marks follow numbers_.transfCode rather than TransfCode.
  for (const auto& [menu, c] : transf)
    menu->check = code.compare(0, 3, c->substr(0, 3)) == 0 ? CheckState::Checked : CheckState::Unchecked;
  memuQUORIplot.check = kind() == kPlotQuoridex ? CheckState::Checked : CheckState::Unchecked;
  MenuAnnexEPlot.check = kind() == kPlotAnnexE ? CheckState::Checked : CheckState::Unchecked;
  MenuInvPlot.check = kind() == kPlotInverse ? CheckState::Checked : CheckState::Unchecked;
  MenuRemDetec.enabled = state_.DetectionOn;
  // The ROS item is checked for every choice but "MLE", as EstimatorOfState reads it.
  MenuEstRos.check = state_.EstimatorChoice == "MLE" ? CheckState::Unchecked : CheckState::Checked;
  MenuEstMle.check = state_.EstimatorChoice == "MLE" ? CheckState::Checked : CheckState::Unchecked;

  composePicture();
  showScrollBars();
}

void PlotForm::composePicture() {
  // Copies the state and the regression numbers into pic_, so Paint reads only pic_ and the
  // labels. values and raw take indices 0..N, or fewer when the state's vectors are shorter.
  const int n = SeriesCount(state_);
  pic_.kind = kind();
  pic_.code = numbers_.transfCode;
  pic_.n = n;
  pic_.values.assign(state_.TransValues.begin(),
                     state_.TransValues.begin() + std::min<std::ptrdiff_t>(n + 1, state_.TransValues.size()));
  pic_.raw.assign(state_.RawValues.begin(),
                  state_.RawValues.begin() + std::min<std::ptrdiff_t>(n + 1, state_.RawValues.size()));
  pic_.s = numbers_.rankits;
  pic_.fit = numbers_.fit;
  pic_.lineStart = numbers_.RegrLineStart;
  pic_.lineEnd = numbers_.RegrLineEnd;
  pic_.transfRange = TransfRange;
  pic_.loq = state_.Loq;
  pic_.urr = state_.UpperLimit;
  pic_.loqLabel = LblLnLOQ.text;
  pic_.urrLabel = LblLnURR.text;
  pic_.heading = LblKoptekst.text;
  pic_.estimates = LblDescrip.text;
  pic_.range = LblRegres.text;
  pic_.goodnessOfFit = LblShapiro.text;
  pic_.rightText = LblRightTxt.text;
  pic_.name = trimmed(state_.ExposureName);
  pic_.unit = trimmed(state_.Unit);
  pic_.displayWidth = state_.DisplayWidth;
  // The marks are cleared at every composition, so a series that loses its estimate goes back to
  // plain boxes.
  pic_.censoredMarks.clear();
  // Censored marks need the own plot, a ROS or MLE estimate, intact censoring, a log code and at
  // least three results.
  if (pic_.kind == kPlotQuoridex && !state_.EstimatorCode.empty() && CensoringIntact(state_) && IsLogCode(pic_.code) &&
      n >= 3) {
    // The results at their ROS plotting positions and the estimator's line (ln x =
    // ln GM + ln GSD z), whichever estimator gives GM and GSD.
    const RosResult ros = RosEstimate(TableMeasurements(state_));
    // The regression line is replaced by the estimator's line only when ROS gives positions and GM
    // and GSD are positive, because their logs become the intercept and the slope. GM 2 with GSD e
    // gives intercept 0.693 and slope 1.
    if (ros.refusal == CensoredRefusal::None && state_.CensoredGM > 0 && state_.CensoredGSD > 0) {
      for (const RosPoint& pt : ros.points)
        pic_.censoredMarks.push_back({pt.z, Transform(pic_.code, pt.value), pt.detected});
      pic_.fit.ok = true;
      pic_.fit.intercept = std::log(state_.CensoredGM);
      pic_.fit.slope = std::log(state_.CensoredGSD);
    }
  }
  pic_.oelv = PlotPicture::Oelv::None;
  pic_.oelvText.clear();
  // Without valid limits, a positive OELV and results, the OELV stays None with an empty text. It
  // is on the scale when its transform lies inside the values' span widened by 4 % each side, so
  // values 0..5 allow −0.2..5.2. Otherwise it is Above or Below by the raw OELV against the
  // highest raw result; a zero span always puts it off the scale.
  if (state_.LimitsOk && state_.Oelv > 0 && n >= 1 && (int)pic_.values.size() > n) {
    const double t = Transform(pic_.code, state_.Oelv);
    const double v1 = pic_.values[1], vN = pic_.values[static_cast<std::size_t>(n)];
    const double band = std::max(vN - v1, 0.0);
    const double margin = 0.04 * band;
    pic_.oelvValue = t;
    pic_.oelvRaw = state_.Oelv;
    // The text holds " = " before the number; drawOelv cuts after the first '=' to put the number
    // into the off-scale note.
    pic_.oelvText = Str(kStrOelv) + " = " + GeneralText(state_.Oelv) + (pic_.unit.empty() ? "" : " " + pic_.unit);
    if (finite(t) && band > 0 && t >= std::min(v1, vN) - margin && t <= std::max(v1, vN) + margin)
      pic_.oelv = PlotPicture::Oelv::OnScale;
    else
      pic_.oelv = state_.Oelv > pic_.raw[static_cast<std::size_t>(n)] ? PlotPicture::Oelv::Above
                                                                       : PlotPicture::Oelv::Below;
  }
  // The development values come last so they read the new pic_.
  composeDevelopment();
}

// ---------------------------------------------------------------------------
// Commands

bool PlotForm::MenuTransformation(const std::string& code) {
  // Messages are cleared so only this call's refusal is shown, and busy covers only
  // ApplyTransformation. On failure PlotStatus is skipped and the picture is not composed again.
  state_.MsgTitle.clear();
  state_.MsgText.clear();
  host_.setBusy(true);
  const bool ok = ApplyTransformation(state_, code, TransfCode);
  host_.setBusy(false);
  if (!ok) {
    showMessage();
    return false;
  }
  PlotStatus();
  return true;
}

void PlotForm::afterLimitCheck() {
  // A corrected limit is stored by the check; the picture follows it at once, so
  // that the lines, the texts and the estimates never disagree with the state.
  showMessage();
  PlotStatus();
}

// Only one limit mode is active at a time: choosing the LOQ leaves URR mode, and MenuUpLimClick
// does the reverse.
void PlotForm::MenuLowLimClick() {
  ChooseLoqLimit(state_);
  LoqMode = true;
  UrrMode = false;
  PlotStatus();
}

void PlotForm::MenuUpLimClick() {
  ChooseUrrLimit(state_);
  UrrMode = true;
  LoqMode = false;
  PlotStatus();
}

// A typed limit takes the same path as a scroll or a click: choose the limit, clear MsgText,
// check, then show any message and recompose.
void PlotForm::EnterLoq(double loq) {
  ChooseLoqLimit(state_);
  state_.MsgText.clear();
  ControleOndergrens(state_, loq);
  afterLimitCheck();
}

void PlotForm::EnterUrr(double urr) {
  ChooseUrrLimit(state_);
  state_.MsgText.clear();
  ControleBovengrens(state_, urr);
  afterLimitCheck();
}

// The screen title with the date at column 60, then each non-empty text of the last regression and
// a blank line; it reads numbers_, so it reports what PlotStatus last computed.
LogBlock PlotForm::LogLines() const {
  LogBlock block;
  block.add(LogLine().add(Str(86)).at(60, LogDateField()));
  for (const std::string* text :
       {&numbers_.heading, &numbers_.estimates, &numbers_.range, &numbers_.goodnessOfFit}) {
    if (!text->empty()) AddText(block, *text);
  }
  block.add(std::string());
  return block;
}

void PlotForm::MenuRemDetecClick() {
  // After the range is removed, ResetAll leaves the limit modes, so no scroll bar stays tied to a
  // limit that is gone.
  RemoveRegressionRange(state_);
  ResetAll();
  PlotStatus();
}

void PlotForm::MenuRedrawClick() {
  ResetAll();
  PlotStatus();
}

void PlotForm::MenuPlotKind(const std::string& k) {
  // An unknown kind falls back to the own plot, as kind() does.
  state_.PlotKind = k == kPlotAnnexE || k == kPlotInverse ? k : kPlotQuoridex;
  PlotStatus();
}

void PlotForm::MenuDevelopClick() {
  // Only composeDevelopment runs again; Paint reserves the strip on its next run, since layoutOf
  // sizes it from this label.
  LblOntwikkel.visible = !LblOntwikkel.visible;
  MenuDevelop.check = LblOntwikkel.visible ? CheckState::Checked : CheckState::Unchecked;
  composeDevelopment();
}

void PlotForm::MenuPrintClick(const std::function<bool()>& print) {
  // The screen is reset and composed first, so the printout shows no limit mode. A missing print
  // function, or one that returns false, brings the warning.
  ResetAll();
  PlotStatus();
  if (!print || !print())
    host_.messageBox(Str(5138), Str(5137), MsgButtons::Ok, MsgIcon::Warning);
}

std::string PlotForm::MenuSavePictureClick(const PictureWriter& writer) {
  // The pixel size is rounded back from user units, so 15000 by 9000 twips gives 1000 by 600
  // pixels. Without a writer from the caller, an SVG writer that paints through Paint at that size
  // is used.
  const int pw = static_cast<int>(std::lround(width_ / kTwipsPerPixel));
  const int ph = static_cast<int>(std::lround(height_ / kTwipsPerPixel));
  // The writer's int argument is ignored.
  PictureWriter svg = [this, pw, ph](const std::string& path, int) {
    return SavePictureSvg(path, pw, ph, [this](Canvas& c) { Paint(c); });
  };
  const std::string path = SavePictureCommand(host_, writer ? writer : svg);
  // A non-empty path means the picture was written, and the screen is composed again.
  if (!path.empty()) PlotStatus();
  return path;
}

std::string PlotForm::WriteSvg(const std::string& path) const {
  const int pw = static_cast<int>(std::lround(width_ / kTwipsPerPixel));
  const int ph = static_cast<int>(std::lround(height_ / kTwipsPerPixel));
  // The same SVG output as the save command but without the dialog; Paint is const and reads only
  // pic_ and the labels.
  return SavePictureSvg(path, pw, ph, [this](Canvas& c) { Paint(c); });
}

void PlotForm::MenuFreqDistClick() {
  if (showFrequencyPicture) showFrequencyPicture();
}

void PlotForm::MenuEstimatorClick(const std::string& choice) {
  ChooseEstimator(state_, host_, choice);
  // PlotStatus runs even after a refused choice, so the menu marks show the choice that stays in
  // force.
  PlotStatus();
}

void PlotForm::ScrollBarChange(LimitScrollBar bar, int value) {
  const bool loq = bar == LimitScrollBar::VScLowLimit || bar == LimitScrollBar::HScLowLimit;
  Control& c = bar == LimitScrollBar::VScLowLimit   ? VScLowLimit
               : bar == LimitScrollBar::HScLowLimit ? HScLowLimit
               : bar == LimitScrollBar::VScUplimit  ? VScUplimit
                                                    : HScUplimit;
  // The value is clamped to the bar's range before use. Without a regression range the matching
  // limit is chosen first. The candidate then goes through the same check as a typed limit.
  c.value = std::clamp(value, c.min, c.max);
  if (!state_.DetectionOn) (loq ? ChooseLoqLimit(state_) : ChooseUrrLimit(state_));
  LimitCandidate = ScrollBarCandidate(state_, EffectiveTransfCode(TransfCode), bar, c.value);
  state_.MsgText.clear();
  if (loq)
    ControleOndergrens(state_, LimitCandidate);
  else
    ControleBovengrens(state_, LimitCandidate);
  afterLimitCheck();
}

double PlotForm::ValueAtHeight(double y) const {
  const int n = pic_.n;
  if (n < 1 || static_cast<int>(pic_.values.size()) <= n || !(height_ > 0)) return 0;
  // The inverse of HeightOfValue: the band runs from the highest value at 0.2 H to the lowest at
  // 0.9 H. With H 9000 and values 1..3, y 1800 gives 3 and y 8100 gives 1. Without data or height
  // the result is 0.
  return pic_.values[static_cast<std::size_t>(n)] - (y / height_ - 0.2) / 0.7 * pic_.transfRange;
}

double PlotForm::HeightOfValue(double v) const {
  const int n = pic_.n;
  // With no spread every value sits mid-band at 0.55 H.
  if (n < 1 || static_cast<int>(pic_.values.size()) <= n || !(pic_.transfRange > 0)) return 0.55 * height_;
  return (0.2 + 0.7 * (pic_.values[static_cast<std::size_t>(n)] - v) / pic_.transfRange) * height_;
}

void PlotForm::PlotClick(double, double y) {
  // Only the own plot in a limit mode reacts; the x coordinate is ignored. A candidate the mode's
  // test refuses changes nothing and shows no message.
  if (kind() != kPlotQuoridex || (!LoqMode && !UrrMode)) return;
  const std::string code = EffectiveTransfCode(TransfCode);
  LimitCandidate = ClickCandidate(state_, code, y, height_);
  state_.MsgText.clear();
  if (LoqMode && ClickAcceptsLoq(state_, LimitCandidate)) {
    ControleOndergrens(state_, LimitCandidate);
  } else if (UrrMode && ClickAcceptsUrr(state_, LimitCandidate)) {
    ControleBovengrens(state_, LimitCandidate);
  } else {
    return;
  }
  // Any message from the check shows before the whole screen is composed again.
  showMessage();
  // The whole screen again, as on activation (the modes stay).
  const bool loqMode = LoqMode, urrMode = UrrMode;
  Activate();
  LoqMode = loqMode;
  UrrMode = urrMode;
  showScrollBars();
}

// ---------------------------------------------------------------------------
// Development values

void PlotForm::composeDevelopment() {
  // The text is built only while the label is visible and is cleared otherwise. Each line is a
  // caption from kStrDevFirst onward followed by a value: the code, the first and last values,
  // frame and axis positions for the current size, the limits and their positions, the line ends,
  // and for log and square-root codes the sample values.
  if (!LblOntwikkel.visible) {
    LblOntwikkel.text.clear();
    return;
  }
  const PlotPicture& p = pic_;
  const std::string& cr = state_.Cr;
  const double W = width_, H = height_;
  const int n = p.n;
  const double s1 = p.s.size() > 1 ? p.s[1] : 0;
  const double v1 = n >= 1 && (int)p.values.size() > n ? p.values[1] : 0;
  const double vN = n >= 1 && (int)p.values.size() > n ? p.values[static_cast<std::size_t>(n)] : 0;
  auto g = [](double v) { return GeneralText(v); };
  // xOf uses the fixed fractions 0.5 and 0.3 of the width, not layoutOf, so these positions ignore
  // a band that the column or the strip has moved.
  auto xOf = [&](double z) { return s1 > 0 ? (0.5 + 0.3 * z / s1) * W : 0.5 * W; };
  std::string t;
  auto add = [&](int id, const std::string& value) { t += Str(id) + value + cr; };
  add(kStrDevFirst, "");
  add(kStrDevFirst + 1, p.code);
  add(kStrDevFirst + 2, g(v1));
  add(kStrDevFirst + 3, g(vN));
  add(kStrDevFirst + 4, g(0.14 * W));
  add(kStrDevFirst + 5, g(0.2 * W));
  add(kStrDevFirst + 6, g(s1 > 0 ? 0.3 * W / s1 : 0));
  add(kStrDevFirst + 7, g(xOf(-s1)));
  add(kStrDevFirst + 8, g(xOf(s1)));
  add(kStrDevFirst + 9, g(0.8 * W));
  add(kStrDevFirst + 10, g(0.8 * W));
  add(kStrDevFirst + 11, g(0.84 * W));
  add(kStrDevFirst + 12, g(0.93 * H));
  add(kStrDevFirst + 13, g(0.9 * H));
  // The number of user units per transformed unit down the band, 0 when there is no spread.
  add(kStrDevFirst + 14, g(p.transfRange > 0 ? 0.7 * H / p.transfRange : 0));
  add(kStrDevFirst + 15, g(HeightOfValue(p.lineEnd)));
  add(kStrDevFirst + 16, g(HeightOfValue(p.lineStart)));
  add(kStrDevFirst + 17, g(0.2 * H));
  add(kStrDevFirst + 18, g(0.16 * H));
  add(kStrDevFirst + 19, g(state_.Loq));
  add(kStrDevFirst + 20, g(state_.UpperLimit));
  add(kStrDevFirst + 21, g(p.loqPosition));
  add(kStrDevFirst + 22, g(p.urrPosition));
  // The line ends as concentrations.
  const std::string head = p.code.substr(0, 3);
  auto back = [&](double v, int id) {
    // A negative line end has no concentration under "Sqr" or "x^2" and shows the negative text.
    // "Sqr" squares the value but leaves anything above 1E150 as it is, which keeps the result
    // finite. "x^2" takes the square root, and every other code goes through BackTransform.
    if ((head == "Sqr" || head == "x^2") && v < 0) {
      t += Str(id) + Str(kStrDevNegative) + cr;
      return;
    }
    double c;
    if (head == "Sqr")
      c = v > 1E150 ? v : v * v;
    else if (head == "x^2")
      c = std::sqrt(v);
    else
      c = BackTransform(p.code, v);
    add(id, g(c));
  };
  back(p.lineStart, kStrDevBeginLine);
  back(p.lineEnd, kStrDevEndLine);
  // The sample values of the transformed results.
  if (n >= 2 && (int)p.values.size() > n && (head == "Log" || head == "Sqr")) {
    double sum = 0, sq = 0;
    for (int i = 1; i <= n; ++i) sum += p.values[static_cast<std::size_t>(i)];
    const double mean = sum / n;
    for (int i = 1; i <= n; ++i) sq += std::pow(p.values[static_cast<std::size_t>(i)] - mean, 2);
    const double sd = std::sqrt(sq / (n - 1));
    if (head == "Log") {
      add(kStrDevSampleGm, g(std::exp(mean)));
      add(kStrDevSampleGsd, g(std::exp(sd)));
    } else {
      add(kStrDevSampleX, g(mean));
      add(kStrDevSampleS, g(sd));
    }
  }
  LblOntwikkel.text = t;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// The parts every plot kind shares: the frame box, the band of the data inside
// it and the text column at the right.
struct Layout {
  // Width, height and font size of the picture in user units.
  double w, h, fs;
  double left, right, top, bottom;  // the frame
  double column;                    // left end of the right-hand text column
  double dataLeft, dataRight;       // the band across which the data are drawn
  // The band's width and centre: on the probability plot z = ±s[1] land on the band's edges and z
  // = 0 on its middle.
  double span() const { return dataRight - dataLeft; }
  double middle() const { return (dataLeft + dataRight) / 2; }
};

// The development values in as few columns as fit the frame's height: the
// number of columns and the width of one (0 when they are not shown).
struct DevelopmentBlock {
  std::vector<std::string> lines;
  int columns = 0;
  std::size_t perColumn = 0;
  double columnWidth = 0, fs = 0;
  double width() const { return columns * columnWidth; }
};

// The column width is the longest line's approximate width plus 0.6 fs. Columns go from 1 up to at
// most 4 until ceil(lines/columns) lines at 1.25 fs fit the frame height 0.77 h minus 0.6 fs. With
// h 9000, fs is 160, the room is 6834 and the step 200, so 34 lines fit one column and 60 lines
// need two.
DevelopmentBlock developmentBlock(const Control& label, double h) {
  DevelopmentBlock b;
  if (!label.visible || label.text.empty()) return b;
  b.fs = fontSize(h);
  b.lines = PictureLines(label.text);
  if (b.lines.empty()) return b;
  for (const std::string& line : b.lines) b.columnWidth = std::max(b.columnWidth, ApproxTextWidth(line, b.fs));
  b.columnWidth += 0.6 * b.fs;
  const double room = 0.77 * h - 0.6 * b.fs;
  for (b.columns = 1; b.columns < 4; ++b.columns)
    if (std::ceil(static_cast<double>(b.lines.size()) / b.columns) * 1.25 * b.fs <= room) break;
  // Rounded up, so 60 lines in two columns give 30 per column and 61 give 31.
  b.perColumn = (b.lines.size() + static_cast<std::size_t>(b.columns) - 1) / static_cast<std::size_t>(b.columns);
  return b;
}

// The column starts at 0.855 of the width, further left when its longest line
// would run off the picture; the frame and the data band narrow with it. Shown
// development values take a strip at the left of the frame, which moves the
// data band to the right.
Layout layoutOf(double w, double h, const PlotPicture& p, double developmentWidth = 0) {
  const double fs = fontSize(h);
  double longest = 0;
  for (const std::string* block : {&p.estimates, &p.range, &p.goodnessOfFit, &p.rightText})
    for (const std::string& line : PictureLines(*block)) longest = std::max(longest, ApproxTextWidth(line, fs));
  // The column starts at 0.855 w, moves left to keep the longest line inside 0.99 w, and never
  // goes left of 0.62 w. With w 15000 and a longest line of 3000, it starts at min(12825, 11850) =
  // 11850.
  const double column = std::max(0.62 * w, std::min(0.855 * w, 0.99 * w - longest));
  const double right = column - 0.015 * w;
  const double dataRight = right - 0.04 * w;
  // With development values the band starts after the strip plus one font size, but keeps at least
  // 0.2 w before dataRight; without them it starts at 0.2 w.
  const double dataLeft =
      developmentWidth > 0 ? std::min(0.14 * w + developmentWidth + fs, dataRight - 0.2 * w) : 0.2 * w;
  // The frame's left side is at 0.14 w, its top at 0.16 h and its bottom at 0.93 h.
  return {w, h, fs, 0.14 * w, right, 0.16 * h, 0.93 * h, column, dataLeft, dataRight};
}

void drawFrame(Canvas& c, const Layout& l) {
  c.line(l.left, l.top, l.right, l.top, kFrameColour);
  c.line(l.right, l.top, l.right, l.bottom, kFrameColour);
  c.line(l.right, l.bottom, l.left, l.bottom, kFrameColour);
  c.line(l.left, l.bottom, l.left, l.top, kFrameColour);
}

TextStyle style(double size, HAlign a = HAlign::Left, VAlign v = VAlign::Top) {
  // Only size and alignment are set; colour, weight and family keep the TextStyle defaults.
  TextStyle s;
  s.size = size;
  s.align = a;
  s.valign = v;
  return s;
}

// Whether [a, b] overlaps any of the taken intervals; takes it when free.
bool takeSpan(std::vector<std::pair<double, double>>& taken, double a, double b) {
  // Intervals that only touch do not overlap. The first claim wins, so the order of the calls sets
  // which axis labels survive.
  for (const auto& [x, y] : taken)
    if (a < y && x < b) return false;
  taken.emplace_back(a, b);
  return true;
}

// The caption of the value axis: "Results in <unit> on a <transformation> scale".
std::string valueCaption(const PlotPicture& p) {
  // An untransformed code reads as linear; any other code is printed as it stands.
  std::string s = Str(kStrResults) + " ";
  s += p.unit.empty() ? Str(kStrNoUnits) : Str(kStrIn) + p.unit;
  s += " " + Str(kStrOnA) + " " + (IsUntransformedCode(p.code) ? Str(kStrLinear) : p.code) + Str(kStrScaleSuffix);
  return s;
}

std::string cumulativeTitle(const PlotPicture& p) {
  return Str(kStrCumulativeTitle) + " " + Str(kStrOf) + p.name + " " + Str(kStrOn) + Str(kStrNormalPaper);
}

// The heading block, the titles and the right-hand column of every kind.
void drawTexts(Canvas& c, const Layout& l, const PlotPicture& p, const std::string& title) {
  TextStyle heading = style(l.fs * 1.05);
  heading.bold = true;
  heading.family = "Arial";
  // The heading keeps left of the right-hand column.
  double widest = 0;
  // The heading shrinks in proportion when its widest line would reach within 0.04 w of the
  // column, but never below 160; a widest line of 12000 against 10000 of room scales it by 10/12.
  for (const std::string& line : PictureLines(p.heading)) widest = std::max(widest, ApproxTextWidth(line, heading.size));
  if (widest > l.column - 0.04 * l.w)
    heading.size = std::max(kPictureMinFontSize, heading.size * (l.column - 0.04 * l.w) / widest);
  double y = textBlock(c, 0.02 * l.w, 0.012 * l.h, p.heading, heading);
  TextStyle t = style(l.fs, HAlign::Centre, VAlign::Bottom);
  // The title sits under the heading block, or just above the frame top when that is lower.
  c.text((l.left + l.right) / 2, std::max(y + l.fs * 1.3, l.top - 0.3 * l.fs), title, t);

  // Right-hand column: estimates, range, goodness of fit; the program block at the bottom.
  TextStyle col = style(l.fs);
  // The blocks start at 0.2 h, 0.6 fs apart; empty blocks take no room.
  y = 0.2 * l.h;
  for (const std::string* block : {&p.estimates, &p.range, &p.goodnessOfFit}) {
    if (block->empty()) continue;
    y = textBlock(c, l.column, y, *block, col) + 0.6 * l.fs;
  }
  // The program block starts four lines above the frame bottom, or right under the blocks when
  // they run lower.
  const double rightTop = std::max(y, l.bottom - 4 * 1.25 * l.fs);
  textBlock(c, l.column, rightTop, p.rightText, col);
}

// The limit line of value position f (0 top .. 1 bottom of the data band) on
// plots whose value axis is vertical, with its label above the right end.
// Both return the box of the label.
Bounds horizontalLimit(Canvas& c, const Layout& l, double y, const std::string& label, Rgb colour) {
  // A 1.5-pixel line across the frame, its label right-aligned just above the right end; the
  // returned box lets later labels avoid it.
  c.line(l.left, y, l.right, y, colour, 1.5);
  TextStyle s = style(l.fs, HAlign::Right, VAlign::Bottom);
  s.colour = colour;
  c.text(l.right - 0.3 * l.fs, y - 0.15 * l.fs, label, s);
  return TextBounds(l.right - 0.3 * l.fs, y - 0.15 * l.fs, label, s);
}

Bounds verticalLimit(Canvas& c, const Layout& l, double x, const std::string& label, Rgb colour) {
  // A 1.5-pixel line down the frame, its label at the top to the right of the line.
  c.line(x, l.top, x, l.bottom, colour, 1.5);
  TextStyle s = style(l.fs, HAlign::Left, VAlign::Top);
  s.colour = colour;
  c.text(x + 0.3 * l.fs, l.top + 0.3 * l.fs, label, s);
  return TextBounds(x + 0.3 * l.fs, l.top + 0.3 * l.fs, label, s);
}

// The fitted line x = a + b z kept where its value lies between lo and hi, over
// positions z0..z1: returns false when no part of it remains.
bool clipLine(double a, double b, double lo, double hi, double& z0, double& z1) {
  // With b > 0 the z span shrinks to where a + bz lies in [lo, hi]; a negative slope swaps the
  // bounds, and a zero slope keeps the whole span only when a is in range. a 1, b 2, lo 0, hi 3
  // over −2..2 gives −0.5..1.
  if (!finite(a) || !finite(b)) return false;
  if (b > 0) {
    z0 = std::max(z0, (lo - a) / b);
    z1 = std::min(z1, (hi - a) / b);
  } else if (b < 0) {
    z0 = std::max(z0, (hi - a) / b);
    z1 = std::min(z1, (lo - a) / b);
  } else if (a < lo || a > hi) {
    return false;
  }
  return z1 > z0;
}

// The first of the candidate boxes that overlaps nothing in `taken` (else the one
// that overlaps least); returns its index.
std::size_t freestPlace(const std::vector<Bounds>& candidates, const std::vector<Bounds>& taken) {
  // Returns the first candidate with no overlap, else the one with the fewest, the earliest on
  // ties. With nothing taken, index 0 wins.
  std::size_t best = 0;
  int fewest = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    int k = 0;
    for (const Bounds& t : taken) k += candidates[i].overlaps(t) ? 1 : 0;
    if (k == 0) return i;
    if (fewest < 0 || k < fewest) {
      fewest = k;
      best = i;
    }
  }
  return best;
}

// The OELV of a plot: on the scale a red line across the frame at `at` (a height
// when `across`, else a position along the x axis) with its label where it
// covers no data point and no other label; off the scale a note inside the top
// left (above) or the bottom right (below) corner of the frame.
Bounds drawOelv(Canvas& c, const Layout& l, const PlotPicture& p, bool across, double at,
                const std::vector<Bounds>& taken) {
  // The label's places are tried in order. For a horizontal line: the right end above, then below,
  // then the left end above and below. For a vertical line: top right, bottom left, top left,
  // bottom right.
  TextStyle s = style(l.fs);
  s.colour = kRed;
  if (p.oelv == PlotPicture::Oelv::OnScale && finite(at)) {
    std::vector<Bounds> candidates;
    std::vector<TextStyle> styles;
    std::vector<std::pair<double, double>> anchors;
    auto add = [&](double x, double y, HAlign ha, VAlign va) {
      TextStyle t = s;
      t.align = ha;
      t.valign = va;
      candidates.push_back(TextBounds(x, y, p.oelvText, t));
      styles.push_back(t);
      anchors.emplace_back(x, y);
    };
    const double g = 0.3 * l.fs;
    if (across) {
      c.line(l.left, at, l.right, at, kRed, 2);
      add(l.right - g, at - 0.15 * l.fs, HAlign::Right, VAlign::Bottom);
      add(l.right - g, at + 0.15 * l.fs, HAlign::Right, VAlign::Top);
      add(l.left + g, at - 0.15 * l.fs, HAlign::Left, VAlign::Bottom);
      add(l.left + g, at + 0.15 * l.fs, HAlign::Left, VAlign::Top);
    } else {
      c.line(at, l.top, at, l.bottom, kRed, 2);
      add(at + g, l.top + g, HAlign::Left, VAlign::Top);
      add(at - g, l.bottom - g, HAlign::Right, VAlign::Bottom);
      add(at - g, l.top + g, HAlign::Right, VAlign::Top);
      add(at + g, l.bottom - g, HAlign::Left, VAlign::Bottom);
    }
    // A place outside the frame counts as taken.
    for (Bounds& b : candidates)
      if (b.x0 < l.left || b.x1 > l.right || b.y0 < l.top || b.y1 > l.bottom) b = {-1e300, -1e300, 1e300, 1e300};
    const std::size_t k = freestPlace(candidates, taken);
    c.text(anchors[k].first, anchors[k].second, p.oelvText, styles[k]);
    return TextBounds(anchors[k].first, anchors[k].second, p.oelvText, styles[k]);
  }
  // None draws nothing and returns an empty box.
  if (p.oelv != PlotPicture::Oelv::Above && p.oelv != PlotPicture::Oelv::Below) return {};
  const bool above = p.oelv == PlotPicture::Oelv::Above;
  std::string note = Str(above ? kStrOffScaleAbove : kStrOffScaleBelow);
  const std::size_t mark = note.find("%1");
  // "%1" takes the OELV text after the first '=' and its blank, that is the number and the unit.
  if (mark != std::string::npos) note.replace(mark, 2, p.oelvText.substr(p.oelvText.find('=') + 2));
  // Above goes at the top left of the data band, below at the bottom right of the frame.
  if (above) {
    s.align = HAlign::Left;
    s.valign = VAlign::Top;
    c.text(l.dataLeft, l.top + 0.3 * l.fs, note, s);
    return TextBounds(l.dataLeft, l.top + 0.3 * l.fs, note, s);
  }
  s.align = HAlign::Right;
  s.valign = VAlign::Bottom;
  c.text(l.right - 0.3 * l.fs, l.bottom - 0.3 * l.fs, note, s);
  return TextBounds(l.right - 0.3 * l.fs, l.bottom - 0.3 * l.fs, note, s);
}

// What the labels placed last keep clear of: the strip of the development values.
std::vector<Bounds> takenByDevelopment(const Layout& l) {
  // The strip counts as taken only when the band starts more than one unit right of its usual 0.2
  // w; the box stops half a font size short of the band.
  if (l.dataLeft > 0.2 * l.w + 1) return {{l.left, l.top, l.dataLeft - 0.5 * l.fs, l.bottom}};
  return {};
}

}  // namespace

void PlotForm::Paint(Canvas& c) const {
  // The size comes from the canvas, not width_ and height_, so a printer or an SVG file of another
  // size lays itself out. The scale is set in twips and the surface cleared to white before the
  // plot is drawn.
  const double w = std::max(c.pixelWidth(), 1) * kTwipsPerPixel;
  const double h = std::max(c.pixelHeight(), 1) * kTwipsPerPixel;
  c.setScale(w, h);
  c.clear(kWhite);
  if (pic_.kind == kPlotAnnexE)
    DrawAnnexEPaper(c, w, h, pic_.code);
  else if (pic_.kind == kPlotInverse)
    DrawInversePaper(c, w, h, pic_.code);
  else
    DrawProbabilityPaper(c, w, h, pic_.code);
  // The development values in the strip the layout keeps free at the left of the frame.
  const DevelopmentBlock dev = developmentBlock(LblOntwikkel, h);
  if (dev.columns > 0) {
    const Layout l = layoutOf(w, h, pic_, dev.width());
    TextStyle s = style(dev.fs);
    s.colour = 0x505050u;
    for (std::size_t i = 0; i < dev.lines.size(); ++i) {
      // Lines fill the columns top to bottom: line i goes to column i / perColumn and row i %
      // perColumn.
      const double x = l.left + 0.3 * dev.fs + static_cast<double>(i / dev.perColumn) * dev.columnWidth;
      const double y = l.top + 0.3 * dev.fs + static_cast<double>(i % dev.perColumn) * 1.25 * dev.fs;
      c.text(x, y, dev.lines[i], s);
    }
  }
}

void PlotForm::DrawProbabilityPaper(Canvas& c, double w, double h, const std::string& code) const {
  // Positions run across and transformed values upwards: z = ±s[1] sit on the band's edges, the
  // highest value at 0.2 h and the lowest at 0.9 h. Without three results and a positive s[1],
  // only the frame, the captions and the texts are drawn.
  const PlotPicture& p = pic_;
  const Layout l = layoutOf(w, h, p, developmentBlock(LblOntwikkel, h).width());
  const int n = p.n;
  const bool ok = n >= 3 && (int)p.values.size() > n && p.s.size() > 1 && p.s[1] > 0;
  const double s1 = ok ? p.s[1] : 1;
  const double vN = ok ? p.values[static_cast<std::size_t>(n)] : 0;
  const double range = p.transfRange;
  auto X = [&](double z) { return l.middle() + 0.5 * l.span() * z / s1; };
  auto Y = [&](double v) { return range > 0 ? (0.2 + 0.7 * (vN - v) / range) * h : 0.55 * h; };

  // Grid and value axis: nice concentrations inside the series, and C(1), C(N).
  std::vector<std::pair<double, double>> takenY;
  TextStyle tick = style(l.fs, HAlign::Right, VAlign::Middle);
  if (ok) {
    // C(1) and C(N) reserve their rows first, so no tick label prints over them.
    const double yLow = Y(p.values[1]), yHigh = Y(vN);
    takeSpan(takenY, yLow - 0.7 * l.fs, yLow + 0.7 * l.fs);
    takeSpan(takenY, yHigh - 0.7 * l.fs, yHigh + 0.7 * l.fs);
    const double cLow = std::min(p.raw[1], p.raw[static_cast<std::size_t>(n)]);
    const double cHigh = std::max(p.raw[1], p.raw[static_cast<std::size_t>(n)]);
    for (double conc : concentrationTicks(code, cLow, cHigh)) {
      const double y = Y(Transform(code, conc));
      // Ticks outside 0.2 h..0.9 h, with one unit of slack, are skipped.
      if (!finite(y) || y < 0.2 * h - 1 || y > 0.9 * h + 1) continue;
      c.line(l.left, y, l.right, y, kGridColour);
      if (takeSpan(takenY, y - 0.7 * l.fs, y + 0.7 * l.fs)) c.text(l.left - 0.4 * l.fs, y, axisNumber(conc), tick);
    }
  }
  // Probability axis: the fixed percentages inside the positions of ranks 1..N.
  std::vector<std::pair<double, double>> takenX;
  TextStyle ptick = style(l.fs, HAlign::Centre, VAlign::Top);
  const double below = l.bottom + 0.3 * l.fs;
  if (ok) {
    // The end labels give the outermost positions as percentages: 100·P(Z > s[1]) at the left and
    // its complement at the right, so s[1] 1.645 gives about 5 % and 95 %.
    const double p1 = 100 * NormalUpperTail(s1);
    const std::string firstLabel = FormatWithPattern(p1, "#0.0#") + " %";
    const std::string lastLabel = FormatWithPattern(100 - p1, "#0.0#") + " %";
    const std::string median = Str(kStrFiftyPercent);
    for (const auto& [x, label] : {std::pair{l.dataLeft, firstLabel}, std::pair{l.middle(), median},
                                   std::pair{l.dataRight, lastLabel}}) {
      const double half = ApproxTextWidth(label, l.fs) / 2 + 0.4 * l.fs;
      takeSpan(takenX, x - half, x + half);
      c.line(x, l.bottom, x, l.bottom - 0.5 * l.fs, kFrameColour);
      c.text(x, below, label, ptick);
    }
    c.line(l.middle(), l.top, l.middle(), l.bottom, kGridColour);
    // Fixed percentages are drawn only where |z| ≤ s[1]. 50 % is skipped, since the middle line is
    // drawn above, and these labels give way to the end labels.
    for (double pct : kPercentMarks) {
      if (pct == 50) continue;
      const double z = zOfLowerTail(pct / 100);
      if (std::fabs(z) > s1) continue;
      const double x = X(z);
      c.line(x, l.top, x, l.bottom, kGridColour);
      const std::string label = GeneralText(pct) + " %";
      const double half = ApproxTextWidth(label, l.fs) / 2 + 0.4 * l.fs;
      if (takeSpan(takenX, x - half, x + half)) c.text(x, below, label, ptick);
    }
  }
  drawFrame(c, l);

  // Captions.
  TextStyle vcap = style(l.fs, HAlign::Centre, VAlign::Top);
  vcap.vertical = true;
  c.text(0.012 * w, (l.top + l.bottom) / 2, valueCaption(p), vcap);
  c.text((l.left + l.right) / 2, below + 1.3 * l.fs,
         Str(kStrNormal) + " " + Str(kStrOrder) + " " + Str(kStrScale) + "   (" + Str(kStrMedian) + " = " +
             Str(kStrFiftyPercent) + ")",
         ptick);
  drawTexts(c, l, p, Str(kStrAscendingTitle));
  if (!ok) return;

  // C(1) and C(N) beside the value axis.
  TextStyle cl = style(l.fs, HAlign::Right, VAlign::Middle);
  cl.bold = true;
  c.text(l.left - 0.4 * l.fs, Y(p.values[1]), LblC1.text, cl);
  c.text(l.left - 0.4 * l.fs, Y(vN), LblCm.text, cl);

  // Limit lines.
  std::vector<Bounds> taken = takenByDevelopment(l);
  if (p.loqLine) taken.push_back(horizontalLimit(c, l, (0.7 * p.loqPosition + 0.2) * h, p.loqLabel, kLoqColour));
  if (p.urrLine) taken.push_back(horizontalLimit(c, l, (0.7 * p.urrPosition + 0.2) * h, p.urrLabel, kUrrColour));

  // Data points, the OELV, then the line kept inside the band of the data.
  if (p.censoredMarks.empty()) {
    for (int i = 1; i <= n; ++i) {
      const double x = X(PlottingPosition(p.s, n, i)), y = Y(p.values[static_cast<std::size_t>(i)]);
      if (finite(x) && finite(y)) {
        c.filledBox(x - kBox, y - kBox, x + kBox, y + kBox, kBlack);
        taken.push_back({x - kBox, y - kBox, x + kBox, y + kBox});
      }
    }
  }
  for (const PlotPicture::CensoredMark& m : p.censoredMarks) {
    // Inside the frame: a position beyond the outermost rank stays at the edge.
    const double x = X(std::clamp(m.z, -s1, s1)), y = Y(m.value);
    if (!finite(x) || !finite(y)) continue;
    taken.push_back({x - kBox, y - kBox, x + kBox, y + kBox});
    if (m.detected) {
      c.filledBox(x - kBox, y - kBox, x + kBox, y + kBox, kBlack);
    } else {
      c.line(x - kBox, y - kBox, x + kBox, y - kBox, kBlack);
      c.line(x + kBox, y - kBox, x + kBox, y + kBox, kBlack);
      c.line(x + kBox, y + kBox, x - kBox, y + kBox, kBlack);
      c.line(x - kBox, y + kBox, x - kBox, y - kBox, kBlack);
    }
  }
  // The OELV label avoids the limit labels, the data boxes and the development strip gathered in
  // `taken`.
  drawOelv(c, l, p, true, Y(p.oelvValue), taken);
  // The blue line spans the ranks' positions, cut to where it stays between the lowest and highest
  // values.
  double z0 = -s1, z1 = s1;
  if (p.fit.ok && clipLine(p.fit.intercept, p.fit.slope, p.values[1], vN, z0, z1))
    c.line(X(z0), Y(p.fit.intercept + p.fit.slope * z0), X(z1), Y(p.fit.intercept + p.fit.slope * z1), kBlue, 2);
}

// The probability plot turned around: transformed values across, with the lowest at dataLeft, and
// positions upwards, with z = s[1] at 0.2 h and −s[1] at 0.9 h. The ticks, the limit lines and the
// OELV move to the x axis.
void PlotForm::DrawInversePaper(Canvas& c, double w, double h, const std::string& code) const {
  const PlotPicture& p = pic_;
  const Layout l = layoutOf(w, h, p, developmentBlock(LblOntwikkel, h).width());
  const int n = p.n;
  const bool ok = n >= 3 && (int)p.values.size() > n && p.s.size() > 1 && p.s[1] > 0;
  const double s1 = ok ? p.s[1] : 1;
  const double v1 = ok ? p.values[1] : 0;
  const double range = p.transfRange;
  // Values across (lowest at the left), positions upwards (rank N at the top).
  auto X = [&](double v) { return range > 0 ? l.dataLeft + l.span() * (v - v1) / range : l.middle(); };
  auto Y = [&](double z) { return 0.2 * h + (0.35 - 0.35 * z / s1) * h; };

  std::vector<std::pair<double, double>> takenX, takenY;
  TextStyle vtick = style(l.fs, HAlign::Centre, VAlign::Top);
  const double below = l.bottom + 0.3 * l.fs;
  if (ok) {
    const double cLow = std::min(p.raw[1], p.raw[static_cast<std::size_t>(n)]);
    const double cHigh = std::max(p.raw[1], p.raw[static_cast<std::size_t>(n)]);
    for (double conc : concentrationTicks(code, cLow, cHigh)) {
      const double x = X(Transform(code, conc));
      // Ticks outside the band, with one unit of slack, are skipped.
      if (!finite(x) || x < l.dataLeft - 1 || x > l.dataRight + 1) continue;
      c.line(x, l.top, x, l.bottom, kGridColour);
      const std::string label = axisNumber(conc);
      const double half = ApproxTextWidth(label, l.fs) / 2 + 0.4 * l.fs;
      if (takeSpan(takenX, x - half, x + half)) c.text(x, below, label, vtick);
    }
    TextStyle ptick = style(l.fs, HAlign::Right, VAlign::Middle);
    const double p1 = 100 * NormalUpperTail(s1);
    for (const auto& [z, label] : {std::pair{-s1, FormatWithPattern(p1, "#0.0#") + " %"},
                                   std::pair{0.0, Str(kStrFiftyPercent)},
                                   std::pair{s1, FormatWithPattern(100 - p1, "#0.0#") + " %"}}) {
      const double y = Y(z);
      // The three fixed labels reserve their rows first. The grid then draws a line at every mark
      // within ±s[1], but labels only free rows, and never 50 %.
      takeSpan(takenY, y - 0.7 * l.fs, y + 0.7 * l.fs);
      c.text(l.left - 0.4 * l.fs, y, label, ptick);
    }
    for (double pct : kPercentMarks) {
      const double z = zOfLowerTail(pct / 100);
      if (std::fabs(z) > s1) continue;
      const double y = Y(z);
      c.line(l.left, y, l.right, y, kGridColour);
      if (pct != 50 && takeSpan(takenY, y - 0.7 * l.fs, y + 0.7 * l.fs))
        c.text(l.left - 0.4 * l.fs, y, GeneralText(pct) + " %", ptick);
    }
  }
  drawFrame(c, l);
  TextStyle vcap = style(l.fs, HAlign::Centre, VAlign::Top);
  vcap.vertical = true;
  c.text(0.012 * w, (l.top + l.bottom) / 2, Str(kStrNormal) + " " + Str(kStrOrder) + " " + Str(kStrScale), vcap);
  c.text((l.left + l.right) / 2, below + 1.3 * l.fs, valueCaption(p), vtick);
  drawTexts(c, l, p, cumulativeTitle(p));
  if (!ok) return;

  std::vector<Bounds> taken = takenByDevelopment(l);
  if (p.loqLine) taken.push_back(verticalLimit(c, l, X(Transform(code, p.loq)), p.loqLabel, kLoqColour));
  if (p.urrLine) taken.push_back(verticalLimit(c, l, X(Transform(code, p.urr)), p.urrLabel, kUrrColour));
  for (int i = 1; i <= n; ++i) {
    const double x = X(p.values[static_cast<std::size_t>(i)]), y = Y(PlottingPosition(p.s, n, i));
    if (finite(x) && finite(y)) {
      c.filledBox(x - kBox, y - kBox, x + kBox, y + kBox, kBlack);
      taken.push_back({x - kBox, y - kBox, x + kBox, y + kBox});
    }
  }
  drawOelv(c, l, p, false, X(p.oelvValue), taken);
  double z0 = -s1, z1 = s1;
  if (p.fit.ok && clipLine(p.fit.intercept, p.fit.slope, v1, p.values[static_cast<std::size_t>(n)], z0, z1))
    c.line(X(p.fit.intercept + p.fit.slope * z0), Y(z0), X(p.fit.intercept + p.fit.slope * z1), Y(z1), kBlue, 2);
}

// The exposure axis is chosen here, not from the series band, and the probability axis covers at
// least 0.1..99.9 %. Results sit at Pk = (k − 0.375)/(N + 0.25) instead of the rankits, and the
// fitted line gets marks at z = 0 and z = 1.
void PlotForm::DrawAnnexEPaper(Canvas& c, double w, double h, const std::string& codeIn) const {
  const PlotPicture& p = pic_;
  const std::string code = EffectiveTransfCode(codeIn);
  const Layout l = layoutOf(w, h, p, developmentBlock(LblOntwikkel, h).width());
  const int n = p.n;
  const bool ok = n >= 3 && (int)p.values.size() > n;
  const bool logScale = IsLogCode(code);
  // The exposure axis: whole decades around the results on the logarithmic scale,
  // the results' range and a margin otherwise.
  double xa = 0, xb = 1;
  if (ok) {
    const double v1 = p.values[1], vN = p.values[static_cast<std::size_t>(n)];
    if (logScale && p.raw[1] > 0) {
      // Whole decades from at or below the smallest result to at or above the largest, at least
      // one decade wide; the 1e-12 keeps an exact power of ten in its own decade. Results 3..40
      // give decades 0..2, an axis from ln 1 to ln 100.
      const double k0 = std::floor(std::log10(p.raw[1]) + 1e-12);
      double k1 = std::ceil(std::log10(p.raw[static_cast<std::size_t>(n)]) - 1e-12);
      if (k1 <= k0) k1 = k0 + 1;
      xa = k0 * std::log(10.0);
      xb = k1 * std::log(10.0);
    } else {
      // A linear axis gets a 5 % margin each side, or ±0.5 when all values are equal.
      const double margin = vN > v1 ? 0.05 * (vN - v1) : 0.5;
      xa = v1 - margin;
      xb = vN + margin;
    }
  }
  // The probability axis from 0.1 % to 99.9 %, wider when the positions need it.
  const double zFirst = ok ? zOfLowerTail(0.625 / (n + 0.25)) : -3;
  const double zmax = std::max(-zOfLowerTail(0.001), std::fabs(zFirst));
  auto X = [&](double v) { return l.dataLeft + l.span() * (v - xa) / (xb - xa); };
  // +zmax maps to 0.2 h and −zmax to 0.9 h.
  auto Y = [&](double z) { return 0.2 * h + 0.7 * h * (zmax - z) / (2 * zmax); };

  std::vector<std::pair<double, double>> takenX, takenY;
  const double below = l.bottom + 0.3 * l.fs;
  TextStyle xtick = style(l.fs, HAlign::Centre, VAlign::Top);
  if (ok) {
    std::vector<double> marks;
    if (logScale) {
      const int k0 = static_cast<int>(std::lround(xa / std::log(10.0)));
      const int k1 = static_cast<int>(std::lround(xb / std::log(10.0)));
      // Marks at 1, 3, 5 and 7 times each power of ten, and only the power itself at the top
      // decade; decades 0..2 give 1, 3, 5, 7, 10, 30, 50, 70 and 100.
      for (int k = k0; k <= k1 && k - k0 < 700; ++k)
        for (double m : {1.0, 3.0, 5.0, 7.0})
          if (k < k1 || m == 1.0) marks.push_back(m * std::pow(10.0, k));
    } else {
      marks = concentrationTicks(code, std::min(p.raw[1], p.raw[static_cast<std::size_t>(n)]),
                                 std::max(p.raw[1], p.raw[static_cast<std::size_t>(n)]));
    }
    for (double conc : marks) {
      const double x = X(Transform(code, conc));
      if (!finite(x) || x < l.dataLeft - 1 || x > l.dataRight + 1) continue;
      c.line(x, l.top, x, l.bottom, kGridColour);
      const std::string label = logScale ? GeneralText(conc) : axisNumber(conc);
      const double half = ApproxTextWidth(label, l.fs) / 2 + 0.4 * l.fs;
      if (takeSpan(takenX, x - half, x + half)) c.text(x, below, label, xtick);
    }
  }
  TextStyle ytick = style(l.fs, HAlign::Right, VAlign::Middle);
  // Every percentage line is drawn, since the axis always covers 0.1..99.9 %; labels appear only
  // on free rows.
  for (double pct : kPercentMarks) {
    const double y = Y(zOfLowerTail(pct / 100));
    c.line(l.left, y, l.right, y, kGridColour);
    if (takeSpan(takenY, y - 0.6 * l.fs, y + 0.6 * l.fs))
      c.text(l.left - 0.4 * l.fs, y, GeneralText(pct) + "%", ytick);
  }
  drawFrame(c, l);
  TextStyle vcap = style(l.fs, HAlign::Centre, VAlign::Top);
  vcap.vertical = true;
  c.text(0.012 * w, (l.top + l.bottom) / 2, Str(kStrProbabilityAxis) + "   " + Str(kStrPkTimes100), vcap);
  c.text((l.left + l.right) / 2, below + 1.3 * l.fs,
         Str(kStrExposureXk) + (p.unit.empty() ? std::string() : " (" + p.unit + ")"), xtick);
  drawTexts(c, l, p, cumulativeTitle(p));
  if (!ok) return;

  std::vector<Bounds> taken = takenByDevelopment(l);
  if (p.loqLine) taken.push_back(verticalLimit(c, l, X(Transform(code, p.loq)), p.loqLabel, kLoqColour));
  if (p.urrLine) taken.push_back(verticalLimit(c, l, X(Transform(code, p.urr)), p.urrLabel, kUrrColour));
  // Result k at Pk = (k - 0.375)/(N + 0.25).
  for (int k = 1; k <= n; ++k) {
    const double z = zOfLowerTail((k - 0.375) / (n + 0.25));
    const double x = X(p.values[static_cast<std::size_t>(k)]), y = Y(z);
    if (finite(x) && finite(y)) {
      c.filledBox(x - kBox, y - kBox, x + kBox, y + kBox, kBlack);
      taken.push_back({x - kBox, y - kBox, x + kBox, y + kBox});
    }
  }
  // The OELV is placed from its raw value under this plot's effective code, and its box joins
  // `taken` so the marks' labels avoid it.
  taken.push_back(drawOelv(c, l, p, false, X(Transform(code, p.oelvRaw)), taken));
  if (!p.fit.ok) return;
  const double a = p.fit.intercept, b = p.fit.slope;
  // Since PN = 1 − P1, the line runs from −zFirst's mirror to zFirst's, cut to the exposure axis.
  double z0 = zFirst, z1 = -zFirst;  // positions of P1 and PN
  if (clipLine(a, b, xa, xb, z0, z1)) c.line(X(a + b * z0), Y(z0), X(a + b * z1), Y(z1), kBlue, 2);
  // The 50 % and 84 % marks of the fitted distribution.
  const bool unt = IsUntransformedCode(code);
  // Marks appear only on log or untransformed scales, where z = 0 is the median and z = 1 the
  // point one spread above it.
  if (!logScale && !unt) return;
  TextStyle ms = style(l.fs, HAlign::Left, VAlign::Bottom);
  ms.colour = kMarkColour;
  for (const auto& [z, id] : {std::pair{0.0, logScale ? kStrGmMedian : kStrXgemMedian},
                              std::pair{1.0, logScale ? kStrGmGsd85 : kStrXgemS85}}) {
    const double x = X(a + b * z), y = Y(z);
    // A mark outside the frame's width is skipped.
    if (!finite(x) || x < l.left || x > l.right) continue;
    c.line(x - kBox * 2, y, x + kBox * 2, y, kMarkColour, 2);
    c.line(x, y - kBox * 2, x, y + kBox * 2, kMarkColour, 2);
    taken.push_back({x - kBox * 2, y - kBox * 2, x + kBox * 2, y + kBox * 2});
    // The label beside the mark where it covers no data point and no other label:
    // above left first (the data rise to the right), then below right, above right,
    // below left.
    const double dx = 0.5 * l.fs, dy = 0.4 * l.fs;
    // Four label places are tried in order; the ones outside the frame are turned into
    // all-overlapping boxes. Each placed label joins `taken`, so the second mark's label avoids
    // the first.
    const std::pair<HAlign, VAlign> places[] = {{HAlign::Right, VAlign::Bottom}, {HAlign::Left, VAlign::Top},
                                                {HAlign::Left, VAlign::Bottom}, {HAlign::Right, VAlign::Top}};
    std::vector<Bounds> candidates;
    std::vector<std::pair<double, double>> anchors;
    for (const auto& [ha, va] : places) {
      TextStyle t = ms;
      t.align = ha;
      t.valign = va;
      const double ax = ha == HAlign::Right ? x - dx : x + dx, ay = va == VAlign::Bottom ? y - dy : y + dy;
      Bounds b = TextBounds(ax, ay, Str(id), t);
      // Outside the frame counts as taken.
      if (b.x0 < l.left || b.x1 > l.right || b.y0 < l.top || b.y1 > l.bottom) b = {-1e300, -1e300, 1e300, 1e300};
      candidates.push_back(b);
      anchors.emplace_back(ax, ay);
    }
    const std::size_t at = freestPlace(candidates, taken);
    ms.align = places[at].first;
    ms.valign = places[at].second;
    c.text(anchors[at].first, anchors[at].second, Str(id), ms);
    taken.push_back(TextBounds(anchors[at].first, anchors[at].second, Str(id), ms));
  }
}

}  // namespace qdx
