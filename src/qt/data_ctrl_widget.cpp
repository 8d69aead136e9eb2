/*
 * Builds the raw data screen and wires it to a DataCtrlForm: the table reads and writes the form
 * through DataCtrlSource and RawDataModel, and the other controls report through forward, onLeave
 * and onTrigger. renderControls copies the form's Control records back into each widget and menu
 * command. eventFilter catches the table's Delete, Copy and Paste keys: Copy builds tab-separated
 * text from the selection, Paste splits clipboard text into cells and passes them to the form with
 * a target row, and Delete removes the current row. Undo and Redo only call the form, which holds
 * the history.
 */
#include "qt/data_ctrl_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "state/strings.h"
#include "state/typed_number.h"

namespace qdx {

DataCtrlWidget::DataCtrlWidget(DataCtrlForm& form, QWidget* parent)
    : ScreenWidget(form, parent), f_(form), source_(form) {
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(left, 3);
  outer->addLayout(right, 2);

  DataGridLbl = label(this, "DataGridLbl");
  DataGrid = new QTableView(this);
  DataGrid->setObjectName("DataGrid");
  // The model reads through source_, a member of this widget, and is parented to it, so both live
  // exactly as long as the screen.
  model = new RawDataModel(source_, this);
  DataGrid->setModel(model);
  DataGrid->verticalHeader()->setVisible(false);
  // Rows are the font's height plus 8 pixels.
  DataGrid->verticalHeader()->setDefaultSectionSize(DataGrid->fontMetrics().height() + 8);
  DataGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DataGrid->horizontalHeader()->setStretchLastSection(true);
  // Contiguous selection keeps the bounding rectangle that selectionText copies equal to what is
  // highlighted.
  DataGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  DataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // Tab leaves the table instead of stepping through cells, so the tab order below can reach
  // DimCbo.
  DataGrid->setTabKeyNavigation(false);
  DataGrid->installEventFilter(this);
  // Column widths are counted in widths of the digit "0": 8, 8 and 18 of them.
  const int digit = DataGrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  DataGrid->setColumnWidth(0, digit * 8);
  DataGrid->setColumnWidth(1, digit * 8);
  DataGrid->setColumnWidth(2, digit * 18);
  left->addWidget(DataGridLbl);
  left->addWidget(DataGrid, 1);

  auto* top = new QGridLayout;
  SampSizLbl = label(this, "SampSizLbl");
  SampSizValLbl = valueLabel(this, "SampSizValLbl");
  DimCbo = new QComboBox(this);
  DimCbo->setObjectName("DimCbo");
  DimCbo->setEditable(true);
  // The box is editable but a typed unit is never added to its list; the text reaches the form
  // when the box is left.
  DimCbo->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(SampSizLbl, 0, 0);
  top->addWidget(SampSizValLbl, 0, 1);
  top->addWidget(DimCbo, 1, 1);
  right->addLayout(top);

  RangeFrame = new QGroupBox(this);
  auto* rl = new QGridLayout(RangeFrame);
  LowestLbl = label(RangeFrame, "LowestLbl");
  LowestValLbl = valueLabel(RangeFrame, "LowestValLbl");
  HighestLbl = label(RangeFrame, "HighestLbl");
  HighestValLbl = valueLabel(RangeFrame, "HighestValLbl");
  rl->addWidget(LowestLbl, 0, 0);
  rl->addWidget(LowestValLbl, 0, 1);
  rl->addWidget(HighestLbl, 1, 0);
  rl->addWidget(HighestValLbl, 1, 1);
  right->addWidget(RangeFrame);

  DetecChB = new QCheckBox(this);
  DetecChB->setObjectName("DetecChB");
  right->addWidget(DetecChB);
  FrmDetec = new QGroupBox(this);
  auto* fl = new QGridLayout(FrmDetec);
  DetecLLbl = label(FrmDetec, "DetecLLbl");
  DetecLTxb = box(FrmDetec, "DetecLTxb");
  DetecULbl = label(FrmDetec, "DetecULbl");
  DetecUTxb = box(FrmDetec, "DetecUTxb");
  CountLbl = label(FrmDetec, "CountLbl");
  CountValLbl = valueLabel(FrmDetec, "CountValLbl");
  fl->addWidget(DetecLLbl, 0, 0);
  fl->addWidget(DetecLTxb, 0, 1);
  fl->addWidget(DetecULbl, 1, 0);
  fl->addWidget(DetecUTxb, 1, 1);
  fl->addWidget(CountLbl, 2, 0);
  fl->addWidget(CountValLbl, 2, 1);
  right->addWidget(FrmDetec);
  right->addStretch(1);

  // The pairs are made before the first render, since render(QLabel) generates a letter only for
  // labels paired here.
  giveBuddy(DetecLLbl, DetecLTxb);
  giveBuddy(DetecULbl, DetecUTxb);
  giveBuddy(DataGridLbl, DataGrid);
  nameControl(DataGrid, "DataGrid");
  nameControl(DimCbo, "DimCbo");
  nameControl(DetecChB, "DetecChB");
  nameControl(DetecLTxb, "DetecLTxb");
  nameControl(DetecUTxb, "DetecUTxb");
  setTabOrder(DataGrid, DimCbo);
  setTabOrder(DimCbo, DetecChB);
  setTabOrder(DetecChB, DetecLTxb);
  setTabOrder(DetecLTxb, DetecUTxb);

  reportMenu_ = new QMenu(this);
  // The report menu's title is set once here; renderControls does not touch it.
  reportMenu_->setTitle(QString::fromStdString(Str(74)));
  // "Save as *.QDX file" joins the File menu while this screen is shown.
  MenuSave = new QAction(this);
  MenuSave->setShortcut(QKeySequence::Save);
  MenuLog = reportMenu_->addAction(QString());
  reportMenu_->addSeparator();
  menuPrintgrid = reportMenu_->addAction(QString());
  MenuPrinterPrint = reportMenu_->addAction(QString());
  // Opening the menu first lets the form update the print commands the menu is about to show.
  connect(reportMenu_, &QMenu::aboutToShow, this, [this] { forward([this] { f_.PrintMenuOpening(); }); });
  onTrigger(MenuSave, [this] { f_.MenuSaveClick(); });

  // Edit: the history of the table lives in the screen; the keys only reach it.
  editMenu_ = new QMenu(this);
  MenuUndo = editMenu_->addAction(QString());
  MenuUndo->setShortcuts(QKeySequence::Undo);
  MenuRedo = editMenu_->addAction(QString());
  // The redo keys are the platform's bindings plus Ctrl+Shift+Z and Ctrl+Y, each added only if
  // missing.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
    if (!redoKeys.contains(k)) redoKeys << k;
  MenuRedo->setShortcuts(redoKeys);
  // The shortcuts work while the table has the focus, also with the menu closed;
  // a cell editor keeps its own undo of the text it holds.
  for (QAction* a : {MenuUndo, MenuRedo}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }
  onTrigger(MenuUndo, [this] { f_.Undo(); });
  onTrigger(MenuRedo, [this] { f_.Redo(); });
  onTrigger(MenuLog, [this] { f_.MenuLogClick(); });

  // The model has already written the edit through the source, so the forwarded action itself does
  // nothing.
  connect(model, &RawDataModel::edited, this, [] { forward([] {}); });
  onLeave(DimCbo, [this](const std::string& t) { f_.DimCboChoose(t); });
  connect(DetecChB, &QCheckBox::clicked, this, [this] {
    // The state is read at once and copied into the lambda; a partial state maps to Grey.
    const auto s = DetecChB->checkState();
    forward([this, s] {
      f_.DetecChBClick(s == Qt::Checked ? CheckState::Checked : s == Qt::Unchecked ? CheckState::Unchecked : CheckState::Grey);
    });
  });
  onLeave(DetecLTxb, [this](const std::string& t) { f_.DetecLTxbLeave(t); });
  onLeave(DetecUTxb, [this](const std::string& t) { f_.DetecUTxbLeave(t); });
}

void DataCtrlWidget::renderControls() {
  qdx::render(DataGridLbl, f_.DataGrid, false);
  model->refresh();
  qdx::render(SampSizLbl, f_.SampSizLbl);
  qdx::render(SampSizValLbl, f_.SampSizValLbl, false);
  qdx::render(RangeFrame, f_.RangeFrame);
  qdx::render(LowestLbl, f_.LowestLbl);
  qdx::render(LowestValLbl, f_.LowestValLbl, false);
  qdx::render(HighestLbl, f_.HighestLbl);
  qdx::render(HighestValLbl, f_.HighestValLbl, false);
  qdx::render(DimCbo, f_.DimCbo);
  qdx::render(DetecChB, f_.DetecChB);
  qdx::render(FrmDetec, f_.FrmDetec);
  qdx::render(DetecLLbl, f_.DetecLLbl);
  qdx::render(DetecLTxb, f_.DetecLTxb);
  qdx::render(DetecULbl, f_.DetecULbl);
  qdx::render(DetecUTxb, f_.DetecUTxb);
  qdx::render(CountLbl, f_.CountLbl);
  qdx::render(CountValLbl, f_.CountValLbl, false);
  qdx::render(MenuSave, f_.MenuSave);
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(menuPrintgrid, f_.menuPrintgrid);
  qdx::render(MenuPrinterPrint, f_.MenuPrinterPrint);
  qdx::render(editMenu_, f_.MenuEdit);
  qdx::render(MenuUndo, f_.MenuUndo);
  qdx::render(MenuRedo, f_.MenuRedo);
}

QString DataCtrlWidget::selectionText() const {
  const QModelIndexList cells = DataGrid->selectionModel() ? DataGrid->selectionModel()->selectedIndexes() : QModelIndexList();
  if (cells.isEmpty()) return {};
  // The selection's bounding rectangle is taken from all selected cells, starting from the first.
  int top = cells.first().row(), bottom = top, leftCol = cells.first().column(), rightCol = leftCol;
  for (const QModelIndex& i : cells) {
    top = std::min(top, i.row());
    bottom = std::max(bottom, i.row());
    leftCol = std::min(leftCol, i.column());
    rightCol = std::max(rightCol, i.column());
  }
  // Rows at or past resultCount are left out: with rows 3 to 7 selected and 5 results, rows 3 and
  // 4 are copied. With no results bottom becomes -1 and the text is empty.
  bottom = std::min(bottom, f_.resultCount() - 1);
  QStringList lines;
  for (int r = top; r <= bottom; ++r) {
    QStringList cellsOfRow;
    // Cell texts are trimmed, then joined by tabs in a row and by line breaks between rows.
    for (int c = leftCol; c <= rightCol; ++c) cellsOfRow << model->data(model->index(r, c)).toString().trimmed();
    lines << cellsOfRow.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList pastedCells(const QString& text) {
  QStringList cells;
  // The split itself is PastedCells' rule; this only converts between QString and std::string.
  for (const std::string& c : PastedCells(text.toStdString())) cells << QString::fromStdString(c);
  return cells;
}

void DataCtrlWidget::pasteText(const QString& text) {
  const QStringList cells = pastedCells(text);
  if (cells.isEmpty()) return;
  const QModelIndex cur = DataGrid->currentIndex();
  // Without a current cell the cells go in after the last result.
  const int row = cur.isValid() ? cur.row() : f_.resultCount();
  std::vector<std::string> texts;
  texts.reserve(size_t(cells.size()));
  for (const QString& c : cells) texts.push_back(c.toStdString());
  forward([this, row, &texts] { f_.PasteResults(row, texts); });
}

bool DataCtrlWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DataGrid && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const QModelIndex cur = DataGrid->currentIndex();
    // While a cell is edited its keys go to the editor, not to the table.
    if (ke->key() == Qt::Key_Delete) {
      // A current row at or past resultCount has no result to delete.
      if (cur.isValid() && cur.row() < f_.resultCount()) {
        const int row = cur.row();
        forward([this, row] { f_.deleteRow(row); });
      }
      // Delete is consumed even when nothing is deleted, so the view never acts on it.
      return true;
    }
    // matches() follows the platform's bindings, so the platform's own copy key is recognised;
    // returning true keeps the view's own copy from running.
    if (ke->matches(QKeySequence::Copy)) {
      QApplication::clipboard()->setText(selectionText());
      return true;
    }
    if (ke->matches(QKeySequence::Paste)) {
      pasteText(QApplication::clipboard()->text());
      return true;
    }
  }
  // Other events and other watched objects go to the base class.
  return ScreenWidget::eventFilter(watched, event);
}

}  // namespace qdx
