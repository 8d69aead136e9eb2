#pragma once
// The mean UCL screen: the upper confidence limit of the arithmetic mean of the
// lognormal exposure distribution at the confidence D, and the probability that
// the arithmetic mean exceeds the OELV, by Jahr's approximation (1987) or by
// Land's exact method (1975).

#include <string>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

class UCLForm : public Screen {
 public:
  UCLForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "UCLForm"; }
  // Activation A1-A5; a Land result ("Ex") is left as it stands.
  void Activate() override;

  // The Jahr and Land commands (also pressed by the method menus).
  void PressJahr();
  void PressLand();

  // Whether the current series and D admit Land's method (2 < N < 1001, 95 <= D <= 99.75).
  bool LandAvailable() const;

  void OpenReportMenu();
  // "Lognormal frequency distribution" turns into "Close Image" while the
  // picture is shown, and back when it is closed.
  void MenuFreqDistClick();
  // Whether this screen's frequency picture stands open ("Close Image" shown).
  bool FreqDistShown = false;
  bool AppendLog();
  // "Show <name>.LOG" / "Close <name>.LOG", as on the descriptive-statistics screen.
  void ShowCloseLog();
  LogBlock LogLines() const;
  std::vector<std::string> ReportLines() const;

  // The Student quantile of the last Jahr computation.
  double TFactor = 0;

  // Warnings on the non-detects of the series (ComplianceNotes), one a line.
  Control CensoredNoteLbl;
  Control IntroLbl;
  Control DataFrm, NameLbl, NameTxb, SampSizLbl, SampSizTxb, DfLbl, DfTxb, GMLbl, GMTxb, GMUnitLbl,
      GSDLbl, GSDTxb, AmULbl, AmUTxb, AmUUnitLbl;
  Control LimitLbl, LimitTxb;
  Control ResultFrm, MethodLbl, UclLbl, UclTxb, UclUnitLbl, ProbLbl, ProbTxb, ProbUnitLbl;
  Control ConclusionFrm;
  Control JahrCmb, LandCmb;
  Control MenuReport, MenuReportPrint, MenuLog, MenuShowLog, MenuFormPrint, ReportTxb;
  Control MenuFreqDist;  // shown once a method has left a result for the picture

 private:
  void showData();       // A1, A2, A4
  void resultStatus();   // A3
  void landStatus();     // A5
  void showUcl();        // the UCL box, or the warning of a limit too large to show
  void composeConclusion();  // how to read A, and the notes on D, Jahr and the regression
  std::string introduction(bool withLand) const;

  AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
