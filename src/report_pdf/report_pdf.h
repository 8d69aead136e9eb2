#pragma once
// The assessment report laid out on pages with QPainter: a header with the series
// name on every page, "page x of y" below, the blocks of the document flowing from
// page to page. Shared by the desktop (PDF export and printing) and the command
// line (PDF export); it needs Qt's GUI module only (the command line runs it on the
// offscreen platform).

#include <QPagedPaintDevice>
#include <string>

#include "report/document.h"

namespace qdx::report {

enum class Paper { A4, Letter };

// Paints the document on `device` (a PDF writer or a printer), whose page size and
// margins are already set; the device's first page is the current one.
// Returns the number of pages.
int PaintDocument(const Document& document, QPagedPaintDevice& device);

// Writes the document as a PDF file (temporary file, then rename).
// Returns "" or the reason of the failure.
std::string WritePdf(const Document& document, const std::string& path, Paper paper = Paper::A4);

// The paper of a command-line or dialog word: "a4", "letter" (any case); false otherwise.
bool PaperOf(const std::string& word, Paper& paper);

}  // namespace qdx::report
