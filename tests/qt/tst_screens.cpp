// Every screen at 1280x800: each reachable screen shows its texts without
// clipping them. A caption that does not fit its widget, or a wrapped text that
// needs more height than its label has, is a fault the user would see.

#include <QtTest>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include "qt/basis_widget.h"
#include "qt/data_ctrl_widget.h"
#include "qt/desktop.h"
#include "qt/result_widgets.h"
#include "state/scripted_host.h"

namespace {

// The texts of `page` that do not fit where they are shown.
QStringList clipped(QWidget* page) {
  // Widgets are checked by kind: labels, buttons, group boxes and read-only line edits. A
  // one-pixel tolerance (the +1) keeps rounding from being reported as clipping.
  QStringList out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // Only widgets that would be shown when page is shown, and that already have a width, are
    // measured.
    if (!w->isVisibleTo(page) || w->width() <= 0) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty()) continue;
      const QSize room = l->contentsRect().size();
      // A wrapped label is clipped when its text needs more height at its current width than it
      // has. An unwrapped one is clipped when it is too narrow, or when its contents are shorter
      // than one line of its font.
      if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1) out << l->objectName() + ": " + l->text();
      } else if (l->sizeHint().width() > l->width() + 1 || room.height() < l->fontMetrics().height()) {
        out << l->objectName() + ": " + l->text();
      }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (!b->text().isEmpty() && b->sizeHint().width() > b->width() + 1) out << b->objectName() + ": " + b->text();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      // A group box title is measured against the box's full width.
      if (!g->title().isEmpty() && g->fontMetrics().horizontalAdvance(g->title()) > g->width())
        out << g->objectName() + ": " + g->title();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // A result box shows its whole value; a name (a file path) may scroll.
      const int need = e->fontMetrics().horizontalAdvance(e->text()) + 8;
      // The 8 pixels leave room for the frame, so a 92-pixel value needs a box at least 100 pixels
      // wide. Boxes whose object name starts with "Name" are skipped.
      if (e->isReadOnly() && !e->objectName().startsWith("Name") && need > e->width()) out << e->objectName() + ": " + e->text();
    }
  }
  return out;
}

// After the text is set, Return is sent so the box's Enter handling runs as it would after typing.
void type(QLineEdit* box, const QString& text) {
  box->setText(text);
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

// All rows share one Desktop and run in the order listed, so each step starts from the state the
// previous step left. For example, "detection" acts on the series opened by "raw".
class TstScreens : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    desktop_ = std::make_unique<qdx::Desktop>(&host_);
    // The window is resized to 1280x800 before start, so every screen is laid out at that size.
    desktop_->window.resize(1280, 800);
    desktop_->start();
  }

  void nothingClipped_data() {
    QTest::addColumn<QString>("step");
    for (const char* s : {"start", "descriptive", "raw", "detection", "limits", "leidel", "wilks", "en689",
                          "sampleSize", "jahr", "land", "compare", "descript", "assess"})
      QTest::newRow(s) << s;
  }
  void nothingClipped() {
    QFETCH(QString, step);
    qdx::Desktop& d = *desktop_;
    // Options are clicked 8 pixels in from the left edge, halfway down the widget, rather than at
    // its centre.
    auto option = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    if (step == "descriptive") {
      option(d.basisWidget->DesOpt);
      type(d.basisWidget->NameTxB, "Toluene tank cleaning");
      type(d.basisWidget->SampSizTxB, "8");
      type(d.basisWidget->GMTxB, "12");
      type(d.basisWidget->GSDTxB, "2.5");
    } else if (step == "raw") {
      // The path is queued on the scripted host, which hands it to the open command once the
      // current series is closed.
      host_.openPaths.push_back(QDX_SOURCE_DIR "/examples/solvent_near_loq_20.qdx");
      d.MenuClose->trigger();
      d.menuopen->trigger();
    } else if (step == "detection") {
      option(d.dataWidget->DetecChB);
    } else if (step == "limits") {
      d.nav.ClickTab(qdx::kTabLimits);
      d.redraw();
      type(d.limitsWidget->QdxValTxB, "0.5");
      type(d.limitsWidget->DeltaTxb, "95");
    } else if (step == "leidel") {
      d.MenuLeid->trigger();
    } else if (step == "wilks") {
      d.MenuWilks->trigger();
    } else if (step == "en689") {
      d.MenuTugg->trigger();
    } else if (step == "sampleSize") {
      // This step returns to the Wilks test and ticks its sample-size box.
      d.MenuWilks->trigger();
      option(d.testsWidget->SampSizeCkb);
    } else if (step == "jahr") {
      d.MenuJahr->trigger();
    } else if (step == "land") {
      d.MenuLand->trigger();
    } else if (step == "compare") {
      d.MenuCompare->trigger();
      option(d.compareWidget->SampOpt);
      type(d.compareWidget->SampSizTxB2, "12");
      type(d.compareWidget->GMTxB2, "0.3");
      type(d.compareWidget->GSDTxB2, "2.1");
      option(d.compareWidget->DifferOpt);
      QTest::mouseClick(d.compareWidget->CalcCmb, Qt::LeftButton);
    } else if (step == "descript") {
      d.nav.ClickTab(qdx::kTabDescript);
      d.redraw();
    } else if (step == "assess") {
      d.MenuAssess->trigger();
    }
    QWidget* page = d.window.screens()->currentWidget();
    QVERIFY(page);
    // Activating the layout, fitting the scroll area's contents and processing pending events
    // settles the geometry before anything is measured.
    if (page->layout()) page->layout()->activate();
    if (auto* area = qobject_cast<QScrollArea*>(page)) area->widget()->adjustSize();
    QCoreApplication::processEvents();
    if (!qEnvironmentVariableIsEmpty("QDX_SCREEN_DIR"))
      d.window.grab().save(qEnvironmentVariable("QDX_SCREEN_DIR") + "/" + step + ".png");
    // The tab bar is checked along with the current screen.
    QStringList bad = clipped(page) + clipped(d.window.tabBar());
    // The screen fits the window's width: nothing hides behind a horizontal scroll bar.
    if (auto* area = qobject_cast<QScrollArea*>(page); area && area->horizontalScrollBar()->maximum() > 0)
      bad << QString("screen wider than the window by %1 pixels").arg(area->horizontalScrollBar()->maximum());
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join("\n")));
  }

  // The Desktop is destroyed once all rows have run; it holds a pointer to host_.
  void cleanupTestCase() { desktop_.reset(); }

 private:
  // host_ is declared before desktop_, so it is constructed first and destroyed after the Desktop.
  qdx::ScriptedHost host_;
  std::unique_ptr<qdx::Desktop> desktop_;
};

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
