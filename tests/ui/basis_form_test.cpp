// The main window: the GM/GSD steps, the descriptive-statistics path, Modify
// and Reset, close all data and the start look.

#include "ui/basis_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "state/strings.h"
#include "state/steps.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

using ::testing::ElementsAre;

// Expected values worked out by hand from the cut-and-step rule; relative
// tolerance 1e-12 (the steps are decimal arithmetic in doubles).
TEST(Steps, TableOfSteps) {
  struct Case {
    const char* what;
    StepResult (*step)(double);
    double from, to;
    int message;
  } cases[] = {
      {"GM down", GmStepDown, 5, 4, 0},          {"GM down", GmStepDown, 0.5, 0.4, 0},
      {"GM down", GmStepDown, 57, 47, 0},        {"GM down", GmStepDown, 530, 430, 0},
      {"GM down", GmStepDown, 5000, 4000, 0},    {"GM down", GmStepDown, 0.05, 0.04, 0},
      {"GM down", GmStepDown, 0.0005, 0.0004, 0}, {"GM down", GmStepDown, 0.00015, 0.0001, 705},
      {"GM down", GmStepDown, 20000, 1, 0},      {"GM down", GmStepDown, 0, 1, 0},
      // Just above a decade the cut would reach zero: the step goes on as from the bound.
      {"GM down", GmStepDown, 1.05, 0.9, 0}, {"GM down", GmStepDown, 0.105, 0.09, 0},
      {"GM down", GmStepDown, 10.5, 9, 0},
      {"GM up", GmStepUp, 5, 15, 0},             {"GM up", GmStepUp, 0.5, 1.5, 0},
      {"GM up", GmStepUp, 57, 150, 0},           {"GM up", GmStepUp, 530, 1500, 0},
      {"GM up", GmStepUp, 0.0005, 0.0015, 0},    {"GM up", GmStepUp, 9500, 10000, 710},
      {"GM up", GmStepUp, 9000, 10000, 0},
      {"GSD down", GsdStepDown, 2.5, 2.4, 0},    {"GSD down", GsdStepDown, 1.005, 1.004, 0},
      {"GSD down", GsdStepDown, 1.05, 1.04, 0},  {"GSD down", GsdStepDown, 50, 49, 0},
      {"GSD down", GsdStepDown, 500, 490, 0},    {"GSD down", GsdStepDown, 1.0015, 1.001, 715},
      {"GSD down", GsdStepDown, 1.015, 1.009, 0}, {"GSD down", GsdStepDown, 1.15, 1.09, 0},
      {"GSD down", GsdStepDown, 0.5, 0.5, 0},
      {"GSD up", GsdStepUp, 2.5, 3, 0},          {"GSD up", GsdStepUp, 1.005, 1.006, 0},
      {"GSD up", GsdStepUp, 1.05, 1.1, 0},       {"GSD up", GsdStepUp, 50, 60, 0},
      {"GSD up", GsdStepUp, 150, 200, 0},        {"GSD up", GsdStepUp, 100, 200, 0},
      {"GSD up", GsdStepUp, 900, 1000, 0},       {"GSD up", GsdStepUp, 950, 1000, 720},
      {"GSD up", GsdStepUp, 2000, 2000, 0},
  };
  for (const Case& c : cases) {
    StepResult r = c.step(c.from);
    EXPECT_NEAR(r.value, c.to, 1e-12 * c.to) << c.what << " from " << c.from;
    EXPECT_EQ(r.message, c.message) << c.what << " from " << c.from;
  }
}

// Over the whole range every step moves the right way and never passes a bound,
// so repeated presses always get somewhere.
TEST(Steps, NeverPastTheBoundsAndAlwaysMoving) {
  for (double x = 0.0001; x <= 10000; x *= 1.0137) {
    StepResult d = GmStepDown(x), u = GmStepUp(x);
    EXPECT_GE(d.value, 0.0001) << x;
    EXPECT_TRUE(d.value < x || d.message == 705) << x;
    EXPECT_LE(u.value, 10000) << x;
    EXPECT_TRUE(u.value > x || u.message == 710) << x;
  }
  for (double x = 1.001; x <= 1000; x *= 1.0031) {
    StepResult d = GsdStepDown(x), u = GsdStepUp(x);
    EXPECT_GE(d.value, 1.001) << x;
    EXPECT_TRUE(d.value < x || d.message == 715) << x;
    EXPECT_LE(u.value, 1000) << x;
    EXPECT_TRUE(u.value > x || u.message == 720) << x;
  }
  // Pressing down from 2.5 walks to the bound and stays there.
  double g = 2.5;
  for (int i = 0; i < 200; ++i) g = GsdStepDown(g).value;
  EXPECT_EQ(g, 1.001);
}

