// The Bayesian grid posterior against tests/data/bayes_reference.txt, made by
// tools/bayes_reference.R: a 2400 x 1600 grid in R (pnorm with log.p) and, for the
// censored and the complete series, JAGS with 3 chains (Rhat <= 1.001). Tolerances:
// risk and category probabilities 0.1 percentage points absolute, quantiles 0.5 %
// relative; the R grid against JAGS within 4 Monte Carlo standard errors.

#include "stats/bayes_grid.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qdx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The series of the reference script, as bounds of the results in mg/m3 (OELV 1).
struct Case {
  std::string name;
  std::vector<Measurement> results;
};

Measurement Make(double v, Qualifier q, double upper = 0) {
  Measurement m;
  m.value = v;
  m.qualifier = q;
  m.upper = upper;
  return m;
}
Measurement Det(double v) { return Make(v, Qualifier::Detected); }
Measurement Lt(double v) { return Make(v, Qualifier::Below); }
Measurement Gt(double v) { return Make(v, Qualifier::Above); }
Measurement Iv(double a, double b) { return Make(a, Qualifier::Interval, b); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"nd_several_limits",
       {Lt(0.02), Lt(0.05), Det(0.031), Det(0.12), Lt(0.05), Det(0.08), Det(0.21), Lt(0.1),
        Det(0.045), Det(0.33), Det(0.07), Lt(0.02), Det(0.15), Det(0.52), Iv(0.05, 0.1),
        Gt(0.9)}},
      {"small_complete", {Det(0.12), Det(0.35), Det(0.08), Det(0.61), Det(0.22)}},
      {"all_below", {Lt(0.1), Lt(0.1), Lt(0.05), Lt(0.1)}},
  };
  return cases;
}

// key: case prior quantity level
std::map<std::string, double> Reference() {
  std::map<std::string, double> ref;
  std::ifstream in(QDX_TEST_DATA_DIR "/bayes_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string c, p, q;
    double level, value;
    s >> c >> p >> q >> level >> value;
    std::ostringstream key;
    key << c << ' ' << p << ' ' << q << ' ' << level;
    ref[key.str()] = value;
  }
  return ref;
}

std::string Key(const std::string& c, const std::string& p, const std::string& q, double level) {
  std::ostringstream key;
  key << c << ' ' << p << ' ' << q << ' ' << level;
  return key.str();
}

TEST(LogNormalCdf, AgreesWithBoostInLongDoubleFarIntoTheTail) {
  // Boost.Math in long double (range to 1e-4951) as the reference; relative 1e-13.
  boost::math::normal_distribution<long double> n;
  for (double z : {8.0, 3.0, 0.5, 0.0, -0.7, -1.0, -2.5, -10.0, -29.9, -30.1, -37.5, -45.0,
                   -100.0, -1000.0}) {
    const long double ref = z > 0 ? std::log1p(-boost::math::cdf(boost::math::complement(n, static_cast<long double>(z))))
                                  : std::log(boost::math::cdf(n, static_cast<long double>(z)));
    const double got = LogNormalCdf(z);
    EXPECT_NEAR(got, static_cast<double>(ref), 1e-13 * std::fabs(static_cast<double>(ref)) + 1e-300)
        << "z = " << z;
  }
  EXPECT_TRUE(std::isfinite(LogNormalCdf(-1e6)));
  EXPECT_EQ(LogNormalCdf(kInf), 0.0);
  EXPECT_EQ(LogNormalCdf(-kInf), -kInf);
}

TEST(BayesAnalysis, AgreesWithTheFineGridInRAndWithJags) {
  const auto ref = Reference();
  ASSERT_FALSE(ref.empty());
  const double probs[] = {0.025, 0.05, 0.15, 0.5, 0.85, 0.95, 0.975};
  const std::pair<const char*, BayesQuantity> quantities[] = {
      {"gm", BayesQuantity::Gm}, {"gsd", BayesQuantity::Gsd}, {"p95", BayesQuantity::P95},
      {"am", BayesQuantity::Am}, {"frac", BayesQuantity::Exceedance}};
  for (const Case& c : Cases()) {
    for (const auto& [pname, prior] : {std::pair{"informed", BayesPrior::Informed},
                                       std::pair{"vague", BayesPrior::Vague}}) {
      SCOPED_TRACE(c.name + " " + pname);
      const BayesResult r = BayesAnalysis(c.results, 1.0, prior, 90);
      ASSERT_TRUE(r.valid);
      EXPECT_TRUE(r.complete) << "edge mass " << r.grid.edgeMass;
      EXPECT_NEAR(r.risk, ref.at(Key(c.name, pname, "risk", 0)), 0.1);
      for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(r.p95Category[k], ref.at(Key(c.name, pname, "cat_p95_" + std::to_string(k), 0)), 0.1);
        EXPECT_NEAR(r.amCategory[k], ref.at(Key(c.name, pname, "cat_am_" + std::to_string(k), 0)), 0.1);
      }
      for (const auto& [qname, q] : quantities) {
        for (double p : probs) {
          const double want = ref.at(Key(c.name, pname, qname, p));
          // exceedance fractions below 1e-4 % carry no meaning; they are compared
          // absolutely, to 1e-6 percentage points
          const double tol = q == BayesQuantity::Exceedance ? std::max(1e-6, 0.005 * want) : 0.005 * want;
          EXPECT_NEAR(BayesQuantile(r.grid, q, p), want, tol) << qname << " " << p;
        }
      }
      EXPECT_NEAR(r.p95.median, ref.at(Key(c.name, pname, "p95", 0.5)), 0.005 * r.p95.median);
      EXPECT_NEAR(r.p95.lower, ref.at(Key(c.name, pname, "p95", 0.05)), 0.005 * r.p95.lower);
      EXPECT_NEAR(r.p95.upper, ref.at(Key(c.name, pname, "p95", 0.95)), 0.005 * r.p95.upper);
      const auto jags = ref.find(Key(c.name, pname, "jags_risk", 0));
      if (jags != ref.end()) {
        const double se = ref.at(Key(c.name, pname, "jags_se", 0));
        EXPECT_NEAR(ref.at(Key(c.name, pname, "risk", 0)), jags->second, 4 * se);
        EXPECT_LE(ref.at(Key(c.name, pname, "jags_rhat", 0)), 1.001);
      }
    }
  }
}

