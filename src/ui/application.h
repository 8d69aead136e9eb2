#pragma once
// The application object: it owns the one AnalysisState, the navigation and
// every screen, and wires them together: each screen under its tab key with its
// status procedure, each method command on the screen that carries it out, and
// the calls between screens. The desktop and the command line build one and
// drive it; neither builds or registers a screen of its own.
//
// A new screen: a member below, one Register line (and its commands) in the
// constructor in application.cpp; then its widget in the desktop's page table
// (src/qt/desktop.cpp) and, when the command line runs it, a command in
// src/cli/cli_run.cpp that activates it by its key.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyses/assess_form.h"
#include "analyses/bayes_form.h"
#include "analyses/descript_form.h"
#include "analyses/grenzen_form.h"
#include "analyses/perc_ex_form.h"
#include "analyses/two_samp_comp_form.h"
#include "analyses/ucl_form.h"
#include "plot/plot_form.h"
#include "plot/verdeling_form.h"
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
  // `readCoefficients` false keeps the coefficient files read last (threads that run
  // screens side by side read nothing).
  void Start(const std::string& coefficientFolder = "", bool readCoefficients = true);

  // The shared Tools menu as every screen shows it: a method or screen command is
  // offered when the navigation would open its screen now; the menu itself stands
  // on every screen but the start screen's first look. MenuStatus works it out.
  struct ToolMenus {
    Control menuTools, menuExtrPol, MenuMean, MenuPercEx, MenuLand, MenuJahr, MenuLeid, MenuWilks, MenuTugg,
        MenuPlot, MenuCompare, MenuAssess;
  };
  ToolMenus toolMenus;
  void MenuStatus();

  // The series of the raw data table (qualifiers, and the workers, dates and sample ids
  // of the series opened last) handed to the assessment and the Bayesian screen each
  // time one of them is shown, when `shareTableSeries` is set (the desktop sets it; the
  // command line hands them its series itself). A table without qualifiers or a series
  // behind it leaves them reading the raw results.
  bool shareTableSeries = false;
  void ShareTableSeries();

  // Takes a screen into the application and registers it under its tab key, in
  // place of the screen built for that key (tests put stand-ins there).
  void Adopt(const std::string& key, std::unique_ptr<Screen> screen, std::function<void()> status = {});

  // The state comes first: the screens compose their captions from its version
  // text when they are built.
  AnalysisState state;
  Host& host;
  Navigator nav;
  BasisForm basis;
  DataCtrlForm dataCtrl;
  GrenzenForm limits;
  DescriptForm descript;
  PlotForm plot;
  PercExForm tests;
  UCLForm ucl;
  BayesForm bayes;
  TwoSampCompForm compare;
  AssessForm assess;
  VerdelingForm verdeling;  // the frequency picture, a window of its own

 private:
  std::vector<std::unique_ptr<Screen>> adopted_;
  bool shared_ = false;                // a series was handed to the two screens
  std::vector<Measurement> sharedResults_;  // what the Bayesian screen was handed last
};

}  // namespace qdx
