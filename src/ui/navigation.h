#pragma once
// The navigation shared by every screen: the tab strip for each state of the
// analysis, tab routing by key, the method menus that open a screen and press
// its command, and the rule that exactly one screen is visible at a time.
// Screens are found by key through a small registry, so the navigation works
// with whatever screens the application has built.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

// Keys of the tabs (and of the screens they open).
inline constexpr const char* kTabStart = "basis";
inline constexpr const char* kTabRaw = "raw";
inline constexpr const char* kTabLimits = "grenzen";
inline constexpr const char* kTabDescript = "descript";
inline constexpr const char* kTabPlot = "plot";
inline constexpr const char* kTabTests = "extrapolation";
inline constexpr const char* kTabBayes = "bayes";  // the Bayesian analysis, beside the tests
inline constexpr const char* kTabMean = "mean";
inline constexpr const char* kTabCompare = "Compare";
// The EN 689 assessment: opened from the Tools menu; its tab stands in the strip
// while it is shown.
inline constexpr const char* kTabAssess = "assess";

// Commands the method menus press on their target screen.
inline constexpr const char* kCmdJahr = "Jahr";
inline constexpr const char* kCmdLand = "Land";
inline constexpr const char* kCmdLeidel = "Leidel";
inline constexpr const char* kCmdWilks = "Wilks";
inline constexpr const char* kCmdEN689 = "EN689";

// One tab of the strip.
struct Tab {
  std::string key;
  std::string caption;
  std::string hint;
};

// The string ids of a tab's caption and hint; {0, 0} for an unknown key.
struct TabText {
  int caption = 0;
  int hint = 0;
};
TabText TabTextOf(const std::string& key);

// The tab strip of the screen `ownerKey` in the state `s`, in order.
std::vector<Tab> TabStrip(const AnalysisState& s, const std::string& ownerKey);

// Whether the tab `key` may open its screen in the state `s`.
bool TabOpens(const AnalysisState& s, const std::string& key);

// The method menus: which tab they open and which command they press.
struct MethodRoute {
  std::string menu;     // "MenuJahr", ...
  std::string tab;      // key of the target tab
  std::string command;  // the command pressed on the target screen
};
const std::vector<MethodRoute>& MethodRoutes();

class Navigator {
 public:
  Navigator(AnalysisState& state, Host& host);

  // Registers the screen that the tab `key` opens. `status` is the screen's
  // status procedure, run before a tab click is judged (may be empty).
  void Register(const std::string& key, Screen* screen, std::function<void()> status = {});
  // Registers the press of a command ("Jahr", "Land", "Leidel", "Wilks", "EN689").
  void RegisterCommand(const std::string& command, std::function<void()> press);
  // What the application does for "Close all data" (the state reset and the main
  // window's start look); Navigator::CloseAllData calls it.
  void SetCloseAllData(std::function<void()> closeAll);

  Screen* ScreenOf(const std::string& key) const;
  // The key of the visible screen ("" before the first Show).
  const std::string& CurrentKey() const { return current_; }
  Screen* Current() const { return ScreenOf(current_); }

  // The tab strip of the visible screen.
  std::vector<Tab> Tabs() const { return TabStrip(state_, current_); }

  // Runs just before a screen is activated by Show, with its key (the application
  // hands screens what they read from others).
  std::function<void(const std::string&)> beforeShow;
  // Hides every screen, shows the screen `key` and activates it. Returns false
  // when no screen is registered under `key`.
  bool Show(const std::string& key);
  // A tab click: runs the current screen's status procedure; a click on the
  // current screen's tab, a tab not in the strip or a tab whose condition fails
  // does nothing. Returns true when it opened the screen.
  bool ClickTab(const std::string& key);
  // A method menu ("MenuJahr", "MenuLand", "MenuLeid", "MenuWilks", "MenuTugg"):
  // opens its screen and presses its command. Returns true when it pressed.
  bool MethodMenu(const std::string& menu);
  // "&Probability diagram/paper": opens the Check distribution tab.
  bool MenuPlot() { return ClickTab(kTabPlot); }
  // "EN 689 assessment": runs the current screen's status procedure and opens the
  // assessment (again, when it is shown) for a raw series with its OELV. Returns
  // true when it opened the screen.
  bool MenuAssess();

  // Close all data, then the main window.
  void CloseAllData();
  // Before a command that would drop the series (close all data, new, open,
  // another kind of data): when it holds results its file does not, the
  // Save / Discard / Cancel question. True when the command may go on (saved
  // or discarded); Cancel, or a save that did not happen, leaves everything.
  bool MayDropSeries();
  // "Close all data" as the menu offers it: MayDropSeries, then CloseAllData.
  void MenuCloseAllData();

  // "E&xit": the Yes/No question; Yes ends the program. With unsaved results
  // the Save / Discard / Cancel question takes its place.
  void MenuExit();
  // Closing a screen's window: the same question in an OK/Cancel box (or the
  // Save / Discard / Cancel question). Returns true when the program ends.
  bool QueryClose();
  // The exit question's text for the current data.
  std::string ExitQuestion() const;
  bool exitRequested = false;

 private:
  struct Entry {
    Screen* screen = nullptr;
    std::function<void()> status;
  };
  AnalysisState& state_;
  Host& host_;
  std::map<std::string, Entry> screens_;
  std::map<std::string, std::function<void()>> commands_;
  std::function<void()> closeAll_;
  std::string current_;
};

}  // namespace qdx
