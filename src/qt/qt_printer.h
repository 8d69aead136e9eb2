#pragma once
// The printer of the desktop program: the platform's print dialog (real
// printers when the print system has any, and always printing to a PDF file),
// then the page painting of a screen image, the raw data table and the text
// reports with QPainter.

#include <QObject>
#include <QString>
#include <functional>

#include "ui/printer.h"

class QImage;
class QPrinter;
class QWidget;

namespace qdx {

class Desktop;

// Page painting on a printer that is set up already (a PDF file in the tests).
PrintOutcome paintFormImage(QPrinter& printer, const QImage& image);
PrintOutcome paintGrid(QPrinter& printer, const GridPrintJob& job);
PrintOutcome paintText(QPrinter& printer, const TextPrintJob& job);
PrintOutcome paintPicture(QPrinter& printer, const PicturePrintJob& job);

// How many table rows one page of `printer` holds (under the caption and the
// column captions).
int gridRowsPerPage(QPrinter& printer);

class QtPrinter : public QObject, public Printer {
  Q_OBJECT
 public:
  explicit QtPrinter(QObject* parent = nullptr);

  // The widget whose picture "Form to printer" prints (the visible screen).
  std::function<QWidget*()> formWidget;
  // Sets up the printer before a job; false when the user cancelled. By
  // default the print dialog, owned by `dialogParent`.
  std::function<bool(QPrinter&)> choosePrinter;
  QWidget* dialogParent = nullptr;

  PrintOutcome PrintForm() override;
  PrintOutcome PrintGrid(const GridPrintJob& job) override;
  PrintOutcome PrintText(const TextPrintJob& job) override;
  PrintOutcome PrintPicture(const PicturePrintJob& job) override;

 private:
  bool choose(QPrinter& printer, const QString& documentName);
};


}  // namespace qdx
