// The options, help and about commands without a window: what the state keeps,
// which messages a dialog or viewer that brings nothing back leads to.

#include <gtest/gtest.h>

#include <set>

#include "state/controls.h"
#include "state/scripted_host.h"
#include "state/version.h"
#include "ui/about.h"
#include "ui/help.h"
#include "ui/navigation.h"
#include "ui/options.h"

namespace qdx {
namespace {

// The outcome field controls every dialog; only Chosen writes the scripted colour or font back
// through the reference.
class ScriptedDialogs : public OptionsDialogs {
 public:
  DialogOutcome outcome = DialogOutcome::Chosen;
  std::uint32_t colour = 0;
  FontChoice font;
  std::uint32_t offeredColour = 0;
  // The incoming colour is recorded before it is overwritten, so a test can see which colour the
  // dialog opened on.
  DialogOutcome chooseColour(std::uint32_t& c) override {
    offeredColour = c;
    if (outcome == DialogOutcome::Chosen) c = colour;
    return outcome;
  }
  DialogOutcome chooseFont(FontChoice& f) override {
    if (outcome == DialogOutcome::Chosen) f = font;
    return outcome;
  }
};

// 0x00FF80 is 255 × 256 + 128 = 65408, and the state keeps it as that decimal text.
TEST(Options, ChosenColourBecomesBackColour) {
  AnalysisState s;
  ScriptedHost host;
  ScriptedDialogs dialogs;
  EXPECT_EQ(BackColourOf(s), kDefaultColour);
  dialogs.colour = 0x00FF80;
  // applied starts at 1, so the check proves the chosen colour was written into it.
  std::uint32_t applied = 1;
  EXPECT_TRUE(MenuColorClick(s, dialogs, host, applied));
  EXPECT_EQ(applied, 0x00FF80u);
  EXPECT_EQ(s.BackColour, "65408");
  EXPECT_EQ(BackColourOf(s), 0x00FF80u);
  // A successful choice shows no message.
  EXPECT_TRUE(host.messages.empty());

  // The dialog opens on the colour in force; a cancel keeps it.
  dialogs.outcome = DialogOutcome::Cancelled;
  // After a cancel, the dialog was offered the colour in force, BackColour is kept, and exactly
  // one message explains it.
  EXPECT_FALSE(MenuColorClick(s, dialogs, host, applied));
  EXPECT_EQ(dialogs.offeredColour, 0x00FF80u);
  EXPECT_EQ(s.BackColour, "65408");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "No color loaded!");
  EXPECT_EQ(host.messages[0].title, "Choose a new background color");
}

// Empty text, letters, a negative number, 16777216 (one past 0xFFFFFF), trailing characters and a
// leading space all fall back to the default colour.
TEST(Options, BackColourTextThatIsNoColour) {
  AnalysisState s;
  for (const char* t : {"", "abc", "-1", "16777216", "12x", " 5"}) {
    s.BackColour = t;
    EXPECT_EQ(BackColourOf(s), kDefaultColour) << t;
  }
  // 16777215 is 0xFFFFFF, the largest colour accepted.
  s.BackColour = "16777215";
  EXPECT_EQ(BackColourOf(s), 0xFFFFFFu);
}

TEST(Options, FontOutcomes) {
  struct Case {
    DialogOutcome outcome;
    FontChoice offered;
    const char* message;
  };
  // The first bool after the size is the one checked as bold on success.
  const FontChoice good{"DejaVu Sans", 11, true, false};
  // A chosen font with no family or size 0 counts as no font, the same as a cancel; Unavailable
  // gets its own text.
  for (const Case& c : {Case{DialogOutcome::Chosen, good, ""},
                        Case{DialogOutcome::Chosen, FontChoice{"", 11}, "No font loaded!"},
                        Case{DialogOutcome::Chosen, FontChoice{"X", 0}, "No font loaded!"},
                        Case{DialogOutcome::Cancelled, good, "No font loaded!"},
                        Case{DialogOutcome::Unavailable, good, "No fonts available!"}}) {
    ScriptedHost host;
    ScriptedDialogs dialogs;
    dialogs.outcome = c.outcome;
    dialogs.font = c.offered;
    // The font starts as "Before" so a failed choice can be seen to leave it untouched.
    FontChoice font{"Before", 9};
    const bool chosen = MnuFontClick(dialogs, host, font);
    // The command succeeds exactly when the case expects no message.
    EXPECT_EQ(chosen, std::string(c.message).empty());
    if (chosen) {
      EXPECT_EQ(font.family, "DejaVu Sans");
      EXPECT_TRUE(font.bold);
    } else {
      EXPECT_EQ(font.family, "Before");  // a failed choice changes nothing
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, c.message);
      EXPECT_EQ(host.messages[0].title, "Choosing a new font");
    }
  }
}

