#include "ui/about.h"

#include "state/strings.h"
#include "state/version.h"

namespace qdx {

frmAbout::frmAbout(const AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = Str(6223);
  lblTitle.text = Str(6225);
  lblTitle.toolTip = Str(6226);
  lblVersion.text = Str(6224) + VersionNumber();
  const std::string& cr = state_.Cr.empty() ? std::string("\r") : state_.Cr;
  lblDescription.text = Str(103) + cr + cr + Str(104) + cr + Str(105) + cr + Str(106) + cr + Str(107) + cr + Str(108);
  lblDisclaimer.text = Str(109);
  cmdOK.text = Str(6222);
  cmdSysInfo.text = Str(6221);
  visible = false;
}

void frmAbout::Activate() { visible = true; }

void frmAbout::cmdOKClick() { visible = false; }

void frmAbout::cmdSysInfoClick() {
  host_.messageBox(Str(6220), caption, MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace qdx
