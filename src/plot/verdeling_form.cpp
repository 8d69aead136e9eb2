// The frequency picture.

#include "plot/verdeling_form.h"

#include <algorithm>
#include <cmath>

#include "plot/picture_strings.h"
#include "plot/plot_form.h"
#include "plot/plot_text.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/lognormal.h"

namespace qdx {
namespace {

// DrawDistribution routes each mark's text to its label by colour, so these three must stay
// distinct from kRed, kGreen and one another; the limit colour reaches the UTL or UCL label only
// through the final else of that chain.
constexpr Rgb kAmColour = 0x006464u;
constexpr Rgb kLimitColour = 0x646400u;
constexpr Rgb kOelvColour = 0x646464u;

bool finite(double v) { return std::isfinite(v); }

std::string trimmed(const std::string& s) { return TrimmedText(s); }

// Only the first "##" is replaced; a text without one comes back unchanged.
std::string replaceHashes(std::string text, const std::string& by) {
  const std::size_t at = text.find("##");
  if (at != std::string::npos) text.replace(at, 2, by);
  return text;
}


// The geometry of a picture painted on an area of aw x ah user units.
struct Geometry {
  // W and H are the band of the density, ox and oy its top-left corner and fs the text size; X
  // maps a relative concentration in [0, xmax] onto ox to ox + 0.9 W, and bottom is where the x
  // axis lies.
  double aw, ah, W, H, ox, oy, fs;
  double X(double x, double xmax) const { return ox + 0.9 * W * x / xmax; }
  double bottom() const { return oy + 0.9 * H; }
};

// For aw = 10000 and ah = 6000: W = 9000, ox = 460, so the axis runs from 460 to 8560; H = 4800,
// oy = 960, so the axis lies at 5280. Paint may later shrink H or move oy.
Geometry geometryOf(double aw, double ah) {
  Geometry g;
  g.aw = aw;
  g.ah = ah;
  g.W = 0.9 * aw;
  g.H = 0.8 * ah;
  g.ox = 60 + 0.04 * aw;
  g.oy = 60 + 0.15 * ah;
  g.fs = PictureFontSize(ah);
  return g;
}

}  // namespace

// Paints whatever the last DrawDistribution left in pic_; it does not recompute the picture.
std::string VerdelingForm::WriteSvg(const std::string& path) const {
  return SavePictureSvg(path, pixelWidth_, pixelHeight_, [this](Canvas& c) { Paint(c); });
}

VerdelingForm::VerdelingForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(5000);
  MenuSavePicture.text = Str(kStrSavePicture);
  MenuCloseImage.text = Str(5001);
}

std::string VerdelingForm::shown(double v) const { return TrimmedDisplayNumber(v, state_.DisplayWidth); }

// Sizes below one pixel are raised to 1, so the painter never works on an empty surface.
void VerdelingForm::SetSurfaceSize(int pixelWidth, int pixelHeight) {
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
}

// The caption is refreshed and the whole picture recomputed from the state on every activation.
void VerdelingForm::Activate() {
  caption = state_.VersionText + Str(5000);
  DrawDistribution();
}

