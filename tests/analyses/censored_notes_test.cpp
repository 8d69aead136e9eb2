// The screens that judge the estimates against the OELV warn about the non-detects of
// the series: more than 80 % non-detects, and non-detects whose limit lies above the
// OELV (they cannot show compliance). A series without non-detects has no such text.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "analyses/assess_form.h"
#include "analyses/bayes_form.h"
#include "analyses/perc_ex_form.h"
#include "analyses/ucl_form.h"
#include "plot/censored_series.h"
#include "series/cell.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

Series seriesOf(const std::vector<std::string>& cells) {
  Series s;
  for (const std::string& c : cells) s.measurements.push_back(ParseCell(c, DecimalMark::Point).measurement);
  return s;
}

bool holds(const LogBlock& b, const std::string& text) {
  return std::any_of(b.lines.begin(), b.lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(CensoredNotes, EveryComplianceScreenWarnsAboutTheNonDetects) {
  struct Case {
    std::vector<std::string> cells;
    bool mostly;
    int aboveOelv;  // OELV 1
  } cases[] = {
      // 9 of 11 non-detects, two limits above the OELV.
      {{"<0.05", "<0.05", "<0.1", "<0.1", "<0.2", "<0.2", "<0.5", "<2", "<3", "0.3", "0.8"}, true, 2},
      // Few non-detects, one limit above the OELV.
      {{"<0.05", "0.12", "0.3", "0.5", "<1.5", "0.07", "0.9", "0.25", "0.6", "0.4"}, false, 1},
      // No non-detects: no text.
      {{"0.05", "0.12", "0.3", "0.5", "1.5", "0.07", "0.9"}, false, 0},
  };
  for (const Case& c : cases) {
    AnalysisState s;
    ScriptedHost host;
    ASSERT_TRUE(LoadSeries(s, host, seriesOf(c.cells), "lab", CensoredEstimator::Auto));
    s.Oelv = 1;
    s.LimitsOk = true;
    s.CoverU = 95;
    s.ConfidenceD = 70;
    PercExForm tests(s, host);
    UCLForm ucl(s, host);
    AssessForm assess(s, host);
    BayesForm bayes(s, host);
    tests.Activate();
    ucl.Activate();
    assess.Activate();
    bayes.Activate();
    const std::string above = std::to_string(c.aboveOelv) + Str(17043);
    for (const auto& [label, text, log, flagsAbove] :
         {std::tuple{"tests", tests.CensoredNoteLbl.text, tests.LogLines(), true},
          std::tuple{"ucl", ucl.CensoredNoteLbl.text, ucl.LogLines(), true},
          std::tuple{"assess", assess.CensoredNoteLbl.text, assess.LogLines(), false},
          std::tuple{"bayes", bayes.CensoredNoteLbl.text, bayes.LogLines(), true}}) {
      EXPECT_EQ(text.find(Str(17032)) != std::string::npos, c.mostly) << label;
      EXPECT_EQ(holds(log, Str(17032).substr(0, 40)), c.mostly) << label;
      EXPECT_EQ(text.find(above) != std::string::npos, flagsAbove && c.aboveOelv > 0) << label;
      EXPECT_EQ(holds(log, above), flagsAbove && c.aboveOelv > 0) << label;
      if (c.aboveOelv == 0 && !c.mostly) {
        EXPECT_TRUE(text.empty()) << label;
      }
    }
  }
}

}  // namespace
}  // namespace qdx
