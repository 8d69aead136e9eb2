/*
 * Lays a report Document out on the pages of a Qt paged device and writes it as a PDF.
 * PaintDocument runs Layout twice on one painter. The first pass only advances the vertical
 * position to count the pages; the drawing pass then knows the total for each "page x of y"
 * footer. Layout visits the blocks in order and breaks pages through need() before each piece,
 * while PageCanvas replays a recorded Picture into a rectangle of the page. WritePdf sets up a
 * QPdfWriter on an in-memory buffer and hands the bytes to WriteWholeFile.
 */
#include "report_pdf/report_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "plot/svg_canvas.h"
#include "state/strings.h"
#include "state/version.h"

namespace qdx::report {

namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Rgb holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
QColor colourOf(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
// Coordinates of magnitude 1e9 or more count as not finite too, so the canvas calls below drop
// them instead of passing them to the painter.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e9; }

// A picture's Canvas calls painted into a rectangle of the page.
class PageCanvas : public Canvas {
 public:
  PageCanvas(QPainter& p, QRectF box, int pw, int ph) : p_(p), box_(box), pw_(pw), ph_(ph) {}
  int pixelWidth() const override { return pw_; }
  int pixelHeight() const override { return ph_; }
  // Maps the picture's user units onto the box; a zero or negative size keeps the previous
  // factors, which start at 1.
  void setScale(double width, double height) override {
    if (width > 0 && height > 0) {
      sx_ = box_.width() / width;
      sy_ = box_.height() / height;
    }
  }
  void clear(Rgb background) override { p_.fillRect(box_, colourOf(background)); }
  void line(double x1, double y1, double x2, double y2, Rgb colour, double thickness) override {
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
    QPen pen(colourOf(colour));
    // Thickness is given in picture pixels and converted to device units: for a box 2000 units
    // wide and a 600-pixel picture, a thickness of 1 becomes a pen of about 3.3 units.
    pen.setWidthF(thickness * box_.width() / pw_);
    p_.setPen(pen);
    p_.drawLine(at(x1, y1), at(x2, y2));
  }
  void filledBox(double x1, double y1, double x2, double y2, Rgb colour) override {
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
    p_.fillRect(QRectF(at(x1, y1), at(x2, y2)).normalized(), colourOf(colour));
  }
  void point(double x, double y, Rgb colour) override {
    if (!finite(x) || !finite(y)) return;
    p_.setPen(Qt::NoPen);
    p_.setBrush(colourOf(colour));
    // A point is a disc with a radius of 1.5 picture pixels, scaled the same way as line
    // thickness; the brush is reset afterwards so that later shapes are not filled.
    const double r = 1.5 * box_.width() / pw_;
    p_.drawEllipse(at(x, y), r, r);
    p_.setBrush(Qt::NoBrush);
  }
  void text(double x, double y, const std::string& t, const TextStyle& style) override {
    if (t.empty() || !finite(x) || !finite(y)) return;
    QFont font(style.family.empty() ? QStringLiteral("DejaVu Sans") : q(style.family));
    // The style's size is in vertical user units, so sy_ scales it into device pixels, and it is
    // kept at 1 pixel or more.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size * sy_))));
    font.setBold(style.bold);
    p_.setFont(font);
    p_.setPen(colourOf(style.colour));
    const QFontMetricsF fm(font, p_.device());
    const QString s = q(t);
    const double width = fm.horizontalAdvance(s);
    // dx and dy shift the drawing origin so that the anchor point lands at the requested side or
    // middle of the text.
    double dx = 0, dy = 0;
    if (style.align == HAlign::Centre) dx = -width / 2;
    if (style.align == HAlign::Right) dx = -width;
    switch (style.valign) {
      case VAlign::Top: dy = fm.ascent(); break;
      case VAlign::Middle: dy = (fm.ascent() - fm.descent()) / 2; break;
      case VAlign::Bottom: dy = -fm.descent(); break;
    }
    p_.save();
    p_.translate(at(x, y));
    // The rotation turns about the anchor after the translation, so the alignment offsets apply
    // along the rotated text, which then reads upwards.
    if (style.vertical) p_.rotate(-90);
    p_.drawText(QPointF(dx, dy), s);
    p_.restore();
  }

 private:
  QPointF at(double x, double y) const { return {box_.left() + x * sx_, box_.top() + y * sy_}; }
  QPainter& p_;
  QRectF box_;
  int pw_, ph_;
  double sx_ = 1, sy_ = 1;
};

// The pieces of a fixed-width line no wider than `columns` characters: cut at the
// last blank that allows it (else at the width), the continuations indented by
// four blanks.
QStringList wrappedLine(QString line, int columns) {
  QStringList out;
  const QString indent(4, QLatin1Char(' '));
  // Example with 12 columns: "alpha beta gamma delta" gives "alpha beta", then "    gamma" and "
  // delta", each continuation starting with the indent.
  while (line.size() > columns) {
    qsizetype cut = line.lastIndexOf(QLatin1Char(' '), columns);
    // With no blank, or only one inside the indent, the piece would be no longer than the indent
    // and the line would never shrink, so the cut falls at the width instead.
    if (cut <= indent.size()) cut = columns;
    out << line.left(cut);
    line = indent + line.mid(cut).trimmed();
    // What remained after the cut was only blanks, so no empty continuation is added.
    if (line.size() <= indent.size()) return out;
  }
  out << line;
  return out;
}

// Lays the blocks out page by page; with `draw` false it only counts the pages.
class Layout {
 public:
  // pages is the total from a counting run; it is read only for the footer while drawing.
  Layout(QPainter& p, QPagedPaintDevice& device, const Document& d, bool draw, int pages)
      : p_(p), dev_(device), d_(d), draw_(draw), pages_(pages) {
    const double dpi = device.logicalDpiY();
    // pt_ is the number of device units per point; at 300 dpi one point is about 4.17 units.
    pt_ = dpi / 72.0;
    width_ = device.width();
    height_ = device.height();
    top_ = 14 * pt_;     // below the page header
    bottom_ = height_ - 14 * pt_;  // above the page footer
  }

  int run() {
    startPage();
    // Each Block alternative goes to the put overload for its type; the last page number reached
    // is the page count.
    for (const Block& b : d_.blocks) std::visit([this](const auto& block) { put(block); }, b);
    return page_;
  }

 private:
  QFont font(double points, bool bold = false, bool mono = false) const {
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
  }

  void startPage() {
    // Only a drawing run asks the device for a new page, and never before the first one, which is
    // already current.
    if (page_ > 0 && draw_) dev_.newPage();
    ++page_;
    y_ = top_;
    if (!draw_) return;
    const QFont f = font(8);
    p_.setFont(f);
    p_.setPen(Qt::black);
    const QFontMetricsF fm(f, &dev_);
    // The header has the series text at the left, the title at the right and a rule under both;
    // the footer has the page count in the middle and the program text at the right.
    p_.drawText(QPointF(0, fm.ascent()), q(d_.headerText));
    p_.drawText(QPointF(width_ - fm.horizontalAdvance(q(d_.title)), fm.ascent()), q(d_.title));
    p_.drawLine(QPointF(0, fm.height() + 2 * pt_), QPointF(width_, fm.height() + 2 * pt_));
    const QString footer = q(PageNumberText(page_, pages_));
    p_.drawText(QPointF((width_ - fm.horizontalAdvance(footer)) / 2, height_ - fm.descent()), footer);
    const QString program = q(Str(1927) + " " + VersionNumber());
    p_.drawText(QPointF(width_ - fm.horizontalAdvance(program), height_ - fm.descent()), program);
  }

  // Room for h more device units on this page, else a new page.
  void need(double h) {
    // A block that does not fit moves to a new page only when something is already on this one, so
    // a block taller than a whole page is placed once at the top instead of starting page after
    // page.
    if (y_ + h > bottom_ && y_ > top_) startPage();
  }

  double wrappedHeight(const QFont& f, const QString& text, double w) const {
    const QFontMetricsF fm(f, &dev_);
    // The height of text wrapped at width w, measured against a practically unlimited height so
    // that nothing is cut off.
    return fm.boundingRect(QRectF(0, 0, w, 1e9), Qt::TextWordWrap, text).height();
  }

  void put(const Heading& h) {
    const double size = h.level == 1 ? 16 : h.level == 2 ? 13 : 11;
    const QFont f = font(size, true);
    const QFontMetricsF fm(f, &dev_);
    // Every heading except the title gets 0.8 of a line of space above it.
    y_ += (h.level == 1 ? 0 : 0.8) * fm.height();
    need(fm.height() * 4);  // a heading stays with what follows it
    if (draw_) {
      p_.setFont(f);
      p_.setPen(Qt::black);
      p_.drawText(QRectF(0, y_, width_, fm.height() * 3), Qt::TextWordWrap, q(h.text));
    }
    // The advance uses the real wrapped height, not the three-line rectangle the heading was drawn
    // in.
    y_ += wrappedHeight(f, q(h.text), width_) + 0.3 * fm.height();
  }

  void put(const Paragraph& para) {
    if (!para.preformatted) {
      const QFont f = font(10);
      const double h = wrappedHeight(f, q(para.text), width_);
      need(h);
      if (draw_) {
        p_.setFont(f);
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, y_, width_, h), Qt::TextWordWrap, q(para.text));
      }
      y_ += h + 4 * pt_;
      return;
    }
    // Result lines: a fixed-width font small enough for the longest line (8 to 9
    // points); a line still wider than the page continues on the next, indented.
    QFont f = font(9, false, true);
    double longest = 0;
    const QStringList given = q(para.text).split(QLatin1Char('\n'));
    for (const QString& l : given) longest = std::max(longest, QFontMetricsF(f, &dev_).horizontalAdvance(l));
    // Example: a longest line of 2500 units on a page 2000 wide gives 9 × 2000 / 2500 = 7.2
    // points, which is raised to the 8-point floor, so that line still wraps below.
    if (longest > width_) f.setPointSizeF(std::max(8.0, 9 * width_ / longest));
    const QFontMetricsF fm(f, &dev_);
    // The width of a digit in the fixed-width font gives the characters per line, never fewer than
    // 20.
    const int columns = std::max(20, static_cast<int>(width_ / fm.horizontalAdvance(QLatin1Char('0'))));
    QStringList lines;
    for (const QString& l : given) lines << wrappedLine(l, columns);
    for (const QString& l : lines) {
      need(fm.lineSpacing());
      if (draw_) {
        p_.setFont(f);
        p_.setPen(Qt::black);
        p_.drawText(QPointF(0, y_ + fm.ascent()), l);
      }
      y_ += fm.lineSpacing();
    }
    y_ += 4 * pt_;
  }

