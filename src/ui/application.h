#pragma once
// The application object: it owns the one AnalysisState, the navigation and the
// screens, and wires them together. Front ends (desktop, command line, tests)
// build one, add the screens they have, and drive it through the screens'
// methods and the navigation.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/host.h"
#include "ui/basis_form.h"
#include "ui/data_ctrl_form.h"
#include "ui/navigation.h"

namespace qdx {

class Application {
 public:
  explicit Application(Host& host);

  // Start: the line break and version texts, the coefficient files of the
  // working folder (`coefficientFolder`, "" for the current folder), then the
  // main window.
  void Start(const std::string& coefficientFolder = "");

  // Takes a screen into the application and registers it under its tab key.
  void Adopt(const std::string& key, std::unique_ptr<Screen> screen, std::function<void()> status = {});

  AnalysisState state;
  Host& host;
  Navigator nav;
  BasisForm basis;
  DataCtrlForm dataCtrl;

 private:
  std::vector<std::unique_ptr<Screen>> adopted_;
};

}  // namespace qdx
