// The navigation: tab strips per state, tab routing by key, method menus, and
// one visible screen at a time.

#include "ui/navigation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/strings.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Collects the keys in strip order, so ElementsAreArray checks both which tabs appear and where
// they sit.
std::vector<std::string> keysOf(const std::vector<Tab>& tabs) {
  std::vector<std::string> keys;
  for (const Tab& t : tabs) keys.push_back(t.key);
  return keys;
}

// Each case sets five state fields and passes an owner screen key as the second argument to
// TabStrip. The rows show the rules: D data never has raw, plot or bayes; without limits,
// extrapolation, bayes and mean drop out; M = 2 drops plot; when data is incomplete, grenzen
// appears only if the owner is raw or statistics are ready, and descript never appears.
TEST(TabStrip, ContentsForEachState) {
  struct Case {
    const char* what;
    const char* type;
    bool limitsOk, incomplete, descStatOk;
    double m;
    const char* owner;
    std::vector<std::string> keys;
  } cases[] = {
      {"limits, D", "D", true, false, true, 5, "basis", {"basis", "grenzen", "descript", "extrapolation", "mean", "Compare"}},
      {"limits, R", "R", true, false, true, 5, "basis",
       {"basis", "raw", "grenzen", "descript", "plot", "extrapolation", "bayes", "mean", "Compare"}},
      {"limits, R, M = 2", "R", true, false, true, 2, "raw",
       {"basis", "raw", "grenzen", "descript", "extrapolation", "bayes", "mean", "Compare"}},
      {"no limits, D", "D", false, false, true, 5, "basis", {"basis", "grenzen", "descript", "Compare"}},
      {"no limits, R", "R", false, false, true, 3, "basis", {"basis", "raw", "grenzen", "descript", "plot", "Compare"}},
      {"incomplete, main window", "R", false, true, false, 4, "basis", {"basis", "raw"}},
      {"incomplete, raw data table", "R", false, true, false, 4, "raw", {"basis", "raw", "grenzen"}},
      {"incomplete with statistics", "R", false, true, true, 4, "basis", {"basis", "raw", "grenzen", "Compare"}},
      // Results still to be typed withhold the statistics tabs, limit or not.
      {"incomplete, limits set", "R", true, true, false, 4, "basis", {"basis", "raw"}},
  };
  // A fresh AnalysisState per case keeps one row's flags from leaking into the next.
  for (const Case& c : cases) {
    AnalysisState s;
    s.DataType = c.type;
    s.LimitsOk = c.limitsOk;
    s.DataIncomplete = c.incomplete;
    s.DescStatOk = c.descStatOk;
    s.SampleSize = c.m;
    // Streaming c.what names the failing row in the failure output.
    EXPECT_THAT(keysOf(TabStrip(s, c.owner)), ElementsAreArray(c.keys)) << c.what;
  }
}

// Only DataType and LimitsOk are set, and the six tabs expected match the "limits, D" row, so
// index 3 is the extrapolation tab and index 5 is Compare.
TEST(TabStrip, CaptionsAndHintsFromTheStringTable) {
  AnalysisState s;
  s.DataType = "D";
  s.LimitsOk = true;
  std::vector<Tab> tabs = TabStrip(s, "basis");
  ASSERT_EQ(tabs.size(), 6u);
  EXPECT_EQ(tabs[0].caption, "Start");
  EXPECT_EQ(tabs[3].caption, "Statistical tests (Comparison with OELV)");
  EXPECT_EQ(tabs[5].caption, "Compare");
  // Every tab must carry a non-empty hint; streaming the key names the tab that lacks one.
  for (const Tab& t : tabs) EXPECT_FALSE(t.hint.empty()) << t.key;
}

