// The limits screen: the OELV step rule, the U and D spins, the entry checks,
// the status pass with its message frame and focus, and the log block.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyses/grenzen_form.h"
#include "files/log_file.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

// Strips leading and trailing blanks only, because the form's boxes hold numbers right-aligned in
// a padded field. An empty or all-blank string gives an empty result, since find_first_not_of then
// returns npos.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// `text` padded with blanks so that what follows starts at print column `column`.
std::string upTo(const std::string& text, int column) {
  // Columns count from 1, so "Name" padded to column 80 gets 75 blanks and what follows starts at
  // index 79. The expected lines below only pass texts shorter than their column.
  return text + std::string(column - 1 - text.size(), ' ');
}

// A complete set of limits (OELV 5 ppm, U 95, D 70, both periods set), so the status pass finds
// nothing missing; each test then blanks or changes single fields.
AnalysisState limitsState() {
  AnalysisState s;
  s.ExposureName = "weld";
  s.SampleSize = 12;
  s.DegreesOfFreedom = 11;
  s.GM = 1;
  s.GSD = 2;
  s.Unit = "ppm";
  s.Oelv = 5;
  s.CoverU = 95;
  s.ConfidenceD = 70;
  s.ReferencePeriod = "15 minutes";
  s.Duration = "8 hours";
  s.DisplayWidth = 6;
  s.VersionText = "1.0.0  ";
  return s;
}

// Relative 1e-12: every step is a whole number of units over a power of ten.
TEST(OelvStep, TableOfSteps) {
  const struct {
    double x;
    bool up;
    double expected;
    // The Str() number of the message expected after the step; 0 requires the step to leave the
    // message empty.
    int message;  // 0: none
  } cases[] = {
      {5, false, 4, 0},
      {0.05, false, 0.04, 0},
      {150, true, 250, 0},
      {0.00005, true, 0.00006, 0},
      {9999999001, true, 1E+10, 2165},
      {1E+10, true, 1E+10, 2165},
      {9999999000, true, 1E+10, 0},
      {1000, false, 900, 0},
      {1E+10, false, 9999999000, 0},
      {12.34, false, 2, 0},
      {0.9, true, 1, 0},
      {1.1, false, 0.1, 0},
      // Just above a power of ten the cut lands on the power itself; the step
      // continues from there instead of reaching zero.
      {1.05, false, 0.9, 0},
      {10.5, false, 9, 0},
      {0.00105, false, 0.0009, 0},
      // Below 1E-5 the decades continue with their own steps down to 1E-10.
      {1E-5, false, 9E-6, 0},
      {5E-7, false, 4E-7, 0},
      {1E-9, false, 9E-10, 0},
      {2E-10, false, 1E-10, 0},
      {1E-10, false, 1E-10, 2160},
      {1.05E-10, false, 1E-10, 2160},
      {5E-11, false, 1E-10, 2160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << (c.up ? " up" : " down"));
    // Seeded with a non-empty text so the check below also proves that a step without a message
    // clears it instead of leaving it as it was.
    std::string message = "stale";
    const double y = c.up ? OelvStepUp(c.x, message) : OelvStepDown(c.x, message);
    // The tolerance scales with the expected value, so 1E-10 and 1E+10 are compared at the same
    // relative precision.
    EXPECT_NEAR(y, c.expected, 1e-12 * c.expected);
    EXPECT_EQ(message, c.message ? Str(c.message) : std::string());
  }
}

// Every step from a log grid over the admitted range (and from the band just
// above each power of ten) stays inside [1E-10, 1E+10] and moves the right way.
TEST(OelvStep, EveryStepStaysInTheAdmittedRange) {
  std::vector<double> xs;
  // 2001 points spaced evenly in the exponent from -10 to +10, one hundred per decade.
  for (int i = 0; i <= 2000; ++i) xs.push_back(std::pow(10.0, -10 + 20.0 * i / 2000));
  for (int k = -10; k < 10; ++k) {
    // Adds points just above each power of ten, where the table shows the down step landing on the
    // power itself.
    for (double f : {1.0, 1.0001, 1.02, 1.05, 1.0999}) xs.push_back(f * std::pow(10.0, k));
  }
  for (double x : xs) {
    // Skips any grid point that rounding in pow pushes past either end of the admitted range.
    if (x < 1E-10 || x > 1E+10) continue;
    std::string message;
    const double down = OelvStepDown(x, message);
    ASSERT_GE(down, 1E-10) << x;
    // At 1E-10 itself the down step stays at 1E-10, so a strict decrease is required only above
    // it.
    if (x > 1E-10) {
      ASSERT_LT(down, x) << x;
    }
    // The end-of-range message comes only with the smallest value.
    if (!message.empty()) {
      ASSERT_EQ(down, 1E-10) << x;
    }
    const double up = OelvStepUp(x, message);
    ASSERT_LE(up, 1E+10) << x;
    // Near the top the up step is capped at 1E+10, so a strict increase is required only below
    // 9999999000.
    if (x < 9999999000) {
      ASSERT_GT(up, x) << x;
    }
  }
}

