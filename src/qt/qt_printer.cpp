#include "qt/qt_printer.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "qt/bayes_widget.h"
#include "qt/qt_canvas.h"
#include "qt/data_ctrl_widget.h"
#include "qt/desktop.h"
#include "qt/result_widgets.h"
#include "report/document.h"
#include "ui/print_menu.h"

namespace qdx {
namespace {

constexpr double kMarginMm = 15;
// Every text of a printed page comes in one fixed-pitch font, so that padded
// columns stand under each other.
constexpr double kTextPointSize = 10;
constexpr double kSmallestPointSize = 6;
// Reports put their values up to column 85 and their units behind them; wider
// lines (composed comments) continue on the next line rather than shrink the font.
constexpr int kWidestReportLine = 100;

QFont fixedFont(double pointSize) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(pointSize);
  return f;
}

void prepare(QPrinter& printer, const QString& documentName) {
  printer.setDocName(documentName);
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// Ends a job that ran: a printer that reports an error has not printed.
PrintOutcome finished(QPainter& painter, QPrinter& printer) {
  const bool ended = painter.end();
  return ended && printer.printerState() != QPrinter::Error ? PrintOutcome::Printed : PrintOutcome::Failed;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// The pieces of a line no wider than `width` characters, cut at the last blank
// that allows it (the blank itself is dropped), else at the width.
QStringList wrapped(QString line, int width) {
  if (width < 1 || line.size() <= width) return {line};
  QStringList out;
  while (line.size() > width) {
    const qsizetype blank = line.lastIndexOf(QLatin1Char(' '), width);
    if (blank > 0) {
      out << line.left(blank);
      line = line.mid(blank + 1);
    } else {
      out << line.left(width);
      line = line.mid(width);
    }
  }
  out << line;
  return out;
}

// The header line above a page and "page x of y" below it, in the page's font;
// returns the height the header takes (0 without one). The footer takes one
// line at the bottom of `page`.
double pageFrame(QPainter& painter, const QRect& page, const QFont& font, const std::string& header, int pageNo,
                 int pages) {
  const QFontMetricsF fm(font, painter.device());
  painter.setFont(font);
  const QString footer = text(report::PageNumberText(pageNo, pages));
  painter.drawText(QPointF((page.width() - fm.horizontalAdvance(footer)) / 2, page.height() - fm.descent()), footer);
  if (header.empty()) return 0;
  const QString h = fm.elidedText(text(header), Qt::ElideRight, page.width());
  painter.drawText(QPointF(0, fm.ascent()), h);
  const double rule = fm.lineSpacing() * 1.2;
  painter.drawLine(QPointF(0, rule), QPointF(page.width(), rule));
  return fm.lineSpacing() * 1.8;
}

// The room the footer takes at the bottom of a page.
double footerRoom(QPainter& painter, const QFont& font) {
  return QFontMetricsF(font, painter.device()).lineSpacing() * 1.5;
}

struct GridLayout {
  QFont font;
  double line = 0;
  std::vector<double> x, width;
  int rowsPerPage = 1;
};

// Column widths in characters: the widest of caption and cells, at least 6.
GridLayout layoutGrid(QPainter& painter, const QRect& page, const GridPrintJob& job) {
  GridLayout g;
  g.font = fixedFont(kTextPointSize);
  const QFontMetricsF fm(g.font, painter.device());
  g.line = fm.lineSpacing() * 1.15;
  const double ch = fm.horizontalAdvance(QLatin1Char('0'));
  double x = 0;
  for (std::size_t c = 0; c < job.columns.size(); ++c) {
    std::size_t chars = std::max<std::size_t>(6, job.columns[c].size());
    for (const auto& row : job.rows)
      if (c < row.size()) chars = std::max(chars, row[c].size());
    const double w = (static_cast<double>(chars) + 3) * ch;
    g.x.push_back(x);
    g.width.push_back(w);
    x += w;
  }
  // The header line (or its room), the caption and the column captions head
  // every page; the page number ends it.
  const int lines = static_cast<int>(std::floor(page.height() / g.line));
  g.rowsPerPage = std::max(1, lines - 3 - 2 - 2);
  return g;
}

}  // namespace

PrintOutcome paintFormImage(QPrinter& printer, const QImage& image) {
  if (image.isNull()) return PrintOutcome::Failed;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  const QRect page = painter.viewport();
  // A small offset from the top left corner; the picture keeps its proportions.
  const double offset = page.width() * 0.02;
  const QSizeF room(page.width() - 2 * offset, page.height() - 2 * offset);
  QSizeF size = QSizeF(image.size()).scaled(room, Qt::KeepAspectRatio);
  painter.drawImage(QRectF(QPointF(offset, offset), size), image);
  return finished(painter, printer);
}

PrintOutcome paintPicture(QPrinter& printer, const PicturePrintJob& job) {
  if (!job.paint || job.width <= 0 || job.height <= 0) return PrintOutcome::Failed;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  // Painted as vectors at the picture's own size, scaled to the page.
  const QRect page = painter.viewport();
  const double scale = std::min(page.width() / double(job.width), page.height() / double(job.height));
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  QtCanvas canvas(painter, job.width, job.height);
  job.paint(canvas);
  return finished(painter, printer);
}

int gridRowsPerPage(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const int rows = layoutGrid(painter, painter.viewport(), GridPrintJob{}).rowsPerPage;
  painter.end();
  return rows;
}

PrintOutcome paintGrid(QPrinter& printer, const GridPrintJob& job) {
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  const QRect page = painter.viewport();
  const GridLayout g = layoutGrid(painter, page, job);
  const std::size_t rows = job.rows.size();
  const std::size_t perPage = static_cast<std::size_t>(g.rowsPerPage);
  const std::size_t pages = std::max<std::size_t>(1, (rows + perPage - 1) / perPage);
  QFont bold = g.font;
  bold.setBold(true);
  auto cell = [&](double y, std::size_t c, const std::string& s) {
    const QRectF r(g.x[c], y, g.width[c] - g.line * 0.5, g.line);
    const bool right = c < job.alignRight.size() && job.alignRight[c];
    painter.drawText(r, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), text(s));
  };
  for (std::size_t p = 0; p < pages; ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      return PrintOutcome::Failed;
    }
    double y = pageFrame(painter, page, g.font, job.header, static_cast<int>(p + 1), static_cast<int>(pages));
    painter.setFont(bold);
    painter.drawText(QRectF(0, y, page.width(), g.line), Qt::AlignLeft | Qt::AlignVCenter, text(job.caption));
    y += g.line * 1.5;
    for (std::size_t c = 0; c < job.columns.size(); ++c) cell(y, c, job.columns[c]);
    y += g.line;
    painter.drawLine(QPointF(0, y - g.line * 0.1), QPointF(g.x.empty() ? 0 : g.x.back() + g.width.back(), y - g.line * 0.1));
    painter.setFont(g.font);
    const std::size_t end = std::min(rows, (p + 1) * perPage);
    for (std::size_t r = p * perPage; r < end; ++r) {
      for (std::size_t c = 0; c < job.columns.size() && c < job.rows[r].size(); ++c) cell(y, c, job.rows[r][c]);
      y += g.line;
    }
  }
  return finished(painter, printer);
}

