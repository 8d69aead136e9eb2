// The eight entry validators: codes, messages, titles and clamps. The expected
// messages are the program's texts written out, so a wrong id or a mistyped
// text both fail.

#include <gtest/gtest.h>

#include <string>

#include "state/analysis_state.h"
#include "state/scripted_host.h"
#include "state/validators.h"

namespace qdx {
namespace {

using Validator = void (*)(AnalysisState&, Host&, const std::string&, double&);

// One entry: the validator runs on a fresh state with the value preset to before, and the row
// fixes EntryState, the value and MsgText afterwards.
struct Case {
  const char* name;
  Validator validate;
  const char* text;
  double before;    // the value before the entry
  int state;        // EntryState afterwards
  double after;     // the value afterwards
  const char* message;  // empty: no message box
};

// The expected titles are compared exactly; the OELV title ends with a carriage return.
constexpr const char* kU = "Exceedance percentage";
constexpr const char* kD = "Confidence Level";
constexpr const char* kGm = "Geometric Mean";
constexpr const char* kGsd = "Geometric Standard Deviation";
constexpr const char* kOelv = "Occupational Exposure Limit Value\r";
constexpr const char* kM = "Sample size";

// Pairs a row with the title expected both in MsgTitle and in the message box.
struct Titled {
  Case c;
  const char* title;
};

// In the rows, state 0 accepts the value. State 1 follows blank text or an in-range fraction for
// M, and state 2 text that reads as no number, as zero or as two values. States 3 and 4 mean too
// small and too large. U, D, GSD and OELV set the nearest bound, GM and M keep an out-of-range
// value, and M2 clamps to 2 or 30000. Blank text keeps the old value (U stays 80), and M truncates
// a fraction, so 4.99995 becomes 4.
TEST(Validators, RangesMessagesAndClamps) {
  const Titled cases[] = {
      {{"U", ValidateCoverU, "95", 80, 0, 95, ""}, kU},
      {{"U", ValidateCoverU, "0,5", 80, 0, 0.5, ""}, kU},
      {{"U", ValidateCoverU, "0.01", 80, 0, 0.01, ""}, kU},
      {{"U", ValidateCoverU, "99.99", 80, 0, 99.99, ""}, kU},
      {{"U", ValidateCoverU, "0.001", 80, 3, 0.01, "U value too small"}, kU},
      {{"U", ValidateCoverU, "-5", 80, 3, 0.01, "U value too small"}, kU},
      {{"U", ValidateCoverU, "100", 80, 4, 99.99, "U value too large"}, kU},
      {{"U", ValidateCoverU, "  ", 80, 1, 80, "Enter a `Desired percentage U=` value between .01% and 99.99%"}, kU},
      {{"U", ValidateCoverU, "abc", 80, 2, 0, "Enter a `Desired percentage U=` value between .01% and 99.99%"}, kU},
      {{"D", ValidateConfidenceD, "70", 50, 0, 70, ""}, kD},
      {{"D", ValidateConfidenceD, "0.005", 50, 3, 0.01, "D value too small"}, kD},
      {{"D", ValidateConfidenceD, "99.999", 50, 4, 99.99, "D value too large"}, kD},
      {{"D", ValidateConfidenceD, "", 50, 1, 50, "Enter a `Desired Confidence D=` value between .01% and 99.99%"}, kD},
      {{"D", ValidateConfidenceD, "0", 50, 2, 0, "Enter a `Desired Confidence D=` value between .01% and 99.99%"}, kD},
      {{"GM", ValidateGM, "0,0001", 3, 0, 0.0001, ""}, kGm},
      {{"GM", ValidateGM, "10000", 3, 0, 10000, ""}, kGm},
      {{"GM", ValidateGM, "0.00005", 3, 3, 0.00005, "GM value too small"}, kGm},
      {{"GM", ValidateGM, "20000", 3, 4, 20000, "GM value too large"}, kGm},
      {{"GM", ValidateGM, "", 3, 1, 3, "Enter a GM value between 0,0001 and 10000"}, kGm},
      {{"GM", ValidateGM, "0", 3, 2, 0, "Enter a GM value between 0,0001 and 10000"}, kGm},
      {{"GSD", ValidateGSD, "2,5", 2, 0, 2.5, ""}, kGsd},
      {{"GSD", ValidateGSD, "1.001", 2, 0, 1.001, ""}, kGsd},
      {{"GSD", ValidateGSD, "1.0001", 2, 3, 1.001, "GSD value too small"}, kGsd},
      {{"GSD", ValidateGSD, "1001", 2, 4, 1000, "GSD value too large"}, kGsd},
      {{"GSD", ValidateGSD, "", 2, 1, 2, "Enter a GSD value between 1,001 and 1000"}, kGsd},
      {{"OELV", ValidateOelv, "0,5", 1, 0, 0.5, ""}, kOelv},
      {{"OELV", ValidateOelv, "1D-10", 1, 0, 1E-10, ""}, kOelv},
      {{"OELV", ValidateOelv, "1E+10", 1, 0, 1E+10, ""}, kOelv},
      {{"OELV", ValidateOelv, "2E+10", 1, 4, 1E+10, "OELV too large"}, kOelv},
      {{"OELV", ValidateOelv, "1E-11", 1, 3, 1E-10, "OELV too small"}, kOelv},
      {{"OELV", ValidateOelv, "", 1, 1, 1, "Enter an OELV between 1E-10 and 1E+10"}, kOelv},
      {{"M", ValidateSampleSize, "2000", 6, 0, 2000, ""}, kM},
      {{"M", ValidateSampleSize, "2", 6, 0, 2, ""}, kM},
      {{"M", ValidateSampleSize, "5", 6, 0, 5, ""}, kM},
      {{"M", ValidateSampleSize, "2001", 6, 4, 2001, "A Sample size M of more than two thousand is too large"}, kM},
      {{"M", ValidateSampleSize, "1", 6, 3, 1, "A Sample size M of less than two is too small"}, kM},
      {{"M", ValidateSampleSize, "12.5", 6, 1, 12, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M", ValidateSampleSize, "4.99995", 6, 1, 4, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M", ValidateSampleSize, "", 6, 1, 6, "Enter a Sample size integer value between 2 and 2000"}, kM},
      // A fraction is truncated and then judged like any other value.
      {{"M", ValidateSampleSize, "1.5", 6, 3, 1, "A Sample size M of less than two is too small"}, kM},
      {{"M", ValidateSampleSize, "0.5", 6, 2, 0, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M", ValidateSampleSize, "2000.5", 6, 1, 2000, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M2", ValidateSampleSize2, "30000", 6, 0, 30000, ""}, kM},
      {{"M2", ValidateSampleSize2, "30001", 6, 4, 30000, "A Sample size M of more than thirty thousand is too large"}, kM},
      {{"M2", ValidateSampleSize2, "0", 6, 2, 2, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M2", ValidateSampleSize2, "-3", 6, 3, 2, "A Sample size M of less than two is too small"}, kM},
      {{"M2", ValidateSampleSize2, "0.5", 6, 2, 2, "Enter a Sample size integer value between 2 and 2000"}, kM},
      {{"M2", ValidateSampleSize2, "1.5", 6, 3, 2, "A Sample size M of less than two is too small"}, kM},
      {{"M2", ValidateSampleSize2, "2.5", 6, 1, 2, "Enter a Sample size integer value between 2 and 2000"}, kM},
      // Two values in one box are refused and the old value stays; grouped thousands are one value.
      {{"GM", ValidateGM, "0.5,12", 3, 2, 3,
        "Not one number: two values, or separators that do not group thousands: 0.5,12\r"
        "Enter a GM value between 0,0001 and 10000"}, kGm},
      {{"OELV", ValidateOelv, "1.234,5", 1, 0, 1234.5, ""}, kOelv},
      {{"M", ValidateSampleSize, "1 000", 6, 0, 1000, ""}, kM},
      {{"M", ValidateSampleSize, "10\t20", 6, 2, 6,
        "Not one number: two values, or separators that do not group thousands: 10\t20\r"
        "Enter a Sample size integer value between 2 and 2000"}, kM},
  };
  // Each row gets its own state and ScriptedHost, so a message from one row never counts for the
  // next.
  for (const auto& t : cases) {
    const Case& c = t.c;
    AnalysisState state;
    // MsgText is preset to show that every validator overwrites it, with an empty text when the
    // entry is accepted.
    state.MsgText = "left over";
    ScriptedHost host;
    // The value starts from the row's before, which is how blank-text rows show the old value
    // kept.
    double value = c.before;
    c.validate(state, host, c.text, value);
    // The trace is set after the call and labels every expectation below with the validator and
    // its text.
    SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
    EXPECT_EQ(state.EntryState, c.state);
    EXPECT_EQ(state.MsgTitle, t.title);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(state.MsgText, c.message);
    // An accepted entry shows no box; any other shows exactly one Warning box with an OK button
    // whose text and title match the state's.
    if (c.state == 0) {
      EXPECT_TRUE(host.messages.empty());
    } else {
      ASSERT_EQ(host.messages.size(), 1u);
      // The box text equals MsgText, so the two-value rows show the refused text, a carriage
      // return and then the range prompt.
      EXPECT_EQ(host.messages[0].text, c.message);
      EXPECT_EQ(host.messages[0].title, t.title);
      EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
      EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    }
  }
}

// Blanks around the name are trimmed before the check. A name starting with a digit or with the
// non-ASCII letter of the third row gives state 2, and blank text gives state 1; both rejections
// leave the name empty rather than keeping Old.
TEST(ValidateName, FirstCharacterAndUnchangedName) {
  const struct {
    const char* text;
    const char* before;
    int state;
    const char* after;
    const char* message;
  } cases[] = {
      {"  Welding fumes ", "", 0, "Welding fumes", ""},
      {"7days", "Old", 2, "", "Start exposure name with a letter"},
      {"\xC3\xA9tude", "Old", 2, "", "Start exposure name with a letter"},
      {"   ", "Old", 1, "", "Enter a name that characterizes the exposure data"},
  };
  for (const auto& c : cases) {
    AnalysisState state;
    ScriptedHost host;
    std::string name = c.before;
    // The name is passed by reference and is overwritten on rejection too.
    ValidateName(state, host, c.text, name);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(state.EntryState, c.state);
    EXPECT_EQ(name, c.after);
    EXPECT_EQ(state.MsgText, c.message);
    // A rejection shows one Warning box titled Name.
    EXPECT_EQ(host.messages.size(), c.state == 0 ? 0u : 1u);
    if (c.state != 0) {
      EXPECT_EQ(host.messages[0].title, "Name");
      EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    }
  }
}

// Typing the current name again, with blanks around it, gives state 0 and leaves MsgTitle and
// MsgText as they were, so nothing is shown or recorded.
TEST(ValidateName, TheCurrentNameAgainChangesNothing) {
  AnalysisState state;
  ScriptedHost host;
  state.MsgTitle = "title of before";
  state.MsgText = "text of before";
  std::string name = "Welding";
  ValidateName(state, host, " Welding ", name);
  EXPECT_EQ(state.EntryState, 0);
  EXPECT_EQ(name, "Welding");
  EXPECT_EQ(state.MsgTitle, "title of before");
  EXPECT_EQ(state.MsgText, "text of before");
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace qdx
