// The compliance results of a censored series: seven of twenty results reported
// at the limit of quantification 0.05 ppm, the LOQ set on the probability plot.
// The regression estimates (GM, GSD) and the reduced degrees of freedom then hold
// for every screen; each method is compared with Boost.Math given exactly those.

#include <gtest/gtest.h>

#include "stats/boost_reference.h"  // first: it sets Boost's error policies

#include <cmath>

#include "analyses/perc_ex_form.h"
#include "analyses/ucl_form.h"
#include "plot/plot_fixture.h"
#include "plot/plot_form.h"
#include "state/scripted_host.h"
#include "stats/lognormal.h"

namespace qdx {
namespace {

namespace bm = boost::math;

// The series as the file reader leaves it, the limits typed, then the LOQ set on
// the probability plot.
class CensoredCompliance : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Oelv = 0.5;
    s.CoverU = 95;
    s.ConfidenceD = 70;
    s.Unit = "ppm";
    s.IdentOk = s.DescStatOk = s.LimitsOk = true;
    plot.Activate();
    plot.EnterLoq(0.05);
  }

  AnalysisState s = testing::MakeSeries({0.05, 0.05, 0.154, 0.0705, 0.503, 0.05, 0.05, 0.05, 0.0836, 0.0548,
                                         0.104, 0.137, 0.121, 0.108, 0.0927, 0.05, 0.105, 0.05, 0.276, 0.0689},
                                        "solvent");
  ScriptedHost host;
  PlotForm plot{s, host};
  PercExForm tests{s, host};
  UCLForm ucl{s, host};
};

TEST_F(CensoredCompliance, MethodsUseTheRegressionEstimatesAndReducedDf) {
  ASSERT_TRUE(s.RegressionEstimates);
  ASSERT_EQ(s.CountInRange, 13);
  // Half the results outside the range count: (20 + 13) div 2 - 1 = 15.
  ASSERT_EQ(s.DegreesOfFreedom, 15);
  const double df = s.DegreesOfFreedom, gm = s.GM, gsd = s.GSD;
  const double ur = std::log(0.5 / gm) / std::log(gsd);

  // Leidel: relative 1e-12.
  tests.Activate();
  tests.PressLeidel();
  EXPECT_NEAR(s.ResultPct, 100 * ref::normalUpper(ur), 1e-12 * s.ResultPct);
  const double z95 = bm::quantile(bm::normal(), 0.95);
  EXPECT_NEAR(s.Utl, gm * std::pow(gsd, z95), 1e-12 * s.Utl);

  // Wilks with the reduced df: relative 1e-9.
  tests.PressWilks();
  const double c = std::sqrt(1 + 1 / (df + 1));
  EXPECT_NEAR(s.ResultPct, 100 * ref::studentUpper(df, ur / c), 1e-9 * s.ResultPct);
  const double kw = c * bm::quantile(bm::students_t(df), 0.95);
  EXPECT_NEAR(s.Utl, gm * std::pow(gsd, kw), 1e-9 * s.Utl);

  // EN 689 with the reduced df: the confidence to 1e-7 percent points, the
  // tolerance limit to 1e-8 relative.
  tests.PressEn689();
  const double n = df + 1;
  const bm::non_central_t nct(df, ref::normalUpperQuantile(0.05) * std::sqrt(n));
  EXPECT_NEAR(s.ResultPct, 100 * bm::cdf(nct, ur * std::sqrt(n)), 1e-7);
  const double k = bm::quantile(nct, 0.70) / std::sqrt(n);
  EXPECT_NEAR(s.Utl, gm * std::pow(gsd, k), 1e-8 * s.Utl);

  // Jahr with the reduced df, on the unbiased AM of the regression estimates:
  // relative 1e-9.
  ucl.Activate();
  ucl.PressJahr();
  const double amU = AmUnbiased(df, gm, gsd);
  EXPECT_NEAR(s.AmU, amU, 1e-14 * amU);
  const double t = bm::quantile(bm::students_t(df), 0.70);
  EXPECT_NEAR(s.UclAm, std::log(amU) + t / std::sqrt(df) * std::log(gsd), 1e-9);
  const double pct = 100 * ref::studentUpper(df, std::sqrt(df) * std::log(0.5 / amU) / std::log(gsd));
  EXPECT_NEAR(s.ResultPct, pct, 1e-9 * pct);
}

}  // namespace
}  // namespace qdx
