// The censored-data estimators against R (tests/data/censored_reference.txt, made by
// tools/censored_reference.R: survival::survreg, survfit on flipped data, and the
// Helsel-Cohn formulas written out in R), and against closed forms for uncensored data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "series/cell.h"
#include "stats/censored.h"

namespace qdx {
namespace {

// One named data set from the reference file: its results, and under each key the numbers R
// computed for it.
struct RefSet {
  std::string name;
  std::vector<Measurement> results;
  // Keyed by the first word of a line, for example "mle_mu"; each key holds that line's numbers in
  // order, and single values are read back as [0].
  std::map<std::string, std::vector<double>> values;
};

// Parses line by line: "set NAME" opens a new set, "results" parses each token as a cell with a
// point as decimal mark, and any other word names a list of numbers for the current set. Blank
// lines, '#' comments and "end" are skipped. A file that cannot be opened gives no sets, which the
// size checks below catch.
std::vector<RefSet> readReference() {
  std::ifstream in(std::string(QDX_TEST_DATA_DIR) + "/censored_reference.txt");
  std::vector<RefSet> sets;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    ls >> key;
    if (key.empty() || key[0] == '#' || key == "end") continue;
    if (key == "set") {
      sets.emplace_back();
      ls >> sets.back().name;
    } else if (key == "results") {
      std::string t;
      while (ls >> t) {
        const CellParse p = ParseCell(t, DecimalMark::Point);
        // EXPECT rather than ASSERT, so a bad token is reported while the rest of the file is
        // still read.
        EXPECT_EQ(p.status, CellStatus::Ok) << t;
        sets.back().results.push_back(p.measurement);
      }
    } else {
      double v;
      while (ls >> v) sets.back().values[key].push_back(v);
    }
  }
  return sets;
}

// Relative difference, with b taken as the reference, so every reference value compared this way
// must be nonzero.
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// Leaves the qualifier at its default, which the tests below count as a detect.
Measurement detect(double v) {
  Measurement m;
  m.value = v;
  return m;
}
Measurement below(double v) {
  Measurement m;
  m.value = v;
  m.qualifier = Qualifier::Below;
  return m;
}

TEST(Censored, MaximumLikelihoodAgreesWithSurvreg) {
  const auto sets = readReference();
  // The later tests use sets[0], sets[1] and sets[2] by position, so the file's order of sets
  // matters.
  ASSERT_EQ(sets.size(), 3u);
  for (const RefSet& s : sets) {
    SCOPED_TRACE(s.name);
    const CensoredMleResult r = CensoredLognormalMle(s.results);
    ASSERT_EQ(r.refusal, CensoredRefusal::None);
    // survreg ran to a relative tolerance of 1e-14 on the log likelihood: its
    // estimates are good to about 1e-10; the standard errors likewise.
    EXPECT_LT(rel(r.mu, s.values.at("mle_mu")[0]), 1e-8);
    EXPECT_LT(rel(r.sigma, s.values.at("mle_sigma")[0]), 1e-8);
    EXPECT_LT(rel(r.seMu, s.values.at("mle_se_mu")[0]), 1e-7);
    EXPECT_LT(rel(r.seLogSigma, s.values.at("mle_se_logsigma")[0]), 1e-7);
    EXPECT_LT(rel(r.logLikelihood, s.values.at("mle_loglik")[0]), 1e-10);
    // gm and gsd must be exactly the exponentials of mu and sigma, with no separate rounding.
    EXPECT_DOUBLE_EQ(r.gm, std::exp(r.mu));
    EXPECT_DOUBLE_EQ(r.gsd, std::exp(r.sigma));
  }
}

TEST(Censored, RosAndKaplanMeierAgreeWithR) {
  for (const RefSet& s : readReference()) {
    // Only sets where R could run ROS carry "ros_gm"; the others hold right-censored or interval
    // results.
    if (!s.values.count("ros_gm")) {
      // Right-censored and interval results: ROS and Kaplan-Meier decline.
      EXPECT_EQ(RosEstimate(s.results).refusal, CensoredRefusal::NotLeftCensored);
      EXPECT_EQ(KaplanMeierMean(s.results).refusal, CensoredRefusal::NotLeftCensored);
      continue;
    }
    SCOPED_TRACE(s.name);
    const RosResult r = RosEstimate(s.results);
    ASSERT_EQ(r.refusal, CensoredRefusal::None);
    const auto& pp = s.values.at("ros_pp");
    ASSERT_EQ(r.points.size(), pp.size());
    // Plotting positions lie in (0, 1), so they are compared absolutely rather than relatively.
    for (std::size_t i = 0; i < pp.size(); ++i) EXPECT_NEAR(r.points[i].position, pp[i], 1e-15) << i;
    // The same formulas in the same order: rounding only (qnorm against AS 111 with a
    // correction step, both near full precision).
    EXPECT_LT(rel(r.gm, s.values.at("ros_gm")[0]), 1e-12);
    EXPECT_LT(rel(r.gsd, s.values.at("ros_gsd")[0]), 1e-12);
    EXPECT_LT(rel(r.mean, s.values.at("ros_mean")[0]), 1e-12);
    EXPECT_LT(rel(r.sd, s.values.at("ros_sd")[0]), 1e-12);

    const KaplanMeierResult k = KaplanMeierMean(s.results);
    ASSERT_EQ(k.refusal, CensoredRefusal::None);
    EXPECT_LT(rel(k.mean, s.values.at("km_mean")[0]), 1e-13);
    EXPECT_LT(rel(k.sd, s.values.at("km_sd")[0]), 1e-12);
    // massAtLowest is compared with R's "km_rest".
    EXPECT_NEAR(k.massAtLowest, s.values.at("km_rest")[0], 1e-15);
  }
}

TEST(Censored, SummaryChoosesTheTreatment) {
  const auto sets = readReference();
  // sets[0] has three distinct limits, eight below-limit results and a detect below some limit.
  // sets[1] has a single limit with four below-limit results. sets[2] has three results above a
  // limit and two intervals.
  const CensoredSummary three = SummarizeCensored(sets[0].results);
  EXPECT_EQ(three.limits, (std::vector<double>{0.05, 0.1, 0.2}));
  EXPECT_EQ(three.below, 8);
  EXPECT_TRUE(three.detectBelowLimit);
  EXPECT_FALSE(three.singleLimit);
  const CensoredSummary one = SummarizeCensored(sets[1].results);
  EXPECT_TRUE(one.singleLimit);
  EXPECT_EQ(one.below, 4);
  const CensoredSummary right = SummarizeCensored(sets[2].results);
  EXPECT_EQ(right.above, 3);
  EXPECT_EQ(right.intervals, 2);
  EXPECT_FALSE(right.singleLimit);

  // One distinct detect: refused. 8 of 10 censored is 80 %: no warning; 9 of 11 is above.
  std::vector<Measurement> v = {detect(1), detect(1)};
  for (int i = 0; i < 8; ++i) v.push_back(below(0.5));
  EXPECT_EQ(SummarizeCensored(v).refusal, CensoredRefusal::TooFewDetects);
  // Two distinct detects and 8 censored of 10 is exactly 80 %, which is not flagged, so the
  // threshold is strictly above 80 %.
  v[1] = detect(2);
  EXPECT_FALSE(SummarizeCensored(v).mostlyCensored);
  // 9 censored of 11 is about 81.8 %: flagged, but still not refused.
  v.push_back(below(0.5));
  EXPECT_TRUE(SummarizeCensored(v).mostlyCensored);
  EXPECT_EQ(SummarizeCensored(v).refusal, CensoredRefusal::None);
}

TEST(Censored, Refusals) {
  const std::vector<Measurement> none, allBelow = {below(0.1), below(0.2)},
                                       oneDistinct = {detect(0.3), detect(0.3), below(0.1)};
  // Pointers let the expected refusal be chosen by identity: empty gives NoResults, all
  // below-limit gives AllCensored, and one distinct detect gives TooFewDetects. All three
  // estimators must refuse alike.
  for (const auto* v : {&none, &allBelow, &oneDistinct}) {
    const CensoredRefusal want = v->empty() ? CensoredRefusal::NoResults
                                 : v == &allBelow ? CensoredRefusal::AllCensored
                                                  : CensoredRefusal::TooFewDetects;
    EXPECT_EQ(RosEstimate(*v).refusal, want);
    EXPECT_EQ(CensoredLognormalMle(*v).refusal, want);
    EXPECT_EQ(KaplanMeierMean(*v).refusal, want);
  }
}

TEST(Censored, UncensoredDataGiveTheClosedForms) {
  const std::vector<double> x = {0.21, 0.35, 0.08, 1.4, 0.62, 0.33, 0.95};
  std::vector<Measurement> v;
  // s1 sums the logs, s2 the squared deviations of the logs from their mean, and sum the raw
  // values.
  double s1 = 0, s2 = 0, sum = 0;
  for (double a : x) {
    v.push_back(detect(a));
    s1 += std::log(a);
    sum += a;
  }
  const double n = static_cast<double>(x.size()), mu = s1 / n;
  for (double a : x) s2 += (std::log(a) - mu) * (std::log(a) - mu);
  const double sigma = std::sqrt(s2 / n);  // maximum likelihood: divisor n
  const CensoredMleResult m = CensoredLognormalMle(v);
  EXPECT_NEAR(m.mu, mu, 1e-13);
  EXPECT_NEAR(m.sigma, sigma, 1e-13);
  // At the maximum with divisor n, the observed-information standard errors are sigma/sqrt(n) for
  // mu and sigma/sqrt(2n) for sigma.
  EXPECT_NEAR(m.seMu, sigma / std::sqrt(n), 1e-12);           // observed information
  EXPECT_NEAR(m.seSigma, sigma / std::sqrt(2 * n), 1e-12);
  EXPECT_NEAR(KaplanMeierMean(v).mean, sum / n, 1e-15);
  const RosResult r = RosEstimate(v);
  std::vector<double> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(r.points[i].value, sorted[i]);
    // With no censoring the i-th smallest of n gets position i/(n+1); for n = 7 that is 1/8 up to
    // 7/8.
    EXPECT_NEAR(r.points[i].position, (i + 1.0) / (n + 1), 1e-15);  // Weibull positions
  }
  EXPECT_NEAR(r.mean, sum / n, 1e-14);
}

