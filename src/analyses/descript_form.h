#pragma once
// The descriptive-statistics screen: the identification of the series, GM and
// GSD, the unbiased GM, four estimators of the arithmetic mean, two of the
// arithmetic standard deviation and, with a detection range, its counts.

#include <array>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

class DescriptForm : public Screen {
 public:
  DescriptForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "DescriptForm"; }
  // Activation: the status procedure BasisDescStat.
  void Activate() override;
  void BasisDescStat();

  // Opening the "Report" menu: enables the printing and log commands and
  // captions the log command when the series has a name.
  void OpenReportMenu();
  // "Lognormal frequency distribution" turns into "Close Image" while the
  // picture is shown, and back when it is closed.
  void MenuFreqDistClick();
  // Whether this screen's frequency picture stands open ("Close Image" shown).
  bool FreqDistShown = false;
  // "Append to text file <name>.LOG"; true when the block was written.
  bool AppendLog();
  // "Show <name>.LOG" / "Close <name>.LOG".
  void ShowCloseLog();

  // The lines of the log block and of the printed report, from what is shown.
  LogBlock LogLines() const;
  std::vector<std::string> ReportLines() const;

  // Identification
  Control IdentFrame, NameLbl, NameTxb, SampSizLbl, SampSizTxb, DurationLbl;
  // Unit labels: the first reads "Measured in:  <unit>", the nine others the unit.
  std::array<Control, 10> DimLbl;
  // Lognormal statistics
  Control StatFrame, GMLbl, GMTxb, GMULbl, GMUTxb, GSDLbl, GSDTxb;
  // Arithmetic mean and standard deviation estimators
  Control AmFrame, AmMlLbl, AmMlTxb, AmULbl, AmUTxb, AmMmseLbl, AmMmseTxb, XmLbl, XmTxb;
  Control SdFrame, SdULbl, SdUTxb, SdNLbl, SdNTxb;
  // Detection range
  Control DetecFrame, DfLbl, DfTxb, LoqLbl, LoqTxb, UlLbl, UlTxb, BelowLbl, BelowTxb, OverLbl,
      OverTxb, WithinLbl, WithinTxb, FractionLbl, FractionTxb;
  // Report menu and the log viewer
  Control MenuReportPrint, MenuLog, MenuShowLog, MenuFormPrint, ReportTxb;
  Control MenuFreqDist;
  // A series with non-detects: the censored-data methods side by side (one text).
  Control CensoredTxb;

 private:
  AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
