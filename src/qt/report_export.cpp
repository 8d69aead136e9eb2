/*
 * Builds the desktop's assessment report from what its screens currently hold and sends it to a
 * file or a printer, through File menu commands that attachReport adds. Both exportTo and
 * printReport call DesktopReport again with the current time, so each output reflects the screens
 * at that moment. The checked state of letterAction picks Letter over A4 for the PDF file and for
 * the printed page alike. Failures reach the user through the desktop host's message box.
 */
#include "qt/report_export.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include "files/series_file.h"
#include "plot/svg_canvas.h"
#include "qt/desktop.h"
#include "report/compose.h"
#include "report_pdf/report_pdf.h"
#include "state/strings.h"

namespace qdx {

std::string ReportDateTime() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

report::Document DesktopReport(Desktop& d, const std::string& dateTime) {
  report::ReportInput input;
  input.dateTime = dateTime;
  input.transfCode = d.plot.TransfCode;
  // The descriptive statistics as their screen shows them once opened.
  if (d.state.DescStatOk) d.descript.BasisDescStat();
  input.sections = report::ScreenSections(d.state, &d.descript, &d.tests, &d.ucl, &d.assess, &d.bayes);
  // The results with their qualifiers, workers and dates.
  if (TableHoldsSeries(d.state)) input.series = SeriesOfState(d.state, &d.basis.loadedSeries);
  return report::ComposeReport(d.state, input);
}

ReportExport::ReportExport(Desktop& desktop, QObject* parent) : QObject(parent), d_(desktop) {}

std::string ReportExport::exportTo(const std::string& path) {
  const report::Document doc = DesktopReport(d_, ReportDateTime());
  const QString lower = QString::fromStdString(path).toLower();
  // The name is lowercased first, so "Report.HTM" also writes HTML; any other name, including one
  // with no extension, gets a PDF.
  if (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm")))
    return WriteWholeFile(path, report::WriteHtml(doc));
  // letterAction is null until attachReport sets it; without it the paper is A4.
  const bool letter = letterAction && letterAction->isChecked();
  return report::WritePdf(doc, path, letter ? report::Paper::Letter : report::Paper::A4);
}

void ReportExport::exportReport() {
  FileDialogRequest request;
  request.title = Str(20102);
  request.filter = Str(20103);
  const std::string path = d_.host.saveFileDialog(request);
  // An empty path means the save dialog was cancelled, and nothing is written.
  if (path.empty()) return;
  if (const std::string failure = exportTo(path); !failure.empty())
    d_.host.messageBox(Str(20105) + "\n" + failure, Str(20102), MsgButtons::Ok, MsgIcon::Critical);
}

void ReportExport::printReport() {
  QPrinter printer(QPrinter::HighResolution);
  const bool letter = letterAction && letterAction->isChecked();
  printer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
  // Paper, margins (20 mm at the sides, 15 mm at top and bottom) and document name are set before
  // the printer is chosen, so choosePrinter or the dialog starts from them.
  printer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
  printer.setDocName(QString::fromStdString(Str(20000)));
  // When choosePrinter is set, it replaces the print dialog; returning false cancels just as
  // rejecting the dialog does.
  if (choosePrinter) {
    if (!choosePrinter(printer)) return;
  } else {
    QPrintDialog dialog(&printer, &d_.window);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  // The report is composed only after the printer is accepted, so its date is the time of
  // printing; a result of 0 from PaintDocument is reported as a failure.
  if (report::PaintDocument(DesktopReport(d_, ReportDateTime()), printer) == 0)
    d_.host.messageBox(Str(20106), Str(20101), MsgButtons::Ok, MsgIcon::Critical);
}

// The desktop is the Qt parent and deletes the ReportExport with itself; the caller gets a pointer
// but does not own it.
ReportExport* attachReport(Desktop& d) {
  auto* r = new ReportExport(d, &d);
  QMenu* file = d.MenuFile;
  // Before the separator that stands above Exit.
  QAction* before = d.MenuExit;
  const QList<QAction*> actions = file->actions();
  const qsizetype exitAt = actions.indexOf(d.MenuExit);
  // When a separator stands right above Exit, the new items go before it. The menu then ends: new
  // separator, export, print, letter, old separator, Exit. Otherwise the new items go straight
  // above Exit, behind a separator of their own.
  if (exitAt > 0 && actions[exitAt - 1]->isSeparator()) before = actions[exitAt - 1];
  r->exportAction = new QAction(QString::fromStdString(Str(20100)), file);
  r->exportAction->setObjectName(QStringLiteral("MenuExportReport"));
  r->printAction = new QAction(QString::fromStdString(Str(20101)), file);
  r->printAction->setObjectName(QStringLiteral("MenuPrintReport"));
  // The letter item has no handler; only its checked state is read, at the time of export or
  // printing.
  r->letterAction = new QAction(QString::fromStdString(Str(20104)), file);
  r->letterAction->setCheckable(true);
  file->insertSeparator(before);
  file->insertAction(before, r->exportAction);
  file->insertAction(before, r->printAction);
  file->insertAction(before, r->letterAction);
  QObject::connect(r->exportAction, &QAction::triggered, r, [r] { r->exportReport(); });
  QObject::connect(r->printAction, &QAction::triggered, r, [r] { r->printReport(); });
  return r;
}

}  // namespace qdx
