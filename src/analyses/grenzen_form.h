#pragma once
// The limits screen: the OELV with its unit and reference period, the sampling
// duration, the cover percentage U and the confidence percentage D that every
// compliance test reads from the analysis state.

#include <cstdint>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

// One step of the OELV up/down control. `message` receives the text of the
// end-of-range message (2160 / 2165) or stays empty. A step down never gives a
// value below 1E-10 and a step up never one above 1E+10.
double OelvStepDown(double x, std::string& message);
double OelvStepUp(double x, std::string& message);

class GrenzenForm : public Screen {
 public:
  // Label colour of a missing entry.
  static constexpr std::uint32_t kWarningColour = 0x0000FFu;

  GrenzenForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "GrenzenForm"; }
  // Activation: the status procedure, the active screen, name and sample size.
  void Activate() override;

  // The status procedure: flags, defaults, message frame, focus on the first bad entry.
  void BasisStatus();

  // A box or list loses the focus (its text is the control's text).
  void QdxValTxBLostFocus();
  void AlphaTxbLostFocus();
  void DeltaTxbLostFocus();
  void DimCboLostFocus();
  void RefPerCmbLostFocus();
  void DurationCmBLostFocus();

  // A number box gets the focus: its value shown trimmed, fully selected.
  void QdxValTxBGotFocus();
  void AlphaTxbGotFocus();
  void DeltaTxbGotFocus();

  // The up/down controls.
  void AlphaSpinDown();
  void AlphaSpinUp();
  void DeltaSpinDown();
  void DeltaSpinUp();
  void OelvSpinDown();
  void OelvSpinUp();

  // Menu "log": appends LogLines() to the series' log file.
  void MenuLogClick();
  // The lines of this screen's log block (also printed by the command line).
  LogBlock LogLines() const;

  // Identification frame.
  Control IdentFrame, NameTxB, SampSizTxB;
  // OELV frame.
  Control OelvFrame, QdxValLbl, QdxValTxB, QdxDimLbl, RefPerLbl, RefPerCmb;
  // Percentiles frame.
  Control PercFrame, AlphaLbl, AlphaTxb, AlphaPctLbl, DeltaLbl, DeltaTxb, DeltaPctLbl;
  // Unit and duration.
  Control DimLbl, DimCbo, DurationLbl, DurationCmB;
  // Message shown while the limits are incomplete.
  Control BoodschFrame, BoodschLbl;
  // Menu "&Extrapolation and Compliance" and the log command.
  Control menuExtrPol, MenuLog;

 private:
  void showNumbers();
  std::string shown(double value) const;

  AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
