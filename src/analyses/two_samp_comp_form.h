#pragma once
// The comparison screen: tests whether the current lognormal exposure
// distribution differs in dispersion (GSD) and location (GM) from reference data,
// either the descriptive statistics of a second sample or population values, and
// pools two samples into combined statistics.

#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

// A probability as a two-sided percentage: a = 100 p, folded below 50, doubled.
double TwoSidedPercent(double p);

// The outcome of one comparison, for the screen and the command line.
struct TwoSampleResult {
  double dispersionPct = 0;   // A(GSD = GSDref), two-sided percent
  double locationPct = 0;     // A(GM = GMref), two-sided percent
  double t = 0;               // the location statistic
  double nu = 0;              // degrees of freedom of the location test
  double gmComb = 0, gsdComb = 0;  // combined statistics (two samples)
};

class TwoSampCompForm : public Screen {
 public:
  TwoSampCompForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "TwoSampCompForm"; }
  // Shows the current data and runs StartCompare.
  void Activate() override;
  void StartCompare();

  // Option buttons.
  void SampOptClick();
  void PopOptClick();
  void EqualOptClick();
  void DifferOptClick();
  // "Calculate": Inference, then the print menu.
  void CalcCmbClick();
  void Inference();

  // The reference boxes lose the focus with the text typed into them.
  void SampSizTxB2LostFocus(const std::string& text);
  void GMTxB2LostFocus(const std::string& text);
  void GSDTxB2LostFocus(const std::string& text);
  // The reference spins.
  void SampSize2Down();
  void SampSize2Up();
  void GM2Down();
  void GM2Up();
  void GSD2Down();
  void GSD2Up();

  void OpenPrintMenu();
  bool AppendLog();
  LogBlock LogLines() const;

  // The last comparison computed.
  TwoSampleResult result;

  Control IntroLbl;
  Control CurrentFrm, SampSizLbl, SampSizTxb, DurationLbl, GMLbl, GMTxb, GMUnitLbl, GSDLbl, GSDTxb;
  Control ChoiceFrm, SampOpt, PopOpt, MessageFrm;
  Control DescrSecond, SampSizLbl2, SampSizTxB2, GMLbl2, GMTxB2, GMUnitLbl2, GSDLbl2, GSDTxB2;
  Control GSDEqualFrm, EqualOpt, DifferOpt, CalcCmb;
  Control DescrInfFrm, GSDInfLbl, GSDInfTxb, GMInfLbl, GMInfTxb;
  Control PooledFrm, SampSizLbl3, SampSizTxb3, GMLbl3, GMTxb3, GMUnitLbl3, GSDLbl3, GSDTxb3;
  Control MenuPrint, MenuLog;

 private:
  void showCurrent();
  void setKind(const std::string& kind);  // captions and frames of "S" / "P"
  void showReference();
  void hideResults();
  void highlightEqual();

  AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
