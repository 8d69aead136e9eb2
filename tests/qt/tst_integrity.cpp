// Nothing a user types is lost or silently changed, driven through the real
// widgets: a column pasted into one cell editor, a text that is not one number,
// a result below a limit in a dropped raw data file, non-detects typed into the
// table and its operator column, undo and redo by keys, the
// question before unsaved results are dropped answered by keyboard in the real
// message box and save dialog, the filter that gives a picture its format, F1
// and Escape in the help, the tab strip that neither moves the screen nor hides
// tabs, Alt+letter to every box, and the mean UCL screen's captions.

#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "files/qdx_file.h"
#include "plot/svg_canvas.h"
#include "qt/basis_widget.h"
#include "qt/data_ctrl_widget.h"
#include "qt/desktop.h"
#include "qt/help_window.h"
#include "qt/qt_host.h"
#include "qt/result_widgets.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace {

QString qstr(int id) { return QString::fromStdString(qdx::Str(id)); }

void type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

double cell(const qdx::DataCtrlWidget* raw, int row) {
  return qdx::ParseNumber(raw->model->data(raw->model->index(row, 2)).toString().toStdString());
}
QList<double> column(const qdx::DataCtrlWidget* raw) {
  QList<double> out;
  for (int r = 0; r < raw->model->rowCount(); ++r)
    if (!raw->model->data(raw->model->index(r, 2)).toString().trimmed().isEmpty()) out << cell(raw, r);
  return out;
}

// Opens the cell editor of `row`, lets `fill` put text into it, and commits it with Enter.
void editCell(qdx::DataCtrlWidget* raw, int row, const std::function<void(QLineEdit*)>& fill, int col = 2) {
  QTableView* grid = raw->DataGrid;
  const QModelIndex index = raw->model->index(row, col);
  grid->setFocus();
  grid->setCurrentIndex(index);
  grid->edit(index);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  QVERIFY(editor);
  editor->selectAll();
  fill(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}
void typeCell(qdx::DataCtrlWidget* raw, int row, const QString& text, int col = 2) {
  editCell(raw, row, [&](QLineEdit* e) { QTest::keyClicks(e, text); }, col);
}
QStringList operators(const qdx::DataCtrlWidget* raw) {
  QStringList out;
  for (int r = 0; r < raw->model->rowCount() - 1; ++r) out << raw->model->data(raw->model->index(r, 1)).toString();
  return out;
}

// File, New with a name and M typed; the raw data table shown.
void newSeries(qdx::Desktop& d, const QString& m) {
  d.MenuNewQdxFil->trigger();
  type(d.basisWidget->NameTxB, "weld");
  type(d.basisWidget->SampSizTxB, m);
  QTest::mouseClick(d.basisWidget->CmdContinu, Qt::LeftButton);
  QCOMPARE(d.currentWidget(), d.dataWidget);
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

// Runs `answer` on the modal window of kind `kind` ("QMessageBox",
// "QFileDialog") once it is shown; gives up after a bounded number of tries.
void whenModal(const char* kind, std::function<void(QWidget*)> answer, int tries = 2000) {
  QTimer::singleShot(tries == 2000 ? 0 : 5, [kind, answer, tries] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->inherits(kind)) {
      answer(w);
    } else if (tries > 0) {
      whenModal(kind, answer, tries - 1);
    } else if (w) {
      w->close();  // not the dialog expected: the test fails on what follows
    }
  });
}

// Answers a save dialog: the typed name, then Enter.
void answerSaveDialog(QWidget* w, const QString& name, int filterSteps = 0) {
  auto* dialog = qobject_cast<QFileDialog*>(w);
  QVERIFY(dialog);
  if (filterSteps > 0) {
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    types->setFocus();
    for (int i = 0; i < filterSteps; ++i) QTest::keyClick(types, Qt::Key_Down);
  }
  auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(nameBox);
  const QFileInfo target(name);
  dialog->setDirectory(target.absolutePath());
  nameBox->setFocus();
  nameBox->selectAll();
  QTest::keyClicks(nameBox, target.fileName());
  // The name completer's list would take the Enter meant for the dialog.
  if (nameBox->completer() && nameBox->completer()->popup()) nameBox->completer()->popup()->hide();
  QTest::keyClick(nameBox, Qt::Key_Return);
}

