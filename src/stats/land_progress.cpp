/*
 * Keeps the texts of the progress window for Land's factor search and hands them to the host. Each
 * setter formats its numbers at the sink's display width into the stored view. The host sees
 * nothing until refresh is called, and with a null host every call does nothing.
 */
#include "stats/land_progress.h"

#include <string>

#include "state/number.h"

namespace qdx {
namespace {

std::string numberText(double v, int displayWidth) { return DisplayNumber(v, displayWidth); }

}  // namespace

LandProgressWindow::LandProgressWindow(const LandProgressSink& sink) : sink_(sink) {
  // The title is set only here, and it is set even when no host is attached.
  view_.title = "Calculating the Confidence Factor";
}

void LandProgressWindow::initialInterval(double from, double to) {
  if (!active()) return;
  view_.initialFrom = numberText(from, sink_.displayWidth);
  view_.initialTo = numberText(to, sink_.displayWidth);
}

void LandProgressWindow::bracket(double from, double to) {
  if (!active()) return;
  view_.secantFrom = numberText(from, sink_.displayWidth);
  view_.secantTo = numberText(to, sink_.displayWidth);
}

void LandProgressWindow::method(const char* label) {
  if (!active()) return;
  view_.methodLabel = label;
}

void LandProgressWindow::factor(double c) {
  if (!active()) return;
  view_.factor = numberText(c, sink_.displayWidth);
}

void LandProgressWindow::refresh() {
  if (active()) sink_.host->showProgress(view_);
}

}  // namespace qdx
