#pragma once
// The pictures' Canvas painted with QPainter, and the picture files of the
// desktop: BMP and PNG from a QImage, SVG from the core's SVG canvas.

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "plot/canvas.h"
#include "plot/svg_canvas.h"

namespace qdx {

class QtCanvas : public Canvas {
 public:
  // Paints on `painter`, whose device is pixelWidth x pixelHeight pixels.
  QtCanvas(QPainter& painter, int pixelWidth, int pixelHeight);

  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  void setScale(double width, double height) override;
  void clear(Rgb background) override;
  void line(double x1, double y1, double x2, double y2, Rgb colour, double thickness = 1) override;
  void filledBox(double x1, double y1, double x2, double y2, Rgb colour) override;
  void point(double x, double y, Rgb colour) override;
  void text(double x, double y, const std::string& text, const TextStyle& style) override;

  // Device pixels of a user coordinate.
  QPointF toDevice(double x, double y) const { return {x * sx_, y * sy_}; }

 private:
  QPainter& p_;
  int w_, h_;
  double sx_ = 1, sy_ = 1;
};

using PaintFunction = std::function<void(Canvas&)>;

// A picture of w x h screen pixels painted by `paint`; at `dpi` dots per inch
// above the screen's 96 the image has dpi/96 times as many pixels each way, drawn
// with the same layout, and records its resolution.
QImage PaintedImage(int w, int h, const PaintFunction& paint, int dpi = kScreenDpi);

// Saves a picture of w x h screen pixels under `path`: SVG for a name ending in
// ".svg", PNG for ".png" (at `dpi`), a bitmap (BMP, at the screen's resolution)
// otherwise. Returns "" or the reason of a failure. An existing file is replaced
// only when the new one was written completely.
std::string SavePictureFile(const std::string& path, int w, int h, const PaintFunction& paint, int dpi = kScreenDpi);

}  // namespace qdx