  void put(const Table& t) {
    const QFont f = font(9), bold = font(9, true);
    const QFontMetricsF fm(f, &dev_);
    // Rows may differ in length; the widest row or the header sets the column count, and a table
    // with no column draws nothing.
    std::size_t columns = t.header.size();
    for (const auto& r : t.rows) columns = std::max(columns, r.size());
    if (columns == 0) return;
    // Natural widths; a table wider than the page keeps every column as wide as
    // its longest word and shares the rest of the page in proportion to what the
    // columns need beyond that (in proportion to the natural widths when even the
    // words do not fit).
    std::vector<double> w(columns, 0), least(columns, 0);
    const double pad = 3 * pt_;
    auto measure = [&](const std::vector<std::string>& r, const QFont& font) {
      const QFontMetricsF m(font, &dev_);
      for (std::size_t c = 0; c < r.size(); ++c) {
        const QString cell = q(r[c]);
        // One unit beyond the padding on both sides keeps the text off the border.
        w[c] = std::max(w[c], m.horizontalAdvance(cell) + 2 * pad + 1);
        for (const QString& word : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
          least[c] = std::max(least[c], m.horizontalAdvance(word) + 2 * pad + 1);
      }
    };
    measure(t.header, bold);
    for (const auto& r : t.rows) measure(r, f);
    double total = 0, leastTotal = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      total += w[c];
      leastTotal += least[c];
    }
    // Example: natural widths totalling 3000 with words needing 1000, on a page 2000 wide, leave
    // 1000 spare against 2000 wanted, so every column gets its word width plus half of its extra.
    if (total > width_ && leastTotal < width_) {
      const double spare = width_ - leastTotal, wanted = total - leastTotal;
      for (std::size_t c = 0; c < columns; ++c) w[c] = least[c] + (w[c] - least[c]) * spare / wanted;
    } else if (total > width_) {
      // Even the longest words do not fit, so every column is scaled by the same factor and long
      // words are cut off by the cell.
      for (double& v : w) v *= width_ / total;
    }
    auto row = [&](const std::vector<std::string>& r, const QFont& font) {
      double h = fm.height();
      for (std::size_t c = 0; c < r.size(); ++c) h = std::max(h, wrappedHeight(font, q(r[c]), w[c] - 2 * pad));
      // A row is as tall as its tallest wrapped cell, at least one line, plus one pad.
      h += 2 * pad / 2;
      need(h);
      if (draw_) {
        p_.setFont(font);
        p_.setPen(Qt::black);
        double x = 0;
        // Every column gets a bordered cell, even where a short row has no text for it.
        for (std::size_t c = 0; c < columns; ++c) {
          const QRectF cell(x, y_, w[c], h);
          p_.drawRect(cell);
          if (c < r.size())
            p_.drawText(cell.adjusted(pad, pad / 2, -pad, 0), Qt::TextWordWrap, q(r[c]));
          x += w[c];
        }
      }
      y_ += h;
    };
    if (!t.header.empty()) row(t.header, bold);
    for (const auto& r : t.rows) row(r, f);
    y_ += 6 * pt_;
  }