// Starts from R data with M = 3 and nothing else set, then turns on one condition at a time to
// show which tabs each one opens.
TEST(TabOpens, ConditionsOfTheTabs) {
  AnalysisState s;
  s.DataType = "R";
  s.SampleSize = 3;
  // With no statistics and no limits, only Start and Raw open.
  EXPECT_TRUE(TabOpens(s, kTabStart));
  EXPECT_TRUE(TabOpens(s, kTabRaw));
  for (const char* key : {kTabLimits, kTabDescript, kTabPlot, kTabTests, kTabMean, kTabCompare})
    EXPECT_FALSE(TabOpens(s, key)) << key;
  // Descriptive statistics alone open the plot but none of the tabs that compare against a limit.
  s.DescStatOk = true;
  EXPECT_TRUE(TabOpens(s, kTabPlot));
  EXPECT_FALSE(TabOpens(s, kTabMean));
  EXPECT_FALSE(TabOpens(s, kTabTests));
  EXPECT_FALSE(TabOpens(s, kTabBayes));
  // Adding limits opens mean, tests and bayes together.
  s.LimitsOk = true;
  EXPECT_TRUE(TabOpens(s, kTabMean));
  EXPECT_TRUE(TabOpens(s, kTabTests));
  EXPECT_TRUE(TabOpens(s, kTabBayes));
  // Two results are too few for the plot, even with statistics and limits in place.
  s.SampleSize = 2;
  EXPECT_FALSE(TabOpens(s, kTabPlot));
  // Switching to D closes plot, raw and bayes although M is 5 and both flags are still set.
  s.DataType = "D";
  s.SampleSize = 5;
  EXPECT_FALSE(TabOpens(s, kTabPlot));
  EXPECT_FALSE(TabOpens(s, kTabRaw));
  EXPECT_FALSE(TabOpens(s, kTabBayes));  // the posterior needs the results themselves
  // An unknown key never opens.
  EXPECT_FALSE(TabOpens(s, "nonsense"));
}

using NavigationTest = testing::AppTest;

// The shared Tools menu: hidden on the start screen's first look, then each
// command offered when its screen would open now.
TEST_F(NavigationTest, ToolMenusFollowTheState) {
  // A reference into the application's menus; its flags only change when MenuStatus runs, so each
  // check follows a MenuStatus call.
  const Application::ToolMenus& m = app->toolMenus;
  app->MenuStatus();
  // On the first look at the start screen the Tools menu is hidden and its commands are disabled.
  EXPECT_FALSE(m.menuTools.visible);
  EXPECT_FALSE(m.MenuPlot.enabled);
  EXPECT_FALSE(m.menuExtrPol.enabled);

  // Three raw results are loaded, then LimitsOk is forced false so only the statistics-based
  // commands can be enabled.
  openSeries({"1.5", "3.5", "2"});  // raw data
  app->state.LimitsOk = false;       // no OELV yet
  app->MenuStatus();
  EXPECT_TRUE(m.menuTools.visible);
  EXPECT_TRUE(m.MenuPlot.enabled);
  EXPECT_TRUE(m.MenuCompare.enabled);
  // Every command that needs an OELV stays disabled while LimitsOk is false.
  for (const Control* c : {&m.menuExtrPol, &m.MenuMean, &m.MenuPercEx, &m.MenuLand, &m.MenuJahr, &m.MenuLeid,
                           &m.MenuWilks, &m.MenuTugg})
    EXPECT_FALSE(c->enabled);

  // Only LimitsOk changes here, so the same eight commands must all become enabled.
  app->state.LimitsOk = true;  // an OELV typed on the limits screen
  app->MenuStatus();
  for (const Control* c : {&m.menuExtrPol, &m.MenuMean, &m.MenuPercEx, &m.MenuLand, &m.MenuJahr, &m.MenuLeid,
                           &m.MenuWilks, &m.MenuTugg})
    EXPECT_TRUE(c->enabled);

  // Two results: no probability plot.
  app->basis.MenuCloseClick();
  // Two results match the M = 2 rule of TabOpens, which keeps the plot closed.
  openSeries({"1.5", "3.5"});
  app->MenuStatus();
  EXPECT_FALSE(m.MenuPlot.enabled);
}

// A dropped file opens as File, Open does; a refused one leaves the series and
// the visible screen as they were.
TEST_F(NavigationTest, DroppedFileOpensAsTheOpenCommand) {
  // writeQdx writes a series file; dropping it lands on the raw tab with the results sorted
  // ascending and ModifyMode off.
  app->basis.OpenDroppedFile(writeQdx("weld.qdx", {"1.5", "3.5", "2"}));
  EXPECT_EQ(app->nav.CurrentKey(), kTabRaw);
  EXPECT_THAT(series(), ElementsAre(1.5, 2, 3.5));
  EXPECT_FALSE(app->state.ModifyMode);
  // The message count is saved so the refused drop must add at least one message.
  const std::size_t shown = host.messages.size();
  // "x" is not a number, so this file is refused.
  app->basis.OpenDroppedFile(writeQdx("bad.qdx", {"1.5", "x"}));
  EXPECT_GT(host.messages.size(), shown);
  // After the refusal, both the screen and the series loaded earlier are untouched.
  EXPECT_EQ(app->nav.CurrentKey(), kTabRaw);
  EXPECT_THAT(series(), ElementsAre(1.5, 2, 3.5));
}

