// The compliance statistics (stats/compliance.h) against Boost.Math: Leidel's
// exceedance and percentile by the normal distribution, Wilks' by the central
// Student distribution, the EN 689 confidence, tolerance limit and coverage by
// the noncentral Student distribution, and Jahr's upper confidence limit of the
// arithmetic mean. Tables of {arguments}; each states its tolerance and kind.

#include "stats/compliance.h"

#include <gtest/gtest.h>

#include "stats/boost_reference.h"  // first: it sets Boost's error policies

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>

namespace qdx {
namespace {

namespace bm = boost::math;

// The confidence (fraction) that less than the fraction p of a lognormal
// distribution estimated from n = df + 1 results exceeds GM * GSD^k (EN 689 F.3):
// the noncentral t with df degrees of freedom and noncentrality z_p sqrt(n) at k sqrt(n).
double en689Confidence(double df, double p, double k) {
  const double n = df + 1;
  const bm::non_central_t nct(df, ref::normalUpperQuantile(p) * std::sqrt(n));
  return bm::cdf(nct, k * std::sqrt(n));
}

// Its tolerance factor: the k whose confidence is `conf`.
double en689Factor(double df, double p, double conf) {
  const double n = df + 1;
  const bm::non_central_t nct(df, ref::normalUpperQuantile(p) * std::sqrt(n));
  return bm::quantile(nct, conf) / std::sqrt(n);
}

TEST(Compliance, UrIsTheLogRatioInLogGsds) {
  EXPECT_NEAR(UrOf(8, 1, 2), 3, 1e-15);
  EXPECT_NEAR(UrOf(0.5, 2, 4), -1, 1e-15);
}

// Leidel: relative 1e-10 on the exceedance (the normal tail is good to 1e-15
// absolute, 3e-11 relative measured at Ur = 4.5) and relative 1e-12 on the
// percentile (AS 111 with a correction step).
TEST(Compliance, LeidelAgreesWithBoost) {
  const struct { double ur, u, gm, gsd; } rows[] = {
      {1.645, 95, 1, 2}, {0, 90, 0.3, 3}, {-1.2, 99, 5, 1.5}, {4.5, 95, 0.01, 2.5}, {2.2, 50.5, 1, 1.01},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ur << " " << r.u);
    const LeidelResult got = Leidel(r.ur, r.u, r.gm, r.gsd);
    const double pct = 100 * ref::normalUpper(r.ur);
    EXPECT_NEAR(got.exceedancePct, pct, 1e-10 * pct);
    const double z = bm::quantile(bm::normal(), r.u / 100);
    const double percentile = r.gm * std::pow(r.gsd, z);
    EXPECT_NEAR(got.percentile, percentile, 1e-12 * percentile);
  }
}

// Wilks: relative 1e-9 on the exceedance and on the limit (the Student quantile
// is refined to 1e-9 relative).
TEST(Compliance, WilksAgreesWithBoost) {
  const struct { double df, ur, u, gm, gsd; } rows[] = {
      {1, 2, 95, 1, 2}, {5, 1.645, 95, 0.4, 2.5}, {12, -0.5, 90, 2, 1.8},
      {30, 3, 99, 0.05, 3}, {199, 1.2, 95, 1, 2.2}, {1999, 2.5, 95, 1, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.df << " " << r.ur << " " << r.u);
    const WilksResult got = Wilks(r.df, r.ur, r.u, r.gm, r.gsd);
    const double c = std::sqrt(1 + 1 / (r.df + 1));
    const double pct = 100 * ref::studentUpper(r.df, r.ur / c);
    EXPECT_NEAR(got.exceedancePct, pct, 1e-9 * pct);
    EXPECT_EQ(WilksExceedancePct(r.df, r.ur), got.exceedancePct);
    ASSERT_EQ(got.kind, WilksResult::Kind::Value);
    const double k = c * bm::quantile(bm::students_t(r.df), r.u / 100);
    const double utl = r.gm * std::pow(r.gsd, k);
    EXPECT_NEAR(got.utl, utl, 1e-9 * utl);
  }
  // Limits beyond what can be given.
  EXPECT_EQ(Wilks(1, 0, 99.9, 1E+200, 1E+100).kind, WilksResult::Kind::AboveRange);
  EXPECT_EQ(Wilks(1, 0, 99.9, 1E+200, 1E+100).utl, 1E+300);
  EXPECT_EQ(Wilks(1, 0, 0.1, 1E-200, 1E+100).kind, WilksResult::Kind::BelowRange);
  EXPECT_EQ(Wilks(1, 0, 0.1, 1E-200, 1E+100).utl, 1E-300);
}

// EN 689: Owen's finite sums hold to 1e-9 absolute up to df = 200; measured here
// below 1.1e-10 percent points on the confidence and 4e-11 relative on the
// tolerance factor, asserted to 1e-7 points and 1e-8 relative. Beyond df = 200
// (N = 202, 500, 2000) the noncentral t is approximated by a normal tail: the
// errors measured against Boost on these rows are 0.061 percent points on the
// confidence and 1.7e-4 relative on the factor (both at df = 201, falling with
// df: 0.0011 points and 1.7e-5 at df = 1999), asserted as 0.1 points and 3e-4.
TEST(Compliance, En689AgreesWithBoost) {
  const struct { double df, u, d, ur, gsd; double confTol, utlTol; } rows[] = {
      {5, 95, 70, 2.2, 2, 1e-7, 1e-8},       {1, 95, 70, 3, 1.8, 1e-7, 1e-8},
      {10, 90, 95, 1.5, 3, 1e-7, 1e-8},      {29, 99, 70, 2.8, 2.5, 1e-7, 1e-8},
      {200, 95, 70, 1.8, 2.2, 1e-7, 1e-8},
      // df > 200 (N = 202, 500, 2000): the normal approximation.
      {201, 95, 70, 1.8, 2.2, 0.1, 3e-4},    {499, 95, 70, 1.7, 2, 0.1, 3e-4},
      {1999, 95, 70, 1.68, 2, 0.1, 3e-4},    {499, 90, 95, 1.35, 3, 0.1, 3e-4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "df " << r.df << " U " << r.u << " D " << r.d << " Ur " << r.ur);
    const double p = 1 - r.u / 100;
    EXPECT_NEAR(En689ConfidencePct(r.df, r.u, r.ur), 100 * en689Confidence(r.df, p, r.ur), r.confTol);
    const En689UtlResult utl = En689UtlSearch(r.df, r.u, r.d, 1.7, r.gsd);
    ASSERT_EQ(utl.kind, En689UtlResult::Kind::Value);
    const double k = en689Factor(r.df, p, r.d / 100);
    EXPECT_NEAR(utl.k, k, r.utlTol * k);
  }
}

// The coverage u with confidence D against Boost's root by TOMS 748: relative
// 1e-7 up to df = 200 (measured 2.6e-9 points); for df > 200 the normal
// approximation's error, measured 2.9e-3 points at df = 201 and 8e-4 at
// df = 1999, asserted as 5e-3 points.
TEST(Compliance, En689CoverageAgreesWithBoost) {
  const struct { double df, ur, d, tol; } rows[] = {
      {5, 2, 70, -1}, {9, 1.5, 70, -1}, {19, 0.5, 95, -1}, {200, 1.2, 70, -1},
      {201, 1.2, 70, 5e-3}, {499, 1.5, 70, 5e-3}, {1999, 1.4, 95, 5e-3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "df " << r.df << " Ur " << r.ur << " D " << r.d);
    auto f = [&](double u) { return en689Confidence(r.df, 1 - u / 100, r.ur) - r.d / 100; };
    std::uintmax_t iterations = 200;
    const auto bracket =
        bm::tools::toms748_solve(f, 1e-12, 100 - 1e-9, bm::tools::eps_tolerance<double>(50), iterations);
    const double root = (bracket.first + bracket.second) / 2;
    const En689CoverageResult got = En689CoverageSearch(r.df, 95, r.d, r.ur);
    ASSERT_EQ(got.kind, En689CoverageResult::Kind::Value);
    EXPECT_NEAR(got.u, root, r.tol < 0 ? 1e-7 * root : r.tol);
  }
}

// Jahr: relative 1e-9 on the limit and the exceedance (the Student quantile is
// refined to 1e-9 relative; the tail is exact in finite sums).
TEST(Compliance, JahrAgreesWithBoost) {
  const struct { double df, amU, gsd, oelv, d; } rows[] = {
      {5, 1.2, 2, 3, 70}, {9, 0.4, 2.5, 1, 95}, {19, 2, 1.6, 1.5, 99}, {1, 1, 3, 10, 90}, {150, 0.8, 2, 1, 95},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.df << " " << r.d);
    const JahrResult got = Jahr(r.df, r.amU, r.gsd, r.oelv, r.d);
    const double t = bm::quantile(bm::students_t(r.df), r.d / 100);
    EXPECT_NEAR(got.tFactor, t, 1e-9 * t);
    const double lnUcl = std::log(r.amU) + t / std::sqrt(r.df) * std::log(r.gsd);
    EXPECT_NEAR(got.lnUcl, lnUcl, 1e-9 * std::fabs(lnUcl) + 1e-12);
    const double pct = 100 * ref::studentUpper(r.df, std::sqrt(r.df) * std::log(r.oelv / r.amU) / std::log(r.gsd));
    EXPECT_NEAR(got.exceedancePct, pct, 1e-9 * pct);
  }
}

}  // namespace
}  // namespace qdx