  void put(const Picture& pic) {
    if (pic.pixelWidth <= 0 || pic.pixelHeight <= 0) return;
    // A picture always takes the full text width, and its height keeps the pixel aspect: 600 × 400
    // pixels on a page 2000 wide is about 1333 units tall.
    const double w = width_, h = w * pic.pixelHeight / pic.pixelWidth;
    const QFont f = font(9);
    const double caption = wrappedHeight(f, q(pic.caption), width_);
    need(h + caption);
    if (draw_) {
      p_.save();
      // The clip keeps the replayed drawing inside the picture's rectangle; save and restore
      // remove the clip again before the caption is drawn.
      p_.setClipRect(QRectF(0, y_, w, h));
      PageCanvas canvas(p_, QRectF(0, y_, w, h), pic.pixelWidth, pic.pixelHeight);
      Replay(pic, canvas);
      p_.restore();
      p_.setFont(f);
      p_.setPen(Qt::black);
      p_.drawText(QRectF(0, y_ + h + 2 * pt_, width_, caption), Qt::TextWordWrap, q(pic.caption));
    }
    y_ += h + caption + 8 * pt_;
  }

  void put(const Field& field) {
    const QFont f = font(10);
    const QFontMetricsF fm(f, &dev_);
    if (field.signature) {
      need(4 * fm.height());
      if (draw_) {
        p_.setFont(f);
        p_.setPen(Qt::black);
        p_.drawText(QPointF(0, y_ + fm.ascent()), q(field.label));
        // The signing line lies three lines below the top of the field and spans 60 percent of the
        // text width.
        p_.drawLine(QPointF(0, y_ + 3 * fm.height()), QPointF(0.6 * width_, y_ + 3 * fm.height()));
      }
      y_ += 4 * fm.height();
      return;
    }
    // A remarks box is at least six lines high and grows with its text, which is inset by 4 points
    // on every side.
    const double h = std::max(6 * fm.height(), wrappedHeight(f, q(field.text), width_ - 8 * pt_) + 8 * pt_);
    need(h);
    if (draw_) {
      p_.setFont(f);
      p_.setPen(Qt::black);
      p_.drawRect(QRectF(0, y_, width_, h));
      p_.drawText(QRectF(4 * pt_, y_ + 4 * pt_, width_ - 8 * pt_, h - 8 * pt_), Qt::TextWordWrap, q(field.text));
    }
    y_ += h + 8 * pt_;
  }

