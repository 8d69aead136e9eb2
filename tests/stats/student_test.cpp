// The Student tail and quantile against Boost.Math.

#include "stats/student.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats/boost_reference.h"

namespace qdx {
namespace {

// Degrees of freedom on both sides of every branch of the routines.
const double kDf[] = {1, 2, 3, 4, 5, 6, 7, 29, 30, 31, 200, 201, 999, 1000, 1001, 29999, 30000, 30001};

TEST(StudentTUpperTail, AgreesWithReference) {
  // Absolute 1e-10; the exact sums reach 1e-13, the normal approximation above
  // 30000 degrees of freedom 9.6e-11 at worst.
  for (double df : kDf) {
    for (double t = -40; t <= 40; t += 0.0513) {
      ASSERT_LE(std::fabs(StudentTUpperTail(df, t) - ref::studentUpper(df, t)), 1e-10)
          << "df=" << df << " t=" << t;
    }
    for (double t : {1e-17, 1e-10, 1e3, 1e8, 1e200, -1e200})
      EXPECT_LE(std::fabs(StudentTUpperTail(df, t) - ref::studentUpper(df, t)), 1e-10)
          << "df=" << df << " t=" << t;
  }
}

TEST(StudentTUpperTail, ClosedFormsAndSymmetry) {
  EXPECT_NEAR(StudentTUpperTail(1, 1), 0.25, 1e-15);  // pi is 3.14159265358979
  for (double t : {0.3, 1.0, 4.0, 25.0})
    EXPECT_NEAR(StudentTUpperTail(2, t), 0.5 - t / (2 * std::sqrt(2 + t * t)), 1e-15) << t;
  for (double df : kDf) {
    EXPECT_EQ(StudentTUpperTail(df, 0), 0.5);
    EXPECT_NEAR(StudentTUpperTail(df, -1.7), 1 - StudentTUpperTail(df, 1.7), 1e-15) << df;
  }
  // A t whose square overflows still gives the limits (the sums see a = t/sqrt(df)).
  EXPECT_EQ(StudentTUpperTail(2, 1e300), 0);
  EXPECT_EQ(StudentTUpperTail(4, -1e300), 1);
}

TEST(StudentTQuantile, AgreesWithReference) {
  // Relative 1e-8 up to 1000 degrees of freedom (Newton; measured 1e-10), and for
  // the Cornish-Fisher value above 1000 (measured 3.7e-11). p from 1e-12 to 1 - 1e-12.
  for (double df : kDf) {
    if (df > 1001) continue;
    for (double lp = -12; lp < -0.30103; lp += 0.0971) {
      for (double p : {std::pow(10, lp), 1 - std::pow(10, lp)}) {
        const double ref = ref::studentUpperQuantile(p, df);
        ASSERT_LE(std::fabs(StudentTQuantile(p, df) - ref), 1e-8 * std::fabs(ref))
            << "df=" << df << " p=" << p;
      }
    }
  }
  // Odd degrees of freedom above 3: the step divisor of the Newton iteration used
  // to be the value for df - 2, which left 1.6e-5 here.
  EXPECT_NEAR(StudentTQuantile(0.9999, 5), ref::studentUpperQuantile(0.9999, 5), 1e-12);
}

TEST(StudentTQuantile, ClosedFormsEndsAndSymmetry) {
  EXPECT_EQ(StudentTQuantile(0.5, 7), 0);
  EXPECT_EQ(StudentTQuantileApprox(0.5, 7), 0);
  EXPECT_NEAR(StudentTQuantile(0.25, 1), 1, 1e-15);
  EXPECT_NEAR(StudentTQuantile(0.05, 2), 2.919985580353726, 1e-14);
  EXPECT_NEAR(StudentTQuantile(0.05, 10), 1.812461122811676, 1e-9);
  EXPECT_EQ(StudentTQuantile(0.05, 1001), StudentTQuantileApprox(0.05, 1001));
  for (double df : {3.0, 4.0, 9.0, 1000.0})
    EXPECT_NEAR(StudentTQuantile(0.93, df), -StudentTQuantile(0.07, df), 1e-9) << df;
  // The Cornish-Fisher value is never nearer to 0 than the normal quantile.
  EXPECT_GE(StudentTQuantileApprox(0.05, 5000), 1.6448536269514722 - 1e-12);
}

TEST(StudentTQuantile, EndsForEveryArgument) {
  // Probabilities a hair from 0.5 (a U or D typed as 50.0000000001) used to keep the
  // iteration going for ever; every probability and degree of freedom now ends with
  // a finite value.
  // Within 1e-9 of 0 the quantile is (0.5 - p)/f(0), f the Student density (Boost's
  // quantile loses these digits itself).
  for (double p : {0.5 + 1e-11, 0.5 - 1e-13, 0.5 + 2e-16, 0.5000000001}) {
    for (double df : {3.0, 4.0, 5.0, 30.0, 1000.0}) {
      const double f0 = std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2)) / std::sqrt(df * M_PI);
      const double expected = (0.5 - p) / f0;
      EXPECT_NEAR(StudentTQuantile(p, df), expected, 1e-9 * std::fabs(expected)) << p << " " << df;
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double df : {1.0, 1.5, 2.0, 2.5, 3.0, 7.0, 1e4, 0.0, -3.0}) {
    for (double p : {0.0, 1e-300, 1e-5, 0.3, 0.7, 1.0, -1.0, 2.0, nan}) {
      EXPECT_FALSE(std::isnan(StudentTQuantile(p, df))) << p << " " << df;
      EXPECT_FALSE(std::isnan(StudentTUpperTail(df, p * 10))) << p << " " << df;
    }
  }
  // A fractional df between 1 and 3 (other than 2) is solved on the tail itself.
  EXPECT_NEAR(StudentTUpperTail(2.5, StudentTQuantile(0.1, 2.5)), 0.1, 1e-9);
}

}  // namespace
}  // namespace qdx
