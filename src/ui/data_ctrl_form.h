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
  // Edits of the concentration column. A cell takes one number in full or a result
  // in the cell grammar of the series (series/cell.h): "<0.05", "< 0,05", "<=0.05",
  // "≤0.05", ">2.5", "[0.1;0.4]", "0.05 U". The table keeps each result's qualifier
  // and the analysis follows it as a loaded series does (one limit: the regression
  // range at the LOQ; several: ROS or maximum likelihood). A text that is not one
  // result, a result outside 1E-10..1E+10, a non-detect without its limit ("ND"), or
  // one that would leave a series that cannot be analysed or estimated, is refused
  // with a message that names the row and its text; the cell keeps its result. A
  // text with line ends or tabs is a paste of a column starting at that cell
  // (PasteResults).
  void writeCell(int row, const std::string& text);
  void appendRow(const std::string& text);
  // Edits of the operator column: "=" (detected), "<" (below the limit in the
  // concentration column) or ">" (above it). Anything else is refused with a message.
  void writeOperator(int row, const std::string& text);
  // Deleting keeps at least two rows.
  void deleteRow(int row);
  // A paste into the concentration column: `texts` are the pasted cells in
  // order, written from row `row` down (rows below the last result are
  // appended). The whole paste is one change with one status pass; it changes
  // nothing and says why when a cell holds no result the raw data file could
  // hold, when the series would exceed 2000 results, or when it would become a
  // series that cannot be analysed. True when the series changed.
  bool PasteResults(int row, const std::vector<std::string>& texts);

  // The history of the table: every cell edit, paste, new row and deleted row is
  // one step. Undo returns the series (results, their number, the limits of the
  // regression range) to what it was before the step; Redo makes it again. The
  // history belongs to the series on screen: it is forgotten when another
  // series takes its place.
  bool canUndo() const;
  bool canRedo() const;
  void Undo();
  void Redo();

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
  // The Edit menu: Undo and Redo follow the history.
  Control MenuEdit, MenuUndo, MenuRedo;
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
  // Reads one cell's text for row `row` (0-based): false, after the message,
  // when it is not taken.
  bool readCell(int row, const std::string& text, double& value, bool whole = true);
  bool refuseText(const std::string& message);
  // One row of the table: the value shown (a limit, or the geometric mean of an
  // interval's limits), its operator ("=", "<", ">", "[]"), an interval's limits and
  // the result of the opened series it is (-1: typed).
  struct TableRow {
    double value = 0;
    std::string op = "=";
    double lower = 0, upper = 0;
    int origin = -1;
    bool operator==(const TableRow&) const = default;
  };
  // Reads a typed or pasted cell into `row` (value, operator, limits): false, after
  // the message, when it is not taken.
  bool readResult(int row, const std::string& text, TableRow& out, bool whole = true);
  // The rows 1..N of the table (element 0 unused).
  std::vector<TableRow> tableRows() const;
  // The edit that makes the table `rows` (1..count): refused with a message when the
  // series could not be analysed or estimated; otherwise one step of the history,
  // the status pass and the crossings of set limits.
  bool applyRows(const std::vector<TableRow>& rows, const std::vector<std::pair<double, double>>& changed,
                 bool keepSortOrder = false);
  // What one step of the history restores.
  struct TableSnapshot {
    std::string name;
    std::vector<double> values;
    std::vector<std::string> operators;
    std::vector<double> lowers, uppers;
    std::vector<int> origins;
    double sampleSize = 0;
    double loq = 0, upperLimit = 0;
    bool detectionOn = false;
    bool operator==(const TableSnapshot&) const = default;
  };
  TableSnapshot snapshot() const;
  static bool sameSeries(const TableSnapshot& a, const TableSnapshot& b);
  void restore(const TableSnapshot& s);
  // Before an edit: records the step and notes which limits follow the data
  // (those the user never set: still at 0.95 x the lowest and 1.05 x the highest result).
  void beginEdit();
  // After an edit: the results that the edit moved across a limit the user set
  // are named in one message. `changed` holds (old, new) pairs; an old value of
  // 0 is a new result.
  void reportCrossings(const std::vector<std::pair<double, double>>& changed);
  // Forgets the history when the series on screen is not the one it was made on.
  void checkHistory();
  void showHistory();

  std::vector<TableSnapshot> undo_, redo_;
  TableSnapshot current_;
  bool followLoq_ = false, followUrr_ = false;
  std::string lastWarning_;  // the censoring warning shown last, not repeated on each edit

  AnalysisState& state_;
  Host& host_;
  Navigator& nav_;
};

}  // namespace qdx
