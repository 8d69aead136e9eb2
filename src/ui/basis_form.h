#pragma once
// The main window: the choice of data, the identification of the series, the
// GM/GSD entry of the descriptive-statistics path with Modify/Reset, the file
// menu (new, open, close all data, exit) and the way to every other screen.

#include <string>

#include "plot/censored_series.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "ui/navigation.h"

namespace qdx {

class BasisForm : public Screen {
 public:
  BasisForm(AnalysisState& state, Host& host, Navigator& nav);

  std::string Name() const override { return "BasisForm"; }
  // Each activation: ActiveScreen "Start", then BasisStatus.
  void Activate() override;
  // Re-derives the flags and redraws the window.
  void BasisStatus();

  // Data type choice and the file menu.
  void RawOptClick();
  void DesOptClick();
  void MenuNewQdxFilClick();
  // Opens a measurement series read from a CSV/TSV file as "&Open *.QDX File" opens a
  // raw data file (non-detects by the treatment of plot/censored_series.h).
  bool OpenSeries(const Series& series, const std::string& name, CensoredEstimator estimator);
  // The series last opened by OpenSeries (qualifiers, workers, dates) for Save As CSV.
  Series loadedSeries;
  void MenuOpenClick();
  // A raw data file dropped on the window: opened as "&Open *.QDX File" opens the
  // file its dialog gives; a refused file leaves the loaded series as it was.
  void OpenDroppedFile(const std::string& path);
  void CmdContinuClick();
  void MenuCloseClick();
  void MenuExitClick();
  // Closing the window: the exit question (OK/Cancel). True when the program ends.
  bool QueryClose();

  // Entry boxes, left with Enter, Tab or the mouse: the text the box holds then.
  void NameTxBLeave(const std::string& text);
  // The sample-size box refuses the focus (back to the name box) while no name is set.
  bool SampSizTxBGotFocus();
  void SampSizTxBLeave(const std::string& text);
  void SampSizeUp();
  void SampSizeDown();
  void GMTxBLeave(const std::string& text);
  void GSDTxBLeave(const std::string& text);
  void GMUp();
  void GMDown();
  void GSDUp();
  void GSDDown();
  // Modify / Reset.
  void OriModiCmdClick();

  // The main window's part of close all data: the state reset and the start look.
  void Sluiten();

  // Controls.
  Control TabBasisForm;
  std::vector<Tab> tabs;  // the strip's tabs, by key
  Control DesRawFrame, RawOpt, DesOpt;
  Control IdentFrame, NameLbl, NameTxB, SampSizLbl, SampSizTxB, SampSize_UpD;
  Control DescriptFrame, GMLbl, GMTxB, GSDLbl, GSDTxB, DegreesTxtLbl, DegreesLbl, DimLbl;
  Control OriModiCmd, CmdContinu;
  Control BoodschFrame, BoodschLbl, WindnrLbl;
  // Menus.
  Control MenuFile, MenuNewQdxFil, menuopen, MenuClose, MenuSep, MenuExit;
  Control menuTools, MenuPlot, menuExtrPol, MenuMean, MenuLand, MenuJahr, MenuPercEx, MenuLeid,
      MenuWilks, MenuTugg, MenuCompare, MenuPrinterPrint;
  Control MenuOptions, MenuColor, MenuLanguage, MnuFont;
  Control MenuHelp, MenuContents, MenuIndex, MenuSearch, MenuAbout;

 private:
  // After an open: the raw data table of an accepted file; false when it was refused.
  bool openedFile(bool opened);
  struct ModifyRecord {
    std::string name;
    double sampleSize = 0, degreesOfFreedom = 0, gm = 0, gsd = 0;
  };

  void loadTexts();
  void showValues();
  void applyStep(double& value, double newValue, int message, int titleId, Control& box);
  void setStatisticalTestsMenu(bool enabled);
  bool sampleSizeEditable() const;
  void sizeNewSeries();

  AnalysisState& state_;
  Host& host_;
  Navigator& nav_;
  ModifyRecord saved_;
};

}  // namespace qdx
