#pragma once
// The statistical tests screen: percent exceedance, upper tolerance limits and
// the compliance decisions of Leidel (1977), Wilks (1941) and the EN 689 Annex F
// test with the noncentral Student distribution, and the sample size
// optimisation of the Wilks method (sample_size.cpp).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

// The upper tolerance limit of the EN 689 test: the x for which the confidence
// that less than 100 - U percent of the distribution exceeds x equals D.
struct En689UtlResult {
  enum class Kind { Value, AboveRange, BelowRange };
  Kind kind = Kind::Value;
  double utl = 0;   // the limit (also set, beyond the bounds, for AboveRange/BelowRange)
  double k = 0;     // its tolerance factor: utl = GM * GSD^k
  int steps = 0;    // confidence evaluations spent
};
// coverU and confidenceD in percent; gm > 0, gsd > 1.
En689UtlResult En689UtlSearch(double df, double coverU, double confidenceD, double gm, double gsd);

// The coverage u (percent) for which the confidence that less than 100 - u
// percent exceeds the OELV equals D.
struct En689CoverageResult {
  enum class Kind { Value, Hundred, Underflow };
  Kind kind = Kind::Value;
  double u = 0;
  int steps = 0;
};
En689CoverageResult En689CoverageSearch(double df, double coverU, double confidenceD, double ur);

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

  // The Ur of the last refresh: ln(OELV/GM)/ln(GSD).
  double Ur() const { return ur_; }

  // Called when the OELV is missing and the screen closes for the main window.
  std::function<void()> showMainWindow;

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
