/*
 * Builds the application. The state gets its line break and version texts before the navigator and
 * the screens are constructed from it. The constructor then registers each screen under its tab
 * key, the method commands and the calls between screens. Start loads the coefficient files, warns
 * about refused ones, clears the analysis settings and shows the start screen. MenuStatus derives
 * the shared Tools menu from which tabs would open now, and ShareTableSeries passes the raw
 * table's series to the assessment and Bayesian screens just before either is shown.
 */
#include "ui/application.h"

#include "files/log_file.h"
#include "files/series_file.h"
#include "state/strings.h"
#include "state/version.h"
#include "stats/coefficients.h"

namespace qdx {

namespace {
// The texts every screen composes its caption from, before any screen is built.
AnalysisState& withVersionTexts(AnalysisState& s) {
  s.Cr = std::string("\r");
  s.VersionText = MakeVersionText();
  return s;
}
}  // namespace

// nav's initializer passes the state through withVersionTexts, so Cr and VersionText are set
// before nav and every screen after it is constructed. This holds only while state is declared
// before nav and the screens, because members are initialized in declaration order.
Application::Application(Host& h)
    : host(h),
      nav(withVersionTexts(state), h),
      basis(state, h, nav),
      dataCtrl(state, h, nav),
      limits(state, h),
      descript(state, h),
      plot(state, h),
      tests(state, h),
      ucl(state, h),
      bayes(state, h),
      compare(state, h),
      assess(state, h),
      verdeling(state, h) {
  // The screens under their tabs, each with the status procedure a tab click runs first.
  nav.Register(kTabStart, &basis, [this] { basis.BasisStatus(); });
  nav.Register(kTabRaw, &dataCtrl, [this] { dataCtrl.DataCtrlStatus(); });
  nav.Register(kTabLimits, &limits, [this] { limits.BasisStatus(); });
  nav.Register(kTabDescript, &descript, [this] { descript.BasisDescStat(); });
  nav.Register(kTabPlot, &plot, [this] { plot.PlotStatus(); });
  nav.Register(kTabTests, &tests, [this] { tests.BasisStatus(); });
  // These four tabs are registered without a status procedure, so a click on one runs nothing
  // before its screen is shown.
  nav.Register(kTabMean, &ucl);
  nav.Register(kTabBayes, &bayes);
  nav.Register(kTabCompare, &compare);
  nav.Register(kTabAssess, &assess);

  // The commands the method menus press on their screens.
  nav.RegisterCommand(kCmdJahr, [this] { ucl.PressJahr(); });
  nav.RegisterCommand(kCmdLand, [this] { ucl.PressLand(); });
  nav.RegisterCommand(kCmdLeidel, [this] { tests.PressLeidel(); });
  nav.RegisterCommand(kCmdWilks, [this] { tests.PressWilks(); });
  nav.RegisterCommand(kCmdEN689, [this] { tests.PressEn689(); });

  // Calls between screens.
  nav.SetCloseAllData([this] {
    // Closing all data resets the start screen, whose Sluiten also clears the state's data, and
    // then empties the raw data screen.
    basis.Sluiten();
    dataCtrl.Clear();
  });
  tests.showMainWindow = [this] { nav.Show(kTabStart); };
  // Runs with the key of the screen about to be shown. Only the assessment and Bayesian tabs get
  // the table series, and only when shareTableSeries is set.
  nav.beforeShow = [this](const std::string& key) {
    if (shareTableSeries && (key == kTabAssess || key == kTabBayes)) ShareTableSeries();
  };
  // Closing the frequency picture restores the command of every screen that opened it.
  verdeling.closeImage = [this] {
    if (tests.FreqDistShown) tests.MenuFreqDistClick();
    if (ucl.FreqDistShown) ucl.MenuFreqDistClick();
    if (descript.FreqDistShown) descript.MenuFreqDistClick();
  };
}

void Application::Start(const std::string& coefficientFolder, bool readCoefficients) {
  // The texts are set again on every Start, not only before construction.
  withVersionTexts(state);
  if (readCoefficients) {
    LoadCoefficientFiles(coefficientFolder);
    // A coefficient file in use is named in every log block; a refused one in a warning.
    SetLogNoteLines(CoefficientFileMessages(true));
  }
  // This loop runs whether or not files were read just now.
  for (const std::string& refused : CoefficientFileMessages(false))
    host.messageBox(refused, std::string(), MsgButtons::Ok, MsgIcon::Warning);
  // Each start leaves modify mode and empties the unit, duration and reference period.
  state.ModifyMode = false;
  state.Unit.clear();
  state.Duration.clear();
  state.ReferencePeriod.clear();
  nav.Show(kTabStart);
}

void Application::MenuStatus() {
  // Each flag says whether the navigation would open that tab with the current state.
  const bool tests = TabOpens(state, kTabTests), mean = TabOpens(state, kTabMean);
  ToolMenus& m = toolMenus;
  m.menuTools = basis.menuTools;
  // The menu stands on every tab but the start tab, and on the start tab only where the start
  // screen shows it.
  m.menuTools.visible = basis.menuTools.visible || nav.CurrentKey() != kTabStart;
  m.menuExtrPol.enabled = tests || mean;
  m.MenuMean.enabled = mean;
  m.MenuPercEx.enabled = tests;
  // Land and Jahr follow the mean tab; Leid, Wilks and Tugg follow the tests tab.
  m.MenuLand.enabled = m.MenuJahr.enabled = mean;
  m.MenuLeid.enabled = m.MenuWilks.enabled = m.MenuTugg.enabled = tests;
  // Plot and assessment also need a screen registered under their key, not just a tab that would
  // open.
  m.MenuPlot.enabled = TabOpens(state, kTabPlot) && nav.ScreenOf(kTabPlot) != nullptr;
  m.MenuCompare.enabled = TabOpens(state, kTabCompare);
  m.MenuAssess.visible = basis.MenuCompare.visible;
  m.MenuAssess.enabled = TabOpens(state, kTabAssess) && nav.ScreenOf(kTabAssess) != nullptr;
}

namespace {
// Two lists are the same only when they have equal length and every element matches on value,
// qualifier, upper, worker, date and sample id.
bool sameResults(const std::vector<Measurement>& a, const std::vector<Measurement>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].value != b[i].value || a[i].qualifier != b[i].qualifier || a[i].upper != b[i].upper ||
        a[i].worker != b[i].worker || a[i].date != b[i].date || a[i].sampleId != b[i].sampleId)
      return false;
  return true;
}
}  // namespace

