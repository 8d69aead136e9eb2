#include "plot/bayes_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "state/strings.h"

namespace qdx {
namespace {

constexpr Rgb kBar = 0x4682B4u;     // steel blue
constexpr Rgb kShade = 0xF4A582u;   // light red: mass above the OELV
constexpr Rgb kLight = 0xD0D0D0u;

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The plotting frame inside the canvas, in twips, and the font height: at least
// 8 points, larger with the picture.
struct Frame {
  double w, h, fs, left, right, top, bottom;
};

// The frame below `headLines` lines of title and notes and above the axis
// numbers and the caption; `leftRoom` is the width of the value axis' numbers.
Frame Begin(Canvas& c, int headLines, double leftRoom) {
  const double w = std::max(1, c.pixelWidth()) * kTwipsPerPixel;
  const double h = std::max(1, c.pixelHeight()) * kTwipsPerPixel;
  c.setScale(w, h);
  c.clear(kWhite);
  const double fs = std::max(kPictureMinFontSize, h / 60);
  const double left = std::max(0.08 * w, 1.6 * fs + leftRoom * fs + 0.5 * fs);
  const double top = (0.3 + 1.35 * headLines + 0.4) * fs;
  return {w, h, fs, left, 0.97 * w, top, h - 3.0 * fs};
}

TextStyle Sized(double fs, HAlign a = HAlign::Left, VAlign v = VAlign::Top) {
  TextStyle t;
  t.size = fs;
  t.align = a;
  t.valign = v;
  return t;
}

}  // namespace

void DrawBayesDensity(Canvas& c, const BayesResult& r) {
  // Title, the risk and the OELV's label above the frame.
  const Frame f = Begin(c, 3, 0);
  TextStyle title = Sized(1.1 * f.fs, HAlign::Centre);
  title.bold = true;
  c.text(f.w / 2, 0.3 * f.fs, Str(7080), title);
  if (!r.valid) return;
  const double lo = std::log(BayesQuantile(r.grid, BayesQuantity::P95, 0.001));
  const double hi = std::log(BayesQuantile(r.grid, BayesQuantity::P95, 0.999));
  // the axis in decades, always showing the OELV
  double d0 = std::floor(std::min(lo, -0.1) / std::log(10.0));
  double d1 = std::ceil(std::max(hi, 0.1) / std::log(10.0));
  if (d1 <= d0) d1 = d0 + 1;
  const int n = 200;
  std::vector<double> x(n);
  for (int k = 0; k < n; ++k) x[k] = (d0 + (d1 - d0) * k / (n - 1)) * std::log(10.0);
  const std::vector<double> dens = BayesLogDensity(r.grid, BayesQuantity::P95, x);
  const double top = std::max(1e-300, *std::max_element(dens.begin(), dens.end()));
  auto px = [&](double lnv) {
    return f.left + (lnv / std::log(10.0) - d0) / (d1 - d0) * (f.right - f.left);
  };
  auto py = [&](double d) { return f.bottom - d / top * 0.95 * (f.bottom - f.top); };
  // the area above the OELV, then the curve
  for (int k = 0; k + 1 < n; ++k) {
    if (x[k] >= 0) c.filledBox(px(x[k]), py(0.5 * (dens[k] + dens[k + 1])), px(x[k + 1]), f.bottom, kShade);
  }
  for (int k = 0; k + 1 < n; ++k) c.line(px(x[k]), py(dens[k]), px(x[k + 1]), py(dens[k + 1]), kBar, 2);
  c.line(f.left, f.bottom, f.right, f.bottom, kBlack);
  c.line(f.left, f.top, f.left, f.bottom, kBlack);
  // Decades along the axis; a number that would touch the one before is left out.
  TextStyle tick = Sized(f.fs, HAlign::Centre);
  double lastRight = -HUGE_VAL;
  for (int d = static_cast<int>(d0); d <= static_cast<int>(d1); ++d) {
    const double xx = px(d * std::log(10.0));
    c.line(xx, f.bottom, xx, f.bottom + 60, kBlack);
    const std::string label = d >= 0 ? Fixed(std::pow(10.0, d), 0) : Fixed(std::pow(10.0, d), -d);
    const double half = ApproxTextWidth(label, f.fs) / 2;
    if (xx - half < lastRight + 0.5 * f.fs && d != 0) continue;
    c.text(xx, f.bottom + 0.3 * f.fs, label, tick);
    lastRight = xx + half;
  }
  c.line(px(0), f.top, px(0), f.bottom, kRed, 2);
  TextStyle red = Sized(f.fs, HAlign::Centre, VAlign::Bottom);
  red.colour = kRed;
  c.text(px(0), f.top - 0.15 * f.fs, Str(7083), red);
  c.text((f.left + f.right) / 2, f.bottom + 1.6 * f.fs, Str(7081), tick);
  TextStyle vert = Sized(f.fs, HAlign::Centre, VAlign::Top);
  vert.vertical = true;
  c.text(0.3 * f.fs, (f.top + f.bottom) / 2, Str(7082), vert);
  c.text(f.w / 2, 1.75 * f.fs, Str(7040) + " " + Fixed(r.risk, 1) + " %", tick);
}

void DrawBayesCategories(Canvas& c, const std::array<double, 5>& percent, double threshold,
                         const std::string& title) {
  // Title, then the threshold's legend above the frame; the bars' values above
  // them inside the frame (100 % reaches 0.9 of its height).
  const Frame f = Begin(c, 2, 0.6 * 3);
  TextStyle t = Sized(1.1 * f.fs, HAlign::Centre);
  t.bold = true;
  c.text(f.w / 2, 0.3 * f.fs, title, t);
  const double top = f.top + 1.4 * f.fs;
  auto py = [&](double p) { return f.bottom - std::clamp(p, 0.0, 100.0) / 100 * (f.bottom - top); };
  TextStyle tick = Sized(f.fs, HAlign::Right, VAlign::Middle);
  for (int p = 0; p <= 100; p += 20) {
    c.line(f.left, py(p), f.right, py(p), kLight);
    c.text(f.left - 0.4 * f.fs, py(p), std::to_string(p), tick);
  }
  const double slot = (f.right - f.left) / 5;
  TextStyle lab = Sized(f.fs, HAlign::Centre);
  TextStyle val = Sized(f.fs, HAlign::Centre, VAlign::Bottom);
  for (int k = 0; k < 5; ++k) {
    const double x0 = f.left + k * slot + 0.15 * slot, x1 = f.left + (k + 1) * slot - 0.15 * slot;
    c.filledBox(x0, py(percent[k]), x1, f.bottom, k == 4 ? kShade : kBar);
    c.text((x0 + x1) / 2, py(percent[k]) - 0.15 * f.fs, Fixed(percent[k], 1), val);
    c.text((x0 + x1) / 2, f.bottom + 0.3 * f.fs, std::to_string(k), lab);
  }
  c.line(f.left, f.bottom, f.right, f.bottom, kBlack);
  c.line(f.left, f.top, f.left, f.bottom, kBlack);
  c.line(f.left, py(threshold), f.right, py(threshold), kRed, 2);
  // The threshold's legend: a short red line and its text at the top right.
  const std::string legend = Str(7085) + " " + Fixed(threshold, 0) + " %";
  TextStyle red = Sized(f.fs, HAlign::Right, VAlign::Middle);
  red.colour = kRed;
  const double ly = f.top - 0.75 * f.fs;
  const double lx = f.right - ApproxTextWidth(legend, f.fs) - 0.4 * f.fs;
  c.line(lx - 1.5 * f.fs, ly, lx - 0.3 * f.fs, ly, kRed, 2);
  c.text(f.right, ly, legend, red);
  TextStyle axis = Sized(f.fs, HAlign::Centre);
  c.text((f.left + f.right) / 2, f.bottom + 1.6 * f.fs, Str(7086), axis);
  axis.vertical = true;
  c.text(0.3 * f.fs, (f.top + f.bottom) / 2, Str(7084), axis);
}

}  // namespace qdx
