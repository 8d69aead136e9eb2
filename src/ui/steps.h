#pragma once
// The up/down steps of the GM and GSD boxes of the main window. Each step cuts
// the value to the unit of its decade and moves it by one or ten units; a step
// never passes the bounds 0.0001..10000 (GM) and 1.001..1000 (GSD): it stops on
// the bound and names it.

namespace qdx {

struct StepResult {
  double value = 0;
  int message = 0;  // string id of the bound's message, 0 when none
};

StepResult GmStepDown(double gm);
StepResult GmStepUp(double gm);
StepResult GsdStepDown(double gsd);
// Between 100 and 900 the GSD rises to the next multiple of 100.
StepResult GsdStepUp(double gsd);

}  // namespace qdx