void Application::ShareTableSeries() {
  // Results start at index 1, so more than two elements means at least two results. A table also
  // needs raw data, no missing results, and one operator per result.
  const bool table = state.DataType == "R" && !state.DataIncomplete && state.RawValues.size() > 2 &&
                     state.ResultOperators.size() == state.RawValues.size();
  if (!table) {
    // When the table stops qualifying, the two screens are cleared once. shared_ keeps later calls
    // from clearing them again.
    if (shared_) {
      assess.ClearSeries();
      bayes.ClearMeasurements();
      sharedResults_.clear();
      shared_ = false;
    }
    return;
  }
  const Series s = SeriesOfState(state, &basis.loadedSeries);
  assess.SetSeries(s);
  // The Bayesian screen keeps its result while its results stay the same.
  if (!shared_ || !sameResults(s.measurements, sharedResults_)) {
    bayes.SetMeasurements(s.measurements);
    sharedResults_ = s.measurements;
  }
  shared_ = true;
}

void Application::Adopt(const std::string& key, std::unique_ptr<Screen> screen, std::function<void()> status) {
  // The navigator holds only the raw pointer. adopted_ owns the screen for the application's
  // lifetime, which keeps that pointer valid.
  nav.Register(key, screen.get(), std::move(status));
  adopted_.push_back(std::move(screen));
}

}  // namespace qdx