PrintOutcome paintText(QPrinter& printer, const TextPrintJob& job) {
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  const QRect page = painter.viewport();
  QStringList lines;
  int widest = 1;
  for (const std::string& l : job.lines) {
    QString line = text(ExpandTabs(l));
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    widest = std::max(widest, static_cast<int>(line.size()));
    lines << line;
  }
  // The font as large as the widest line allows (up to 100 columns), between 6
  // and 10 points;
  // lines wider than that continue on the next line.
  QFont font = fixedFont(kTextPointSize);
  const double chAt10 = QFontMetricsF(font, painter.device()).horizontalAdvance(QLatin1Char('0'));
  const int fitAt10 = std::max(1, static_cast<int>(page.width() / chAt10));
  if (widest > fitAt10) {
    const int want = std::min(widest, kWidestReportLine);
    font.setPointSizeF(std::max(kSmallestPointSize, kTextPointSize * fitAt10 / want));
  }
  const QFontMetricsF fm(font, painter.device());
  const int columns = std::max(1, static_cast<int>(page.width() / fm.horizontalAdvance(QLatin1Char('0'))));
  const double line = fm.lineSpacing();
  // The printed lines, then as many to a page as the room between the header
  // line and the page number holds.
  QStringList pieces;
  for (const QString& l : lines) pieces << wrapped(l, columns);
  const QFont frameFont = fixedFont(std::min(kTextPointSize, std::max(font.pointSizeF(), 8.0)));
  const QFontMetricsF ffm(frameFont, painter.device());
  const double top = job.header.empty() ? 0 : ffm.lineSpacing() * 1.8;
  const double room = page.height() - top - footerRoom(painter, frameFont);
  const int perPage = std::max(1, static_cast<int>(std::floor(room / line)));
  const int pages = std::max(1, static_cast<int>((pieces.size() + perPage - 1) / perPage));
  for (int p = 0; p < pages; ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      return PrintOutcome::Failed;
    }
    double y = pageFrame(painter, page, frameFont, job.header, p + 1, pages);
    painter.setFont(font);
    const qsizetype end = std::min<qsizetype>(pieces.size(), static_cast<qsizetype>(p + 1) * perPage);
    for (qsizetype i = static_cast<qsizetype>(p) * perPage; i < end; ++i) {
      painter.drawText(QPointF(0, y + fm.ascent()), pieces[i]);
      y += line;
    }
  }
  return finished(painter, printer);
}

QtPrinter::QtPrinter(QObject* parent) : QObject(parent) {}

bool QtPrinter::choose(QPrinter& printer, const QString& documentName) {
  prepare(printer, documentName);
  if (choosePrinter) return choosePrinter(printer);
  QPrintDialog dialog(&printer, dialogParent);
  dialog.setWindowTitle(documentName);
  return dialog.exec() == QDialog::Accepted;
}

PrintOutcome QtPrinter::PrintForm() {
  QWidget* w = formWidget ? formWidget() : nullptr;
  if (!w) return PrintOutcome::Failed;
  // The picture is taken before the dialog covers the screen.
  const QImage image = w->grab().toImage();
  QPrinter printer(QPrinter::HighResolution);
  if (!choose(printer, w->window()->windowTitle())) return PrintOutcome::Cancelled;
  return paintFormImage(printer, image);
}

PrintOutcome QtPrinter::PrintGrid(const GridPrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  if (!choose(printer, text(job.caption))) return PrintOutcome::Cancelled;
  return paintGrid(printer, job);
}

PrintOutcome QtPrinter::PrintText(const TextPrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  if (!choose(printer, text(job.title))) return PrintOutcome::Cancelled;
  return paintText(printer, job);
}

PrintOutcome QtPrinter::PrintPicture(const PicturePrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!choose(printer, text(job.title))) return PrintOutcome::Cancelled;
  return paintPicture(printer, job);
}

}  // namespace qdx
