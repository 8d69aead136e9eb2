#pragma once
// The printer as the screens see it: an image of the visible screen, the raw
// data table over as many pages as it needs, and text reports in a fixed-pitch
// font. The desktop program prints through the platform's print dialog (which
// always offers printing to a PDF file); tests use a recording printer.

#include <functional>
#include <string>
#include <vector>

#include "plot/canvas.h"

namespace qdx {

// How a print request ended. A print dialog closed without printing is not a
// failure: nothing is printed and no message is due.
enum class PrintOutcome { Printed, Cancelled, Failed };

// The raw data table as printed: its caption (the series name) above every
// page, the column captions under it, then the rows in order. Every row has one
// text per column.
struct GridPrintJob {
  std::string caption;
  std::string header;  // the line above every page (program, series, date); may be empty
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  // Per column: true when its texts stand against the right edge (numbers).
  std::vector<bool> alignRight;
};

// A text report: one entry per printed line, in order. The lines come padded
// with blanks to their print columns; a tab character moves on to the next
// tab stop (every kReportTabWidth columns). All lines use one fixed-pitch font
// so that the columns stand under each other.
struct TextPrintJob {
  std::string title;   // the document name the print queue shows
  std::string header;  // the line above every page (program, series, date); may be empty
  std::vector<std::string> lines;
};
// Every printed page of a grid or a text report also ends with "page x of y".
inline constexpr int kReportTabWidth = 8;

// A picture of a screen (the probability plot), painted at its size on the
// screen and scaled to fill a landscape page with its proportions kept.
struct PicturePrintJob {
  std::string title;  // the document name the print queue shows
  int width = 0, height = 0;
  std::function<void(Canvas&)> paint;
};

// A line with its tabs replaced by blanks up to the next tab stop.
std::string ExpandTabs(const std::string& line, int tabWidth = kReportTabWidth);

class Printer {
 public:
  virtual ~Printer() = default;
  // "Form to printer": a picture of the screen that is visible now.
  virtual PrintOutcome PrintForm() = 0;
  // "Displayed grid to printer": every row of the raw data table.
  virtual PrintOutcome PrintGrid(const GridPrintJob& job) = 0;
  // "Report to printer": the lines of a result screen's report.
  virtual PrintOutcome PrintText(const TextPrintJob& job) = 0;
  // "Print" of a picture: the picture painted on the page.
  virtual PrintOutcome PrintPicture(const PicturePrintJob& job) = 0;
};

}  // namespace qdx
