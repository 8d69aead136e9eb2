// Owen's T function and the noncentral Student distribution against Boost.Math.

#include "stats/noncentral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats/boost_reference.h"
#include "stats/normal.h"

namespace qdx {
namespace {

// P(T' <= t) for the arguments of the routine: delta = z sqrt(f + 1), t = Ur sqrt(f + 1).
double reference(double f, double p, double ur) {
  const double delta = ref::normalUpperQuantile(p) * std::sqrt(f + 1);
  return ref::noncentralTLower(f, delta, ur * std::sqrt(f + 1));
}

TEST(OwensT, AgreesWithReference) {
  // Absolute 6e-12: Owen's series stops once a term changes T by at most 1e-10,
  // which leaves up to 5.2e-12 after the division by 2 pi (measured over this grid;
  // h near 8, a near 1 is the worst). Without the old shortcut T = Q(h)/2 for
  // a h > 4 (off by 3.2e-7 at h = 0.9, a = -4.5).
  for (double h = -9; h <= 9; h += 0.173) {
    for (double a = -12; a <= 12; a += 0.0937) {
      ASSERT_LE(std::fabs(OwensT(h, a) - ref::owensT(h, a)), 6e-12) << "h=" << h << " a=" << a;
    }
  }
  const struct { double h, a; } rows[] = {
      {0.9, -4.5}, {0.9, 4.45}, {4.0, 1.0000001}, {8.49, 0.99}, {8.51, 0.99}, {8.5, 1.01},
      {37.0, 1.0000001}, {37.0, 0.9999999}, {40.0, 3.0}, {1e-300, 5.0}, {0.3, 4.1e-8},
      {0.3, 3.9e-8}, {0.5, 1e300}, {2.0, 1e-300}};
  for (const auto& r : rows)
    EXPECT_LE(std::fabs(OwensT(r.h, r.a) - ref::owensT(r.h, r.a)), 6e-12) << r.h << " " << r.a;
}

TEST(OwensT, ClosedForms) {
  for (double h : {0.0, 0.4, 1.7, 6.0}) {
    const double q = NormalUpperTail(h);
    EXPECT_EQ(OwensT(h, 1), q * (1 - q) / 2) << h;
    EXPECT_EQ(OwensT(-h, -1), -q * (1 - q) / 2) << h;
  }
  for (double a : {0.1, 1.0, 3.0, 1e6})
    EXPECT_NEAR(OwensT(0, a), std::atan(a) / (2 * M_PI), 1e-15) << a;
  // Tiny a: the leading term a exp(-h^2/2)/(2 pi), not 0.
  EXPECT_NEAR(OwensT(0.3, 4e-8), 4e-8 * std::exp(-0.045) / (2 * M_PI), 1e-22);
  EXPECT_NEAR(NoncentralTLowerTail(5, 0.2, 1e-8), reference(5, 0.2, 1e-8), 1e-12);
}


TEST(NoncentralTLowerTail, AgreesWithReferenceUpTo200) {
  // Absolute 1e-9 (measured 1e-11) for every f <= 200, odd and even.
  for (double f : {1, 2, 3, 4, 5, 6, 9, 20, 51, 100, 199, 200}) {
    for (double p = 0.001; p < 1; p += 0.0371) {
      for (double ur = -4; ur <= 6; ur += 0.1931) {
        ASSERT_LE(std::fabs(NoncentralTLowerTail(f, p, ur) - reference(f, p, ur)), 1e-9)
            << "f=" << f << " p=" << p << " ur=" << ur;
      }
    }
  }
}

TEST(NoncentralTLowerTail, FormerSpecialCasesFollowTheGeneralFormula) {
  // p = 0.5 used to return StudentTUpperTail(df, Ur), another quantity (error up to
  // 1); A = Ur sqrt(1 + 1/f) = 1 used to skip the series (0.0018 instead of 0.9807).
  const struct { double f, p, ur; } rows[] = {
      {30, 0.3, 1 / std::sqrt(1 + 1.0 / 30)}, {7, 0.3, 1 / std::sqrt(1 + 1.0 / 7)},
      {8, 0.5, 0.0}, {8, 0.5, 1.2}, {5, 0.5, -0.7}, {1, 0.5, 2.0}, {200, 0.5, 0.3}};
  for (const auto& r : rows)
    EXPECT_NEAR(NoncentralTLowerTail(r.f, r.p, r.ur), reference(r.f, r.p, r.ur), 1e-9)
        << r.f << " " << r.p << " " << r.ur;
  EXPECT_NEAR(NoncentralTLowerTail(30, 0.3, 1 / std::sqrt(1 + 1.0 / 30)), 0.9807, 1e-4);
}

TEST(NoncentralTLowerTail, NormalApproximationAbove200AndEnds) {
  // Above 200 degrees of freedom the normal approximation errs by up to 2.2e-3
  // (measured 2.18e-3 on this grid at f = 201, largest for large |Ur|); that is
  // its design, not a fault of the evaluation.
  double worst = 0;
  for (double f : {201, 300, 1000, 5000}) {
    for (double p = 0.001; p < 1; p += 0.0371) {
      for (double ur = -4; ur <= 6; ur += 0.1931)
        worst = std::fmax(worst, std::fabs(NoncentralTLowerTail(f, p, ur) - reference(f, p, ur)));
    }
  }
  EXPECT_LE(worst, 2.2e-3);
  EXPECT_EQ(NoncentralTLowerTail(10, 1e-16, 0.5), 0);
  EXPECT_EQ(NoncentralTLowerTail(10, 1, 0.5), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double f : {1.0, 2.0, 3.0, 200.0, 201.0})
    for (double ur : {-1e300, -40.0, 0.0, 40.0, 1e300, nan}) {
      const double v = NoncentralTLowerTail(f, 0.05, ur);
      EXPECT_TRUE(v >= 0 && v <= 1) << f << " " << ur;
    }
}

}  // namespace
}  // namespace qdx
