/*
 * Checks that the version text is the version number followed by exactly two blanks, and that the
 * number holds exactly two dots.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "state/version.h"

TEST(Version, TextIsNumberAndTwoBlanks) {
  const std::string v = qdx::VersionNumber();
  EXPECT_EQ(qdx::MakeVersionText(), v + "  ");
  EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2);
}
