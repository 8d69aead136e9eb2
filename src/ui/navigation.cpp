/*
 * Decides which tabs the strip shows and which may open for the current analysis state, and routes
 * tab clicks, method menus, the assessment menu, close and exit through a Navigator that holds
 * screens and commands by key. Show hides every screen, then sets the current key before
 * beforeShow and Activate run, so a screen that moves on during activation leaves the key at its
 * own target. ClickTab and MenuAssess first run the current screen's status procedure so the state
 * they judge is current. MayDropSeries guards the commands that would lose an unsaved series.
 */
#include "ui/navigation.h"

#include <algorithm>

#include "files/qdx_file.h"
#include "state/strings.h"

namespace qdx {

// A key not in the map gives TabText{}, that is ids {0, 0}.
TabText TabTextOf(const std::string& key) {
  static const std::map<std::string, TabText> texts = {
      {kTabStart, {80, 81}},    {kTabRaw, {82, 83}},   {kTabLimits, {100, 101}},
      {kTabDescript, {84, 85}}, {kTabPlot, {86, 87}},  {kTabTests, {90, 91}},
      {kTabMean, {92, 93}},     {kTabBayes, {7000, 7001}},   {kTabCompare, {2850, 2800}},
      {kTabAssess, {18000, 18016}},
  };
  auto it = texts.find(key);
  return it == texts.end() ? TabText{} : it->second;
}

// The strip only lists tabs; TabOpens decides separately whether a click opens one. Example: a
// complete raw series with SampleSize 2 and LimitsOk false gives start, raw, limits, descript,
// compare. A DataType other than "R" or "D" gives the start tab alone.
std::vector<Tab> TabStrip(const AnalysisState& s, const std::string& ownerKey) {
  std::vector<std::string> keys{kTabStart};
  const bool raw = s.DataType == "R";
  if (raw && s.DataIncomplete) {
    // A series still being typed: the statistics tabs are withheld.
    keys.push_back(kTabRaw);
    // On the raw screen itself the limits tab is listed even before DescStatOk, though TabOpens
    // still refuses it until then.
    if (s.DescStatOk || ownerKey == kTabRaw) keys.push_back(kTabLimits);
    if (s.DescStatOk) keys.push_back(kTabCompare);
  } else if (raw || s.DataType == "D") {
    if (raw) keys.push_back(kTabRaw);
    keys.push_back(kTabLimits);
    keys.push_back(kTabDescript);
    if (raw && s.SampleSize > 2) keys.push_back(kTabPlot);
    if (s.LimitsOk) {
      keys.push_back(kTabTests);
      if (raw) keys.push_back(kTabBayes);
      keys.push_back(kTabMean);
    }
    keys.push_back(kTabCompare);
    if (ownerKey == kTabAssess) keys.push_back(kTabAssess);
  }
  std::vector<Tab> tabs;
  for (const std::string& k : keys) {
    TabText t = TabTextOf(k);
    tabs.push_back({k, Str(t.caption), Str(t.hint)});
  }
  return tabs;
}

bool TabOpens(const AnalysisState& s, const std::string& key) {
  if (key == kTabStart) return true;
  if (key == kTabRaw) return s.DataType == "R";
  if (key == kTabLimits || key == kTabDescript || key == kTabCompare) return s.DescStatOk;
  if (key == kTabPlot) return s.DescStatOk && s.DataType == "R" && s.SampleSize > 2;
  if (key == kTabTests || key == kTabMean) return s.DescStatOk && s.LimitsOk;
  // The only tab that also needs a complete series, so it stays closed while DataIncomplete is
  // set.
  if (key == kTabAssess) return s.DescStatOk && s.LimitsOk && s.DataType == "R" && !s.DataIncomplete;
  if (key == kTabBayes) return s.DescStatOk && s.LimitsOk && s.DataType == "R";
  return false;
}

const std::vector<MethodRoute>& MethodRoutes() {
  static const std::vector<MethodRoute> routes = {
      {"MenuJahr", kTabMean, kCmdJahr},      {"MenuLand", kTabMean, kCmdLand},
      {"MenuLeid", kTabTests, kCmdLeidel},   {"MenuWilks", kTabTests, kCmdWilks},
      {"MenuTugg", kTabTests, kCmdEN689},
  };
  return routes;
}

Navigator::Navigator(AnalysisState& state, Host& host) : state_(state), host_(host) {}

// A second registration under the same key replaces the first.
void Navigator::Register(const std::string& key, Screen* screen, std::function<void()> status) {
  screens_[key] = Entry{screen, std::move(status)};
}

void Navigator::RegisterCommand(const std::string& command, std::function<void()> press) {
  commands_[command] = std::move(press);
}

void Navigator::SetCloseAllData(std::function<void()> closeAll) { closeAll_ = std::move(closeAll); }

Screen* Navigator::ScreenOf(const std::string& key) const {
  auto it = screens_.find(key);
  return it == screens_.end() ? nullptr : it->second.screen;
}

bool Navigator::Show(const std::string& key) {
  Screen* target = ScreenOf(key);
  if (target == nullptr) return false;
  // The current window is hidden before the target is shown.
  for (auto& [k, entry] : screens_)
    if (entry.screen != nullptr) entry.screen->visible = false;
  current_ = key;
  target->visible = true;
  // beforeShow runs after the target is made visible but before its Activate.
  if (beforeShow) beforeShow(key);
  // The activation may itself move on (a rejected series returns to the start).
  target->Activate();
  return true;
}

bool Navigator::ClickTab(const std::string& key) {
  auto cur = screens_.find(current_);
  // The status procedure runs even when the click is then refused, including a click on the
  // current tab.
  if (cur != screens_.end() && cur->second.status) cur->second.status();
  if (key == current_) return false;
  std::vector<Tab> strip = Tabs();
  bool inStrip = std::any_of(strip.begin(), strip.end(), [&](const Tab& t) { return t.key == key; });
  // A tab must be in the strip, pass TabOpens and have a registered screen; failing any one leaves
  // the current screen in place.
  if (!inStrip || !TabOpens(state_, key) || ScreenOf(key) == nullptr) return false;
  // These resets happen before Show, so the target activates with the default plot kind or with no
  // method chosen.
  if (key == kTabPlot) state_.PlotKind = "QUORIDEX";
  if (key == kTabMean || key == kTabCompare) state_.MethodCode.clear();
  return Show(key);
}

// Example: "MenuWilks" routes to the tests tab; when that is already current no click happens,
// otherwise ClickTab must open it, then the "Wilks" command is pressed.
bool Navigator::MethodMenu(const std::string& menu) {
  auto route = std::find_if(MethodRoutes().begin(), MethodRoutes().end(),
                            [&](const MethodRoute& r) { return r.menu == menu; });
  if (route == MethodRoutes().end()) return false;
  if (current_ != route->tab && !ClickTab(route->tab)) return false;
  auto press = commands_.find(route->command);
  if (press == commands_.end() || !press->second) return false;
  // Only press on the screen the route opened (an activation may have moved on).
  if (current_ != route->tab) return false;
  press->second();
  return true;
}

bool Navigator::MenuAssess() {
  auto cur = screens_.find(current_);
  if (cur != screens_.end() && cur->second.status) cur->second.status();
  if (!TabOpens(state_, kTabAssess) || ScreenOf(kTabAssess) == nullptr) return false;
  return Show(kTabAssess);
}

// The start screen is shown even when no close-all action was set.
void Navigator::CloseAllData() {
  if (closeAll_) closeAll_();
  Show(kTabStart);
}

std::string Navigator::ExitQuestion() const {
  std::string text = Str(215);
  if (state_.DataType == "R") return text + Str(220) + state_.ExposureName + Str(225);
  if (state_.DataType == "D") return text + Str(220) + state_.ExposureName + Str(235);
  return text + Str(230) + Str(225);
}

// Any answer other than Discard or Save, such as Cancel, returns false and changes nothing; Save
// is the default button.
bool Navigator::MayDropSeries() {
  if (!SeriesUnsaved(state_)) return true;
  const MsgAnswer a = host_.messageBox(Str(15030) + state_.ExposureName + Str(15031), Str(15032),
                                       MsgButtons::SaveDiscardCancel, MsgIcon::Question, MsgAnswer::Save);
  if (a == MsgAnswer::Discard) return true;
  if (a != MsgAnswer::Save) return false;
  if (state_.DataIncomplete) {
    // An incomplete series is not written (a file of zeros could not be opened
    // again): the user completes it or discards it.
    host_.messageBox(Str(1517), Str(1324), MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  // The command may go on only when the save succeeded.
  return QdxSave(state_, host_);
}

void Navigator::MenuCloseAllData() {
  if (MayDropSeries()) CloseAllData();
}

void Navigator::MenuExit() {
  // With unsaved results the Save / Discard / Cancel question replaces the Yes/No one; Discard or
  // a successful save sets exitRequested.
  if (SeriesUnsaved(state_)) {
    if (MayDropSeries()) exitRequested = true;
    return;
  }
  MsgAnswer a = host_.messageBox(ExitQuestion(), Str(210), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No);
  if (a == MsgAnswer::Yes) exitRequested = true;
}

// Returns exitRequested itself, so a request already set earlier still answers true even when this
// question is declined.
bool Navigator::QueryClose() {
  if (SeriesUnsaved(state_)) {
    if (MayDropSeries()) exitRequested = true;
    return exitRequested;
  }
  MsgAnswer a =
      host_.messageBox(ExitQuestion(), Str(210), MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Cancel);
  if (a == MsgAnswer::Ok) exitRequested = true;
  return exitRequested;
}

}  // namespace qdx
