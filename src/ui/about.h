#pragma once
// The about box: the program's title, version, what it does and the
// disclaimer, with OK and System Info. This platform has no system-information
// tool to start, so System Info says so.

#include <string>

#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

class frmAbout : public Screen {
 public:
  frmAbout(const AnalysisState& state, Host& host);

  std::string Name() const override { return "frmAbout"; }
  // Shows the box with its texts.
  void Activate() override;

  void cmdOKClick();
  void cmdSysInfoClick();

  Control lblTitle, lblVersion, lblDescription, lblDisclaimer, cmdOK, cmdSysInfo;

 private:
  const AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
