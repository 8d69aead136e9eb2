// Printing through the desktop's print commands into PDF files, the print
// dialog answered by the test: every report line on the page in order, the
// whole 2000-result table over the pages it needs, the screen picture, and the
// message of a printer that fails. The PDF's text is read back with pdftotext.

#include <QtTest>
#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "qt/data_ctrl_widget.h"
#include "qt/plot_widget.h"
#include "qt/desktop.h"
#include "qt/qt_printer.h"
#include "qt/result_widgets.h"
#include "state/lifecycle.h"
#include "state/scripted_host.h"
#include "state/version.h"

namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF, one entry per line, blanks runs shown as one blank.
QStringList pdfLines(const QString& pdf) {
  QStringList out;
  for (const QString& l : run("pdftotext", {"-layout", pdf, "-"}).split('\n')) {
    const QString s = l.simplified();
    if (!s.isEmpty()) out << s;
  }
  return out;
}

int pdfPages(const QString& pdf) {
  for (const QString& l : run("pdfinfo", {pdf}).split('\n'))
    if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
  return -1;
}

// Every non-blank line of `expected` appears in `text` in order (a line wider
// than the page may continue on the next printed line).
void expectInOrder(const QStringList& text, const std::vector<std::string>& expected) {
  const QString all = text.join(' ');
  qsizetype at = 0;
  for (const std::string& line : expected) {
    const QString want = QString::fromStdString(line).simplified();
    if (want.isEmpty()) continue;
    const qsizetype found = all.indexOf(want, at);
    QVERIFY2(found >= 0, qPrintable("missing or out of order: " + want));
    at = found + want.size();
  }
}

}  // namespace

class TestPrint : public QObject {
  Q_OBJECT

  qdx::ScriptedHost host;
  std::unique_ptr<qdx::Desktop> d;
  qdx::QtPrinter* printer = nullptr;
  QTemporaryDir dir;
  QString pdf;
  int jobs = 0;