void drop(qdx::Desktop& d, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = d.window.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&d.window, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&d.window, &dropped);
}

}  // namespace

class TstIntegrity : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir_.isValid());
    QDir::setCurrent(dir_.path());
  }
  void init() { host_ = qdx::ScriptedHost(); }

  // Several lines pasted into one cell editor fill the column from that cell;
  // a text that is not one number, or a result below a limit, leaves the cell
  // and names the row and the text.
  void cellEditorTakesAColumnAndRefusesWhatIsNotOneNumber() {
    qdx::Desktop d(&host_);
    d.start();
    newSeries(d, "4");
    auto* raw = d.dataWidget;
    QApplication::clipboard()->setText("0.12\n0.3\n0,45\n0.06");
    editCell(raw, 0, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); });
    QVERIFY2(host_.messages.empty(), host_.lastText().c_str());
    QCOMPARE(column(raw), (QList<double>{0.06, 0.12, 0.3, 0.45}));

    struct Case {
      QString text;
      int id;
    };
    for (const Case& c : {Case{"0.12 0.3", 937}, Case{"ND", 17004}, Case{"0.2mg", 15004}}) {
      host_.messages.clear();
      typeCell(raw, 1, c.text);
      QCOMPARE(host_.messages.size(), size_t(1));
      const QString said = QString::fromStdString(host_.lastText());
      QVERIFY2(said.startsWith(qstr(15001) + "2: ") && said.contains(c.text), qPrintable(said));
      QVERIFY2(said.contains(qstr(c.id)), qPrintable(said));
      QCOMPARE(column(raw), (QList<double>{0.06, 0.12, 0.3, 0.45}));
    }
    // The analysis tabs stay: the series is still complete.
    QVERIFY(d.window.tabBar()->count() > 3);
  }

  // Non-detects typed into the cell editor and the operator column by keys: the
  // table keeps the qualifier, the analysis follows, and Ctrl+Z undoes each edit.
  void nonDetectsTypedByKeys() {
    qdx::Desktop d(&host_);
    d.start();
    newSeries(d, "5");
    auto* raw = d.dataWidget;
    QApplication::clipboard()->setText("0.12\n0.3\n0,45\n0.06\n0.9");
    editCell(raw, 0, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); });
    QCOMPARE(operators(raw), (QStringList{"=", "=", "=", "=", "="}));
    typeCell(raw, 1, "< 0,05");  // 0.12 becomes a non-detect below 0.05
    QCOMPARE(column(raw), (QList<double>{0.05, 0.06, 0.3, 0.45, 0.9}));
    QCOMPARE(operators(raw), (QStringList{"<", "=", "=", "=", "="}));
    QVERIFY(d.state.DetectionOn);  // one limit: the regression range at the LOQ
    QCOMPARE(d.state.Loq, 0.05);
    typeCell(raw, 3, "<", 1);  // 0.45 becomes "<0.45": a second limit
    QCOMPARE(operators(raw), (QStringList{"<", "=", "=", "<", "="}));
    QCOMPARE(QString::fromStdString(d.state.EstimatorCode), QString("ROS"));
    host_.messages.clear();
    typeCell(raw, 4, "?", 1);
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(host_.lastText()).contains(qstr(17090)));
    QTest::keyClick(raw->DataGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(operators(raw), (QStringList{"<", "=", "=", "=", "="}));
    QTest::keyClick(raw->DataGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(operators(raw), (QStringList{"=", "=", "=", "=", "="}));
    QCOMPARE(column(raw), (QList<double>{0.06, 0.12, 0.3, 0.45, 0.9}));
  }

  // A dropped file with a result below a limit is refused naming its line and text.
  void droppedFileRefusalNamesTheLine() {
    qdx::Desktop d(&host_);
    d.start();
    const QString path = dir_.filePath("nd.qdx");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0.1\r\n0.2\r\n<0.05\r\n0.3\r\n");
    f.close();
    drop(d, path);
    QCOMPARE(host_.messages.size(), size_t(1));
    const QString said = QString::fromStdString(host_.lastText());
    QVERIFY2(said.contains(qstr(15002) + "3: \"<0.05\"") && said.contains(qstr(15003)), qPrintable(said));
    QCOMPARE(d.currentWidget(), d.basisWidget);
  }

  // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the table; Delete needs no confirmation.
  void undoAndRedoByKeys() {
    qdx::Desktop d(&host_);
    d.start();
    d.openDropped(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    auto* raw = d.dataWidget;
    const QList<double> opened = column(raw);
    QCOMPARE(raw->MenuUndo->text(), QString("&Undo"));
    QCOMPARE(raw->MenuRedo->text(), QString("&Redo"));
    QVERIFY(d.window.menuBar()->actions().contains(raw->menus().first()->menuAction()));
    QVERIFY(!raw->MenuUndo->isEnabled());

    typeCell(raw, 0, "0.05");
    const QList<double> edited = column(raw);
    QVERIFY(edited != opened);
    QTest::keyClick(raw->DataGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(column(raw), opened);
    QTest::keyClick(raw->DataGrid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(column(raw), edited);
    QTest::keyClick(raw->DataGrid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(raw->DataGrid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(column(raw), edited);

    host_.messages.clear();
    raw->DataGrid->setCurrentIndex(raw->model->index(2, 2));
    QTest::keyClick(raw->DataGrid, Qt::Key_Delete);
    QCOMPARE(column(raw).size(), 5);
    QVERIFY(host_.messages.empty());
    raw->MenuUndo->trigger();
    QCOMPARE(column(raw), edited);
  }

  // Real dialogs answered by keys: the title marks unsaved results, Escape in
  // the question keeps everything, Enter saves (the default) under the typed
  // name with ".qdx" added, and the series closes.
  void unsavedResultsAreAskedAboutAndSavedWithTheirExtension() {
    qdx::Desktop d;  // real dialogs
    d.start();
    d.openDropped(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    QVERIFY(d.window.windowTitle().endsWith("[*]"));
    QVERIFY(!d.window.isWindowModified());
    typeCell(d.dataWidget, 0, "0.05");
    QVERIFY(d.window.isWindowModified());
    const QList<double> edited = column(d.dataWidget);

    QString asked;
    whenModal("QMessageBox", [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      asked = box->text();
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::Save));
      QTest::keyClick(box, Qt::Key_Escape);
    });
    d.MenuClose->trigger();
    QVERIFY(asked.contains(qstr(15031).trimmed()));
    QCOMPARE(d.state.DataType, std::string("R"));
    QCOMPARE(column(d.dataWidget), edited);

    whenModal("QMessageBox", [&](QWidget* w) {
      QTest::keyClick(w, Qt::Key_Return);  // Save
    });
    whenModal("QFileDialog", [&](QWidget* dialog) { answerSaveDialog(dialog, dir_.filePath("kept")); });
    d.MenuClose->trigger();
    QVERIFY(d.state.DataType.empty());
    QVERIFY(QFile::exists(dir_.filePath("kept.qdx")));
    const qdx::QdxReadResult back = qdx::ReadQdxFile(dir_.filePath("kept.qdx").toStdString());
    QVERIFY(back.ok);
    QCOMPARE(back.values.size(), size_t(6));
    QVERIFY(!d.window.isWindowModified());
  }

  // The picture dialog offers PNG first; the chosen filter gives a name without
  // extension its format.
  void pictureDialogFilterGivesTheFormat() {
    qdx::QtHost host;
    qdx::FileDialogRequest request;
    request.title = "Save Picture";
    request.filter = qdx::PictureFilter();
    whenModal("QFileDialog", [&](QWidget* w) {
      auto* types = w->findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(types);
      QVERIFY(types->itemText(0).startsWith("PNG"));
      answerSaveDialog(w, dir_.filePath("pic"), qdx::kPictureFilterBmp);
    });
    const std::string typed = host.saveFileDialog(request);
    QCOMPARE(host.chosenFilter(), int(qdx::kPictureFilterBmp));
    QCOMPARE(QString::fromStdString(qdx::PicturePath(typed, request.filter, host.chosenFilter())),
             dir_.filePath("pic.bmp"));
  }

  // F1 opens the page of the screen in use; Escape closes the help window.
  void f1OpensTheScreensPageAndEscapeClosesHelp() {
    qdx::Desktop d(&host_);
    d.start();
    d.window.show();
    auto* help = d.window.findChild<qdx::HelpWindow*>();
    QVERIFY(help);
    QTest::keyClick(d.basisWidget->RawOpt, Qt::Key_F1);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), QString("main_window.html"));
    QTest::keyClick(static_cast<QWidget*>(help->browser), Qt::Key_Escape);
    QVERIFY(!help->isVisible());

    d.openDropped(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    QTest::keyClick(d.dataWidget->DataGrid, Qt::Key_F1);
    QCOMPARE(help->currentPage(), QString("raw_data.html"));
    help->hide();
    clickTab(d, qstr(84));
    QTest::keyClick(d.descriptWidget, Qt::Key_F1);
    QCOMPARE(help->currentPage(), QString("descriptive.html"));
  }

  // The tab strip appearing does not move the boxes; at 14 pt every tab is
  // still reachable; Alt+letter reaches the boxes.
  void tabStripKeepsTheLayoutAndEveryTabReachable() {
    qdx::Desktop d(&host_);
    d.start();
    d.window.resize(900, 600);
    auto* b = d.basisWidget;
    QTest::mouseClick(b->DesOpt, Qt::LeftButton, {}, QPoint(8, b->DesOpt->height() / 2));
    QVERIFY(d.window.tabBar()->isHidden());
    QCoreApplication::processEvents();
    const QPoint before = b->NameTxB->mapTo(&d.window, QPoint(0, 0));
    type(b->NameTxB, "weld");
    type(b->SampSizTxB, "6");
    type(b->GMTxB, "0.2");
    type(b->GSDTxB, "2.1");
    QVERIFY(!d.window.tabBar()->isHidden());
    QCoreApplication::processEvents();
    QCOMPARE(b->NameTxB->mapTo(&d.window, QPoint(0, 0)), before);

    // Alt+letter: every box of the start screen from its caption.
    for (auto [label, box] : {std::pair<QLabel*, QWidget*>{b->NameLbl, b->NameTxB}, {b->SampSizLbl, b->SampSizTxB},
                              {b->GMLbl, b->GMTxB}, {b->GSDLbl, b->GSDTxB}}) {
      const QString text = label->text();
      const qsizetype amp = text.indexOf('&');
      QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
      d.window.setFocus();
      QTest::keyClick(&d.window, text[amp + 1].toLower().toLatin1(), Qt::AltModifier);
      QVERIFY2(box->hasFocus(), qPrintable(text));
    }

    // Options, 14 pt, in a narrow window: the strip scrolls to its last tab.
    QFont big = d.window.font();
    big.setPointSize(14);
    d.window.setFont(big);
    d.window.resize(420, 600);
    clickTab(d, qstr(100));
    type(d.limitsWidget->QdxValTxB, "0.5");
    clickTab(d, qstr(80));
    QTabBar* bar = d.window.tabBar();
    QCoreApplication::processEvents();
    const int last = bar->count() - 1;
    QVERIFY(bar->width() <= d.window.width());
    QToolButton* right = nullptr;
    for (QToolButton* t : bar->findChildren<QToolButton*>())
      if (t->isVisible() && t->arrowType() == Qt::RightArrow) right = t;
    QVERIFY(right);
    for (int i = 0; i < 20 && !bar->rect().contains(bar->tabRect(last)); ++i) QTest::mouseClick(right, Qt::LeftButton);
    QVERIFY(bar->rect().contains(bar->tabRect(last)));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(last).center());
    QCOMPARE(d.nav.CurrentKey(), std::string(qdx::kTabCompare));
  }

  // The mean UCL screen's commands have captions; Land with D = 70 % names D.
  void meanUclCaptionsAndLandRefusal() {
    qdx::Desktop d(&host_);
    d.start();
    d.openDropped(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    clickTab(d, qstr(100));
    type(d.limitsWidget->QdxValTxB, "0.5");
    clickTab(d, qstr(92));
    QCOMPARE(d.uclWidget->JahrCmb->text(), QString("&Jahr"));
    QCOMPARE(d.uclWidget->LandCmb->text(), QString("&Land"));
    d.ucl.PressLand();
    const QString said = QString::fromStdString(host_.lastText());
    QVERIFY2(said.contains("D out of range: Land needs 95<=D<=99.75"), qPrintable(said));
    QVERIFY(!said.contains(" en ") && !said.contains("Confidence U"));
  }

 private:
  qdx::ScriptedHost host_;
  QTemporaryDir dir_;
};

QTEST_MAIN(TstIntegrity)
#include "tst_integrity.moc"
