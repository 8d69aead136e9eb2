#pragma once
// The statistical tests screen: percent exceedance, upper tolerance limits and
// the compliance decisions of Leidel (1977), Wilks (1941) and the EN 689 Annex F
// test (computed by stats/compliance.h), and the sample size optimisation of the
// Wilks method (sample_size.cpp).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "stats/compliance.h"

namespace qdx {

class PercExForm : public Screen {
 public:
  PercExForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "PercExForm"; }
  void Activate() override;

  // The status procedure and the refresh run first by every method.
  void BasisStatus();
  void RefreshPercEx();

  // The three methods (buttons and method menus).
  void PressLeidel();
  void PressWilks();
  void PressEn689();

  // SampSizeCkb was checked or unchecked (its check state is the new state).
  void SampSizeCkbClick();

  // Opening the "Report" menu: print and log only for a named series.
  void OpenReportMenu();
  // Menus "log", "report" and "frequency distribution".
  void MenuLogClick();
  std::vector<std::string> ReportLines() const;
  LogBlock LogLines() const;
  void MenuFreqDistClick();
  // Whether this screen's frequency picture stands open ("Close Image" shown).
  bool FreqDistShown = false;

  // The Ur of the last refresh: ln(OELV/GM)/ln(GSD).
  double Ur() const { return ur_; }

  // Called when the OELV is missing and the screen closes for the main window.
  std::function<void()> showMainWindow;

  // Warnings on the non-detects of the series (ComplianceNotes), one a line.
  Control CensoredNoteLbl;
  Control IntroLbl;
  Control DescFrame, NameLbl, NameTxt, SampSizeLbl, SampSizTxB, DegreesLbl, DegreesTxB;
  Control GMLbl, GMTxB, GMUnitLbl, GSDLbl, GSDTxB, OelvLbl, OelvValLbl;
  Control LeidelCmb, WilksCmb, TuggleCmb;
  Control UTLFrm, ComplianceLbl, CommentLbl;
  std::array<Control, 4> PercExLbl, PercExTxB, PercExUnitLbl;
  Control SampSizeCkb, SampsizeFrm, ComMinLbl, DegrMinLbl, DegrMinTxb, SampMinLbl, SampMinTxB;
  Control MenuFreqDist, MenuReport, MenuLog, MenuPrint;

 private:
  bool startMethod(const char* code);
  void composeIntroduction();
  void showSeries();
  void captionDescriptiveFrame();
  void showOelvLabel();
  void setDecision(bool compliance, int complianceId, int nonComplianceId);
  bool annexFSettings() const;
  std::string fewResultsWarning() const;
  void hideSampleSize();
  std::string shown(double value) const;
  std::string trimmed(double value) const;

  AnalysisState& state_;
  Host& host_;
  double ur_ = 0;
};

}  // namespace qdx
