#pragma once
// The drawing surface of the pictures. The plot code draws through this interface
// only: the desktop paints it with QPainter, the command line writes SVG, and the
// tests record the calls.
//
// Coordinates are user units of the user scale: (0, 0) is the top left corner,
// x grows to the right and y downwards, and the scale's width and height span the
// whole device. The pictures use twips (15 to a pixel at 96 dots per inch), so
// that a text height in user units gives the same font size at every window size.

#include <cstdint>
#include <string>

namespace qdx {

// 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kBlack = 0x000000u;
inline constexpr Rgb kWhite = 0xFFFFFFu;
inline constexpr Rgb kBlue = 0x0000FFu;
inline constexpr Rgb kRed = 0xFF0000u;
inline constexpr Rgb kGreen = 0x00FF00u;
inline constexpr Rgb kGrey = 0x646464u;

// User units per device pixel of the pictures.
inline constexpr double kTwipsPerPixel = 15;
// The smallest font height of a picture's texts: 8 points (160 twips, 10.7 pixels
// at 96 pixels to the inch).
inline constexpr double kPictureMinFontSize = 160;

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  double size = 165;          // height of the font in user units
  Rgb colour = kBlack;
  HAlign align = HAlign::Left;    // x is the left end, the centre or the right end
  VAlign valign = VAlign::Top;    // y is the top, the middle or the bottom of the line
  bool bold = false;
  bool vertical = false;      // turned a quarter left: reads from bottom to top
  std::string family;         // "" for the surface's own sans-serif font
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The device's size in pixels.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;

  // The user scale: the width and height in user units that span the device.
  virtual void setScale(double width, double height) = 0;
  // Fills the whole surface with `background`.
  virtual void clear(Rgb background) = 0;
  // A line; `thickness` in device pixels (1 is a hairline).
  virtual void line(double x1, double y1, double x2, double y2, Rgb colour, double thickness = 1) = 0;
  // A filled box between two corners.
  virtual void filledBox(double x1, double y1, double x2, double y2, Rgb colour) = 0;
  // One dot.
  virtual void point(double x, double y, Rgb colour) = 0;
  // One line of text.
  virtual void text(double x, double y, const std::string& text, const TextStyle& style) = 0;
};

// The rough width of a text in user units (an average glyph of 0.6 of the font
// height, the width of a digit in the common sans-serif fonts), used to keep
// labels apart.
inline double ApproxTextWidth(const std::string& text, double size) {
  std::size_t glyphs = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++glyphs;  // count UTF-8 lead bytes only
  return 0.6 * size * static_cast<double>(glyphs);
}

// A rectangle in user units (x0 <= x1, y0 <= y1).
struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Bounds& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The rough box a line of text takes when drawn at (x, y) with `style`: the
// approximate width across and one font height (ascent and descent) down the line.
inline Bounds TextBounds(double x, double y, const std::string& text, const TextStyle& style) {
  const double along = ApproxTextWidth(text, style.size), across = style.size;
  double a0 = 0, b0 = 0;  // offsets along and across the line from the anchor
  if (style.align == HAlign::Centre) a0 = -along / 2;
  if (style.align == HAlign::Right) a0 = -along;
  if (style.valign == VAlign::Middle) b0 = -across / 2;
  if (style.valign == VAlign::Bottom) b0 = -across;
  if (!style.vertical) return {x + a0, y + b0, x + a0 + along, y + b0 + across};
  // Turned a quarter left: "along" runs upwards, "across" to the right.
  return {x + b0, y - a0 - along, x + b0 + across, y - a0};
}

}  // namespace qdx
