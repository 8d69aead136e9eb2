// The EN 689 assessment on the desktop: the Tools menu opens it for a raw series
// with its OELV, the widget shows the screen's four steps with the decision in
// colour, the tab stands in the strip while it is shown, and the workers picture
// of a series with workers is shown and saved.

#include <QtTest>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "qt/assess_widget.h"
#include "qt/desktop.h"
#include "qt/result_widgets.h"
#include "state/scripted_host.h"
#include "state/strings.h"

class TstAssess : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    desktop_ = std::make_unique<qdx::Desktop>(&host_);
    desktop_->window.resize(1280, 800);
    desktop_->start();
  }
  void cleanup() { desktop_.reset(); }

  void menuOpensTheAssessmentAfterTheOelv() {
    qdx::Desktop& d = *desktop_;
    d.redraw();
    QVERIFY(!d.MenuAssess->isEnabled());
    host_.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    d.menuopen->trigger();
    // Offered exactly when the statistical tests are.
    QCOMPARE(d.MenuAssess->isEnabled(), qdx::TabOpens(d.state, qdx::kTabTests));
    d.nav.ClickTab(qdx::kTabLimits);
    d.redraw();
    d.limitsWidget->QdxValTxB->setText("1");
    QTest::keyClick(d.limitsWidget->QdxValTxB, Qt::Key_Return);
    QVERIFY(d.MenuAssess->isEnabled());
    QCOMPARE(d.MenuAssess->text(), QString::fromStdString(qdx::Str(18000)));
    d.MenuAssess->trigger();
    QCOMPARE(d.nav.CurrentKey(), std::string(qdx::kTabAssess));
    qdx::AssessWidget& w = *d.assessWidget;
    QCOMPARE(w.StepFrame[1]->title(), QString::fromStdString(qdx::Str(18012)));
    QVERIFY(w.StepDecisionLbl[1]->text().contains(QString::fromStdString(qdx::Str(18030))));
    QCOMPARE(w.StepDecisionLbl[1]->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
    QVERIFY(w.StepTxt[1]->text().contains("0.88451"));
    QVERIFY(!d.assess.MenuWorkers.visible);
    // The assessment's tab closes the strip while it is shown.
    const QTabBar* bar = d.window.tabBar();
    QCOMPARE(bar->tabText(bar->currentIndex()), QString::fromStdString(qdx::Str(18000)));
    // Another tab, and the strip is as before.
    d.nav.ClickTab(qdx::kTabDescript);
    d.redraw();
    for (int i = 0; i < bar->count(); ++i) QVERIFY(bar->tabText(i) != QString::fromStdString(qdx::Str(18000)));
  }

  void workersPictureIsShownAndSaved() {
    qdx::Desktop& d = *desktop_;
    host_.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    d.menuopen->trigger();
    d.nav.ClickTab(qdx::kTabLimits);
    d.redraw();
    d.limitsWidget->QdxValTxB->setText("1");
    QTest::keyClick(d.limitsWidget->QdxValTxB, Qt::Key_Return);
    // The series as an import brings it: the same six results of three workers.
    qdx::Series s;
    const double x[] = {0.12, 0.31, 0.085, 0.56, 0.22, 0.18};
    const char* worker[] = {"A", "A", "B", "B", "C", "C"};
    for (int i = 0; i < 6; ++i) {
      qdx::Measurement m;
      m.value = x[i];
      m.worker = worker[i];
      m.date = "2026-03-0" + std::to_string(i + 1);
      s.measurements.push_back(m);
    }
    d.assess.SetSeries(s);
    d.MenuAssess->trigger();
    QCOMPARE(d.assess.Result().workers, qdx::Assessment::Workers::Fitted);
    QVERIFY(d.assessWidget->MenuWorkers->isVisible());
    QVERIFY(!d.assessWidget->PicWorkers->isVisibleTo(d.assessWidget));
    d.assessWidget->MenuWorkers->trigger();
    QVERIFY(d.assessWidget->PicWorkers->isVisibleTo(d.assessWidget));
    QCOMPARE(d.assessWidget->MenuWorkers->text(), QString::fromStdString(qdx::Str(18007)));
    QVERIFY(d.assessWidget->StepTxt[3]->text().contains("2028-03-06"));
    QTemporaryDir dir;
    const QString png = dir.filePath("workers.png");
    host_.savePaths.push_back(png.toStdString());
    d.assessWidget->MenuSavePicture->trigger();
    QImage image(png);
    QVERIFY(!image.isNull());
    if (!qEnvironmentVariableIsEmpty("QDX_SCREEN_DIR")) {
      image.save(qEnvironmentVariable("QDX_SCREEN_DIR") + "/workers.png");
      d.window.grab().save(qEnvironmentVariable("QDX_SCREEN_DIR") + "/assess.png");
    }
    QVERIFY(image.width() > 100);
  }

 private:
  qdx::ScriptedHost host_;
  std::unique_ptr<qdx::Desktop> desktop_;
};

QTEST_MAIN(TstAssess)
#include "tst_assess.moc"
