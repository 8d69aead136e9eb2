#pragma once
// The about box: the program's title, version, what it does and the
// disclaimer, with OK and System Info. System Info shows the program's version,
// the folder it reads its coefficient files from, and what the front end adds
// (toolkit version, operating system, the folders it uses).

#include <string>
#include <vector>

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
  // Lines the front end adds to System Info ("Qt 6.4.2", "Operating system: ...").
  std::vector<std::string> systemFacts;
  // The text System Info shows.
  std::string SystemInfoText() const;

 private:
  const AnalysisState& state_;
  Host& host_;
};

}  // namespace qdx
