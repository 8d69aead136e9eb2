#pragma once
// The pictures as SVG documents: a Canvas that writes SVG, and the picture-saving
// command that the plot screen and the frequency picture share.

#include <functional>
#include <sstream>
#include <string>

#include "plot/canvas.h"
#include "state/host.h"

namespace qdx {

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(int pixelWidth, int pixelHeight);

  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  void setScale(double width, double height) override;
  void clear(Rgb background) override;
  void line(double x1, double y1, double x2, double y2, Rgb colour, double thickness = 1) override;
  void filledBox(double x1, double y1, double x2, double y2, Rgb colour) override;
  void point(double x, double y, Rgb colour) override;
  void text(double x, double y, const std::string& text, const TextStyle& style) override;

  // The whole document.
  std::string str() const;

 private:
  int w_, h_;
  double scaleW_, scaleH_;
  std::ostringstream body_;
};

// Text made safe for XML: markup characters escaped, control characters and bytes
// that are not UTF-8 replaced by "?".
std::string XmlText(const std::string& text);

// Writes `content` to `path` as WriteFileReplacing does (a uniquely named
// temporary file beside it, synced and renamed; a device written through; a
// FIFO, folder or dangling link refused). Returns "" or the reason of the failure.
std::string WriteWholeFile(const std::string& path, const std::string& content);

// A picture of `pixelWidth` x `pixelHeight` pixels painted by `paint`, written as SVG.
std::string SavePictureSvg(const std::string& path, int pixelWidth, int pixelHeight,
                           const std::function<void(Canvas&)>& paint);

// The filter of the picture save dialogs: the bitmap first, then PNG and SVG.
std::string PictureFilter();

// Writes a picture to the path the user chose; returns "" or the reason of a failure.
using PictureWriter = std::function<std::string(const std::string& path)>;

// "Save Picture": the save dialog with PictureFilter(); with a file name the busy
// pointer is shown while `writer` saves, and a failure is reported in a warning box.
// Returns the path written, or "" when cancelled or failed.
std::string SavePictureCommand(Host& host, const PictureWriter& writer);

}  // namespace qdx
