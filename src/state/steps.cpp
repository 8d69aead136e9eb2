/*
 * Each step function cuts its argument to a round value in its decade and moves it by one unit of
 * that decade. The result then goes through clean and is clamped to a fixed range for gm or gsd.
 * An argument outside the range, or NaN, gives code 0 with a fallback value: 1 for gm, the
 * argument itself for gsd. Reaching a bound returns that bound with a nonzero code.
 */
#include "state/steps.h"

#include <cmath>

namespace qdx {
namespace {

constexpr double kGmMin = 0.0001, kGmMax = 10000;
constexpr double kGsdMin = 1.001, kGsdMax = 1000;

double Int(double x) { return std::floor(x); }

// Removes the binary noise of a decimal step (0.3 - 0.1 = 0.19999999999999998)
// so that the next step cuts the value where the user expects.
double clean(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  // Keeps 13 significant digits: for 0.19999999999999998, floor(log10) is -1, so the scale is 1E13
  // and the rounding gives 0.2.
  double scale = std::pow(10.0, 12 - std::floor(std::log10(std::fabs(x))));
  return std::round(x * scale) / scale;
}

}  // namespace

StepResult GmStepDown(double gm) {
  // The negated test also sends NaN here, because NaN fails both comparisons.
  if (!(gm <= kGmMax && gm >= kGmMin)) return {1, 0};
  if (gm < 0.0002) return {kGmMin, 705};
  double v, low;
  // The small addition before Int keeps a value stored just below a round one from being cut a
  // unit lower. For example, 0.0005 gives Int(50.01) = 50, then 0.0005 - 0.0001 = 0.0004.
  if (gm <= 0.001) v = Int(gm * 100000 + 0.01) / 100000 - 0.0001, low = 0.0002;
  else if (gm <= 0.01) v = Int(gm * 10000 + 0.01) / 10000 - 0.001, low = 0.001;
  else if (gm <= 0.1) v = Int(gm * 1000 + 0.01) / 1000 - 0.01, low = 0.01;
  else if (gm <= 1) v = Int(gm * 100 + 0.01) / 100 - 0.1, low = 0.1;
  else if (gm <= 10) v = Int(gm * 10 + 0.001) / 10 - 1, low = 1;
  else if (gm <= 100) v = Int(gm + 0.0001) - 10, low = 10;
  else if (gm <= 1000) v = Int(gm / 10 + 0.00001) * 10 - 100, low = 100;
  else v = Int(gm / 100 + 0.000001) * 100 - 1000, low = 1000;
  // Just above a decade bound the cut lands on the bound and the step would
  // reach zero: step as from the bound (1.05 gives 0.9, as 1 does).
  if (v < low / 20 && low > 0.0002) v = 0.9 * low;
  v = clean(v);
  if (v < kGmMin) return {kGmMin, 705};
  return {v, 0};
}

StepResult GmStepUp(double gm) {
  if (!(gm <= kGmMax && gm >= kGmMin)) return {1, 0};
  if (gm > 9000) return {kGmMax, 710};
  double v;
  // The cut keeps the hundreds and adds one thousand, so 250 gives 200 + 1000 = 1200.
  if (gm >= 100) v = Int(gm / 100 + 0.000001) * 100 + 1000;
  else if (gm >= 10) v = Int(gm / 10 + 0.00001) * 10 + 100;
  else if (gm >= 1) v = Int(gm + 0.0001) + 10;
  else if (gm >= 0.1) v = Int(gm * 10 + 0.001) / 10 + 1;
  else if (gm >= 0.01) v = Int(gm * 100 + 0.01) / 100 + 0.1;
  else if (gm >= 0.001) v = Int(gm * 1000 + 0.01) / 1000 + 0.01;
  else v = Int(gm * 10000 + 0.01) / 10000 + 0.001;
  v = clean(v);
  if (v > kGmMax) return {kGmMax, 710};
  return {v, 0};
}

StepResult GsdStepDown(double gsd) {
  if (!(gsd <= kGsdMax && gsd >= kGsdMin)) return {gsd, 0};
  if (gsd < 1.002) return {kGsdMin, 715};
  double v;
  if (gsd <= 1.01) {
    // 1.005 gives Int(1005.1) / 1000 - 0.001 = 1.004.
    v = Int(gsd * 1000 + 0.1) / 1000 - 0.001;
  } else if (gsd <= 1.1) {
    v = Int(gsd * 100 + 0.01) / 100 - 0.01;
    if (v < kGsdMin) v = 1.009;  // 1.015 steps as from 1.01
  } else if (gsd <= 10) {
    v = Int(gsd * 10 + 0.001) / 10 - 0.1;
    if (v < kGsdMin) v = 1.09;  // 1.15 steps as from 1.1
  } else if (gsd <= 100) {
    v = Int(gsd + 0.0001) - 1;
  } else {
    v = Int(gsd / 10 + 0.00001) * 10 - 10;
  }
  v = clean(v);
  if (v < kGsdMin) return {kGsdMin, 715};
  return {v, 0};
}

StepResult GsdStepUp(double gsd) {
  if (!(gsd <= kGsdMax && gsd >= kGsdMin)) return {gsd, 0};
  // Above 900 the bound is returned with its code without stepping.
  if (gsd > 900) return {kGsdMax, 720};
  double v;
  if (gsd >= 100) v = Int(gsd / 100 + 0.000001) * 100 + 100;
  else if (gsd >= 10) v = Int(gsd / 10 + 0.0001) * 10 + 10;
  else if (gsd >= 1.1) v = Int(gsd + 0.0001) + 1;
  else if (gsd >= 1.01) v = Int(gsd * 10 + 0.001) / 10 + 0.1;
  else v = Int(gsd * 1000 + 0.01) / 1000 + 0.001;
  v = clean(v);
  if (v > kGsdMax) return {kGsdMax, 720};
  return {v, 0};
}

}  // namespace qdx
