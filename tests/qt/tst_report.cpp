// The assessment report on the desktop: File > "Export report..." writes the PDF
// through the save dialog, and its text (pdftotext) is the command line's report
// of the same series and test, line for line apart from the time of day; HTML by
// the name's extension; the commands wait for a series.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/desktop.h"
#include "qt/report_export.h"
#include "qt/screen_widget.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace {

// The text of a PDF with the lines that hold the time of day left out; the
// ligatures the fonts set read as their letters.
QStringList pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return {};
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
  QStringList out;
  static const QRegularExpression clock(QStringLiteral("\\d\\d:\\d\\d"));
  // The desktop composes its screens' captions before the version text is known
  // (the command line after): the version before a caption is left out.
  static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\s+"));
  for (QString line : text.split(QLatin1Char('\n')))
    if (!line.contains(clock)) out << line.remove(version);
  return out;
}

}  // namespace

class TstReport : public QObject {
  Q_OBJECT
 private slots:
  void desktopPdfIsTheCommandLinesPdf() {
    QTemporaryDir dir;
    const QString series = QDX_SOURCE_DIR "/examples/welding_fume_6.qdx";
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();
    QVERIFY(d.reportExport);
    d.redraw();
    QVERIFY(!d.reportExport->exportAction->isEnabled());  // no series yet

    qdx::ScreenWidget::forward([&] {
      d.basis.RawOptClick();
      host.openPaths.push_back(series.toStdString());
      d.basis.MenuOpenClick();
      d.nav.ClickTab(qdx::kTabLimits);
      d.limits.QdxValTxB.text = "0.5";
      d.limits.QdxValTxBLostFocus();
      d.nav.MethodMenu("MenuTugg");
    });
    QVERIFY(d.reportExport->exportAction->isEnabled());
    host.savePaths.push_back(dir.filePath("desktop.pdf").toStdString());
    host.savePaths.push_back(dir.filePath("desktop.html").toStdString());
    d.reportExport->exportAction->trigger();
    d.reportExport->exportAction->trigger();
    QVERIFY(host.messages.empty());
    QVERIFY(QFile::exists(dir.filePath("desktop.pdf")));

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(QDX_CLI_PATH),
              {QStringLiteral("report"), series, QStringLiteral("--oelv"), QStringLiteral("0.5"),
               QStringLiteral("--method"), QStringLiteral("en689"), QStringLiteral("--pdf"), dir.filePath("cli.pdf")});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);

    const QStringList desktop = pdfText(dir.filePath("desktop.pdf")), command = pdfText(dir.filePath("cli.pdf"));
    QVERIFY(desktop.join('\n').contains(QString::fromStdString(qdx::Str(20064))));
    QVERIFY(desktop.join('\n').contains(QStringLiteral("EN 689 Annex F decision")));
    QCOMPARE(desktop, command);

    QFile html(dir.filePath("desktop.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page.contains(QString::fromStdString(qdx::Str(20064))));
  }

  // Once the Bayesian screen has run, the report holds its section with the
  // categories picture, the rule and its method among the methods.
  void bayesianSectionOnceComputed() {
    QTemporaryDir dir;
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();
    bool computed = false;
    qdx::ScreenWidget::forward([&] {
      d.basis.RawOptClick();
      host.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
      d.basis.MenuOpenClick();
      d.nav.ClickTab(qdx::kTabLimits);
      d.limits.QdxValTxB.text = "0.5";
      d.limits.QdxValTxBLostFocus();
      d.nav.ClickTab(qdx::kTabBayes);
      computed = d.bayes.PressCalculate();
    });
    QVERIFY(computed);
    host.savePaths.push_back(dir.filePath("bayes.pdf").toStdString());
    d.reportExport->exportAction->trigger();
    QVERIFY(host.messages.empty());
    const QString text = pdfText(dir.filePath("bayes.pdf")).join('\n');
    qsizetype at = 0;
    for (int id : {20050, 20068, 7050, 20096, 20076, 20080, 20089, 20090}) {
      QString want = QString::fromStdString(qdx::Str(id)).left(25);
      const qsizetype found = text.indexOf(want, at);
      QVERIFY2(found >= 0, qPrintable("missing or out of order: " + want));
      at = found;
    }
  }

  void unwritablePathIsSaid() {
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();
    qdx::ScreenWidget::forward([&] {
      d.basis.RawOptClick();
      host.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
      d.basis.MenuOpenClick();
    });
    host.messages.clear();
    host.savePaths.push_back("/no/such/folder/r.pdf");
    d.reportExport->exportAction->trigger();
    QCOMPARE(host.messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(host.messages[0].text).contains(QStringLiteral("/no/such/folder/r.pdf")));
  }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