  // The next print job goes to a fresh PDF file without a dialog.
  QString nextPdf() {
    pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(++jobs));
    printer->choosePrinter = [this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
      return true;
    };
    return pdf;
  }
  void forward(const std::function<void()>& f) { qdx::ScreenWidget::forward(f); }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
    QDir::setCurrent(dir.path());
    d = std::make_unique<qdx::Desktop>(&host);
    d->start();
    printer = d->findChild<qdx::QtPrinter*>();
    QVERIFY(printer);
    host.openPaths.push_back(QDX_SOURCE_DIR "/examples/dust_2000.qdx");
    forward([this] { d->basis.MenuOpenClick(); });
    QCOMPARE(d->state.SampleSize, 2000.0);
    QCOMPARE(d->nav.CurrentKey(), std::string(qdx::kTabRaw));
  }

  void gridOfTwoThousandResults() {
    const QString file = nextPdf();
    QVERIFY(d->dataWidget->menuPrintgrid->isEnabled());
    d->dataWidget->menuPrintgrid->trigger();
    QVERIFY(host.messages.empty());
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(dir.filePath("probe.pdf"));
    probe.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const int perPage = qdx::gridRowsPerPage(probe);
    QVERIFY2(perPage >= 30 && perPage <= 90, qPrintable(QString::number(perPage)));
    const int pages = (2000 + perPage - 1) / perPage;
    QCOMPARE(pdfPages(file), pages);

    // Every row once, in order, with the value the table shows; the caption
    // heads every page.
    const QStringList text = pdfLines(file);
    const QString caption = QString::fromStdString(d->state.ExposureName).simplified();
    int next = 1, captions = 0;
    for (const QString& l : text) {
      if (l == caption) ++captions;
      const QStringList t = l.split(' ');
      bool number = false;
      const int n = t.value(0).toInt(&number);
      if (!number || t.size() != 4 || t[1] != "=") continue;
      QCOMPARE(n, next);
      QCOMPARE(t[2], QString::fromStdString(d->data.cellText(n - 1, 2)).trimmed());
      ++next;
    }
    QCOMPARE(next, 2001);
    QCOMPARE(captions, pages);
    // The header line and the page number on every page.
    QCOMPARE(text.filter(QRegularExpression("^QUORIDEX .* - .* - ")).size(), pages);
    for (int k = 1; k <= pages; ++k) QVERIFY(text.contains(QStringLiteral("page %1 of %2").arg(k).arg(pages)));
  }

  void reports_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("descriptive statistics") << "descript";
    QTest::newRow("Leidel") << "MenuLeid";
    QTest::newRow("Wilks") << "MenuWilks";
    QTest::newRow("EN 689") << "MenuTugg";
    QTest::newRow("Jahr") << "MenuJahr";
  }
  void reports() {
    QFETCH(QString, command);
    forward([this] {
      d->state.Oelv = 3;
      d->state.CoverU = 95;
      d->state.ConfidenceD = 70;
      qdx::UpdateStatusFlags(d->state);
    });
    std::vector<std::string> lines;
    QAction* print = nullptr;
    if (command == "descript") {
      forward([this] { d->nav.ClickTab(qdx::kTabDescript); });
      QCOMPARE(d->nav.CurrentKey(), std::string(qdx::kTabDescript));
      lines = d->descript.ReportLines();
      print = d->descriptWidget->MenuReportPrint;
    } else {
      forward([this, command] { d->nav.MethodMenu(command.toStdString()); });
      if (command == "MenuJahr") {
        lines = d->ucl.ReportLines();
        print = d->uclWidget->MenuReportPrint;
      } else {
        lines = d->tests.ReportLines();
        print = d->testsWidget->MenuPrint;
        QCOMPARE(print->text(), QString("Report to printer"));
      }
    }
    QVERIFY(lines.size() > 10);
    QVERIFY(print->isEnabled());
    const QString file = nextPdf();
    host.messages.clear();
    print->trigger();
    QVERIFY(host.messages.empty());
    QCOMPARE(pdfPages(file), 1);
    expectInOrder(pdfLines(file), lines);
    // The header line above the report and the page number below it.
    const QStringList text = pdfLines(file);
    QVERIFY2(text.first().startsWith(QString::fromStdString("QUORIDEX " + qdx::VersionNumber() + " - ")),
             qPrintable(text.first()));
    QCOMPARE(text.last(), QStringLiteral("page 1 of 1"));
  }

  // A report longer than a page: the header on every page, "page x of y" below.
  void longReportNumbersItsPages() {
    qdx::TextPrintJob job;
    job.header = "QUORIDEX 9.9 - Toluene - 13 Dec 2026";
    for (int i = 1; i <= 150; ++i) job.lines.push_back("line " + std::to_string(i));
    const QString file = nextPdf();
    QPrinter p(QPrinter::HighResolution);
    QVERIFY(printer->choosePrinter(p));
    QCOMPARE(qdx::paintText(p, job), qdx::PrintOutcome::Printed);
    const int pages = pdfPages(file);
    QVERIFY(pages >= 2);
    const QStringList text = pdfLines(file);
    QCOMPARE(text.count(QString::fromStdString(job.header)), pages);
    for (int k = 1; k <= pages; ++k) QVERIFY(text.contains(QStringLiteral("page %1 of %2").arg(k).arg(pages)));
    expectInOrder(text, job.lines);
    QCOMPARE(text.filter(QRegularExpression("^line \\d+$")).size(), 150);
  }

  void longLinesContinueWithoutLoss() {
    qdx::TextPrintJob job;
    job.lines = {std::string(40, 'a') + " " + std::string(200, 'b') + " tail", "Name\t\tvalue"};
    const QString file = nextPdf();
    QPrinter p(QPrinter::HighResolution);
    QVERIFY(printer->choosePrinter(p));
    QCOMPARE(qdx::paintText(p, job), qdx::PrintOutcome::Printed);
    const QString all = pdfLines(file).join("");
    QVERIFY(all.contains(QString(40, 'a')));
    QVERIFY(all.contains(QString(120, 'b')));
    QCOMPARE(all.count('b'), 200);
    QVERIFY(all.endsWith("tailName value") || all.contains("Name value"));
  }

  void formImageOnOnePage() {
    const QString file = nextPdf();
    host.messages.clear();
    QVERIFY(d->MenuPrinterPrint->isEnabled());
    d->MenuPrinterPrint->trigger();
    QVERIFY(host.messages.empty());
    QCOMPARE(pdfPages(file), 1);
    const QStringList images = run("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() >= 3, qPrintable(images.join('\n')));  // two header lines, then the picture
  }

  void plotPictureAsVectors() {
    forward([this] { d->nav.ClickTab(qdx::kTabPlot); });
    QCOMPARE(d->nav.CurrentKey(), std::string(qdx::kTabPlot));
    const QString file = nextPdf();
    host.messages.clear();
    d->plotWidget->MenuPrint->trigger();
    QVERIFY(host.messages.empty());
    QCOMPARE(pdfPages(file), 1);
    // The picture is painted as vectors: its texts are text in the PDF, and no image is embedded.
    const QStringList text = pdfLines(file);
    QVERIFY2(text.join(' ').contains("99"), qPrintable(text.join('\n')));  // a percentage of the probability axis
    const QStringList images = run("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2);  // the two header lines of the listing only
    forward([this] { d->nav.ClickTab(qdx::kTabRaw); });
  }

  void failedAndCancelledJobs() {
    host.messages.clear();
    printer->choosePrinter = [](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName("/nonexistent-folder/of/quoridex/job.pdf");
      return true;
    };
    d->MenuPrinterPrint->trigger();
    QCOMPARE(host.messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(host.messages[0].title), QString("Print error"));
    QCOMPARE(QString::fromStdString(host.messages[0].text), QString("The form can't be printed."));

    host.messages.clear();
    printer->choosePrinter = [](QPrinter&) { return false; };
    d->MenuPrinterPrint->trigger();
    d->uclWidget->MenuReportPrint->trigger();
    QVERIFY(host.messages.empty());
  }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
