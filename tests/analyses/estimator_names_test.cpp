// Results are named as the estimators they are, and every text that names a
// confidence names the one in force: the mean UCL screen's unbiased GM, its
// command captions and Land's admitted range in terms of D; Leidel's point
// estimate of the percentile; Wilks's limit with its confidence; the EN 689
// comment with D and U; an OELV kept for the next series keeps its unit.

#include <gtest/gtest.h>

#include "analyses/mean_screens_fixture.h"
#include "analyses/perc_ex_form.h"
#include "analyses/ucl_form.h"
#include "state/lifecycle.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

AnalysisState series(double d, double u) {
  AnalysisState s = testing_mean::TypedSeries(6, 0.2, 2.1);
  s.Oelv = 0.5;
  s.ConfidenceD = d;
  s.CoverU = u;
  s.LimitsOk = true;
  return s;
}

TEST(EstimatorNames, MeanUclScreen) {
  AnalysisState s = series(70, 95);
  ScriptedHost host;
  UCLForm form(s, host);
  form.Activate();
  EXPECT_EQ(form.GMLbl.text, Str(15052));
  EXPECT_NE(form.GMLbl.text, Str(2006));
  EXPECT_EQ(form.JahrCmb.text, "&Jahr");
  EXPECT_EQ(form.LandCmb.text, "&Land");
  form.PressLand();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.lastText().find("D out of range: Land needs 95<=D<=99.75"), std::string::npos) << host.lastText();
  for (const char* word : {" en ", "Confidence U", "U out of range"})
    EXPECT_EQ(host.lastText().find(word), std::string::npos) << word;
  EXPECT_EQ(Str(5213).find(" en "), std::string::npos);
}

TEST(EstimatorNames, TestsScreenNamesPointEstimateConfidenceAndTheSettingsInForce) {
  AnalysisState s = series(95, 90);
  ScriptedHost host;
  PercExForm form(s, host);
  form.Activate();
  form.PressLeidel();
  EXPECT_EQ(form.PercExLbl[1].text.find("tolerance"), std::string::npos) << form.PercExLbl[1].text;
  EXPECT_NE(form.PercExLbl[1].text.find("point estimate"), std::string::npos) << form.PercExLbl[1].text;
  EXPECT_NE(form.PercExLbl[1].toolTip.find("no stated confidence"), std::string::npos);
  form.PressWilks();
  EXPECT_NE(form.PercExLbl[1].text.find("stays below it with probability 90%"), std::string::npos)
      << form.PercExLbl[1].text;
  form.PressEn689();
  EXPECT_NE(form.CommentLbl.text.find("with 95% confidence, whether less than 10%"), std::string::npos)
      << form.CommentLbl.text;
  for (int id : {3415, 3441, 5206, 5211}) EXPECT_EQ(Str(id).find("ompliance probability"), std::string::npos) << id;
}

TEST(EstimatorNames, AnOelvKeptForTheNextSeriesKeepsItsUnitAndPeriod) {
  AnalysisState s = series(70, 95);
  s.DataType = "R";
  s.Unit = "ppm";
  s.ReferencePeriod = "15 minutes";
  CloseAllData(s);
  EXPECT_EQ(s.Oelv, 0.5);
  EXPECT_EQ(s.Unit, "ppm");
  EXPECT_EQ(s.ReferencePeriod, "15 minutes");
  // Without a typed OELV nothing of it is kept.
  AnalysisState t = series(70, 95);
  t.LimitsOk = false;
  t.Unit = "ppm";
  CloseAllData(t);
  EXPECT_TRUE(t.Unit.empty());
}

}  // namespace
}  // namespace qdx
