// The pictures as SVG documents.

#include "plot/svg_canvas.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/qdx_file.h"
#include "plot/picture_strings.h"
#include "state/file_access.h"
#include "state/strings.h"

namespace qdx {
namespace {

// NaN becomes 0 and the value is clamped to ±1e9, so "%.1f" fits the 32-byte buffer even for
// infinities. Example: 12.345 gives "12.3".
std::string num(double v) {
  if (!(v == v)) v = 0;  // NaN
  if (v > 1e9) v = 1e9;
  if (v < -1e9) v = -1e9;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Only the low 24 bits count, written as six upper-case hex digits: 0x00FF8000 gives "#FF8000".
// The buffer holds '#', six digits and the terminator.
std::string colourText(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFFu));
  return buf;
}

// Length of the UTF-8 sequence at s[i], or 0 when it is not valid UTF-8.
std::size_t utf8Length(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n;
  if (c < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are refused for two-byte sequences, and lead bytes above 0xF4 for
  // four-byte ones. Every other lead byte from 0x80 upward returns 0.
  if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 2;
  else if ((c & 0xF0) == 0xE0) n = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut off by the end of the string counts as invalid, as does any continuation byte
  // outside 10xxxxxx.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

// A width or height of zero or less becomes 1, so the divisions by w_ in line() and point() never
// divide by zero. The user scale starts equal to the pixel size until setScale() changes it.
SvgCanvas::SvgCanvas(int pixelWidth, int pixelHeight)
    : w_(pixelWidth > 0 ? pixelWidth : 1), h_(pixelHeight > 0 ? pixelHeight : 1),
      scaleW_(w_), scaleH_(h_) {}

// Non-positive sizes are ignored and the previous scale stays. The viewBox, the background
// rectangle and the conversion of pixel thicknesses all follow this scale.
void SvgCanvas::setScale(double width, double height) {
  if (width > 0 && height > 0) {
    scaleW_ = width;
    scaleH_ = height;
  }
}

// Everything drawn so far is discarded. The new body starts with a rectangle covering the whole
// user area.
void SvgCanvas::clear(Rgb background) {
  body_.str(std::string());
  body_ << "<rect x=\"0\" y=\"0\" width=\"" << num(scaleW_) << "\" height=\"" << num(scaleH_)
        << "\" fill=\"" << colourText(background) << "\"/>\n";
}

// The thickness is given in pixels and converted to user units. Example: a scale of 1000 over 500
// pixels with thickness 1 gives a stroke width of 2.0.
void SvgCanvas::line(double x1, double y1, double x2, double y2, Rgb colour, double thickness) {
  body_ << "<line x1=\"" << num(x1) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x2) << "\" y2=\""
        << num(y2) << "\" stroke=\"" << colourText(colour) << "\" stroke-width=\""
        << num(thickness * scaleW_ / w_) << "\"/>\n";
}

// The corners may come in any order; the box is normalised to its top-left corner and a positive
// size.
void SvgCanvas::filledBox(double x1, double y1, double x2, double y2, Rgb colour) {
  const double x = std::min(x1, x2), y = std::min(y1, y2);
  body_ << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(std::max(x1, x2) - x)
        << "\" height=\"" << num(std::max(y1, y2) - y) << "\" fill=\"" << colourText(colour) << "\"/>\n";
}

void SvgCanvas::point(double x, double y, Rgb colour) {
  // The dot is drawn with a radius of 0.9 pixel, expressed in user units.
  const double r = 0.9 * scaleW_ / w_;
  body_ << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y) << "\" r=\"" << num(r) << "\" fill=\""
        << colourText(colour) << "\"/>\n";
}

void SvgCanvas::text(double x, double y, const std::string& t, const TextStyle& style) {
  if (t.empty()) return;
  // The baseline from the vertical alignment (ascent about 0.8 of the font height).
  double dy = 0;
  switch (style.valign) {
    // Example: size 10 with Top puts the baseline 8 units below y, so the text hangs from y.
    case VAlign::Top: dy = 0.8 * style.size; break;
    case VAlign::Middle: dy = 0.3 * style.size; break;
    case VAlign::Bottom: dy = -0.2 * style.size; break;
  }
  const char* anchor = style.align == HAlign::Left ? "start" : style.align == HAlign::Centre ? "middle" : "end";
  body_ << "<text";
  // The text is rotated -90 degrees about the anchor (x, y). The baseline offset is applied before
  // the rotation, so it acts across the rotated line of text.
  if (style.vertical) {
    body_ << " transform=\"rotate(-90 " << num(x) << ' ' << num(y) << ")\" x=\"" << num(x) << "\" y=\""
          << num(y + dy) << "\"";
  } else {
    body_ << " x=\"" << num(x) << "\" y=\"" << num(y + dy) << "\"";
  }
  // The family also passes through XmlText because it sits inside attribute quotes. An empty
  // family falls back to a fixed list.
  body_ << " font-size=\"" << num(style.size) << "\" font-family=\""
        << XmlText(style.family.empty() ? std::string("DejaVu Sans, Arial, sans-serif") : style.family)
        << "\" text-anchor=\"" << anchor << "\" fill=\"" << colourText(style.colour) << "\"";
  if (style.bold) body_ << " font-weight=\"bold\"";
  // xml:space="preserve" keeps runs of spaces in the text.
  body_ << " xml:space=\"preserve\">" << XmlText(t) << "</text>\n";
}

// width and height are in pixels, while the viewBox is in user units. preserveAspectRatio="none"
// stretches each axis on its own, so x and y scales may differ.
std::string SvgCanvas::str() const {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << w_ << "\" height=\"" << h_
      << "\" viewBox=\"0 0 " << num(scaleW_) << ' ' << num(scaleH_) << "\" preserveAspectRatio=\"none\">\n"
      << body_.str() << "</svg>\n";
  return out.str();
}

std::string XmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8Length(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    // Tab is the only control character kept. Newline and carriage return also become "?".
    if (n == 0 || (n == 1 && c < 0x20 && c != '\t')) {
      out += '?';
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Quotes are escaped because the result is also placed inside attribute values, such as
        // font-family.
        case '"': out += "&quot;"; break;
        default: out += static_cast<char>(c);
      }
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

// An empty path yields the no-file-name message. A failure reason is prefixed with the path;
// success stays "".
std::string WriteWholeFile(const std::string& path, const std::string& content) {
  if (path.empty()) return Str(kStrPicNoFileName);
  const std::string reason = WriteFileReplacing(path, content);
  return reason.empty() ? reason : path + ": " + reason;
}

std::string SavePictureSvg(const std::string& path, int pixelWidth, int pixelHeight,
                           const std::function<void(Canvas&)>& paint) {
  // The whole document is painted in memory before anything is written to the path.
  SvgCanvas canvas(pixelWidth, pixelHeight);
  paint(canvas);
  return WriteWholeFile(path, canvas.str());
}

std::string PictureFilter() {
  return Str(kStrPicFilterPng) + "|" + Str(kStrPicFilterPng300) + "|" + Str(kStrPicFilterSvg) + "|" +
         Str(kStrPicFilterBmp);
}

std::string PicturePath(const std::string& typed, const std::string& filter, int chosen) {
  if (typed.empty()) return typed;
  // A file or folder that exists keeps its name: replacing it, or failing on a folder with
  // a message, is the writer's business; only a new name gets the filter's extension.
  std::error_code ec;
  if (std::filesystem::exists(typed, ec)) return typed;
  std::string ext = PathExtension(typed);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The extension is compared in lower case, so "Report.PNG" keeps its name. Other extensions such
  // as ".jpg" are kept, and the filter's extension is appended after them.
  if (ext == ".png" || ext == ".bmp" || ext == ".svg") return typed;
  std::string base = typed;
  // base.back() is valid because typed is not empty. A trailing dot is dropped, so "plot." gets
  // the same extension as "plot".
  if (base.back() == '.') base.pop_back();
  const std::string wanted = FilterExtension(filter, chosen);
  return base + (wanted.empty() ? std::string(".png") : wanted);
}

std::string SavePictureCommand(Host& host, const PictureWriter& writer) {
  FileDialogRequest request;
  request.title = Str(kStrSavePicture);
  request.filter = PictureFilter();
  const std::string path = PicturePath(host.saveFileDialog(request), request.filter, host.chosenFilter());
  if (path.empty()) return {};
  // The 300 dpi resolution is used only for the fine PNG entry. Every other entry, SVG included,
  // gets the screen resolution.
  const int dpi = host.chosenFilter() == kPictureFilterPng300 ? kPrintDpi : kScreenDpi;
  // The busy pointer is reset before the warning box appears, so the box is not shown under it. A
  // missing writer reports the no-file-name message as its failure.
  host.setBusy(true);
  const std::string failure = writer ? writer(path, dpi) : Str(kStrPicNoFileName);
  host.setBusy(false);
  if (!failure.empty()) {
    host.messageBox(Str(kStrPicNotSaved) + failure, Str(kStrSavePicture), MsgButtons::Ok, MsgIcon::Warning);
    return {};
  }
  return path;
}

}  // namespace qdx
