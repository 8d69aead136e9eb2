#pragma once
// The texts of the progress window that Land's factor search refreshes between its
// steps (title, initial interval, current bracket, method label, factor C).

#include "state/host.h"
#include "stats/land.h"

namespace qdx {

class LandProgressWindow {
 public:
  explicit LandProgressWindow(const LandProgressSink& sink);

  bool active() const { return sink_.host != nullptr; }
  void initialInterval(double from, double to);
  void bracket(double from, double to);
  void method(const char* label);
  void factor(double c);
  // Hands the current texts to the host's progress window.
  void refresh();

 private:
  LandProgressSink sink_;
  LandProgressView view_;
};

}  // namespace qdx
