#include <QtTest>

#include "qt/main_window.h"
#include "state/version.h"

class TstMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void titleCarriesVersion() {
    qdx::AnalysisState state;
    state.VersionText = qdx::MakeVersionText();
    qdx::MainWindow w(state);
    QVERIFY(w.windowTitle().startsWith(QString::fromStdString(qdx::VersionNumber())));
  }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
