// The desktop driven through its real widgets, the way an exposure specialist
// works: raw data from a file, an edited cell, the detection range, limits,
// the three compliance tests, the sample size, Jahr and Land, a reference
// sample, close all data; and the descriptive-statistics path with Modify and
// Reset. Dialogs answer from a scripted host; the assertions read what the
// widgets show.

#include <QtTest>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "qt/basis_widget.h"
#include "qt/data_ctrl_widget.h"
#include "qt/desktop.h"
#include "qt/result_widgets.h"
#include "qt/up_down_buttons.h"
#include "state/number.h"
#include "state/steps.h"
#include "state/scripted_host.h"

namespace {

QStringList tabCaptions(const qdx::Desktop& d) {
  QStringList out;
  if (d.window.tabBar()->isHidden()) return out;
  for (int i = 0; i < d.window.tabBar()->count(); ++i) out << d.window.tabBar()->tabText(i);
  return out;
}

QString currentTab(const qdx::Desktop& d) {
  const QTabBar* bar = d.window.tabBar();
  return bar->isHidden() || bar->currentIndex() < 0 ? QString() : bar->tabText(bar->currentIndex());
}

// Types into a box and commits it with Enter, as a user does.
void type(QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

void clickTab(qdx::Desktop& d, const QString& caption) {
  QTabBar* bar = d.window.tabBar();
  for (int i = 0; i < bar->count(); ++i)
    if (bar->tabText(i) == caption) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      return;
    }
  QFAIL(qPrintable("no tab " + caption));
}

// Option buttons and check boxes take a click on their mark or caption only.
void clickOption(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// The number a widget shows, read back as the program reads typed numbers.
double number(const QString& text) { return qdx::ParseNumber(text.toStdString()); }
double cell(const qdx::DataCtrlWidget* raw, int row) {
  return number(raw->model->data(raw->model->index(row, 2)).toString());
}

// Types into a cell of the table and commits it with Enter.
void editCell(QTableView* grid, const QModelIndex& index, const QString& text) {
  grid->setCurrentIndex(index);
  grid->edit(index);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  QVERIFY(editor);
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the table commits its editor by a queued call
}

bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

}  // namespace

class TstDesktop : public QObject {
  Q_OBJECT
 private slots:
  void init() { host_ = qdx::ScriptedHost(); }

  void startLook() {
    qdx::Desktop d(&host_);
    d.start();
    auto* b = d.basisWidget;
    QCOMPARE(d.currentWidget(), b);
    QVERIFY(d.window.windowTitle().startsWith(QString::fromStdString(d.state.VersionText)));
    QVERIFY(d.window.tabBar()->isHidden());
    QVERIFY(shown(b->RawOpt) && shown(b->DesOpt));
    QVERIFY(!shown(b->IdentFrame));
    QVERIFY(b->BoodschLbl->text().contains("What kind of exposure data do you want to analyze?"));
    // No stray text anywhere in the window: every visible label says something.
    d.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    for (const QLabel* l : d.window.findChildren<QLabel*>())
      if (l->isVisible()) QVERIFY2(!QRegularExpression("^\\s*\\d+\\s*$").match(l->text()).hasMatch(), qPrintable(l->objectName() + " " + l->text()));
    QCOMPARE(d.menuopen->text(), QString("&Open *.QDX File"));
    QVERIFY(d.menuopen->isEnabled());
  }

  void rawDataPath() {
    qdx::Desktop d(&host_);
    d.start();
    clickOption(d.basisWidget->RawOpt);
    QVERIFY(d.basisWidget->BoodschLbl->text().contains("Analyze a series sampling outcome"));

    // File, Open.
    host_.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    d.menuopen->trigger();
    QCOMPARE(host_.openRequests.size(), size_t(1));
    auto* raw = d.dataWidget;
    QCOMPARE(d.currentWidget(), raw);
    QCOMPARE(currentTab(d), QString("Raw data"));
    // The OELV of 1 that the state starts with is a valid limit once checked.
    QCOMPARE(tabCaptions(d), (QStringList{"Start", "Raw data", "Limits", "Descriptive statistics",
                                          "Check distribution", "Statistical tests (Comparison with OELV)",
                                          "Bayesian analysis", "Mean UCL", "Compare"}));
    QCOMPARE(raw->model->rowCount(), 7);  // six results and the new row
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("6"));
    QCOMPARE(cell(raw, 0), 0.085);
    QCOMPARE(raw->model->headerData(2, Qt::Horizontal).toString(), QString("Concentration"));
    QVERIFY(shown(raw->RangeFrame));