TEST(BayesAnalysis, RefiningTheGridMovesTheRiskByLessThanFiveHundredthsOfAPoint) {
  for (const Case& c : Cases()) {
    for (BayesPrior prior : {BayesPrior::Informed, BayesPrior::Vague}) {
      const BayesResult a = BayesAnalysis(c.results, 1.0, prior, 90);
      const BayesResult b = BayesAnalysis(c.results, 1.0, prior, 90, {480, 320});
      const BayesResult d = BayesAnalysis(c.results, 1.0, prior, 90, {960, 640});
      EXPECT_LT(std::fabs(a.risk - b.risk), 0.05) << c.name;
      EXPECT_LT(std::fabs(a.risk - d.risk), 0.05) << c.name;
      EXPECT_NEAR(a.p95.upper, d.p95.upper, 0.002 * d.p95.upper) << c.name;
    }
  }
}

TEST(BayesAnalysis, AllCensoredReachesThePriorBoundAndIsPriorDriven) {
  const BayesResult r = BayesAnalysis(Cases()[2].results, 1.0, BayesPrior::Informed, 90);
  ASSERT_TRUE(r.valid);
  EXPECT_TRUE(r.priorDriven);
  EXPECT_EQ(r.grid.muLow, -kBayesMuBound);
  EXPECT_EQ(r.detected, 0);
  EXPECT_EQ(r.censored, 4);
  // one detect: prior-driven with the vague prior only
  std::vector<Measurement> one = Cases()[2].results;
  one.push_back(Det(0.03));
  EXPECT_TRUE(BayesAnalysis(one, 1.0, BayesPrior::Vague, 90).priorDriven);
  EXPECT_FALSE(BayesAnalysis(one, 1.0, BayesPrior::Informed, 90).priorDriven);
  one.push_back(Det(0.06));
  EXPECT_FALSE(BayesAnalysis(one, 1.0, BayesPrior::Vague, 90).priorDriven);
}

TEST(BayesAnalysis, ScalesWithTheOelvAndIgnoresOrder) {
  // Dividing results and OELV by ten changes nothing but the unit of GM, P95, AM;
  // reversing the series changes nothing.
  const auto& x = Cases()[0].results;
  std::vector<Measurement> scaled = x;
  for (auto& m : scaled) {
    m.value /= 10;
    m.upper /= 10;
  }
  std::vector<Measurement> reversed(x.rbegin(), x.rend());
  const BayesResult a = BayesAnalysis(x, 1.0, BayesPrior::Informed, 95);
  const BayesResult b = BayesAnalysis(scaled, 0.1, BayesPrior::Informed, 95);
  const BayesResult c = BayesAnalysis(reversed, 1.0, BayesPrior::Informed, 95);
  EXPECT_NEAR(a.risk, b.risk, 1e-6);
  EXPECT_NEAR(a.p95.upper / 10, b.p95.upper, 1e-9 * b.p95.upper);
  EXPECT_NEAR(a.risk, c.risk, 1e-6);  // the box follows the mode, found in another order
  // a wider credible level gives a wider interval
  const BayesResult n = BayesAnalysis(x, 1.0, BayesPrior::Informed, 70);
  EXPECT_LT(a.p95.lower, n.p95.lower);
  EXPECT_GT(a.p95.upper, n.p95.upper);
  EXPECT_EQ(a.p95.median, n.p95.median);
}

TEST(BayesAnalysis, UnusableInputGivesNoResultAndNeverThrows) {
  EXPECT_FALSE(BayesAnalysis(std::vector<Measurement>{}, 1.0, BayesPrior::Informed, 90).valid);
  EXPECT_FALSE(BayesAnalysis(Cases()[1].results, 0.0, BayesPrior::Informed, 90).valid);
  EXPECT_FALSE(BayesAnalysis(Cases()[1].results, std::nan(""), BayesPrior::Vague, 90).valid);
  const BayesResult bad = BayesAnalysis(
      std::vector<Measurement>{Det(0), Det(-1), Det(std::nan("")), Lt(0), Iv(0.3, 0.2), Det(0.2)},
      1.0, BayesPrior::Informed, 90);
  EXPECT_EQ(bad.ignored, 5);
  EXPECT_EQ(bad.count, 1);
  // Equal detects make the vague posterior improper at sigma -> 0: the grid says it
  // could not hold the mass; the informed prior keeps it proper.
  const std::vector<Measurement> same = {Det(0.2), Det(0.2), Det(0.2)};
  const BayesResult v = BayesAnalysis(same, 1.0, BayesPrior::Vague, 90);
  EXPECT_FALSE(v.valid && v.complete);
  const BayesResult i = BayesAnalysis(same, 1.0, BayesPrior::Informed, 90);
  EXPECT_TRUE(i.valid && i.complete);
}

}  // namespace
}  // namespace qdx
