// The EN 689 procedure: the preliminary test by a table of cases at and around every
// threshold, the between-worker REML fit against lme4 and nlme (tests/data/
// reml_reference.txt, written by tools/reml_reference.R), the ANOVA F tail against
// Boost.Math, the interval bands and the date arithmetic.

#include "stats/en689_procedure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "stats/boost_reference.h"

namespace qdx {
namespace {

// Builds a Measurement from a value and a qualifier; `upper` defaults to 0, and only `iv` passes a
// second bound, which becomes the top of an interval.
Measurement result(double v, Qualifier q, double upper = 0) {
  Measurement m;
  m.value = v;
  m.qualifier = q;
  m.upper = upper;
  return m;
}
// These four builders make the case table below read like written results: "x", "<l", ">l" and
// "[a;b]".
Measurement det(double x) { return result(x, Qualifier::Detected); }
Measurement lt(double l) { return result(l, Qualifier::Below); }
Measurement gt(double l) { return result(l, Qualifier::Above); }
Measurement iv(double a, double b) { return result(a, Qualifier::Interval, b); }

using D = PreliminaryDecision;

// The cases probe each threshold from below, at and above it, for three, four and five results.
// The table holds ratios to the OELV, so 0.3 against 3 must count as equal to 0.1 and not below
// it, and 4.5 against 30 must count as equal to 0.15.
TEST(PreliminaryTest, DecidesAtAndAroundEveryThreshold) {
  struct Case {
    const char* what;
    std::vector<Measurement> results;
    double oelv;
    D decision;
    int loqFlag;
  };
  // nextafter(0.1, 0.0) is the largest double under 0.1. Scaling it by 1 - 1e-11 puts the value a
  // relative 1e-11 under the three-result threshold, not a single ulp away.
  const double below1 = std::nextafter(0.1, 0.0) * (1 - 1e-11);
  // loqFlag is 1 only when a non-detect's limit lies strictly above the OELV: "<2" against 1 sets
  // it, "<1" against 1 does not. With six or more results the flag is still reported, but the
  // decision is always the statistical test.
  const std::vector<Case> cases = {
      {"two results", {det(0.01), det(0.01)}, 1, D::TooFew, 0},
      {"none", {}, 1, D::TooFew, 0},
      {"three below 0.1", {det(0.05), det(0.09), det(below1)}, 1, D::Compliance, 0},
      {"three, one equal to 0.1", {det(0.05), det(0.09), det(0.1)}, 1, D::NoDecision, 0},
      {"0.3 against 3 is 0.1 as written", {det(0.05), det(0.09), det(0.3)}, 3, D::NoDecision, 0},
      {"0.29 against 3 is below", {det(0.05), det(0.09), det(0.29)}, 3, D::Compliance, 0},
      {"three, one just above 0.1", {det(0.05), det(0.09), det(0.1000001)}, 1, D::NoDecision, 0},
      {"four below 0.15", {det(0.149), det(0.01), det(0.02), det(0.1)}, 1, D::Compliance, 0},
      {"four, one at 0.15", {det(0.15), det(0.01), det(0.02), det(0.1)}, 1, D::NoDecision, 0},
      {"4.5 against 30 is 0.15", {det(4.5), det(1), det(1), det(1)}, 30, D::NoDecision, 0},
      {"five below 0.2", {det(0.19), det(0.1), det(0.1), det(0.1), det(0.1)}, 1, D::Compliance, 0},
      {"five, one at 0.2", {det(0.2), det(0.1), det(0.1), det(0.1), det(0.1)}, 1, D::NoDecision, 0},
      {"0.6 against 3 is 0.2", {det(0.6), det(0.1), det(0.1), det(0.1), det(0.1)}, 3, D::NoDecision, 0},
      {"one equal to the OELV", {det(1), det(0.01), det(0.01)}, 1, D::NoDecision, 0},
      {"one just above the OELV", {det(1.000001), det(0.01), det(0.01)}, 1, D::NonCompliance, 0},
      {"3.3 against 3.3 is not above", {det(3.3), det(0.01), det(0.01)}, 3.3, D::NoDecision, 0},
      {"above the OELV among five", {det(2), det(0.01), det(0.01), det(0.01), det(0.01)}, 1,
       D::NonCompliance, 0},
      // Non-detects: "<L" is below t when L <= t.
      {"<0.1 counts below 0.1", {lt(0.1), det(0.05), det(0.05)}, 1, D::Compliance, 0},
      {"<0.3 against 3 counts below 0.1", {lt(0.3), det(0.05), det(0.05)}, 3, D::Compliance, 0},
      {"<0.11 does not", {lt(0.11), det(0.05), det(0.05)}, 1, D::NoDecision, 0},
      {"<1 at the OELV: no flag", {lt(1), det(0.05), det(0.05)}, 1, D::NoDecision, 0},
      {"<2 above the OELV: flag", {lt(2), det(0.05), det(0.05)}, 1, D::NoDecision, 1},
      {"<2 with a result above the OELV", {lt(2), det(3), det(0.05), det(0.05)}, 1,
       D::NonCompliance, 1},
      {"all non-detects below 0.2", {lt(0.2), lt(0.2), lt(0.1), lt(0.05), lt(0.2)}, 1,
       D::Compliance, 0},
      // ">L" is above the OELV when L >= OELV; "[a;b]" by its bounds.
      {">1 is above the OELV", {gt(1), det(0.05), det(0.05)}, 1, D::NonCompliance, 0},
      {">0.5 decides nothing", {gt(0.5), det(0.05), det(0.05)}, 1, D::NoDecision, 0},
      {"[0.01;0.09] is below 0.1", {iv(0.01, 0.09), det(0.05), det(0.05)}, 1, D::Compliance, 0},
      {"[0.01;0.1] is not", {iv(0.01, 0.1), det(0.05), det(0.05)}, 1, D::NoDecision, 0},
      {"[1.5;2] is above the OELV", {iv(1.5, 2), det(0.05), det(0.05)}, 1, D::NonCompliance, 0},
      // Six or more: the statistical test, whatever the values.
      {"six below", std::vector<Measurement>(6, det(0.001)), 1, D::StatisticalTest, 0},
      {"six with a non-detect above the OELV", {lt(5), det(1), det(1), det(1), det(1), det(1)}, 1,
       D::StatisticalTest, 1},
  };
  // Besides the decision, each result must report n as the input count and the same threshold that
  // PreliminaryThreshold gives for that n.
  for (const Case& c : cases) {
    const PreliminaryResult r = PreliminaryTest(c.results, c.oelv);
    EXPECT_EQ(r.decision, c.decision) << c.what;
    EXPECT_EQ(r.loqAboveOelv, c.loqFlag) << c.what;
    EXPECT_EQ(r.n, static_cast<int>(c.results.size())) << c.what;
    EXPECT_EQ(r.threshold, PreliminaryThreshold(r.n)) << c.what;
  }
  // Against an OELV of 2 the ratios are 0.025, 0.15 for "<0.3", and 0.05 to 0.3 for [0.1;0.6].
  // largestRatio = 0.3 shows that an interval is measured by its upper bound. Only 0.025 lies
  // below the three-result threshold of 0.1.
  const PreliminaryResult r = PreliminaryTest({det(0.05), lt(0.3), iv(0.1, 0.6)}, 2);
  EXPECT_DOUBLE_EQ(r.largestRatio, 0.3);
  EXPECT_EQ(r.belowThreshold, 1);  // 0.025 only: "<0.3" is 0.15 x OELV
}

// One data set of the reference file with the values R reported for it.
struct RefSet {
  // worker and x are parallel: x[j] is a result of worker[j], kept in file order.
  std::vector<std::string> worker;
  std::vector<double> x;
  // These are standard deviations, not variances: the test compares them with the square roots of
  // sigmaB2 and sigmaW2.
  double mu = 0, sigmaB = 0, sigmaW = 0, remlCrit = 0;   // lme4
  double nlmeMu = 0, nlmeSigmaB = 0, nlmeSigmaW = 0;     // nlme
  // The F statistic, its two degrees of freedom and its upper-tail p value.
  double f = 0, df1 = 0, df2 = 0, p = 0;                 // aov
};

// Each line starts with a tag. "set NAME" switches the current set, and the "x", "lme4", "nlme"
// and "anova" lines that follow fill that set; other tags are skipped. If the file cannot be
// opened, the map comes back empty and the size assertion in the caller fails.
std::map<std::string, RefSet> readReference() {
  std::map<std::string, RefSet> sets;
  std::ifstream in(std::string(QDX_TEST_DATA_DIR) + "/reml_reference.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "set") {
      s >> current;
    } else if (tag == "x") {
      std::string w;
      double v;
      s >> w >> v;
      // Worker and value are appended together, so the two vectors always have the same length.
      sets[current].worker.push_back(w);
      sets[current].x.push_back(v);
    } else if (tag == "lme4") {
      RefSet& r = sets[current];
      s >> r.mu >> r.sigmaB >> r.sigmaW >> r.remlCrit;
    } else if (tag == "nlme") {
      RefSet& r = sets[current];
      s >> r.nlmeMu >> r.nlmeSigmaB >> r.nlmeSigmaW;
    } else if (tag == "anova") {
      RefSet& r = sets[current];
      s >> r.f >> r.df1 >> r.df2 >> r.p;
    }
  }
  return sets;
}

TEST(BetweenWorkerAnalysis, AgreesWithLme4AndNlme) {
  const auto sets = readReference();
  // The later tests look up the sets "boundary", "balanced" and "unbalanced" by name.
  ASSERT_EQ(sets.size(), 3u);
  for (const auto& [name, ref] : sets) {
    const BetweenWorkerResult r = BetweenWorkerAnalysis(ref.worker, ref.x, 1.0);
    // The ASSERT leaves the test at the first failed fit, because the fields checked below would
    // mean nothing.
    ASSERT_TRUE(r.ok) << name;
    // lme4 and nlme agree with each other to 3e-9 (relative) on these sets; their
    // optimisers stop short of full precision, hence relative 1e-7.
    EXPECT_NEAR(r.mu, ref.mu, 1e-7 * std::fabs(ref.mu) + 1e-9) << name;
    EXPECT_NEAR(std::sqrt(r.sigmaW2), ref.sigmaW, 1e-7 * ref.sigmaW) << name;
    EXPECT_NEAR(std::sqrt(r.sigmaB2), ref.sigmaB, 1e-7 * ref.sigmaB + 1e-12) << name;
    EXPECT_NEAR(std::sqrt(r.sigmaW2), ref.nlmeSigmaW, 1e-7 * ref.sigmaW) << name;
    // The criterion is flat at the optimum: R's value lies above ours by at most
    // its own optimiser's shortfall.
    EXPECT_NEAR(r.remlCriterion, ref.remlCrit, 1e-10 * std::fabs(ref.remlCrit)) << name;
    EXPECT_LE(r.remlCriterion, ref.remlCrit + 1e-12) << name;
    // The ANOVA against R (relative 1e-12) and the F tail against Boost (relative 1e-12).
    EXPECT_EQ(r.df1, ref.df1) << name;
    EXPECT_EQ(r.df2, ref.df2) << name;
    EXPECT_NEAR(r.f, ref.f, 1e-12 * ref.f) << name;
    // The p value is checked two ways: against Boost's F upper tail at our own df1, df2 and F, and
    // against the value R printed.
    EXPECT_NEAR(r.pValue, ref::fUpper(r.df1, r.df2, r.f), 1e-12 * r.pValue) << name;
    EXPECT_NEAR(r.pValue, ref.p, 1e-10 * ref.p) << name;
    // The summaries follow from the estimates.
    const double sb = std::sqrt(r.sigmaB2), sw = std::sqrt(r.sigmaW2);
    EXPECT_DOUBLE_EQ(r.gm, std::exp(r.mu));
    EXPECT_DOUBLE_EQ(r.rho, r.sigmaB2 / (r.sigmaB2 + r.sigmaW2));
    // 3.92 is 2 x 1.96, so r95 is exp(3.92 sb), the ratio spanning the central 95% of worker
    // geometric means.
    EXPECT_DOUBLE_EQ(r.r95, std::exp(3.92 * sb));
    // With sb = 0 the arguments below would divide by zero; that case has its own test.
    if (sb > 0) {
      // The OELV passed is 1, so ln OELV = 0. A worker's arithmetic mean exp(mu_i + sw^2/2)
      // exceeds 1 when mu_i > -sw^2/2, and with mu_i ~ N(mu, sb^2) that gives the normal tail at
      // (-mu - sw^2/2)/sb. The P95 line follows the same steps with mu_i + 1.645 sw.
      EXPECT_NEAR(r.thetaAM, ref::normalUpper((-r.mu - sw * sw / 2) / sb), 1e-14) << name;
      EXPECT_NEAR(r.thetaP95, ref::normalUpper((-r.mu - 1.645 * sw) / sb), 1e-14) << name;
    }
  }
  EXPECT_TRUE(BetweenWorkerAnalysis(sets.at("boundary").worker, sets.at("boundary").x, 1).boundary);
  EXPECT_FALSE(BetweenWorkerAnalysis(sets.at("balanced").worker, sets.at("balanced").x, 1).boundary);
}

// Worked check: k workers with n0 results each give MSB = SSB/(k-1) and MSW = SSW/(N-k), both on
// log results.
TEST(BetweenWorkerAnalysis, BalancedDataGiveTheAnovaEstimator) {
  // With equal group sizes n0 and MSB > MSW the REML estimate is
  // sigma_b^2 = (MSB - MSW)/n0, sigma_w^2 = MSW, mu the grand mean.
  const auto ref = readReference().at("balanced");
  std::map<std::string, std::vector<double>> logs;
  // Results are grouped per worker on the log scale, the scale on which the model is fitted.
  for (size_t j = 0; j < ref.x.size(); ++j) logs[ref.worker[j]].push_back(std::log(ref.x[j]));
  double grand = 0, ssw = 0, ssb = 0;
  for (const auto& [w, y] : logs)
    for (double v : y) grand += v;
  grand /= ref.x.size();
  for (const auto& [w, y] : logs) {
    double m = 0;
    for (double v : y) m += v;
    m /= y.size();
    for (double v : y) ssw += (v - m) * (v - m);
    ssb += y.size() * (m - grand) * (m - grand);
  }
  // n0 = N/k is the common group size only because the "balanced" set has equal groups.
  const double k = logs.size(), n0 = ref.x.size() / k;
  const double msb = ssb / (k - 1), msw = ssw / (ref.x.size() - k);
  ASSERT_GT(msb, msw);
  const BetweenWorkerResult r = BetweenWorkerAnalysis(ref.worker, ref.x, 2.0);
  EXPECT_NEAR(r.sigmaW2, msw, 1e-13 * msw);
  EXPECT_NEAR(r.sigmaB2, (msb - msw) / n0, 1e-12 * (msb - msw) / n0);
  EXPECT_NEAR(r.mu, grand, 1e-14);
  // gamma is the variance ratio sigmaB2/sigmaW2, here (MSB - MSW)/n0 divided by MSW.
  EXPECT_NEAR(r.gamma, (msb - msw) / n0 / msw, 1e-12 * r.gamma);
}

// Reversing the input must leave the estimates unchanged to rounding.
TEST(BetweenWorkerAnalysis, OrderOfResultsDoesNotMatter) {
  auto ref = readReference().at("unbalanced");
  const BetweenWorkerResult a = BetweenWorkerAnalysis(ref.worker, ref.x, 1);
  std::reverse(ref.worker.begin(), ref.worker.end());
  std::reverse(ref.x.begin(), ref.x.end());
  const BetweenWorkerResult b = BetweenWorkerAnalysis(ref.worker, ref.x, 1);
  EXPECT_NEAR(a.sigmaB2, b.sigmaB2, 1e-13 * a.sigmaB2);
  EXPECT_NEAR(a.mu, b.mu, 1e-14);
  // The workers list follows the input order rather than the names: W07 comes first after
  // reversal, and W01 (three results) before it.
  EXPECT_EQ(b.workers.front().worker, "W07");
  EXPECT_EQ(a.workers.front().worker, "W01");
  EXPECT_EQ(a.workers.front().n, 3);
}

TEST(BetweenWorkerAnalysis, RefusesSetsThatDoNotAdmitTheModel) {
  struct Case {
    const char* what;
    std::vector<std::string> worker;
    std::vector<double> x;
  };
  // Each case must give ok == false: one worker, no worker with two results, no within-worker
  // spread, a result whose log is undefined (zero, negative or NaN), vectors of different lengths,
  // or no data.
  const std::vector<Case> cases = {
      {"one worker", {"A", "A", "A"}, {1, 2, 3}},
      {"one result per worker", {"A", "B", "C"}, {1, 2, 3}},
      {"no variation within workers", {"A", "A", "B", "B"}, {1, 1, 2, 2}},
      {"a zero result", {"A", "A", "B", "B"}, {1, 0, 2, 3}},
      {"a negative result", {"A", "A", "B", "B"}, {1, -1, 2, 3}},
      {"a NaN", {"A", "A", "B", "B"}, {1, std::nan(""), 2, 3}},
      {"sizes differ", {"A", "A", "B"}, {1, 2, 3, 4}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(BetweenWorkerAnalysis(c.worker, c.x, 1).ok) << c.what;
}

TEST(BetweenWorkerAnalysis, ProbabilitiesWithoutBetweenWorkerVariance) {
  // At gamma = 0 every worker has the group's distribution: theta is 0 or 1.
  const auto ref = readReference().at("boundary");
  // At sigmaB2 = 0 every worker shares one distribution, so both theta values collapse to 0
  // against a high OELV (10) and to 1 against a low one (0.01). rho is 0 as well.
  const BetweenWorkerResult low = BetweenWorkerAnalysis(ref.worker, ref.x, 10);
  EXPECT_EQ(low.sigmaB2, 0);
  EXPECT_EQ(low.thetaAM, 0);
  EXPECT_EQ(low.thetaP95, 0);
  EXPECT_EQ(low.rho, 0);
  const BetweenWorkerResult high = BetweenWorkerAnalysis(ref.worker, ref.x, 0.01);
  EXPECT_EQ(high.thetaAM, 1);
  EXPECT_EQ(high.thetaP95, 1);
}

TEST(ReassessmentInterval, BandsAndTheirBoundaries) {
  struct Case {
    double gm, oelv;
    int months;
  };
  // Bands by GM/OELV: up to 0.1 gives 36 months, up to 0.25 gives 24, up to 0.5 gives 18, and
  // above that 12. Each boundary falls in the longer band; for example 0.3/3 = 0.1 gives 36, while
  // 0.1000001 gives 24.
  const std::vector<Case> cases = {
      {0.01, 1, 36},  {0.1, 1, 36},   {0.3, 3, 36},   {0.1000001, 1, 24}, {0.25, 1, 24},
      {0.75, 3, 24},  {0.2500001, 1, 18}, {0.5, 1, 18}, {1.5, 3, 18},    {0.5000001, 1, 12},
      {0.9, 1, 12},   {4, 1, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReassessmentIntervalOf(c.gm, c.oelv).months, c.months) << c.gm << "/" << c.oelv;
}

TEST(AddMonths, CalendarArithmetic) {
  // A trailing "T" time is dropped but any other trailing text is refused. Day overflow clamps to
  // the month's end: 2024-02-29 + 12 gives 2025-02-28, and 2026-08-31 + 18 gives 2028-02-29 in a
  // leap year. An impossible date, a two-digit year, slashes or empty input yields "".
  const std::vector<std::array<std::string, 3>> cases = {
      {"2026-03-14", "12", "2027-03-14"},     {"2026-03-14T08:30", "18", "2027-09-14"},
      {"2024-02-29", "12", "2025-02-28"},     {"2026-08-31", "18", "2028-02-29"},
      {"2026-11-30", "36", "2029-11-30"},     {"2026-12-01", "24", "2028-12-01"},
      {"2026-02-30", "12", ""},               {"2026-13-01", "12", ""},
      {"26-03-14", "12", ""},                 {"2026/03/14", "12", ""},
      {"", "12", ""},                         {"2026-03-14x", "12", ""},
  };
  // The cases are string triples, so the month count is parsed with stoi.
  for (const auto& c : cases) EXPECT_EQ(AddMonths(c[0], std::stoi(c[1])), c[2]) << c[0];
}

}  // namespace
}  // namespace qdx