// OELV 1.05 lies just above a power of ten. The down step must give 0.9, and the status pass after
// it must keep both period choices and report the limits complete.
TEST(GrenzenForm, DownStepNearAPowerOfTenKeepsTheSettings) {
  AnalysisState s = limitsState();
  s.Oelv = 1.05;
  ScriptedHost host;
  GrenzenForm form(s, host);
  form.Activate();
  form.OelvSpinDown();
  form.BasisStatus();
  EXPECT_NEAR(s.Oelv, 0.9, 1e-15);
  EXPECT_EQ(s.ReferencePeriod, "15 minutes");
  EXPECT_EQ(s.Duration, "8 hours");
  EXPECT_TRUE(s.LimitsOk);
  // The box shows the new OELV, with its display padding removed by trim.
  EXPECT_EQ(trim(form.QdxValTxB.text), "0.9");
}

// With an empty OELV box the spins start from fixed values: down gives 0.1 and up gives 1. Neither
// raises a message box.
TEST(GrenzenForm, EmptyOelvStepsFromOneTenthOrNineTenths) {
  AnalysisState s = limitsState();
  ScriptedHost host;
  GrenzenForm form(s, host);
  form.Activate();
  form.QdxValTxB.text = "";
  // s.Oelv is still 5 here, and its down step would be 4. Getting 0.1 instead shows that the spin
  // starts from the box text.
  form.OelvSpinDown();
  EXPECT_NEAR(s.Oelv, 0.1, 1e-15);
  form.QdxValTxB.text = "";
  form.OelvSpinUp();
  EXPECT_NEAR(s.Oelv, 1, 1e-15);
  EXPECT_TRUE(host.messages.empty());
}

TEST(GrenzenForm, CoverAndConfidenceSpins) {
  // U and D step by 0.25 within [0.25, 99.5]. At either end the value stays where it is.
  const struct {
    double from;
    bool up;
    double to;
  } cases[] = {
      {99.5, true, 99.5}, {99.25, true, 99.5}, {0.25, false, 0.25},
      {0.5, false, 0.25}, {95, true, 95.25},   {70, false, 69.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.up ? " up" : " down"));
    AnalysisState s = limitsState();
    ScriptedHost host;
    GrenzenForm form(s, host);
    // Both values are set directly, without Activate, so the spins act on the state values alone.
    s.CoverU = s.ConfidenceD = c.from;
    if (c.up) {
      form.AlphaSpinUp();
      form.DeltaSpinUp();
    } else {
      form.AlphaSpinDown();
      form.DeltaSpinDown();
    }
    EXPECT_DOUBLE_EQ(s.CoverU, c.to);
    EXPECT_DOUBLE_EQ(s.ConfidenceD, c.to);
  }
}

