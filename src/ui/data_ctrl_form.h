#pragma once
// The raw data table: the series as an editable table (a virtual grid over
// RawValues), the unit, the range of the results and the detection range
// (LOQ, upper limit, M'). Its status procedure is the one place where a changed
// series is re-derived: sorted, median, logarithms, GM, GSD, ranks in range,
// degrees of freedom.

#include <string>
#include <vector>

#include "files/log_file.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "ui/navigation.h"

namespace qdx {

class DataCtrlForm : public Screen {
 public:
  DataCtrlForm(AnalysisState& state, Host& host, Navigator& nav);

  std::string Name() const override { return "DataCtrlForm"; }
  // Each time the screen is shown: status, range check of the series (a series
  // whose range is too large or too small is closed), sorting, the table.
  void Activate() override;
  // Re-derives the series and the screen.
  void DataCtrlStatus();

  // The table: row r (0-based) shows result r + 1.
  int resultCount() const;
  std::string cellText(int row, int column) const;
  std::string columnCaption(int column) const;
  // False at 2000 results: the series takes no more.
  bool canAppend() const;
  // Edits of the concentration column. A result outside 1E-10..1E+10, or one that
  // would leave a series that cannot be analysed, is refused with a message.
  void writeCell(int row, const std::string& text);
  void appendRow(const std::string& text);
  // Deleting keeps at least two rows.
  void deleteRow(int row);
  // A paste into the concentration column: `texts` are the pasted cells in
  // order, written from row `row` down (rows below the last result are
  // appended). The whole paste is one change with one status pass; it changes
  // nothing and says why when a cell holds no result the raw data file could
  // hold, when the series would exceed 2000 results, or when it would become a
  // series that cannot be analysed. True when the series changed.
  bool PasteResults(int row, const std::vector<std::string>& texts);

  // The unit list: the chosen item's text.
  void DimCboChoose(const std::string& unit);
  // A click that leaves the box in `check`.
  void DetecChBClick(CheckState check);
  // Leaving the LOQ and UL boxes with the text they hold.
  void DetecLTxbLeave(const std::string& text);
  void DetecUTxbLeave(const std::string& text);

  // Menus.
  void MenuSaveClick();
  void MenuLogClick();
  void MenuCloseClick();
  void MenuExitClick();
  bool QueryClose();
  // The print menu opens: the log entry's caption follows the series name.
  void PrintMenuOpening();

  // The lines this screen appends to the log file.
  LogBlock LogLines() const;

  // After close all data: an empty table and the start look of the controls.
  void Clear();

  // Controls.
  Control DataGrid;  // caption ExposureName
  Control SampSizLbl, SampSizValLbl;
  Control RangeFrame, LowestLbl, LowestValLbl, HighestLbl, HighestValLbl;
  Control DimCbo;
  Control DetecChB, FrmDetec, DetecLLbl, DetecLTxb, DetecULbl, DetecUTxb, CountLbl, CountValLbl;
  Control MenuSave, MenuLog, menuPrintgrid, MenuPrinterPrint, MenuClose, MenuExit;
  Control menuTools, menuExtrPol;
  std::vector<Tab> tabs;

 private:
  // The DetecChB rule for the current DetectionOn, after the series is sorted.
  void applyDetection();
  // GM, GSD and the degrees of freedom from the series and the range.
  void deriveEstimates();
  void showDetection();
  void leaveLimit(const std::string& text, bool lower);
  // Whether a complete series in `values` (1..n) can be analysed; otherwise the
  // message id (1510, 1515), 0 when it can.
  static int rangeProblem(const std::vector<double>& values, int n);
  // Refuses a typed or pasted text that holds two values ("0.5,12").
  bool refuseTwoValues(const std::string& text);
  bool refuse(int messageId);
  bool acceptableSeries(const std::vector<double>& values, int n);
  void commit();

  AnalysisState& state_;
  Host& host_;
  Navigator& nav_;
};

}  // namespace qdx
