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
  Screens() : app(host) {
    app.state.VersionText = MakeVersionText();
    limits = std::make_unique<GrenzenForm>(app.state, host);
    descript = std::make_unique<DescriptForm>(app.state, host);
    tests = std::make_unique<PercExForm>(app.state, host);
    ucl = std::make_unique<UCLForm>(app.state, host);
    compare = std::make_unique<TwoSampCompForm>(app.state, host);
    app.nav.Register(kTabLimits, limits.get(), [this] { limits->BasisStatus(); });
    app.nav.Register(kTabDescript, descript.get(), [this] { descript->BasisDescStat(); });
    app.nav.Register(kTabTests, tests.get(), [this] { tests->BasisStatus(); });
    app.nav.Register(kTabMean, ucl.get());
    app.nav.Register(kTabCompare, compare.get());
    app.nav.RegisterCommand(kCmdJahr, [this] { ucl->PressJahr(); });
    app.nav.RegisterCommand(kCmdLand, [this] { ucl->PressLand(); });
    app.nav.RegisterCommand(kCmdLeidel, [this] { tests->PressLeidel(); });
    app.nav.RegisterCommand(kCmdWilks, [this] { tests->PressWilks(); });
    app.nav.RegisterCommand(kCmdEN689, [this] { tests->PressEn689(); });
    app.Start();
  }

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
  std::unique_ptr<GrenzenForm> limits;
  std::unique_ptr<DescriptForm> descript;
  std::unique_ptr<PercExForm> tests;
  std::unique_ptr<UCLForm> ucl;
  std::unique_ptr<TwoSampCompForm> compare;
};

}  // namespace qdx::cli_testing
