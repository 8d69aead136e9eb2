/*
 * Checks the up and down steps of GM and GSD, each returning a value and a message code. Fixed
 * rows give the expected neighbours, and a step that reaches a bound returns that bound with a
 * code: 705 at the GM floor, 715 at the GSD floor, 720 at the GSD ceiling. Two geometric sweeps
 * check that every result stays within 0.0001 to 10000 or 1.001 to 1000 and moves unless it sits
 * on a bound.
 */
#include <gtest/gtest.h>

#include "state/steps.h"

using namespace qdx;

// The down step just above a decade bound gave 0 (GM) or 1 (GSD); every step
// must now give a value that the validators accept, and move the value.
TEST(Steps, StayInsideTheValidatedRangesAndMove) {
  struct Row {
    double from, down, up;
  };
  for (const Row& r : {Row{5, 4, 15}, Row{1.5, 0.5, 11}, Row{1.05, 0.9, 11}, Row{10.5, 9, 110},
                       Row{0.00105, 0.0009, 0.011}, Row{0.0005, 0.0004, 0.0015},
                       Row{1050, 900, 2000}, Row{9500, 8500, 10000}}) {
    EXPECT_NEAR(GmStepDown(r.from).value, r.down, 1e-12 * r.down) << r.from;
    EXPECT_NEAR(GmStepUp(r.from).value, r.up, 1e-12 * r.up) << r.from;
  }
  EXPECT_EQ(GmStepDown(0.00015).value, 0.0001);
  EXPECT_EQ(GmStepDown(0.00015).message, 705);
  // A start above the GM range comes back as 1, not as 10000.
  EXPECT_EQ(GmStepDown(20000).value, 1);
  for (const Row& r : {Row{2, 1.9, 3}, Row{1.015, 1.009, 1.1}, Row{1.15, 1.09, 2},
                       Row{1.005, 1.004, 1.006}, Row{150, 140, 200}, Row{950, 940, 1000}}) {
    EXPECT_NEAR(GsdStepDown(r.from).value, r.down, 1e-12 * r.down) << r.from;
    EXPECT_NEAR(GsdStepUp(r.from).value, r.up, 1e-12 * r.up) << r.from;
  }
  EXPECT_EQ(GsdStepDown(1.0015).value, 1.001);
  EXPECT_EQ(GsdStepDown(1.0015).message, 715);
  EXPECT_EQ(GsdStepUp(901).value, 1000);
  EXPECT_EQ(GsdStepUp(901).message, 720);

  // A log grid over both ranges.
  for (double v = 0.0001; v <= 10000; v *= 1.0173) {
    // The factor 1.0173 gives about 1070 points across the eight decades of the GM range.
    const double d = GmStepDown(v).value, u = GmStepUp(v).value;
    EXPECT_TRUE(d >= 0.0001 && d <= 10000 && (d < v || d == 0.0001)) << v << " " << d;
    EXPECT_TRUE(u >= 0.0001 && u <= 10000 && (u > v || u == 10000)) << v << " " << u;
  }
  for (double v = 1.001; v <= 1000; v *= 1.0031) {
    const double d = GsdStepDown(v).value, u = GsdStepUp(v).value;
    EXPECT_TRUE(d >= 1.001 && d <= 1000 && (d < v || d == 1.001)) << v << " " << d;
    EXPECT_TRUE(u >= 1.001 && u <= 1000 && (u > v || u == 1000)) << v << " " << u;
  }
}