using BasisFormTest = testing::AppTest;

TEST_F(BasisFormTest, StartLook) {
  BasisForm& b = app->basis;
  EXPECT_EQ(b.BoodschLbl.text, Str(20) + "\r" + Str(21) + "\r" + Str(22));
  EXPECT_FALSE(b.TabBasisForm.visible);
  EXPECT_FALSE(b.IdentFrame.visible);
  EXPECT_FALSE(b.menuTools.visible);
  EXPECT_EQ(b.RawOpt.text, "&Raw data file");
  EXPECT_EQ(b.MenuJahr.text, "Jahr (Approximate; 2<=M<=2000, 0.01<=D<=99.99)");
  EXPECT_THAT(b.caption, ::testing::EndsWith("Start"));
}

TEST_F(BasisFormTest, DescriptivePath) {
  BasisForm& b = app->basis;
  b.DesOptClick();
  EXPECT_TRUE(b.IdentFrame.visible);
  EXPECT_EQ(b.BoodschLbl.text, "\r" + Str(245));
  EXPECT_EQ(b.focus, "NameTxB");
  // M refuses the focus until a name is set.
  EXPECT_FALSE(b.SampSizTxBGotFocus());
  b.NameTxBLeave("7days");
  EXPECT_EQ(host.lastText(), "Start exposure name with a letter");
  EXPECT_EQ(app->state.ExposureName, "");
  EXPECT_FALSE(b.SampSizTxBGotFocus());

  b.NameTxBLeave("weld");
  EXPECT_TRUE(b.SampSizTxBGotFocus());
  b.SampSizTxBLeave("12");
  EXPECT_TRUE(b.DescriptFrame.visible);
  EXPECT_EQ(b.DegreesLbl.text, "11");
  EXPECT_FALSE(b.TabBasisForm.visible);
  b.GMTxBLeave("0.35");
  EXPECT_EQ(b.focus, "GSDTxB");
  b.GSDTxBLeave("2,5");
  EXPECT_EQ(app->state.GSD, 2.5);
  EXPECT_TRUE(app->state.DescStatOk);
  EXPECT_TRUE(b.TabBasisForm.visible);
  EXPECT_TRUE(b.OriModiCmd.visible);
  EXPECT_THAT(b.TabBasisForm.items, ElementsAre("Start", "Limits", "Descriptive statistics",
                                                "Statistical tests (Comparison with OELV)", "Mean UCL", "Compare"));

  // M steps stop at 2 and 2000.
  b.SampSizTxBLeave("2");
  b.SampSizeDown();
  EXPECT_EQ(app->state.SampleSize, 2);
  b.SampSizTxBLeave("2000");
  b.SampSizeUp();
  EXPECT_EQ(app->state.SampleSize, 2000);
  b.SampSizeDown();
  EXPECT_EQ(app->state.SampleSize, 1999);

  // A step to the lowest accepted GSD names the bound; 1.001 is usable but its
  // box stays empty, and leaving the empty box keeps it.
  b.GSDTxBLeave("1.0015");
  EXPECT_EQ(b.GSDTxB.text, "1.0015");
  b.GSDDown();
  EXPECT_EQ(app->state.GSD, 1.001);
  EXPECT_EQ(host.lastText(), "1.001 is the smallest value possible");
  EXPECT_EQ(b.GSDTxB.text, "");
  EXPECT_TRUE(app->state.DescStatOk);
  b.GSDTxBLeave(b.GSDTxB.text);
  EXPECT_EQ(app->state.GSD, 1.001);
}

TEST_F(BasisFormTest, AValueTheUserDidNotEditIsNotReadBackFromItsDisplay) {
  BasisForm& b = app->basis;
  typeDescriptive("weld", "10", "1.23456", "2.5");
  app->state.DisplayWidth = 3;
  b.BasisStatus();
  ASSERT_NE(b.GMTxB.text, "1.23456");
  b.GMTxBLeave(b.GMTxB.text);
  b.GSDTxBLeave(b.GSDTxB.text);
  EXPECT_EQ(app->state.GM, 1.23456);
  EXPECT_EQ(app->state.GSD, 2.5);
  // An edited box is read.
  b.GMTxBLeave("1.5");
  EXPECT_EQ(app->state.GM, 1.5);
}