  QPainter& p_;
  QPagedPaintDevice& dev_;
  const Document& d_;
  bool draw_;
  int pages_;
  int page_ = 0;
  double pt_ = 1, width_ = 0, height_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
};

}  // namespace

int PaintDocument(const Document& document, QPagedPaintDevice& device) {
  QPainter painter;
  // A device that cannot be painted gives 0 pages, which WritePdf reports as a failure.
  if (!painter.begin(&device)) return 0;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // The counting pass draws nothing and starts no device page, so the drawing pass begins on the
  // same first page.
  const int pages = Layout(painter, device, document, false, 0).run();
  Layout(painter, device, document, true, pages).run();
  painter.end();
  return pages;
}

std::string WritePdf(const Document& document, const std::string& path, Paper paper) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Device units are 300 per inch; the margins are 20 mm at the sides and 15 mm at the top and
    // bottom.
    writer.setResolution(300);
    writer.setTitle(q(document.title + " - " + document.headerText));
    writer.setCreator(q(Str(1927) + " " + VersionNumber()));
    writer.setPageLayout(QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                                     QPageLayout::Portrait, QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter));
    if (PaintDocument(document, writer) == 0) return path + ": the report could not be painted";
  }
  return WriteWholeFile(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool PaperOf(const std::string& word, Paper& paper) {
  std::string w;
  // The word is compared in lower case; paper is left untouched when the word is neither of the
  // two.
  for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (w == "a4") paper = Paper::A4;
  else if (w == "letter") paper = Paper::Letter;
  else return false;
  return true;
}

}  // namespace qdx::report
