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

// The filter of the picture save dialogs: PNG at the screen's resolution (the
// default), PNG at 300 dots per inch, SVG, and the bitmap (BMP).
std::string PictureFilter();
// The entries of PictureFilter().
enum PictureFilterEntry { kPictureFilterPng = 0, kPictureFilterPng300 = 1, kPictureFilterSvg = 2, kPictureFilterBmp = 3 };

// The resolution of the pictures on screen and of the fine PNG, in dots per inch.
inline constexpr int kScreenDpi = 96;
inline constexpr int kPrintDpi = 300;

// Writes a picture to the path the user chose at `dpi` dots per inch (a bitmap
// format drawn that much finer than on screen; SVG ignores it); returns "" or the
// reason of a failure.
using PictureWriter = std::function<std::string(const std::string& path, int dpi)>;

// "Save Picture": the save dialog with PictureFilter(); with a file name the busy
// pointer is shown while `writer` saves (at 300 dots per inch when that PNG entry
// was chosen, else at the screen's), and a failure is reported in a warning box.
// Returns the path written, or "" when cancelled or failed.
std::string SavePictureCommand(Host& host, const PictureWriter& writer);
// The path a picture is written to: the typed path when its extension names a
// picture format (.png, .bmp, .svg), otherwise with the chosen filter's
// extension appended; the format follows that extension.
std::string PicturePath(const std::string& typed, const std::string& filter, int chosen);

}  // namespace qdx
