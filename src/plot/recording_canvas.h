/*
 * Records each drawing call as an Op in `ops`, in call order, so tests can check what a picture
 * drew without rendering it. clear empties the list and starts it with a Clear op, so `ops` holds
 * only what was drawn since the last clear. A point stores its position in both corners, and a
 * text stores its position in both corners and takes its colour from its style. setScale only
 * stores the scale, and the pixel size is fixed by the constructor.
 */
#pragma once
// A Canvas that records every call, for tests that check what a picture draws.

#include <string>
#include <vector>

#include "plot/canvas.h"

namespace qdx {

class RecordingCanvas : public Canvas {
 public:
  enum class Kind { Clear, Line, Box, Point, Text };
  struct Op {
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour = 0;
    std::string text;
    TextStyle style;
  };

  RecordingCanvas(int pixelWidth = 1280, int pixelHeight = 800) : w_(pixelWidth), h_(pixelHeight) {}

  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  void setScale(double width, double height) override {
    scaleWidth = width;
    scaleHeight = height;
  }
  void clear(Rgb background) override {
    ops.clear();
    ops.push_back({Kind::Clear, 0, 0, 0, 0, background, {}, {}});
  }
  // The line width is not recorded.
  void line(double x1, double y1, double x2, double y2, Rgb colour, double) override {
    ops.push_back({Kind::Line, x1, y1, x2, y2, colour, {}, {}});
  }
  void filledBox(double x1, double y1, double x2, double y2, Rgb colour) override {
    ops.push_back({Kind::Box, x1, y1, x2, y2, colour, {}, {}});
  }
  void point(double x, double y, Rgb colour) override {
    ops.push_back({Kind::Point, x, y, x, y, colour, {}, {}});
  }
  void text(double x, double y, const std::string& t, const TextStyle& style) override {
    ops.push_back({Kind::Text, x, y, x, y, style.colour, t, style});
  }

  // The calls of one kind (and colour, unless `anyColour`).
  std::vector<Op> of(Kind kind, Rgb colour = 0, bool anyColour = true) const {
    std::vector<Op> out;
    for (const Op& op : ops)
      if (op.kind == kind && (anyColour || op.colour == colour)) out.push_back(op);
    return out;
  }
  // The first text call whose text starts with `prefix`, or nullptr.
  const Op* findText(const std::string& prefix) const {
    for (const Op& op : ops)
      if (op.kind == Kind::Text && op.text.compare(0, prefix.size(), prefix) == 0) return &op;
    return nullptr;
  }

  std::vector<Op> ops;
  double scaleWidth = 0, scaleHeight = 0;

 private:
  int w_, h_;
};

}  // namespace qdx