// Records each view and topic requested and returns works as the viewer's success.
class ScriptedViewer : public HelpViewer {
 public:
  bool works = true;
  std::vector<std::pair<HelpView, int>> calls;
  bool showHelp(HelpView view, int topic) override {
    calls.push_back({view, topic});
    return works;
  }
};

TEST(Help, TopicsAndTheirPages) {
  std::set<int> numbers;
  std::set<std::string> pages;
  for (const HelpTopic& t : HelpTopics()) {
    // Topic numbers and pages must both be unique, and HelpPageOf must agree with the table.
    EXPECT_TRUE(numbers.insert(t.number).second) << t.number;
    EXPECT_TRUE(pages.insert(t.page).second) << t.page;
    EXPECT_EQ(HelpPageOf(t.number), t.page);
  }
  // Four fixed topic numbers have pages, and 0 maps to an empty page.
  for (int fixed : {100170, 100260, 100700, 100740}) EXPECT_FALSE(HelpPageOf(fixed).empty()) << fixed;
  EXPECT_EQ(HelpPageOf(0), "");
  // Every screen has a page; an unknown key leads to the contents.
  for (const char* key : {kTabStart, kTabRaw, kTabLimits, kTabDescript, kTabPlot, kTabTests, kTabMean, kTabCompare}) {
    // Each tab key has its own topic, not the contents, and that topic has a page.
    EXPECT_NE(HelpTopicOfScreen(key), kHelpTopicContents) << key;
    EXPECT_FALSE(HelpPageOf(HelpTopicOfScreen(key)).empty()) << key;
  }
  EXPECT_EQ(HelpTopicOfScreen("nothing"), kHelpTopicContents);
}

TEST(Help, MenuCommandsAndTheirFailureTexts) {
  struct Case {
    // A function pointer lets one loop drive the contents, index and search commands.
    bool (*command)(HelpViewer&, Host&);
    HelpView view;
    const char* failure;
  };
  for (const Case& c : {Case{MenuContentsClick, HelpView::Contents, "Unable to display Help Contents of Quoriwin.chm."},
                        Case{MenuIndexClick, HelpView::Index, "Unable to display Help Index of Quoriwin.chm."},
                        Case{MenuSearchClick, HelpView::Search, "Unable to display Help Search of Quoriwin.chm."}}) {
    ScriptedHost host;
    ScriptedViewer viewer;
    // On success there is one viewer call with the matching view and no message.
    EXPECT_TRUE(c.command(viewer, host));
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(viewer.calls[0].first, c.view);
    EXPECT_TRUE(host.messages.empty());
    // Once the viewer fails, the command returns false and shows one information message naming
    // the help file.
    viewer.works = false;
    EXPECT_FALSE(c.command(viewer, host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.failure);
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Information);
  }
}

TEST(Help, TopicByNumber) {
  ScriptedHost host;
  ScriptedViewer viewer;
  // A known number is passed to the viewer as a Topic view.
  EXPECT_TRUE(ShowHelpTopic(viewer, host, 100740));
  ASSERT_EQ(viewer.calls.size(), 1u);
  EXPECT_EQ(viewer.calls[0], std::make_pair(HelpView::Topic, 100740));
  // A number the book does not know never reaches the viewer.
  EXPECT_FALSE(ShowHelpTopic(viewer, host, 123));
  // The unknown number left the call count at one, and the message names the help file.
  EXPECT_EQ(viewer.calls.size(), 1u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("Quoriwin.chm"), std::string::npos);
}

TEST(About, TextsVersionAndSystemInfo) {
  AnalysisState s;
  ScriptedHost host;
  frmAbout about(s, host);
  // The about box starts hidden; Activate shows it and fills the version, description and
  // disclaimer.
  EXPECT_FALSE(about.visible);
  about.Activate();
  EXPECT_TRUE(about.visible);
  EXPECT_EQ(about.lblVersion.text, "Version " + VersionNumber());
  EXPECT_FALSE(about.lblDescription.text.empty());
  EXPECT_FALSE(about.lblDisclaimer.text.empty());
  // The system-info command only shows a message and leaves the box open; OK hides it.
  about.cmdSysInfoClick();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "System Information Is Unavailable At This Time");
  EXPECT_TRUE(about.visible);
  about.cmdOKClick();
  EXPECT_FALSE(about.visible);
}

}  // namespace
}  // namespace qdx
