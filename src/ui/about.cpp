/*
 * Fills the about box's texts from the string table when it is built and keeps it hidden until
 * Activate. OK hides it again. System Info composes a text from the version, the current folder,
 * the log file name when one is set, and the facts the front end added, then shows it through the
 * host in an information message box.
 */
#include "ui/about.h"

#include <filesystem>

#include "state/strings.h"
#include "state/version.h"

namespace qdx {

frmAbout::frmAbout(const AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = Str(6223);
  lblTitle.text = Str(6225);
  lblTitle.toolTip = Str(6226);
  lblVersion.text = Str(6224) + VersionNumber();
  // An empty line break in the state falls back to a carriage return, so the description lines
  // stay apart.
  const std::string& cr = state_.Cr.empty() ? std::string("\r") : state_.Cr;
  lblDescription.text = Str(103) + cr + cr + Str(104) + cr + Str(105) + cr + Str(106) + cr + Str(107) + cr + Str(108);
  lblDisclaimer.text = Str(109);
  cmdOK.text = Str(6222);
  cmdSysInfo.text = Str(6221);
  visible = false;
}

void frmAbout::Activate() { visible = true; }

void frmAbout::cmdOKClick() { visible = false; }

std::string frmAbout::SystemInfoText() const {
  const std::string& cr = state_.Cr.empty() ? std::string("\r") : state_.Cr;
  std::error_code ec;
  // The error-code overload never throws: a failed lookup shows "?" in place of the folder.
  const std::string folder = std::filesystem::current_path(ec).string();
  std::string t = Str(6225) + " " + VersionNumber() + cr + Str(15080) + (ec ? std::string("?") : folder);
  if (!state_.LogFileName.empty()) t += cr + Str(15081) + state_.LogFileName;
  for (const std::string& fact : systemFacts) t += cr + fact;
  return t;
}

void frmAbout::cmdSysInfoClick() {
  host_.messageBox(SystemInfoText(), Str(15082), MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace qdx
