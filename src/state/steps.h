#pragma once
// The up/down steps of the GM and GSD boxes (main window and reference sample).
// Each step cuts the value to the unit of its decade and moves it by one unit
// (down) or ten units (up). A step never leaves the validators' ranges
// 0.0001..10000 (GM) and 1.001..1000 (GSD): just above a decade bound, where the
// cut would reach zero (GM 1.05) or 1.00 (GSD 1.015, 1.15), the value steps as
// from the bound itself; at the ends of the range it stops on the bound and
// names it.

namespace qdx {

struct StepResult {
  double value = 0;
  int message = 0;  // string id of the bound's message, 0 when none
};

StepResult GmStepDown(double gm);
StepResult GmStepUp(double gm);
StepResult GsdStepDown(double gsd);
// From 100 on the GSD is cut to a multiple of 100 and 100 is added, so that
// every step raises it.
StepResult GsdStepUp(double gsd);

}  // namespace qdx
