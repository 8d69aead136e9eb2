// The about box: title, version and texts from the screen class, System Info
// saying that this platform has no such tool, OK closing the box.

#include <QtTest>
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "qt/about_dialog.h"
#include "qt/desktop.h"
#include "state/scripted_host.h"
#include "state/version.h"

class TestAbout : public QObject {
  Q_OBJECT
 private slots:
  void showsVersionAndTexts() {
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();
    auto* about = d.window.findChild<qdx::AboutDialog*>();
    QVERIFY(about);
    QVERIFY(!about->isVisible());
    QVERIFY(d.MenuAbout->isEnabled());
    d.MenuAbout->trigger();
    QVERIFY(about->isVisible());
    QVERIFY(about->isModal());
    const QString version = QString::fromStdString(qdx::VersionNumber());
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(version).hasMatch());
    QVERIFY2(about->lblVersion->text().endsWith(version), qPrintable(about->lblVersion->text()));
    QCOMPARE(about->lblTitle->text(), QString("QUORIDEX"));
    QVERIFY(about->lblDescription->text().contains("EN 689"));
    QVERIFY(about->lblDisclaimer->text().contains("warranty"));
    QCOMPARE(about->windowTitle(), QString("About QUORIDEX"));

    about->cmdSysInfo->click();
    QCOMPARE(host.messages.size(), size_t(1));
    // Real information: the program's version and the toolkit's, never a placeholder.
    QVERIFY(host.messages[0].text.find(qdx::VersionNumber()) != std::string::npos);
    QVERIFY(host.messages[0].text.find("Qt") != std::string::npos);
    QVERIFY(host.messages[0].text.find("Unavailable") == std::string::npos);
    QVERIFY(about->isVisible());
    about->cmdOK->click();
    QVERIFY(!about->isVisible());
  }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
