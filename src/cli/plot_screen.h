#pragma once
// The probability plot as the command line uses it: the screen's activation and
// its commands (transformation, LOQ, URR, redraw) over the plot layer, without a
// picture. It stands under the "plot" tab of the command line's navigation.

#include <string>

#include "files/log_file.h"
#include "plot/regression.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx::cli {

class PlotScreen : public Screen {
 public:
  PlotScreen(AnalysisState& state, Host& host);

  std::string Name() const override { return "PlotForm"; }
  // Activation: the active screen, then PlotStatus.
  void Activate() override;
  // The range check made before the plot frame is drawn (a degenerate range is
  // reset with a warning), then the fit with its write-back and texts.
  void PlotStatus();

  // A transformation command; false when refused (the reason in MsgTitle/MsgText).
  bool Transformation(const std::string& code);
  // "&LOQ (EN689 Annex H) or lower regression range" followed by a proposed LOQ, and
  // "&Upper regression range (URR)" followed by a proposed URR: the plot's checks
  // clamp the proposal and a correction is shown as a warning.
  void ProposeLoq(double loq);
  void ProposeUrr(double urr);

  // The screen's result texts as a block: its name and the date, then the
  // heading, the estimates, the range and the goodness-of-fit labels.
  LogBlock LogLines() const;

  std::string TransfCode;  // the transformation in force ("" reads as "Log(x)")
  PlotNumbers numbers;     // the last recomputation

 private:
  void showMessage();

  AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx::cli