// Everything is built in the local p and moved into pic_ only at the end, so Paint never sees a
// half-built picture.
void VerdelingForm::DrawDistribution() {
  AnalysisState& st = state_;
  DensityPicture p;
  const double gm = st.GM, gsd = st.GSD, h = st.Oelv;
  // s = ln GSD divides the density, so GSD must exceed 1 and GM must be positive; otherwise no
  // curve or marks are produced and LnGSD and AmU are left untouched.
  const bool valid = finite(gm) && gm > 0 && finite(gsd) && gsd > 1;
  p.s = valid ? std::log(gsd) : 0;
  if (valid) st.LnGSD = p.s;
  // The negated test also recomputes a NaN AmU.
  if (valid && !(st.AmU > 0)) st.AmU = AmUnbiased(st.DegreesOfFreedom, gm, gsd);

  // Any other active screen leaves the caller Descriptive, which gets no limit and no method
  // heading.
  if (st.ActiveScreen == Str(90))
    p.caller = DensityPicture::Caller::Tests;
  else if (st.ActiveScreen == Str(92))
    p.caller = DensityPicture::Caller::Mean;
  const std::string& code = st.MethodCode;
  const bool testMethod = p.caller == DensityPicture::Caller::Tests && (code == "Le" || code == "Wi" || code == "Tu");
  const bool meanMethod = p.caller == DensityPicture::Caller::Mean && (code == "Ex" || code == "Ap");

  // Scale.
  p.x0 = valid ? std::pow(gsd, -6.0) : 0;
  // Without a limit the axis ends at 1.5 GSD. With GSD = 2: xmax = 3 and x0 = 2^-6 ≈ 0.0156.
  p.xmax = valid ? 1.5 * gsd : 1;
  p.endCaption = Str(kStrEnd15GmGsd);
  double limit = 0;
  if (testMethod) limit = st.Utl;
  if (meanMethod) limit = std::exp(st.UclAm);
  // The OELV sets the scale only when it lies in (0.5, 2] times the limit. With limit 10, GM 5: h
  // = 15 gives r = 3, xmax = 6; h = 25 falls outside, so r = 10/5 = 2 and xmax = 4.
  if (valid && (testMethod || meanMethod) && finite(limit) && limit > 0) {
    double r;
    if (h > 0 && 0.5 * limit < h && h <= 2 * limit) {
      r = h / gm;
      p.endCaption = Str(kStrEnd2LimitH);
    } else {
      r = limit / gm;
      p.endCaption = Str(testMethod ? kStrEnd2Utl : kStrEnd2Ucl);
    }
    // finite(2 * r) keeps a huge ratio from overflowing the axis end.
    if (finite(r) && r > 0 && finite(2 * r)) {
      p.xmax = 2 * r;
      // (r)^-6 starts the axis far below the median when r > 1; a limit below the
      // GM (r < 1) would start it beyond its end, so the smaller of r^-6 and r^6.
      p.x0 = std::min(std::pow(r, -6.0), std::pow(r, 6.0));
    }
  }
  if (valid) {
    // An underflowed or non-finite x0 is replaced by a tiny positive start, so the log range below
    // stays defined.
    if (!(p.x0 > 0) || !finite(p.x0)) p.x0 = p.xmax * 1e-300;
    // GSD^0.01 gives 100 points per factor GSD. For GSD = 2, x0 = 1/64, xmax = 3: ln 192 / (0.01
    // ln 2) ≈ 758 points, well under the cap.
    p.step = std::pow(gsd, 0.01);
    const double needed = std::log(p.xmax / p.x0) / std::log(p.step);
    if (needed > kMaxDensityPoints) p.step = std::exp(std::log(p.xmax / p.x0) / kMaxDensityPoints);
    p.curve = p.step > 1 && p.x0 <= p.xmax;
  }

  // Marks.
  if (valid) {
    // Marks are in relative units: the GM sits at 1, GM x GSD at gsd, and every other value is
    // divided by the GM.
    p.marks.push_back({1.0, kRed, {Str(kStrGmEquals) + shown(gm), Str(kStr50Pct)}});
    p.marks.push_back({gsd, kGreen, {Str(kStrGmTimesGsd) + " " + shown(gm * gsd), Str(kStr8413Pct)}});
    if (st.AmU > 0) p.marks.push_back({st.AmU / gm, kAmColour, {Str(kStrAmu), shown(st.AmU)}});
    if (testMethod && st.Utl > 0)
      p.marks.push_back({st.Utl / gm, kLimitColour,
                         {Str(kStrUtl) + " " + FormatWithPattern(st.CoverU, "##.0#") + Str(kStrSpacePercent),
                          shown(st.Utl)}});
    if (meanMethod && finite(limit) && limit > 0)
      p.marks.push_back({limit / gm, kLimitColour, {Str(kStrUcl), shown(limit)}});
    if ((p.caller != DensityPicture::Caller::Descriptive) && h > 0)
      p.marks.push_back({h / gm, kOelvColour, {Str(kStrOelv), shown(h)}});
  }
  // Cleared first so labels left by a previous caller do not linger.
  GMLbl.text = GMGSDLbl.text = AMuLbl.text = UTLLbl.text = UCLLbl.text = QdxValLbl.text = "";
  // This runs before the descriptive OELV mark is appended further down, so that mark gets no
  // label text.
  for (const DensityMark& m : p.marks) {
    const std::string t = m.label[0] + st.Cr + m.label[1];
    if (m.colour == kRed) GMLbl.text = t;
    else if (m.colour == kGreen) GMGSDLbl.text = t;
    else if (m.colour == kAmColour) AMuLbl.text = t;
    else if (m.colour == kOelvColour) QdxValLbl.text = t;
    else if (testMethod) UTLLbl.text = t;
    else UCLLbl.text = t;
  }
  UTLLbl.visible = testMethod;
  UCLLbl.visible = meanMethod;
  QdxValLbl.visible = p.caller != DensityPicture::Caller::Descriptive;

  // Heading and window.
  const std::string name = trimmed(st.ExposureName);
  // u is the coverage as text; it is spliced into the method headings.
  const std::string u = GeneralText(st.CoverU);
  // The window is a string id whose text becomes the right-hand block; each method overrides the
  // default.
  int window = kStrWindow20d;
  if (testMethod) {
    if (code == "Le") {
      p.heading = {Str(2501), replaceHashes(Str(2503), u)};
      window = kStrWindow25;
    } else if (code == "Wi") {
      p.heading = {trimmed(Str(2601)), Str(2603) + u + Str(15063) + u + Str(15064)};
      window = kStrWindow26;
    } else {
      // The frame caption doubles its ampersands for the toolkit's mnemonics; the
      // picture shows them single.
      std::string frame = Str(2701);
      for (std::size_t at = frame.find("&&"); at != std::string::npos; at = frame.find("&&", at + 1)) frame.erase(at, 1);
      p.heading = {frame, Str(2704) + u + Str(2705) + Str(2706) + GeneralText(st.ConfidenceD) + Str(2707) + " " +
                                  shown(st.Utl)};
      window = kStrWindow27;
    }
    p.heading.push_back(Str(kStrUtlHeading));
    p.heading.push_back(Str(kStrOf) + name);
    p.heading.push_back(Str(kStrACH) + shown(st.ResultPct) + " %");
  } else if (meanMethod) {
    // "Ex" takes heading 5213 and window 24a; the other mean method ("Ap") takes 5212 and 24b.
    p.heading = {Str(code == "Ex" ? 5213 : 5212), Str(kStrOf) + name,
                 Str(kStrAAMH) + shown(st.ResultPct) + " %"};
    window = code == "Ex" ? kStrWindow24a : kStrWindow24b;
  } else {
    p.heading = {Str(kStrDensityHeading), Str(kStrOf) + name};
  }
  // A caption's "&&" shows one ampersand.
  for (std::string& line : p.heading)
    for (std::size_t at = line.find("&&"); at != std::string::npos; at = line.find("&&", at + 1)) line.erase(at, 1);
  p.rightText = RightHandText(Str(window), st.Cr);
  p.gm = valid ? gm : 0;
  p.unit = trimmed(st.Unit);
  // The descriptive statistics' picture shows the OELV too when one is set (its
  // label stays with the screens that judge it).
  if (valid && p.caller == DensityPicture::Caller::Descriptive && st.LimitsOk && h > 0)
    p.marks.push_back({h / gm, kOelvColour, {Str(kStrOelv), shown(h)}});
  // The heading lines are joined with the state's line break for the label.
  LblKoptekst.text.clear();
  for (std::size_t i = 0; i < p.heading.size(); ++i) LblKoptekst.text += (i ? st.Cr : "") + p.heading[i];
  LblRightTxt.text = p.rightText;
  LblXasEinde.text = p.endCaption;
  pic_ = std::move(p);
}