// Closing the frequency picture restores the command of every screen that had it open.
TEST_F(NavigationTest, ClosingTheFrequencyPictureRestoresEachScreensCommand) {
  // Opens the frequency picture from the tests and descript screens only; ucl never opens it.
  app->tests.MenuFreqDistClick();
  app->descript.MenuFreqDistClick();
  EXPECT_TRUE(app->tests.FreqDistShown);
  // Str(5001) is the command caption while the picture is shown, and Str(5000) is the caption
  // after it closes.
  EXPECT_EQ(app->tests.MenuFreqDist.text, Str(5001));
  EXPECT_FALSE(app->ucl.FreqDistShown);
  // One close on the picture's own screen clears the flag and resets the caption on all three
  // screens, including ucl, which never had it open.
  app->verdeling.MenuCloseImageClick();
  for (bool shown : {app->tests.FreqDistShown, app->descript.FreqDistShown, app->ucl.FreqDistShown})
    EXPECT_FALSE(shown);
  EXPECT_EQ(app->tests.MenuFreqDist.text, Str(5000));
  EXPECT_EQ(app->descript.MenuFreqDist.text, Str(5000));
  EXPECT_EQ(app->ucl.MenuFreqDist.text, Str(5000));
}

// Method menus must find their target screen by tab key, not by position, from the raw path and
// the descriptive path alike.
TEST_F(NavigationTest, MethodMenusRouteByKeyOnBothPaths) {
  // Each route pairs a menu name with the single "command@screenKey" entry that the fixture's
  // pressed log should record.
  struct Route {
    const char* menu;
    const char* pressed;
  } routes[] = {
      {"MenuJahr", "Jahr@mean"},       {"MenuLand", "Land@mean"},   {"MenuLeid", "Leidel@extrapolation"},
      {"MenuWilks", "Wilks@extrapolation"}, {"MenuTugg", "EN689@extrapolation"},
  };
  // An OELV is set before loading, and the strip asserted below does include the limit-dependent
  // tabs.
  app->state.Oelv = 1;
  // Raw data of M = 2: no Check distribution tab, so positions would go wrong.
  openSeries({"1.5", "3.5"});
  ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
  // With M = 2 there is no plot tab, so extrapolation sits where the plot would be; routing by
  // index would land on the wrong screen.
  ASSERT_THAT(tabKeys(), ElementsAre("basis", "raw", "grenzen", "descript", "extrapolation", "bayes", "mean", "Compare"));
  // For each route, pressed is cleared so each route must record exactly its own command.
  for (const Route& r : routes) {
    pressed.clear();
    // ClickTab returns false when raw is already the current screen, hence the fallback check on
    // CurrentKey.
    ASSERT_TRUE(app->nav.ClickTab(kTabRaw) || app->nav.CurrentKey() == kTabRaw);
    EXPECT_TRUE(app->nav.MethodMenu(r.menu)) << r.menu;
    EXPECT_THAT(pressed, ElementsAre(r.pressed)) << r.menu;
    // After the jump exactly one screen is visible.
    EXPECT_EQ(visibleScreens(), 1);
  }

  // Closes the raw series and switches to descriptive data, whose strip lacks raw, plot and bayes.
  app->basis.MenuCloseClick();
  typeDescriptive("weld", "10", "0.5", "2.5");
  ASSERT_THAT(tabKeys(), ElementsAre("basis", "grenzen", "descript", "extrapolation", "mean", "Compare"));
  for (const Route& r : routes) {
    pressed.clear();
    // Each route starts from Start, so the menu has to switch screens itself.
    app->nav.ClickTab(kTabStart);
    EXPECT_TRUE(app->nav.MethodMenu(r.menu)) << r.menu;
    EXPECT_THAT(pressed, ElementsAre(r.pressed)) << r.menu;
  }
  // From the target screen itself the menu still presses its command.
  pressed.clear();
  // The first call leaves extrapolation current; both calls must still record their commands in
  // order.
  EXPECT_TRUE(app->nav.MethodMenu("MenuWilks"));
  EXPECT_TRUE(app->nav.MethodMenu("MenuLeid"));
  EXPECT_THAT(pressed, ElementsAre("Wilks@extrapolation", "Leidel@extrapolation"));
}

