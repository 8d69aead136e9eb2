#include "cli/plot_screen.h"

#include "analyses/mean_common.h"
#include "plot/regression_range.h"
#include "plot/transform.h"
#include "report/compose.h"
#include "state/strings.h"

namespace qdx::cli {

PlotScreen::PlotScreen(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(86);
}

void PlotScreen::Activate() {
  state_.ActiveScreen = Str(86);
  PlotStatus();
}

void PlotScreen::showMessage() {
  if (!TrimText(state_.MsgText).empty())
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void PlotScreen::PlotStatus() {
  // The raw data table and the file reader write logarithms: the transformation
  // in force is applied again (or gives way to the logarithm) before the fit.
  KeepTransformation(state_, TransfCode);
  state_.MsgText.clear();
  if (CheckRangeVariability(state_)) showMessage();
  numbers = PlotRegression(state_, TransfCode);
}

bool PlotScreen::Transformation(const std::string& code) {
  state_.MsgTitle.clear();
  state_.MsgText.clear();
  return ApplyTransformation(state_, code, TransfCode);
}

void PlotScreen::ProposeLoq(double loq) {
  ChooseLoqLimit(state_);
  state_.MsgText.clear();
  ControleOndergrens(state_, loq);
  showMessage();
}

void PlotScreen::ProposeUrr(double urr) {
  ChooseUrrLimit(state_);
  state_.MsgText.clear();
  ControleBovengrens(state_, urr);
  showMessage();
}

LogBlock PlotScreen::LogLines() const { return report::PlotResultBlock(numbers); }

}  // namespace qdx::cli
