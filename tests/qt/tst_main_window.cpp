// The main window frame: tab strip, one screen at a time, drops, closing.

#include <QtTest>
#include <QLabel>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>

#include "qt/main_window.h"

class TstMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void tabsAreRenderedNotClicked() {
    qdx::MainWindow w;
    QSignalSpy spy(&w, &qdx::MainWindow::tabActivated);
    // Each tab is given as caption, tooltip and key, and the second argument is the index to
    // select, so tab 1 ("Raw data") starts current.
    w.setTabs({{"Start", "hint", "basis"}, {"Raw data", "", "raw"}, {"Limits", "", "grenzen"}}, 1);
    w.show();
    QCOMPARE(w.tabBar()->count(), 3);
    QCOMPARE(w.tabBar()->currentIndex(), 1);
    QCOMPARE(w.tabBar()->tabToolTip(0), QString("hint"));
    w.setTabs({{"Start", "hint", "basis"}, {"Raw data", "", "raw"}}, 0);
    QCOMPARE(w.tabBar()->count(), 2);
    // Building or rebuilding the strip from code emits nothing; tabActivated comes only from a
    // user click.
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(w.tabBar(), Qt::LeftButton, {}, w.tabBar()->tabRect(1).center());
    QCOMPARE(spy.count(), 1);
    // The signal carries the tab's key ("raw"), not its caption.
    QCOMPARE(spy.at(0).at(0).toString(), QString("raw"));
    // An empty list with index -1 hides the strip.
    w.setTabs({}, -1);
    QVERIFY(w.tabBar()->isHidden());
  }

  void oneScreenAtATime() {
    qdx::MainWindow w;
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    w.addScreen(a);
    // showScreen also takes a screen that was never added: it joins the stack, giving two screens,
    // and becomes current.
    w.showScreen(b);
    QCOMPARE(w.screens()->count(), 2);
    QCOMPARE(w.currentScreen(), b);
    w.showScreen(a);
    QCOMPARE(w.currentScreen(), a);
  }

  void closingAsksTheLogic() {
    qdx::MainWindow w;
    QSignalSpy spy(&w, &qdx::MainWindow::closeRequested);
    w.show();
    // While closeAllowed is false, close() returns false, emits closeRequested once and leaves the
    // window shown.
    QVERIFY(!w.close());
    QCOMPARE(spy.count(), 1);
    QVERIFY(w.isVisible());
    w.closeAllowed = true;
    QVERIFY(w.close());
  }

  void droppedFiles() {
    using qdx::droppedQdxPath;
    // The .qdx extension matches regardless of case, and the local path is returned; a non-file
    // URL or an empty list gives an empty string.
    QCOMPARE(droppedQdxPath({QUrl("file:///tmp/a.txt"), QUrl("file:///tmp/b.QDX")}), QString("/tmp/b.QDX"));
    QCOMPARE(droppedQdxPath({QUrl("https://example.org/c.qdx")}), QString());
    QCOMPARE(droppedQdxPath({}), QString());
  }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
