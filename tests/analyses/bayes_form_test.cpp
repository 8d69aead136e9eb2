// The Bayesian screen with a scripted host: settings, refusals of bad input, the
// prior-driven label, and the log block and pictures showing the screen's numbers.

#include "analyses/bayes_form.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/bayes_picture.h"
#include "plot/recording_canvas.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

struct BayesScreen : ::testing::Test {
  AnalysisState s;
  ScriptedHost host;
  BayesScreen() {
    s.DataType = "R";
    s.ExposureName = "welding";
    s.Unit = "mg/m3";
    s.Oelv = 1;
    s.DisplayWidth = 10;
    s.RawValues = {0, 0.12, 0.35, 0.08, 0.61, 0.22};
    s.SampleSize = 5;
  }
  static Measurement Below(double v) {
    Measurement m;
    m.value = v;
    m.qualifier = Qualifier::Below;
    return m;
  }
  static bool Has(const LogBlock& b, const std::string& text) {
    return std::any_of(b.lines.begin(), b.lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

TEST_F(BayesScreen, ComputesFromTheRawResultsAndShowsTheDecision) {
  BayesForm f(s, host);
  f.Activate();
  EXPECT_FALSE(f.RiskResTxb.visible);
  ASSERT_TRUE(f.PressCalculate());
  const BayesResult& r = f.Result();
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.detected, 5);
  // the numbers of the core on the screen and in the log block
  EXPECT_NEAR(r.risk, 40.73, 0.1);  // tests/data/bayes_reference.txt, small_complete informed
  EXPECT_EQ(f.RiskResTxb.text.rfind("40.7", 0), 0u) << f.RiskResTxb.text;
  EXPECT_FALSE(f.Acceptable());  // 40.7 % is not below 30 %
  EXPECT_EQ(f.DecisionLbl.text, Str(7043));
  EXPECT_FALSE(f.PriorDrivenLbl.visible);
  const LogBlock b = f.LogLines();
  EXPECT_TRUE(Has(b, f.RiskResTxb.text));
  EXPECT_TRUE(Has(b, f.P95Txb.text));
  EXPECT_TRUE(Has(b, Str(7004)));  // the UTL(95%,70%) note
  // a higher threshold accepts the group without recomputing
  ASSERT_TRUE(f.SetRiskThreshold("45"));
  EXPECT_TRUE(f.Acceptable());
  EXPECT_EQ(f.DecisionLbl.text, Str(7042));
}

TEST_F(BayesScreen, AResultOfAnotherSeriesOrLimitIsNotShown) {
  BayesForm f(s, host);
  ASSERT_TRUE(f.PressCalculate());
  f.Activate();
  EXPECT_TRUE(f.RiskResTxb.visible);  // same series: kept
  s.Oelv = 2;
  f.Activate();
  EXPECT_FALSE(f.HasResult());
  EXPECT_FALSE(f.RiskResTxb.visible);
  ASSERT_TRUE(f.PressCalculate());
  s.RawValues[3] = 0.09;
  f.Activate();
  EXPECT_FALSE(f.HasResult());
}

TEST_F(BayesScreen, RefusesBadSettingsAndKeepsTheOldOnes) {
  BayesForm f(s, host);
  for (const char* bad : {"", "abc", "0", "100", "-5", "30x", "1e5"}) {
    EXPECT_FALSE(f.SetRiskThreshold(bad)) << bad;
    EXPECT_EQ(f.RiskThreshold(), 30);
  }
  EXPECT_EQ(host.messages.size(), 7u);
  EXPECT_TRUE(f.SetRiskThreshold("12,5"));
  EXPECT_EQ(f.RiskThreshold(), 12.5);
  EXPECT_FALSE(f.SetCredible(80));
  EXPECT_EQ(f.Credible(), 90);
  EXPECT_TRUE(f.SetCredible(95));
  EXPECT_EQ(f.CredibleCmb.listIndex, 2);
  // no OELV: nothing computed, a message
  s.Oelv = 0;
  EXPECT_FALSE(f.PressCalculate());
  EXPECT_FALSE(f.HasResult());
}

TEST_F(BayesScreen, AllNonDetectsAreLabelledPriorDriven) {
  BayesForm f(s, host);
  f.SetMeasurements({Below(0.1), Below(0.1), Below(0.05), Below(0.1)});
  ASSERT_TRUE(f.PressCalculate());
  EXPECT_TRUE(f.Result().priorDriven);
  EXPECT_TRUE(f.PriorDrivenLbl.visible);
  EXPECT_NE(f.P95Txb.text.find(Str(7044)), std::string::npos);
  EXPECT_NE(f.RiskResTxb.text.find(Str(7044)), std::string::npos);
  EXPECT_NE(f.DecisionLbl.text.find(Str(7044)), std::string::npos);
  EXPECT_TRUE(Has(f.LogLines(), Str(7045)));
}

TEST_F(BayesScreen, PicturesShowTheRiskAndTheThreshold) {
  BayesForm f(s, host);
  ASSERT_TRUE(f.PressCalculate());
  RecordingCanvas c(600, 400);
  DrawBayesDensity(c, f.Result());
  bool riskText = false;
  for (const auto& op : c.of(RecordingCanvas::Kind::Text)) {
    if (op.text.find(Str(7040)) != std::string::npos) riskText = op.text.find("40.7") != std::string::npos;
  }
  EXPECT_TRUE(riskText);
  RecordingCanvas bars(600, 400);
  DrawBayesCategories(bars, f.Result().p95Category, 30, Str(7050));
  EXPECT_EQ(bars.of(RecordingCanvas::Kind::Box).size(), 5u);
  // The threshold across the frame, and the short mark of its legend above it.
  const auto red = bars.of(RecordingCanvas::Kind::Line, kRed, false);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_GT(red[0].x2 - red[0].x1, 5 * (red[1].x2 - red[1].x1));
  EXPECT_LT(red[1].y1, red[0].y1);
}

}  // namespace
}  // namespace qdx