TEST(Censored, OrderDoesNotMatterAndFarLimitsStayFinite) {
  auto sets = readReference();
  std::vector<Measurement> v = sets[0].results;
  const CensoredMleResult a = CensoredLognormalMle(v);
  // A fixed seed makes the shuffle, and any failure, repeatable.
  std::mt19937 rng(7);
  std::shuffle(v.begin(), v.end(), rng);
  const CensoredMleResult b = CensoredLognormalMle(v);
  EXPECT_NEAR(a.mu, b.mu, 1e-12);
  EXPECT_NEAR(a.sigma, b.sigma, 1e-12);
  EXPECT_NEAR(RosEstimate(v).gm, RosEstimate(sets[0].results).gm, 1e-14);

  // A limit 60 standard deviations above the detects and one far below them.
  std::vector<Measurement> w = {detect(1.0), detect(1.1), detect(0.9), detect(1.05), below(1e30), below(1e-30)};
  // Limits of 1e30 and 1e-30 lie far outside the detects near 1; the fit must still run without
  // refusal and give finite estimates with sigma above zero.
  const CensoredMleResult c = CensoredLognormalMle(w);
  ASSERT_EQ(c.refusal, CensoredRefusal::None);
  EXPECT_TRUE(std::isfinite(c.mu) && std::isfinite(c.sigma) && std::isfinite(c.seMu));
  EXPECT_GT(c.sigma, 0);
}

}  // namespace
}  // namespace qdx