// With OELV 0 and no unit, activation does several things. It resets the OELV to 1, both periods
// to "8 hours" and the unit to mg/m3. It still marks the limits incomplete, disables the
// extrapolation menu, shows the obligation message and focuses the OELV box.
TEST(GrenzenForm, StatusPassResetsAMissingOelvAndPointsAtIt) {
  AnalysisState s = limitsState();
  s.Oelv = 0;
  s.Unit.clear();
  ScriptedHost host;
  GrenzenForm form(s, host);
  form.Activate();
  EXPECT_EQ(s.Oelv, 1);
  EXPECT_EQ(s.ReferencePeriod, "8 hours");
  EXPECT_EQ(s.Duration, "8 hours");
  EXPECT_FALSE(s.LimitsOk);
  EXPECT_FALSE(form.menuExtrPol.enabled);
  EXPECT_TRUE(form.BoodschFrame.visible);
  EXPECT_EQ(form.BoodschLbl.text,
            "\rTo extrapolate and test compliance:\r -  values for the environmental factors OELV, "
            "U and D are obliged");
  EXPECT_EQ(form.focus, "QdxValTxB");
  EXPECT_EQ(s.Unit, "mg/m3");
  EXPECT_EQ(form.DimCbo.text, "mg/m3");
  // Activation records this screen's tab caption, Str(100), as the active screen.
  EXPECT_EQ(s.ActiveScreen, Str(100));

  // A leftover method code "Wi" must be cleared by a status pass that finds the limits complete.
  // Focus is cleared first, so the later check shows that the pass sets no focus when nothing is
  // missing.
  s.MethodCode = "Wi";
  form.focus.clear();
  form.BasisStatus();
  EXPECT_TRUE(s.LimitsOk);
  EXPECT_TRUE(form.menuExtrPol.enabled);
  EXPECT_FALSE(form.BoodschFrame.visible);
  EXPECT_TRUE(form.focus.empty());
  EXPECT_TRUE(s.MethodCode.empty());
}

TEST(GrenzenForm, EntriesAreCheckedWhenLeft) {
  AnalysisState s = limitsState();
  ScriptedHost host;
  GrenzenForm form(s, host);
  form.Activate();

  // 100 is above the U range: the value is set to 99.99, a message is shown, and the box is
  // rewritten with the new value.
  form.AlphaTxb.text = "100";
  form.AlphaTxbLostFocus();
  EXPECT_EQ(s.CoverU, 99.99);
  EXPECT_EQ(host.lastText(), "U value too large");
  EXPECT_EQ(trim(form.AlphaTxb.text), "99.99");

  form.AlphaTxb.text = "abc";
  form.AlphaTxbLostFocus();
  EXPECT_EQ(host.lastText(), "Enter a `Desired percentage U=` value between .01% and 99.99%");
  EXPECT_EQ(s.CoverU, 95);  // the default, restored by the status flags

  // A decimal comma is accepted, so "0,005" reads as 0.005. That is below the D minimum, so it
  // becomes 0.01.
  form.DeltaTxb.text = "0,005";
  form.DeltaTxbLostFocus();
  EXPECT_EQ(s.ConfidenceD, 0.01);
  EXPECT_EQ(host.lastText(), "D value too small");

  // Surrounding blanks and a decimal comma are both accepted for the OELV. A valid entry returns
  // the label to the default colour.
  form.QdxValTxB.text = " 0,5 ";
  form.QdxValTxBLostFocus();
  EXPECT_EQ(s.Oelv, 0.5);
  EXPECT_EQ(form.QdxValLbl.foreColour, kDefaultColour);

  // The message count is taken here so the blank OELV below can be shown to warn by label colour
  // only, with no message box, while 0.5 is kept.
  const std::size_t shown = host.messages.size();
  form.QdxValTxB.text = "  ";
  form.QdxValTxBLostFocus();
  EXPECT_EQ(s.Oelv, 0.5);
  EXPECT_EQ(form.QdxValLbl.foreColour, GrenzenForm::kWarningColour);
  EXPECT_EQ(host.messages.size(), shown);

  // A blank unit is stored as empty and colours its label; a padded unit is stored without its
  // blanks.
  form.DimCbo.text = "  ";
  form.DimCboLostFocus();
  EXPECT_EQ(s.Unit, "");
  EXPECT_EQ(form.DimLbl.foreColour, GrenzenForm::kWarningColour);
  form.DimCbo.text = " fibres/ml ";
  form.DimCboLostFocus();
  EXPECT_EQ(s.Unit, "fibres/ml");
  EXPECT_EQ(form.DimLbl.foreColour, kDefaultColour);
  form.RefPerCmb.text = "";
  form.RefPerCmbLostFocus();
  EXPECT_EQ(form.RefPerLbl.foreColour, GrenzenForm::kWarningColour);
}