TEST_F(NavigationTest, TabClicksAndTheirConditions) {
  EXPECT_EQ(app->nav.CurrentKey(), kTabStart);
  EXPECT_EQ(app->state.ActiveScreen, "Start");
  EXPECT_TRUE(app->basis.visible);
  // Nothing loaded: no tab but Start opens anything.
  EXPECT_FALSE(app->nav.ClickTab(kTabLimits));
  EXPECT_FALSE(app->nav.MethodMenu("MenuJahr"));
  EXPECT_TRUE(pressed.empty());

  typeDescriptive("weld", "10", "0.5", "2.5");
  // Raw stays closed for descriptive data.
  EXPECT_FALSE(app->nav.ClickTab(kTabRaw));  // not the raw path
  EXPECT_TRUE(app->nav.ClickTab(kTabDescript));
  // The stub counts activations, so a second click on the same tab must leave the count at 1.
  EXPECT_EQ(stubs[kTabDescript]->activations, 1);
  // A click on the current screen's tab does nothing.
  EXPECT_FALSE(app->nav.ClickTab(kTabDescript));
  EXPECT_EQ(stubs[kTabDescript]->activations, 1);
  EXPECT_EQ(visibleScreens(), 1);
  EXPECT_TRUE(stubs[kTabDescript]->visible);

  // The start, raw data, mean UCL and compare screens forget the method last chosen.
  app->state.MethodCode = "Le";
  // The limit is set here before the Start and Compare clicks below.
  app->state.Oelv = 2;
  // Returning to Start clears MethodCode.
  EXPECT_TRUE(app->nav.ClickTab(kTabStart));
  EXPECT_EQ(app->state.MethodCode, "");
  app->state.MethodCode = "Le";
  // Compare clears it too, and once Compare is shown the start screen is hidden.
  EXPECT_TRUE(app->nav.ClickTab(kTabCompare));
  EXPECT_EQ(app->state.MethodCode, "");
  EXPECT_FALSE(app->basis.visible);
}

// MenuPlot opens the plot tab and replaces any other plot kind with the program's own kind,
// "QUORIDEX".
TEST_F(NavigationTest, PlotTabDrawsTheProgramsOwnPlot) {
  openSeries({"1", "2", "4"});
  app->state.PlotKind = "InvPlot";
  EXPECT_TRUE(app->nav.MenuPlot());
  EXPECT_EQ(app->nav.CurrentKey(), kTabPlot);
  EXPECT_EQ(app->state.PlotKind, "QUORIDEX");
}

// The exit question depends on what is loaded: nothing, a descriptive series by name, or a raw
// file by file name. The odd spacing in the expected texts is part of the wording checked.
TEST_F(NavigationTest, ExitQuestionForEachKindOfData) {
  EXPECT_EQ(app->nav.ExitQuestion(), "Are you sure you want stop analyzing  and quit QUORIDEX ?");
  // Answers are queued for the scripted host; No leaves exitRequested false.
  host.answers = {MsgAnswer::No};
  app->basis.MenuExitClick();
  EXPECT_FALSE(app->nav.exitRequested);
  // With nothing loaded, the question uses Yes/No buttons and the title "Exit".
  EXPECT_EQ(host.messages.back().buttons, MsgButtons::YesNo);
  EXPECT_EQ(host.messages.back().title, "Exit");

  typeDescriptive("weld", "10", "0.5", "2.5");
  EXPECT_EQ(app->nav.ExitQuestion(), "Are you sure you want  to close weldand quit QUORIDEX ?");
  // With descriptive data, Cancel makes QueryClose return false, and the dialog uses OK/Cancel
  // with a question icon.
  host.answers = {MsgAnswer::Cancel};
  EXPECT_FALSE(app->basis.QueryClose());
  EXPECT_EQ(host.messages.back().buttons, MsgButtons::OkCancel);
  EXPECT_EQ(host.messages.back().icon, MsgIcon::Question);

  app->basis.MenuCloseClick();
  openSeries({"1", "2"});
  // For raw data the question names the file that openSeries wrote.
  EXPECT_THAT(app->nav.ExitQuestion(), ::testing::EndsWith("weld.qdx and quit QUORIDEX ?"));
  host.answers = {MsgAnswer::Yes};
  // Yes given from the data screen, not the start screen, still sets exitRequested.
  app->dataCtrl.MenuExitClick();
  EXPECT_TRUE(app->nav.exitRequested);
}

}  // namespace
}  // namespace qdx
