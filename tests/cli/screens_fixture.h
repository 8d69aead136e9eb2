#pragma once
// The desktop program's screens without a window: the application object with
// the limits, descriptive statistics, statistical tests, mean UCL and comparison
// screens, driven through a scripted host as a user would drive them. The
// command line's output is compared with what these screens show and hold.

#include <memory>
#include <string>

#include "analyses/descript_form.h"
#include "analyses/grenzen_form.h"
#include "analyses/perc_ex_form.h"
#include "analyses/two_samp_comp_form.h"
#include "analyses/ucl_form.h"
#include "state/scripted_host.h"
#include "state/version.h"
#include "ui/application.h"

namespace qdx::cli_testing {

class Screens {
 public:
  Screens() : app(host) { app.Start(); }

  AnalysisState& state() { return app.state; }

  // File, "&Open *.QDX File".
  void Open(const std::string& path) {
    host.openPaths.push_back(path);
    app.basis.MenuOpenClick();
  }
  // The descriptive-statistics path of the main window.
  void Type(const std::string& name, const std::string& m, const std::string& gm, const std::string& gsd) {
    app.basis.DesOptClick();
    app.basis.NameTxBLeave(name);
    app.basis.SampSizTxBLeave(m);
    app.basis.GMTxBLeave(gm);
    app.basis.GSDTxBLeave(gsd);
  }
  // The limits tab with an OELV (and D) typed in.
  void Limits(const std::string& oelv, const std::string& d = "") {
    app.nav.ClickTab(kTabLimits);
    limits->QdxValTxB.text = oelv;
    limits->QdxValTxBLostFocus();
    if (!d.empty()) {
      limits->DeltaTxb.text = d;
      limits->DeltaTxbLostFocus();
    }
    limits->BasisStatus();
  }

  ScriptedHost host;
  Application app;
  // The application's own screens.
  GrenzenForm* limits = &app.limits;
  DescriptForm* descript = &app.descript;
  PercExForm* tests = &app.tests;
  UCLForm* ucl = &app.ucl;
  TwoSampCompForm* compare = &app.compare;
};

}  // namespace qdx::cli_testing