TEST_F(BasisFormTest, ModifyThenResetRestoresTheFiveValues) {
  BasisForm& b = app->basis;
  typeDescriptive("weld", "10", "0.5", "2.5");
  const double df = app->state.DegreesOfFreedom;
  ASSERT_EQ(df, 9);
  b.OriModiCmdClick();
  EXPECT_EQ(b.OriModiCmd.text, "&Reset");
  EXPECT_TRUE(app->state.ModifyMode);
  EXPECT_EQ(app->state.ExposureName, "weld (Modified)");
  // Leaving the name box as shown keeps the modified name.
  b.NameTxBLeave(b.NameTxB.text);
  EXPECT_EQ(app->state.ExposureName, "weld (Modified)");
  EXPECT_EQ(app->state.SampleSize, df + 1);
  EXPECT_FALSE(b.GMTxB.locked);
  b.GMUp();
  b.GSDDown();
  b.SampSizeUp();
  b.SampSizeUp();
  EXPECT_EQ(app->state.GM, 1.5);
  EXPECT_EQ(app->state.GSD, 2.4);
  EXPECT_EQ(app->state.DegreesOfFreedom, 11);

  b.OriModiCmdClick();
  EXPECT_EQ(b.OriModiCmd.text, "&Modify");
  EXPECT_FALSE(app->state.ModifyMode);
  EXPECT_EQ(app->state.ExposureName, "weld");
  EXPECT_EQ(app->state.SampleSize, 10);
  EXPECT_EQ(app->state.DegreesOfFreedom, 9);
  EXPECT_EQ(app->state.GM, 0.5);
  EXPECT_EQ(app->state.GSD, 2.5);
  EXPECT_TRUE(b.GMTxB.locked);
  EXPECT_EQ(b.GMTxB.text, "0.5");
  EXPECT_EQ(b.NameTxB.text, "weld");
}

TEST_F(BasisFormTest, CloseAllDataKeepsTheLimitSettings) {
  typeDescriptive("weld", "10", "0.5", "2.5");
  app->state.Oelv = 0.15;
  app->state.CoverU = 99;
  app->state.ConfidenceD = 95;
  app->nav.ClickTab(kTabDescript);
  app->basis.MenuCloseClick();
  const AnalysisState& s = app->state;
  EXPECT_EQ(s.Oelv, 0.15);
  EXPECT_EQ(s.CoverU, 99);
  EXPECT_EQ(s.ConfidenceD, 95);
  EXPECT_EQ(s.DataType, "");
  EXPECT_EQ(s.ExposureName, "");
  EXPECT_EQ(s.GM, 0);
  EXPECT_EQ(app->nav.CurrentKey(), kTabStart);
  EXPECT_EQ(visibleScreens(), 1);
  EXPECT_FALSE(app->basis.TabBasisForm.visible);
  EXPECT_EQ(app->basis.NameTxB.text, "");
  EXPECT_EQ(app->basis.OriModiCmd.text, "&Modify");
  EXPECT_FALSE(app->basis.OriModiCmd.visible);
  EXPECT_EQ(app->basis.RawOpt.check, CheckState::Checked);
}

TEST_F(BasisFormTest, ChoosingTheOtherKindOfDataClosesTheSeries) {
  typeDescriptive("weld", "10", "0.5", "2.5");
  // Choosing the same kind again keeps what was typed.
  app->basis.DesOptClick();
  EXPECT_EQ(app->state.GM, 0.5);
  app->basis.RawOptClick();
  EXPECT_EQ(app->state.DataType, "R");
  EXPECT_EQ(app->state.GM, 0);
  EXPECT_EQ(app->state.ExposureName, "");
  EXPECT_TRUE(app->basis.menuopen.enabled);

  // A descriptive series without a usable GM hides the tests menu; the raw data
  // path chosen next has it back.
  app->basis.DesOptClick();
  app->basis.NameTxBLeave("weld");
  app->basis.SampSizTxBLeave("10");
  ASSERT_FALSE(app->state.DescStatOk);
  EXPECT_FALSE(app->basis.menuExtrPol.visible);
  app->basis.RawOptClick();
  EXPECT_TRUE(app->basis.menuExtrPol.visible);
}

}  // namespace
}  // namespace qdx
