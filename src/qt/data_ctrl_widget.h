#pragma once
// The raw data table screen (DataCtrlForm): the table over the series, the unit,
// the range of the results and the detection range.

#include "qt/raw_data_model.h"
#include "qt/screen_widget.h"
#include "ui/data_ctrl_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTableView;

namespace qdx {

// The table's reading of the screen.
class DataCtrlSource : public RawTableSource {
 public:
  explicit DataCtrlSource(DataCtrlForm& form) : f_(form) {}
  int resultCount() const override { return f_.resultCount(); }
  std::string cellText(int row, int column) const override { return f_.cellText(row, column); }
  std::string columnCaption(int column) const override { return f_.columnCaption(column); }
  bool canAppend() const override { return f_.canAppend(); }
  void writeCell(int row, const std::string& text) override { f_.writeCell(row, text); }
  void appendRow(const std::string& text) override { f_.appendRow(text); }
  void writeOperator(int row, const std::string& text) override { f_.writeOperator(row, text); }
  void deleteRow(int row) override { f_.deleteRow(row); }

 private:
  DataCtrlForm& f_;
};

// The cells of a pasted text: one per line, or per tab-separated cell of a line;
// blank cells and lines are left out (the table's paste rule, PastedCells).
QStringList pastedCells(const QString& text);

class DataCtrlWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit DataCtrlWidget(DataCtrlForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override { return {editMenu_, reportMenu_}; }
  QList<QAction*> fileActions() const override { return {MenuSave}; }

  // The selected cells as text: rows on lines, cells separated by tabs.
  QString selectionText() const;
  // Ctrl+V: the clipboard's results into the table at the current row.
  void pasteText(const QString& text);

  QLabel* DataGridLbl;
  QTableView* DataGrid;
  RawDataModel* model;
  QLabel *SampSizLbl, *SampSizValLbl, *LowestLbl, *LowestValLbl, *HighestLbl, *HighestValLbl;
  QGroupBox *RangeFrame, *FrmDetec;
  QComboBox* DimCbo;
  QCheckBox* DetecChB;
  QLabel *DetecLLbl, *DetecULbl, *CountLbl, *CountValLbl;
  QLineEdit *DetecLTxb, *DetecUTxb;
  QAction *MenuSave, *MenuLog, *menuPrintgrid, *MenuPrinterPrint;
  QAction *MenuUndo, *MenuRedo;

 protected:
  void renderControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DataCtrlForm& f_;
  DataCtrlSource source_;
  QMenu* reportMenu_;
  QMenu* editMenu_;
};

}  // namespace qdx
