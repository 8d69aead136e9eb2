/*
 * Implements Canvas on a QPainter. Drawing calls take user coordinates, which setScale maps to
 * device pixels by one factor per axis, and skip any shape whose coordinates are not finite or are
 * huge. PaintedImage runs a paint function on a white image and enlarges the image for a dpi above
 * the screen's. SavePictureFile chooses SVG, PNG or BMP from the file suffix and writes the
 * encoded bytes through WriteWholeFile.
 */
#include "qt/qt_canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QBuffer>
#include <QByteArray>
#include <cmath>

#include "plot/svg_canvas.h"

namespace qdx {

namespace {
// Red sits in bits 16–23, green in 8–15, blue in 0–7; for example 0x3366CC gives (51, 102, 204).
QColor colourOf(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
// Coordinates beyond ±1e9 are treated like NaN or infinity and the shape is skipped; for example
// 2e9 is rejected.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e9; }
}  // namespace

// Sizes below 1 become 1, so pixelWidth and pixelHeight are never zero or negative.
QtCanvas::QtCanvas(QPainter& painter, int pixelWidth, int pixelHeight)
    : p_(painter), w_(std::max(pixelWidth, 1)), h_(std::max(pixelHeight, 1)) {
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
}

// Maps a user extent onto the whole device: 800 pixels across a width of 16000 gives sx_ = 0.05. A
// non-positive extent keeps the previous scale, which starts at 1.
void QtCanvas::setScale(double width, double height) {
  if (width > 0 && height > 0) {
    sx_ = w_ / width;
    sy_ = h_ / height;
  }
}

void QtCanvas::clear(Rgb background) { p_.fillRect(QRect(0, 0, w_, h_), colourOf(background)); }

void QtCanvas::line(double x1, double y1, double x2, double y2, Rgb colour, double thickness) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  QPen pen(colourOf(colour));
  pen.setWidthF(thickness);
  pen.setCapStyle(Qt::FlatCap);
  p_.setPen(pen);
  p_.drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void QtCanvas::filledBox(double x1, double y1, double x2, double y2, Rgb colour) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  // Normalising lets corners given in either order fill the same box, e.g. (10,10)-(0,0).
  p_.fillRect(QRectF(toDevice(x1, y1), toDevice(x2, y2)).normalized(), colourOf(colour));
}

void QtCanvas::point(double x, double y, Rgb colour) {
  if (!finite(x) || !finite(y)) return;
  p_.setPen(Qt::NoPen);
  p_.setBrush(colourOf(colour));
  // A point is a disc of radius 0.9 device pixels, whatever the scale; the brush is cleared
  // afterwards so later shapes are not filled.
  p_.drawEllipse(toDevice(x, y), 0.9, 0.9);
  p_.setBrush(Qt::NoBrush);
}

void QtCanvas::text(double x, double y, const std::string& t, const TextStyle& style) {
  if (t.empty() || !finite(x) || !finite(y)) return;
  QFont font(style.family.empty() ? QStringLiteral("DejaVu Sans") : QString::fromStdString(style.family));
  if (style.family.empty()) font.setStyleHint(QFont::SansSerif);
  // The text size is in user units scaled by the vertical factor: size 200 at sy_ 0.05 gives 10
  // pixels, and the size never drops below 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size * sy_))));
  font.setBold(style.bold);
  p_.setFont(font);
  p_.setPen(colourOf(style.colour));
  const QString s = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  const QFontMetricsF fm(font, p_.device());
  const double width = fm.horizontalAdvance(s);
  double dx = 0, dy = 0;
  if (style.align == HAlign::Centre) dx = -width / 2;
  if (style.align == HAlign::Right) dx = -width;
  // The vertical offset moves the baseline: Top shifts it down by the ascent so the text hangs
  // from y, and Bottom lifts it by the descent.
  switch (style.valign) {
    case VAlign::Top: dy = fm.ascent(); break;
    case VAlign::Middle: dy = (fm.ascent() - fm.descent()) / 2; break;
    case VAlign::Bottom: dy = -fm.descent(); break;
  }
  const QPointF at = toDevice(x, y);
  // save and restore keep the translation and rotation from reaching later calls; the rotation
  // turns the text to read upward around the anchor, with the offsets applied in the rotated
  // frame.
  p_.save();
  p_.translate(at);
  if (style.vertical) p_.rotate(-90);
  p_.drawText(QPointF(dx, dy), s);
  p_.restore();
}

QImage PaintedImage(int w, int h, const PaintFunction& paint, int dpi) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // dpi 300 gives a factor of 3.125, so 640x480 becomes a 2000x1500 image, while the canvas still
  // sees 640x480 because the painter is scaled.
  const double factor = dpi > kScreenDpi ? static_cast<double>(dpi) / kScreenDpi : 1.0;
  QImage image(static_cast<int>(std::lround(w * factor)), static_cast<int>(std::lround(h * factor)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  // The resolution is stored in dots per metre at 0.0254 m per inch, so 300 dpi becomes 11811.
  const int dotsPerMeter = static_cast<int>(std::lround((factor > 1 ? dpi : kScreenDpi) / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  painter.scale(factor, factor);
  QtCanvas canvas(painter, w, h);
  if (paint) paint(canvas);
  return image;
}

std::string SavePictureFile(const std::string& path, int w, int h, const PaintFunction& paint, int dpi) {
  const QString name = QString::fromStdString(path);
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("svg")) return SavePictureSvg(path, w, h, paint);
  const bool png = suffix == QLatin1String("png");
  // Only PNG gets the requested dpi; any other suffix, including none, yields a screen-resolution
  // BMP.
  const QImage image = PaintedImage(w, h, paint, png ? dpi : kScreenDpi);
  // Encoded in memory, then written as every file of the program is written.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, png ? "PNG" : "BMP")) return path + ": " + buffer.errorString().toStdString();
  return WriteWholeFile(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qdx