// The fixed texts of the screen and of its tab, character for character.
TEST(GrenzenForm, CaptionsAndToolTips) {
  // The form caption is the state's VersionText followed by the screen title, so "1.0.0  " with
  // its two trailing blanks leads the expected caption.
  AnalysisState s = limitsState();
  ScriptedHost host;
  GrenzenForm form(s, host);
  const struct {
    std::string shown, expected;
  } texts[] = {
      {form.caption, "1.0.0  OELV & Percentiles"},
      {Str(100), "Limits"},
      {Str(101), "OELV, unit of measurement and percentile values"},
      {form.IdentFrame.text, "Exposure data identification"},
      {form.OelvFrame.text, "OELV"},
      {form.PercFrame.text, "Percentiles"},
      {form.QdxValLbl.text, "Occupational Exposure Limit Value OELV="},
      {form.QdxValTxB.toolTip, "The OELV that covers the effective control region"},
      {form.RefPerLbl.text, "Reference period"},
      {form.RefPerCmb.toolTip, "The time weighted average (TWA) or Ceiling (c) reference period of the limit"},
      {form.AlphaLbl.text, "Cover U="},
      {form.AlphaTxb.toolTip, "Desired fraction of the population that must be covered"},
      {form.AlphaPctLbl.text, "%"},
      {form.DeltaLbl.text, "Confidence  D="},
      {form.DeltaTxb.toolTip, "The desired confidence level with which an estimate should be performed"},
      {form.DimLbl.text, "Measured in: "},
      {form.DimCbo.text, "Units"},
      {form.DurationLbl.text, "The individual sample data represent an exposure duration of"},
      {form.DurationCmB.text, "Duration"},
      {form.menuExtrPol.text, "&Extrapolation and Compliance"},
  };
  // These texts are checked right after construction; no Activate call precedes them.
  for (const auto& t : texts) EXPECT_EQ(t.shown, t.expected);
}

TEST(GrenzenForm, ListsInTheirOrder) {
  AnalysisState s = limitsState();
  ScriptedHost host;
  GrenzenForm form(s, host);
  // The unit list keeps this fixed order, not an alphabetical one.
  EXPECT_EQ(form.DimCbo.items, (std::vector<std::string>{"%", "fibres/ml", "mg/m3", "ppm", "ppb",
                                                          "dB(A)", "EU/ml"}));
  const std::vector<std::string> loaded = {"8 hours",    "15 minutes", "1 year",    "3 months",
                                           "40 hours",   "60 minutes", "30 minutes", "10 minutes",
                                           "5 minutes",  "1 minutes",  "momentary"};
  EXPECT_EQ(form.DurationCmB.items, loaded);
  // The reference period list holds 16 fixed entries, from "Ceiling" to "life time", followed by
  // the 11 durations in the same order as the duration list.
  ASSERT_EQ(form.RefPerCmb.items.size(), 16 + loaded.size());
  EXPECT_EQ(form.RefPerCmb.items.front(), "Ceiling");
  EXPECT_EQ(form.RefPerCmb.items[15], "life time");
  EXPECT_EQ(form.RefPerCmb.items[16], "8 hours");
  EXPECT_EQ(form.RefPerCmb.items.back(), "momentary");
}

TEST(GrenzenForm, LogBlockLineByLine) {
  AnalysisState s = limitsState();
  ScriptedHost host;
  GrenzenForm form(s, host);
  form.Activate();
  // The message frame text is split at each CR, and its leading CR gives the empty second line.
  // Lines with two values put the first at column 80 and the second at column 105. The duration
  // follows its caption with no blank between them.
  const std::vector<std::string> expected = {
      upTo("1.0.0  OELV & Percentiles", 80) + LogDateField(),
      "",
      "To extrapolate and test compliance:",
      " -  values for the environmental factors OELV, U and D are obliged",
      "Exposure data identification",
      upTo(upTo("Name", 80) + "weld", 105) + "Measured in:  ppm",
      upTo(upTo("Sample size M=", 80) + "    12", 105) +
          "The individual sample data represent an exposure duration of8 hours",
      "",
      "OELV",
      upTo(upTo("Occupational Exposure Limit Value OELV=", 80) + "     5", 105) + "ppm",
      upTo("Reference period", 80) + "15 minutes",
      "",
      "Percentiles",
      upTo(upTo("Cover U=", 80) + "    95", 105) + "%",
      upTo(upTo("Confidence  D=", 80) + "    70", 105) + "%",
  };
  // LogLines builds the block from the current state and form texts; the check below expects no
  // message for it.
  const LogBlock block = form.LogLines();
  ASSERT_EQ(block.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(block.lines[i], expected[i]) << i;

  // Without a name nothing is written and the user is told why.
  s.ExposureName.clear();
  // With an empty exposure name the log command shows exactly one message box, with the title
  // "Print to Log file error".
  form.MenuLogClick();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].title, "Print to Log file error");
}

}  // namespace
}  // namespace qdx
