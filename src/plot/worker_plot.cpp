// The workers picture of the between-worker analysis.

#include "plot/worker_plot.h"

#include <algorithm>
#include <cmath>

#include "state/number.h"

namespace qdx {

LogAxis WorkerPictureAxis(const WorkerPictureData& data) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  auto take = [&](double v) {
    if (v > 0 && std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  };
  for (const auto& column : data.values)
    for (double v : column) take(v);
  for (double v : data.workerGm) take(v);
  take(data.groupGm);
  take(data.oelv);
  LogAxis axis;
  if (!(lo <= hi)) return axis;  // nothing to show: 0.1 to 10
  // Whole 1-2-5 steps below and above, at least a factor of 10 apart.
  static constexpr double kSteps[] = {1, 2, 5};
  auto stepBelow = [&](double v) {
    const double decade = std::pow(10.0, std::floor(std::log10(v)));
    double best = decade;
    for (double s : kSteps)
      if (s * decade <= v * (1 + 1e-12)) best = s * decade;
    return best;
  };
  auto stepAbove = [&](double v) {
    const double decade = std::pow(10.0, std::floor(std::log10(v)));
    for (double s : kSteps)
      if (s * decade >= v * (1 - 1e-12)) return s * decade;
    return 10 * decade;
  };
  axis.lo = stepBelow(lo / 1.05);
  axis.hi = stepAbove(hi * 1.05);
  if (axis.hi / axis.lo < 10) {
    const double mid = std::sqrt(axis.lo * axis.hi);
    axis.lo = stepBelow(mid / std::sqrt(10.0));
    axis.hi = stepAbove(mid * std::sqrt(10.0));
  }
  const bool decadesOnly = axis.hi / axis.lo > 1e4;
  for (double decade = std::pow(10.0, std::floor(std::log10(axis.lo)));
       decade <= axis.hi * (1 + 1e-12); decade *= 10) {
    for (double s : kSteps) {
      if (decadesOnly && s != 1) continue;
      const double t = s * decade;
      if (t >= axis.lo * (1 - 1e-12) && t <= axis.hi * (1 + 1e-12)) axis.ticks.push_back(t);
    }
  }
  return axis;
}

void DrawWorkerPicture(Canvas& canvas, const WorkerPictureData& data) {
  const double width = std::max(canvas.pixelWidth(), 1) * kTwipsPerPixel;
  const double height = std::max(canvas.pixelHeight(), 1) * kTwipsPerPixel;
  canvas.setScale(width, height);
  canvas.clear(kWhite);
  const LogAxis axis = WorkerPictureAxis(data);
  const size_t k = data.workers.size();

  // Texts of at least 8 points, larger with the picture; the margins follow the texts.
  TextStyle small;
  small.size = std::max(kPictureMinFontSize, height / 60);
  const double fs = small.size;
  double tickWidth = 0;
  for (double t : axis.ticks) tickWidth = std::max(tickWidth, ApproxTextWidth(GeneralText(t), fs));
  double captionWidth = ApproxTextWidth("— " + data.workerGmCaption, fs);
  if (data.groupGm > 0) captionWidth = std::max(captionWidth, ApproxTextWidth(data.groupGmCaption, fs));
  if (data.oelv > 0) captionWidth = std::max(captionWidth, ApproxTextWidth(data.oelvCaption, fs));
  const double left = std::min(0.3 * width, 1.6 * fs + tickWidth + 0.8 * fs);
  const double right = std::max(0.6 * width, width - captionWidth - 0.8 * fs);
  const double top = 2.2 * fs;
  // Room for the worker names below: turned when they do not fit their columns.
  double longest = 0;
  for (const std::string& w : data.workers) longest = std::max(longest, ApproxTextWidth(w, fs));
  const double slot = k > 0 ? (right - left) / static_cast<double>(k) : right - left;
  const bool turned = longest > 0.9 * slot;
  const double bottom = height - (turned ? std::min(longest, height / 3) + 1.2 * fs : 2.0 * fs);

  TextStyle title = small;
  title.size = 1.3 * fs;
  title.bold = true;
  title.align = HAlign::Centre;
  canvas.text((left + right) / 2, 0.3 * fs, data.title, title);

  const double lnLo = std::log(axis.lo), lnHi = std::log(axis.hi);
  auto yOf = [&](double v) { return bottom - (std::log(v) - lnLo) / (lnHi - lnLo) * (bottom - top); };

  // Frame, ticks and their labels (a label that would touch the one above is left out).
  canvas.line(left, top, right, top, kBlack);
  canvas.line(left, bottom, right, bottom, kBlack);
  canvas.line(left, top, left, bottom, kBlack);
  canvas.line(right, top, right, bottom, kBlack);
  TextStyle tick = small;
  tick.align = HAlign::Right;
  tick.valign = VAlign::Middle;
  double lastLabel = HUGE_VAL;
  for (double t : axis.ticks) {
    const double y = yOf(t);
    canvas.line(left - 80, y, left, y, kBlack);
    canvas.line(left, y, right, y, 0xE0E0E0u);
    if (lastLabel - y < 1.1 * fs) continue;
    canvas.text(left - 0.5 * fs, y, GeneralText(t), tick);
    lastLabel = y;
  }
  TextStyle unit = small;
  unit.vertical = true;
  unit.align = HAlign::Centre;
  canvas.text(0.3 * fs, (top + bottom) / 2, data.unit, unit);

  // The columns: results as crosses, the worker's GM as a bar across the column.
  TextStyle name = small;
  name.align = turned ? HAlign::Right : HAlign::Centre;
  name.vertical = turned;
  for (size_t i = 0; i < k; ++i) {
    const double cx = left + (static_cast<double>(i) + 0.5) * slot;
    const double arm = std::min(60.0, slot / 4);
    if (i < data.values.size()) {
      for (double v : data.values[i]) {
        if (!(v > 0)) continue;
        const double y = yOf(v);
        canvas.line(cx - arm, y - arm, cx + arm, y + arm, kBlack);
        canvas.line(cx - arm, y + arm, cx + arm, y - arm, kBlack);
      }
    }
    if (i < data.workerGm.size() && data.workerGm[i] > 0) {
      const double y = yOf(data.workerGm[i]);
      canvas.line(cx - slot * 0.35, y, cx + slot * 0.35, y, kBlue, 2);
    }
    canvas.text(cx, bottom + 0.5 * fs, data.workers[i], name);
  }

  // The group's GM and the OELV across the plot, captioned at the right; the
  // captions move apart when the two lines lie close, and keep below the legend.
  TextStyle caption = small;
  caption.colour = kBlue;
  caption.valign = VAlign::Top;
  canvas.text(right + 0.5 * fs, top, "— " + data.workerGmCaption, caption);
  caption.valign = VAlign::Middle;
  double yGroup = data.groupGm > 0 ? yOf(data.groupGm) : 0, yOelv = data.oelv > 0 ? yOf(data.oelv) : 0;
  double capGroup = std::max(yGroup, top + 1.7 * fs), capOelv = std::max(yOelv, top + 1.7 * fs);
  if (data.groupGm > 0 && data.oelv > 0 && std::fabs(capGroup - capOelv) < 1.2 * fs) {
    // The upper one moves up (or, at the legend, the lower one down).
    double& upper = capGroup <= capOelv ? capGroup : capOelv;
    double& lower = capGroup <= capOelv ? capOelv : capGroup;
    const double mid = (upper + lower) / 2;
    upper = std::max(top + 1.7 * fs, mid - 0.6 * fs);
    lower = upper + 1.2 * fs;
  }
  if (data.groupGm > 0) {
    canvas.line(left, yGroup, right, yGroup, kGrey, 1);
    caption.colour = kGrey;
    canvas.text(right + 0.5 * fs, capGroup, data.groupGmCaption, caption);
  }
  if (data.oelv > 0) {
    canvas.line(left, yOelv, right, yOelv, kRed, 2);
    caption.colour = kRed;
    canvas.text(right + 0.5 * fs, capOelv, data.oelvCaption, caption);
  }
}

}  // namespace qdx