    // Edit a cell through the table: the series is re-sorted at once.
    QTableView* grid = raw->DataGrid;
    editCell(grid, raw->model->index(0, 2), "0,9");
    QCOMPARE(cell(raw, 0), 0.12);
    QCOMPARE(cell(raw, 5), 0.9);
    QCOMPARE(number(raw->HighestValLbl->text()), 0.9);

    // Append in the empty last row.
    editCell(grid, raw->model->index(6, 2), "0.4");
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("7"));
    QCOMPARE(raw->model->rowCount(), 8);

    // The Delete key removes the current result.
    grid->setCurrentIndex(raw->model->index(6, 2));
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("6"));

    // The detection range.
    QVERIFY(!shown(raw->FrmDetec));
    clickOption(raw->DetecChB);
    QVERIFY(shown(raw->FrmDetec));
    QVERIFY(!raw->DetecLTxb->text().trimmed().isEmpty());
    QVERIFY(raw->CountValLbl->text().trimmed() == "6");
    clickOption(raw->DetecChB);
    QVERIFY(!shown(raw->FrmDetec));

    // Limits: an OELV typed as 0 is no limit, the test tabs go until a valid one is typed.
    clickTab(d, "Limits");
    QCOMPARE(d.currentWidget(), d.limitsWidget);
    type(d.limitsWidget->QdxValTxB, "0");
    QCOMPARE(host_.lastText(), std::string("Enter an OELV between 1E-10 and 1E+10"));
    const size_t warned = host_.messages.size();
    QVERIFY(!tabCaptions(d).contains("Mean UCL"));
    QVERIFY(!d.MenuLeid->isEnabled());
    type(d.limitsWidget->QdxValTxB, "2,5");
    QCOMPARE(number(d.limitsWidget->QdxValTxB->text()), 2.5);
    QVERIFY(tabCaptions(d).contains("Statistical tests (Comparison with OELV)"));
    QVERIFY(tabCaptions(d).contains("Mean UCL"));
    QVERIFY(d.MenuLeid->isEnabled());
    type(d.limitsWidget->DeltaTxb, "95");  // Land's method needs a confidence of 95 % or more

    // Leidel, Wilks and EN 689 from the statistical tests screen.
    clickTab(d, "Statistical tests (Comparison with OELV)");
    auto* t = d.testsWidget;
    QCOMPARE(d.currentWidget(), t);
    QVERIFY(shown(t->IntroLbl));
    for (QPushButton* method : {t->LeidelCmb, t->WilksCmb, t->TuggleCmb}) {
      QTest::mouseClick(method, Qt::LeftButton);
      QVERIFY(!t->PercExTxB[0]->text().trimmed().isEmpty());
      QVERIFY(!t->PercExTxB[1]->text().trimmed().isEmpty());
      QVERIFY(shown(t->CommentLbl));
      QVERIFY(!shown(t->IntroLbl));
      QVERIFY(t->UTLFrm->title().startsWith("Statistical test: "));
    }
    QVERIFY(shown(t->PercExTxB[2]));  // EN 689 has a third row

    // Wilks by its menu, then the sample size optimisation.
    d.MenuWilks->trigger();
    QVERIFY(shown(t->SampSizeCkb));
    QCOMPARE(t->SampSizeCkb->text(), QString("Optimize sample size"));
    clickOption(t->SampSizeCkb);
    QVERIFY(shown(t->SampsizeFrm));
    QVERIFY(!t->SampMinTxB->text().trimmed().isEmpty());

    // Jahr and Land by their menus.
    d.MenuJahr->trigger();
    QCOMPARE(d.currentWidget(), d.uclWidget);
    QCOMPARE(currentTab(d), QString("Mean UCL"));
    QVERIFY(!d.uclWidget->UclTxb->text().trimmed().isEmpty());
    const QString jahr = d.uclWidget->UclTxb->text();
    d.MenuLand->trigger();
    QVERIFY(!d.uclWidget->UclTxb->text().trimmed().isEmpty());
    QVERIFY(d.uclWidget->UclTxb->text() != jahr);
    QVERIFY(!host_.progress.empty());
    QVERIFY(!host_.progressVisible);

    // Compare with a reference sample.
    clickTab(d, "Compare");
    auto* c = d.compareWidget;
    QCOMPARE(d.currentWidget(), c);
    clickOption(c->SampOpt);
    QVERIFY(shown(c->DescrSecond));
    type(c->SampSizTxB2, "12");
    type(c->GMTxB2, "0.3");
    type(c->GSDTxB2, "2.1");
    clickOption(c->EqualOpt);
    QVERIFY(shown(c->CalcCmb));
    QTest::mouseClick(c->CalcCmb, Qt::LeftButton);
    QVERIFY(shown(c->DescrInfFrm));
    QVERIFY(!c->GMInfTxb->text().trimmed().isEmpty());
    QVERIFY(!c->GSDInfTxb->text().trimmed().isEmpty());

    // Close all data: the edited results are discarded when asked; back to the start look.
    host_.answers.push_back(qdx::MsgAnswer::Discard);
    d.MenuClose->trigger();
    QCOMPARE(host_.messages.back().buttons, qdx::MsgButtons::SaveDiscardCancel);
    QCOMPARE(d.currentWidget(), d.basisWidget);
    QVERIFY(d.window.tabBar()->isHidden());
    QVERIFY(d.basisWidget->BoodschLbl->text().contains("What kind of exposure data"));
    for (size_t i = warned; i < host_.messages.size(); ++i)
      QVERIFY2(host_.messages[i].icon != qdx::MsgIcon::Warning, host_.messages[i].text.c_str());
  }

  void descriptivePath() {
    qdx::Desktop d(&host_);
    d.start();
    auto* b = d.basisWidget;
    clickOption(b->DesOpt);
    QVERIFY(shown(b->IdentFrame));
    QVERIFY(!shown(b->CmdContinu));
    type(b->NameTxB, "Toluene tank cleaning");
    type(b->SampSizTxB, "8");
    QVERIFY(shown(b->DescriptFrame));
    type(b->GMTxB, "12");
    type(b->GSDTxB, "2.5");
    QCOMPARE(b->DegreesLbl->text().trimmed(), QString("7"));
    QCOMPARE(tabCaptions(d), (QStringList{"Start", "Limits", "Descriptive statistics",
                                          "Statistical tests (Comparison with OELV)", "Mean UCL", "Compare"}));
    QVERIFY(shown(b->OriModiCmd));
    QCOMPARE(b->OriModiCmd->text(), QString("&Modify"));

    // The up/down buttons run the screen's own step rule.
    b->GM_UpD->upButton()->click();
    QCOMPARE(number(b->GMTxB->text()), qdx::GmStepUp(12).value);
    b->GM_UpD->downButton()->click();
    QCOMPARE(number(b->GMTxB->text()), qdx::GmStepDown(qdx::GmStepUp(12).value).value);
    type(b->GMTxB, "12");

    // The descriptive statistics screen shows the typed values.
    clickTab(d, "Descriptive statistics");
    QCOMPARE(d.currentWidget(), d.descriptWidget);
    QCOMPARE(d.descriptWidget->NameTxb->text().trimmed(), QString("Toluene tank cleaning"));
    QVERIFY(!d.descriptWidget->AmMlTxb->text().trimmed().isEmpty());

    // Modify, then Reset restores the name and M.
    clickTab(d, "Start");
    QTest::mouseClick(b->OriModiCmd, Qt::LeftButton);
    QCOMPARE(b->OriModiCmd->text(), QString("&Reset"));
    QCOMPARE(b->NameTxB->text(), QString("Toluene tank cleaning (Modified)"));
    type(b->SampSizTxB, "20");
    type(b->GMTxB, "15");
    QTest::mouseClick(b->OriModiCmd, Qt::LeftButton);
    QCOMPARE(b->OriModiCmd->text(), QString("&Modify"));
    QCOMPARE(b->NameTxB->text(), QString("Toluene tank cleaning"));
    QCOMPARE(b->SampSizTxB->text().trimmed(), QString("8"));
    QCOMPARE(number(b->GMTxB->text()), 12.0);
  }

  // A new series typed by pasting a spreadsheet column, then a paste that is refused.
  void newSeriesByPasting() {
    qdx::Desktop d(&host_);
    d.start();
    auto* b = d.basisWidget;
    d.MenuNewQdxFil->trigger();
    QVERIFY(shown(b->IdentFrame));
    type(b->NameTxB, "Styrene laminating");
    type(b->SampSizTxB, "3");
    QVERIFY(shown(b->CmdContinu));
    QTest::mouseClick(b->CmdContinu, Qt::LeftButton);
    auto* raw = d.dataWidget;
    QCOMPARE(d.currentWidget(), raw);
    QCOMPARE(raw->model->rowCount(), 4);
    QVERIFY(!shown(raw->RangeFrame));  // incomplete until every row holds a result
    QCOMPARE(tabCaptions(d), (QStringList{"Start", "Raw data", "Limits"}));

    // Four results from a spreadsheet over the three empty rows: one is appended.
    raw->DataGrid->setCurrentIndex(raw->model->index(0, 2));
    paste(raw, "12,5\r\n8.1 ppm\r\n30\r\n4,25\r\n");
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("4"));
    QCOMPARE(cell(raw, 0), 4.25);
    QCOMPARE(cell(raw, 3), 30.0);
    QVERIFY(shown(raw->RangeFrame));
    QVERIFY(tabCaptions(d).contains("Descriptive statistics"));

    // Ctrl+C copies the selected results as lines of text, in the table's order.
    raw->DataGrid->selectionModel()->select(
        QItemSelection(raw->model->index(0, 2), raw->model->index(3, 2)), QItemSelectionModel::ClearAndSelect);
    QStringList copied = raw->selectionText().split('\n');
    QCOMPARE(copied.size(), 4);
    QCOMPARE(number(copied[0]), 4.25);
    QCOMPARE(number(copied[3]), 30.0);

    // A line without a number refuses the whole paste.
    const size_t before = host_.messages.size();
    raw->DataGrid->setCurrentIndex(raw->model->index(1, 2));
    paste(raw, "7\nn.d.\n9");
    QCOMPARE(host_.messages.size(), before + 1);
    QCOMPARE(host_.messages.back().icon, qdx::MsgIcon::Warning);
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("4"));
    QCOMPARE(cell(raw, 1), 8.1);

    // More than 2000 results: refused, nothing changes.
    QString many;
    for (int i = 0; i < 1998; ++i) many += "1.5\n";
    raw->DataGrid->setCurrentIndex(raw->model->index(4, 2));
    paste(raw, many);
    QCOMPARE(host_.lastText(), std::string("A series holds at most 2000 results. No row was added."));
    QCOMPARE(raw->SampSizValLbl->text().trimmed(), QString("4"));
  }

  void pastedCells() {
    QCOMPARE(qdx::pastedCells("1,5\r\n\r\n2\t3\n  \n"), (QStringList{"1,5", "2", "3"}));
    QCOMPARE(qdx::pastedCells(""), QStringList());
  }

  // The descriptive statistics screen appends itself to the series' log file and
  // shows the log in its viewer.
  void logFileAndViewer() {
    QTemporaryDir dir;
    const QString series = dir.filePath("welding.qdx");
    QVERIFY(QFile::copy(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx", series));
    qdx::Desktop d(&host_);
    d.start();
    d.openDropped(series);
    clickTab(d, "Descriptive statistics");
    auto* w = d.descriptWidget;
    QCOMPARE(d.currentWidget(), w);
    QVERIFY(!shown(w->ReportTxb));
    emit w->menus().front()->aboutToShow();  // opening the menu names the log file
    QVERIFY(w->MenuLog->isEnabled());
    QVERIFY(w->MenuLog->text().endsWith(".LOG"));
    w->MenuLog->trigger();
    QVERIFY(QFile::exists(dir.filePath("welding.LOG")));
    w->MenuShowLog->trigger();
    QVERIFY(shown(w->ReportTxb));
    QVERIFY(w->ReportTxb->toPlainText().contains("welding"));
    w->MenuShowLog->trigger();
    QVERIFY(!shown(w->ReportTxb));
  }

  // A name that starts with a digit is refused, and M then refuses the focus.
  void badNameKeepsTheFocus() {
    qdx::Desktop d(&host_);
    d.start();
    auto* b = d.basisWidget;
    clickOption(b->DesOpt);
    type(b->NameTxB, "1st series");
    QCOMPARE(host_.lastText(), std::string("Start exposure name with a letter"));
    QCOMPARE(b->NameTxB->text(), QString());
  }

  // Exit asks first; No keeps the program, Yes ends it.
  void exitAsks() {
    qdx::Desktop d(&host_);
    d.start();
    host_.answers = {qdx::MsgAnswer::No, qdx::MsgAnswer::Yes};
    d.MenuExit->trigger();
    QVERIFY(d.window.isVisible());
    QCOMPARE(host_.messages.back().buttons, qdx::MsgButtons::YesNo);
    d.MenuExit->trigger();
    QVERIFY(!d.window.isVisible());
  }

  // Closing the window asks in an OK/Cancel box; Cancel keeps the program open.
  void closingTheWindowAsks() {
    qdx::Desktop d(&host_);
    d.start();
    host_.answers = {qdx::MsgAnswer::Cancel, qdx::MsgAnswer::Ok};
    QVERIFY(!d.window.close());
    QVERIFY(d.window.isVisible());
    QCOMPARE(host_.messages.back().buttons, qdx::MsgButtons::OkCancel);
    QCOMPARE(host_.messages.back().icon, qdx::MsgIcon::Question);
    d.window.close();
    QVERIFY(!d.window.isVisible());
  }

  // A dropped raw data file opens as File, Open does; a refused one leaves the series alone.
  void droppedFileOpens() {
    qdx::Desktop d(&host_);
    d.start();
    QVERIFY(drop(d, QDX_SOURCE_DIR "/examples/welding_fume_6.qdx"));
    QCOMPARE(d.currentWidget(), d.dataWidget);
    QCOMPARE(d.dataWidget->SampSizValLbl->text().trimmed(), QString("6"));
    QCOMPARE(cell(d.dataWidget, 0), 0.085);  // the lowest of the six results, first
    QCOMPARE(cell(d.dataWidget, 5), 0.56);
    // A file that is not a raw data file is not taken at all.
    QVERIFY(!drop(d, QDX_SOURCE_DIR "/examples/README.md"));
    QCOMPARE(d.dataWidget->SampSizValLbl->text().trimmed(), QString("6"));
    QVERIFY(drop(d, QDX_SOURCE_DIR "/examples/no_such_file.qdx"));
    QCOMPARE(host_.messages.back().icon, qdx::MsgIcon::Warning);
    QCOMPARE(d.currentWidget(), d.dataWidget);
    QCOMPARE(d.dataWidget->SampSizValLbl->text().trimmed(), QString("6"));
  }

 private:
  // Ctrl+V on the grid with `text` on the clipboard, as a user pastes.
  static void paste(qdx::DataCtrlWidget* raw, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(raw->DataGrid, Qt::Key_V, Qt::ControlModifier);
  }
  // Drops the file `path` on the main window; true when the window took the drop.
  static bool drop(qdx::Desktop& d, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = d.window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.window, &dropped);
    return dropped.isAccepted();
  }

  qdx::ScriptedHost host_;
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
