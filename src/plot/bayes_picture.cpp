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

// The plotting frame inside the canvas, in twips.
struct Frame {
  double w, h, left, right, top, bottom;
};

Frame Begin(Canvas& c) {
  const double w = std::max(1, c.pixelWidth()) * kTwipsPerPixel;
  const double h = std::max(1, c.pixelHeight()) * kTwipsPerPixel;
  c.setScale(w, h);
  c.clear(kWhite);
  return {w, h, 0.12 * w, 0.95 * w, 0.12 * h, 0.82 * h};
}

}  // namespace

void DrawBayesDensity(Canvas& c, const BayesResult& r) {
  const Frame f = Begin(c);
  TextStyle title;
  title.bold = true;
  title.align = HAlign::Centre;
  c.text(f.w / 2, 0.03 * f.h, Str(7080), title);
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
  TextStyle tick;
  tick.size = 150;
  tick.align = HAlign::Centre;
  for (int d = static_cast<int>(d0); d <= static_cast<int>(d1); ++d) {
    const double xx = px(d * std::log(10.0));
    c.line(xx, f.bottom, xx, f.bottom + 60, kBlack);
    c.text(xx, f.bottom + 80, d >= 0 ? Fixed(std::pow(10.0, d), 0) : Fixed(std::pow(10.0, d), -d), tick);
  }
  c.line(px(0), f.top, px(0), f.bottom, kRed, 2);
  TextStyle red = tick;
  red.colour = kRed;
  red.valign = VAlign::Bottom;
  c.text(px(0), f.top - 20, Str(7083), red);
  TextStyle axis = tick;
  axis.size = 165;
  c.text((f.left + f.right) / 2, f.bottom + 330, Str(7081), axis);
  TextStyle vert = axis;
  vert.vertical = true;
  vert.valign = VAlign::Middle;
  c.text(0.04 * f.w, (f.top + f.bottom) / 2, Str(7082), vert);
  TextStyle note = tick;
  note.align = HAlign::Right;
  c.text(f.right, f.top, Str(7040) + " " + Fixed(r.risk, 1) + " %", note);
}

void DrawBayesCategories(Canvas& c, const std::array<double, 5>& percent, double threshold,
                         const std::string& title) {
  const Frame f = Begin(c);
  TextStyle t;
  t.bold = true;
  t.align = HAlign::Centre;
  c.text(f.w / 2, 0.03 * f.h, title, t);
  auto py = [&](double p) { return f.bottom - std::clamp(p, 0.0, 100.0) / 100 * (f.bottom - f.top); };
  TextStyle tick;
  tick.size = 150;
  tick.align = HAlign::Right;
  tick.valign = VAlign::Middle;
  for (int p = 0; p <= 100; p += 20) {
    c.line(f.left, py(p), f.right, py(p), kLight);
    c.text(f.left - 60, py(p), std::to_string(p), tick);
  }
  const double slot = (f.right - f.left) / 5;
  TextStyle lab;
  lab.size = 150;
  lab.align = HAlign::Centre;
  TextStyle val = lab;
  val.valign = VAlign::Bottom;
  for (int k = 0; k < 5; ++k) {
    const double x0 = f.left + k * slot + 0.15 * slot, x1 = f.left + (k + 1) * slot - 0.15 * slot;
    c.filledBox(x0, py(percent[k]), x1, f.bottom, k == 4 ? kShade : kBar);
    c.text((x0 + x1) / 2, py(percent[k]) - 20, Fixed(percent[k], 1), val);
    c.text((x0 + x1) / 2, f.bottom + 80, std::to_string(k), lab);
  }
  c.line(f.left, f.bottom, f.right, f.bottom, kBlack);
  c.line(f.left, f.top, f.left, f.bottom, kBlack);
  c.line(f.left, py(threshold), f.right, py(threshold), kRed, 2);
  TextStyle red = lab;
  red.colour = kRed;
  red.align = HAlign::Right;
  red.valign = VAlign::Bottom;
  c.text(f.right, py(threshold) - 20, Str(7085) + " " + Fixed(threshold, 0) + " %", red);
  TextStyle axis;
  axis.align = HAlign::Centre;
  c.text((f.left + f.right) / 2, f.bottom + 330, Str(7086), axis);
  axis.vertical = true;
  axis.valign = VAlign::Middle;
  c.text(0.04 * f.w, (f.top + f.bottom) / 2, Str(7084), axis);
}

}  // namespace qdx
