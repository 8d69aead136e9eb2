#pragma once
// The assessment report of the desktop: File > "Export report..." writes it as PDF
// (or HTML, by the name's extension) and "Print report..." prints it. The sections
// are the results the screens have computed for the series in use.

#include <QObject>
#include <functional>
#include <string>

#include "report/document.h"

class QAction;
class QPrinter;

namespace qdx {

class Desktop;

// The report of what the screens of `desktop` have computed now.
report::Document DesktopReport(Desktop& desktop, const std::string& dateTime);

// The date and time shown in a report made now ("2026-12-13 06:00").
std::string ReportDateTime();

class ReportExport : public QObject {
  Q_OBJECT
 public:
  ReportExport(Desktop& desktop, QObject* parent);

  // Writes the report to `path` (PDF, or HTML for *.html); "" or the reason of a failure.
  std::string exportTo(const std::string& path);
  // The commands: the save dialog through the Host, then exportTo; printing.
  void exportReport();
  void printReport();

  QAction* exportAction = nullptr;
  QAction* printAction = nullptr;
  QAction* letterAction = nullptr;  // checked: Letter paper instead of A4
  // Sets up the printer before a job; false when the user cancelled (by default the print dialog).
  std::function<bool(QPrinter&)> choosePrinter;

 private:
  Desktop& d_;
};

// Adds the report commands to the File menu of `desktop`.
ReportExport* attachReport(Desktop& desktop);

}  // namespace qdx