namespace {

// Concentrations for the numbers of the x axis: multiples of a 1-2-5 step from 0
// up to `top`, at most eight.
std::vector<double> axisSteps(double top) {
  std::vector<double> out;
  if (!(top > 0) || !finite(top)) return out;
  // The step is the smallest of 1, 2 or 5 times the decade that is at least top/8. For top = 37:
  // raw = 4.625, decade = 1, step = 5, giving 0, 5, …, 35.
  const double raw = top / 8;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * decade;
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= raw) {
      step = m * decade;
      break;
    }
  // The 1e-12 tolerance keeps top itself when rounding puts an exact multiple just above it; k <=
  // 10 bounds the count.
  for (int k = 0; k * step <= top * (1 + 1e-12) && k <= 10; ++k) out.push_back(k * step);
  return out;
}

}  // namespace

void VerdelingForm::Paint(Canvas& c) const {
  const DensityPicture& p = pic_;
  // Pixels become twips, the user units every coordinate below uses.
  const double aw = std::max(c.pixelWidth(), 1) * kTwipsPerPixel;
  const double ah = std::max(c.pixelHeight(), 1) * kTwipsPerPixel;
  c.setScale(aw, ah);
  c.clear(kWhite);
  Geometry g = geometryOf(aw, ah);
  const double right = g.ox + 0.9 * g.W;

  // The labels of the marks go below the axis numbers, in as many rows as keep
  // them apart; the band of the density shrinks to leave room for them and the
  // axis caption.
  std::vector<DensityMark> marks = p.marks;
  // rowOf is filled in this sorted order and the mark loop at the end walks the same sorted
  // vector. Marks off the axis get a placeholder row 0 so the indices stay aligned.
  std::stable_sort(marks.begin(), marks.end(), [](const DensityMark& a, const DensityMark& b) { return a.x < b.x; });
  std::vector<std::vector<std::pair<double, double>>> rows;
  std::vector<std::size_t> rowOf;
  for (const DensityMark& m : marks) {
    if (!finite(m.x) || m.x <= 0 || m.x > p.xmax) {
      rowOf.push_back(0);
      continue;
    }
    const double X = g.X(m.x, p.xmax);
    double half = 0;
    // A label's half width is its widest line plus 0.3 fs of padding on each side.
    for (const std::string& line : m.label) half = std::max(half, ApproxTextWidth(line, g.fs) / 2 + 0.3 * g.fs);
    std::size_t row = 0;
    // First fit: the first row whose intervals do not overlap this label wins. A new empty row is
    // always free, so the loop ends.
    for (;; ++row) {
      if (row == rows.size()) rows.emplace_back();
      bool free = true;
      for (const auto& [a, b] : rows[row])
        if (X - half < b && a < X + half) free = false;
      if (free) break;
    }
    rows[row].emplace_back(X - half, X + half);
    rowOf.push_back(row);
  }
  // Room for the axis numbers is reserved only when a GM exists, because they are drawn only then.
  const double numbers = p.gm > 0 ? 1.4 * g.fs : 0;
  // Below the axis go the numbers, a 0.3 fs gap, 2.6 fs per label row and 1.5 fs for the caption.
  // When they do not fit, H shrinks, but not below 0.3 ah.
  const double below = numbers + 0.3 * g.fs + static_cast<double>(rows.size()) * 2.6 * g.fs + 1.5 * g.fs;
  if (g.bottom() > ah - below) g.H = std::max(0.3 * ah, (ah - below - g.oy) / 0.9);

  // Heading (Arial) left of the right-hand block: smaller to fit, not below 8
  // points, a line still too long broken at blanks; the band of the density
  // starts below it.
  TextStyle hs;
  hs.family = "Arial";
  double longest = 1;
  // Widths measured at size 1 scale linearly, so 0.79 aw / longest is the size at which the widest
  // line just fits. For example, 7900 / 50 = 158, capped at 1.05 fs.
  for (const std::string& line : p.heading) longest = std::max(longest, ApproxTextWidth(line, 1.0));
  hs.size = std::max(kPictureMinFontSize, std::min(g.fs * 1.05, 0.79 * aw / longest));
  double y = 0.015 * ah;
  for (std::size_t i = 0; i < p.heading.size(); ++i) {
    hs.bold = i == 0;
    for (const std::string& part : WrappedLines(p.heading[i], hs.size, 0.79 * aw)) {
      c.text(0.02 * aw, y, part, hs);
      y += 1.25 * hs.size;
    }
  }
  // A heading that reaches the band pushes oy down while keeping the axis where it was, unless H
  // would fall below 0.2 ah.
  if (y + 0.5 * g.fs > g.oy) {
    const double keep = g.bottom();
    g.oy = y + 0.5 * g.fs;
    g.H = std::max(0.2 * ah, (keep - g.oy) / 0.9);
  }
  const double bottom = g.bottom();
  TextStyle rs;
  rs.size = g.fs;
  double ry = 0.015 * ah;
  for (const std::string& line : PictureLines(p.rightText)) {
    c.text(0.83 * aw, ry, line, rs);
    ry += 1.25 * g.fs;
  }

  // Axes.
  c.line(g.ox, bottom, right, bottom, kBlack);
  c.line(g.ox, g.oy, g.ox, bottom, kBlack);
  TextStyle cap;
  cap.size = g.fs;
  cap.align = HAlign::Right;
  cap.valign = VAlign::Bottom;
  c.text(right, bottom - 0.2 * g.fs, p.endCaption, cap);
  TextStyle vcap;
  vcap.size = g.fs;
  vcap.align = HAlign::Centre;
  vcap.vertical = true;
  c.text(0.005 * aw, (g.oy + bottom) / 2, Str(kStrDensityAxis), vcap);

  // The concentrations along the axis, and its caption in the series' unit.
  if (p.gm > 0) {
    TextStyle ns;
    ns.size = g.fs;
    ns.align = HAlign::Centre;
    double lastRight = -HUGE_VAL;
    // Numbers are chosen in concentration and placed at conc / GM. A tick is always drawn, but its
    // number is skipped when it would come within 0.5 fs of the previous one.
    for (double conc : axisSteps(p.xmax * p.gm)) {
      const double X = g.X(conc / p.gm, p.xmax);
      const std::string label = GeneralText(conc);
      const double half = ApproxTextWidth(label, g.fs) / 2;
      c.line(X, bottom, X, bottom + 0.3 * g.fs, kBlack);
      if (X - half < lastRight + 0.5 * g.fs) continue;
      c.text(X, bottom + 0.3 * g.fs, label, ns);
      lastRight = X + half;
    }
    TextStyle xs;
    xs.size = g.fs;
    xs.align = HAlign::Centre;
    xs.valign = VAlign::Bottom;
    c.text((g.ox + right) / 2, ah - 0.2 * g.fs,
           Str(kStrConcentration) + " " + (p.unit.empty() ? Str(kStrNoUnits) : Str(kStrIn) + p.unit), xs);
  }

  // Density: blue points at x0, x0 GSD^0.01, ... up to xmax, joined by a line.
  if (p.curve) {
    const double s = p.s;
    // gmax is the density's peak, reached at x = exp(-s²), with 6.28 standing for 2π. Y thus puts
    // the peak at oy and zero density on the axis.
    const double gmax = std::exp(s * s / 2) / (s * std::sqrt(6.28));
    double px = 0, py = 0;
    bool have = false;
    long count = 0;
    // The count guard bounds the loop even if rounding in x *= step would otherwise add points.
    for (double x = p.x0; x <= p.xmax && count <= kMaxDensityPoints; x *= p.step, ++count) {
      const double z = std::log(x) / s;
      const double gx = std::exp(-z * z / 2) / (s * x * std::sqrt(6.28));
      const double X = g.X(x, p.xmax), Y = (1 - gx / gmax) * 0.9 * g.H + g.oy;
      // A skipped point leaves px and py in place, so the next line bridges the gap.
      if (!finite(X) || !finite(Y)) continue;
      if (have) c.line(px, py, X, Y, kBlue);
      c.point(X, Y, kBlue);
      px = X;
      py = Y;
      have = true;
    }
  }

  // A mark beyond the end of the axis (the OELV far above the distribution) is
  // named above the end caption.
  double noteY = bottom - 1.4 * g.fs;
  for (const DensityMark& m : marks) {
    // A NaN x fails m.x > xmax; an infinite one is excluded by finite.
    if (!(m.x > p.xmax) || !finite(m.x) || m.label.size() < 2) continue;
    TextStyle ns = cap;
    ns.colour = m.colour;
    // Notes stack upward from just above the end caption.
    c.text(right, noteY, m.label[0] + " = " + m.label[1] + " >", ns);
    noteY -= 1.25 * g.fs;
  }

  // Marks from the x axis up to 0.1 H below the top of the band, labels below the
  // axis numbers in their rows.
  TextStyle ls;
  ls.size = g.fs;
  ls.align = HAlign::Centre;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const DensityMark& m = marks[i];
    if (!finite(m.x) || m.x <= 0 || m.x > p.xmax) continue;
    const double X = g.X(m.x, p.xmax);
    c.line(X, bottom, X, 0.1 * g.H + g.oy, m.colour, 2);
    ls.colour = m.colour == kGreen ? 0x008000u : m.colour;
    // This offset must match the space reserved in `below`: numbers, a 0.3 fs gap and 2.6 fs per
    // row.
    double ly = bottom + numbers + 0.3 * g.fs + static_cast<double>(rowOf[i]) * 2.6 * g.fs;
    for (const std::string& line : m.label) {
      c.text(X, ly, line, ls);
      ly += 1.25 * g.fs;
    }
  }
}

std::string VerdelingForm::MenuSavePictureClick(const PictureWriter& writer) {
  // The default writer ignores its int argument and writes an SVG at the surface size.
  PictureWriter svg = [this](const std::string& path, int) {
    return SavePictureSvg(path, pixelWidth_, pixelHeight_, [this](Canvas& c) { Paint(c); });
  };
  const std::string path = SavePictureCommand(host_, writer ? writer : svg);
  // The picture is recomputed only after a successful save, when a path came back.
  if (!path.empty()) DrawDistribution();
  return path;
}

// closeImage is optional; without it the form is only hidden.
void VerdelingForm::MenuCloseImageClick() {
  visible = false;
  if (closeImage) closeImage();
}

}  // namespace qdx
