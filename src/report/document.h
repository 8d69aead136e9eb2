#pragma once
// The assessment report as a document: headings, paragraphs, tables, pictures
// (the Canvas calls of a picture, recorded) and the assessor's fields, with the
// text that heads every page. The front ends lay it out on pages (PDF, printer)
// or write it as HTML; the document itself knows nothing of pages or fonts.

#include <string>
#include <variant>
#include <vector>

#include "plot/recording_canvas.h"

namespace qdx::report {

struct Heading {
  int level = 1;  // 1 the title, 2 a section, 3 a part of a section
  std::string text;
};

struct Paragraph {
  std::string text;
  bool preformatted = false;  // a screen's result lines: kept as they are, in a fixed-width font
};

struct Table {
  std::vector<std::string> header;               // may be empty (a two-column list of labels and values)
  std::vector<std::vector<std::string>> rows;
};

// A picture as its Canvas calls, drawn on a user scale of width x height units
// (twips) for a surface of pixelWidth x pixelHeight pixels.
struct Picture {
  double width = 0, height = 0;
  int pixelWidth = 0, pixelHeight = 0;
  std::vector<RecordingCanvas::Op> ops;
  std::string caption;
};

// A labelled box the assessor fills in (remarks), or a line to sign on.
struct Field {
  std::string label;
  std::string text;        // what has been typed, may be empty
  bool signature = false;  // a line to sign on instead of a box
};

using Block = std::variant<Heading, Paragraph, Table, Picture, Field>;

struct Document {
  std::string title;
  std::string headerText;  // heads every page: the series name
  std::vector<Block> blocks;
};

// "page x of y" of the page footer.
std::string PageNumberText(int page, int pages);

// Replays a recorded picture onto a canvas (scale first, then every call).
void Replay(const Picture& picture, Canvas& canvas);

// The document as one HTML page (UTF-8, inline styles, pictures as inline SVG).
std::string WriteHtml(const Document& document);

}  // namespace qdx::report
