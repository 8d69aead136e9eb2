/*
 * Turns a report Document into one HTML page, and replays recorded pictures onto any Canvas.
 * WriteHtml walks the blocks in order and writes each kind as its HTML element, passing every text
 * through html(). Pictures go through svgOf, which replays the recorded calls onto an SvgCanvas
 * and keeps only the svg element, so it can sit inline in the page. PageNumberText fills in the
 * footer text that the paged layout uses.
 */
#include "report/document.h"

#include <sstream>

#include "plot/svg_canvas.h"
#include "state/strings.h"

namespace qdx::report {

namespace {

// Only the first occurrence of mark is replaced; the text comes back unchanged when mark is
// absent.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

// Text for HTML element content and attribute values.
std::string html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // The double quote is escaped so the result also fits inside a double-quoted attribute; the
      // single quote is left as it is.
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The inner SVG document of a picture, without its XML declaration.
std::string svgOf(const Picture& p) {
  SvgCanvas svg(p.pixelWidth, p.pixelHeight);
  Replay(p, svg);
  std::string s = svg.str();
  // Anything before the first "<svg", such as an XML declaration, cannot stand inside an HTML
  // body, so it is cut off; without an svg tag the text is kept whole.
  const std::size_t at = s.find("<svg");
  return at == std::string::npos ? s : s.substr(at);
}

}  // namespace

std::string PageNumberText(int page, int pages) {
  // The text must hold %1 and %2; each is replaced once, %1 by the page and %2 by the count.
  return replaced(replaced(Str(20003), "%1", std::to_string(page)), "%2", std::to_string(pages));
}

void Replay(const Picture& picture, Canvas& canvas) {
  // The scale has to be set before any call, because the recorded coordinates are in the picture's
  // user units, not in the canvas's pixels.
  canvas.setScale(picture.width, picture.height);
  for (const RecordingCanvas::Op& op : picture.ops) {
    switch (op.kind) {
      case RecordingCanvas::Kind::Clear: canvas.clear(op.colour); break;
      case RecordingCanvas::Kind::Line: canvas.line(op.x1, op.y1, op.x2, op.y2, op.colour); break;
      case RecordingCanvas::Kind::Box: canvas.filledBox(op.x1, op.y1, op.x2, op.y2, op.colour); break;
      case RecordingCanvas::Kind::Point: canvas.point(op.x1, op.y1, op.colour); break;
      case RecordingCanvas::Kind::Text: canvas.text(op.x1, op.y1, op.text, op.style); break;
    }
  }
}

std::string WriteHtml(const Document& d) {
  std::ostringstream o;
  o << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << html(d.title) << " - "
    << html(d.headerText) << "</title>\n<style>\n"
       "body{font-family:sans-serif;font-size:11pt;max-width:60em;margin:2em auto}\n"
       "table{border-collapse:collapse;margin:0.5em 0}td,th{border:1px solid #999;padding:2px 6px;text-align:left}\n"
       "pre{font-size:9pt;white-space:pre-wrap}svg{max-width:100%;height:auto}.field{border:1px solid #999;min-height:6em;padding:4px}"
       ".signature{border-bottom:1px solid #000;height:3em;width:25em}\n"
       "</style>\n</head>\n<body>\n<p class=\"header\">"
    << html(d.headerText) << "</p>\n";
  for (const Block& b : d.blocks) {
    if (const auto* h = std::get_if<Heading>(&b)) {
      o << "<h" << h->level << ">" << html(h->text) << "</h" << h->level << ">\n";
    } else if (const auto* p = std::get_if<Paragraph>(&b)) {
      o << (p->preformatted ? "<pre>" : "<p>") << html(p->text) << (p->preformatted ? "</pre>\n" : "</p>\n");
    } else if (const auto* t = std::get_if<Table>(&b)) {
      o << "<table>\n";
      // An empty header writes no th row; the data rows follow either way.
      if (!t->header.empty()) {
        o << "<tr>";
        for (const std::string& c : t->header) o << "<th>" << html(c) << "</th>";
        o << "</tr>\n";
      }
      for (const auto& row : t->rows) {
        o << "<tr>";
        for (const std::string& c : row) o << "<td>" << html(c) << "</td>";
        o << "</tr>\n";
      }
      o << "</table>\n";
    } else if (const auto* pic = std::get_if<Picture>(&b)) {
      o << "<figure>\n" << svgOf(*pic) << "\n<figcaption>" << html(pic->caption) << "</figcaption>\n</figure>\n";
    } else if (const auto* f = std::get_if<Field>(&b)) {
      // A signature writes its label and an empty bordered line; any other field writes only its
      // typed text, in a bordered box and without its label.
      if (f->signature)
        o << "<p>" << html(f->label) << "</p>\n<div class=\"signature\"></div>\n";
      else
        o << "<div class=\"field\">" << html(f->text) << "</div>\n";
    }
  }
  o << "</body>\n</html>\n";
  return o.str();
}

}  // namespace qdx::report
