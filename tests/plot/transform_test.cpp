// Transformations of the probability plot and the commands that apply them.

#include "plot/transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot_fixture.h"

namespace qdx {
namespace {

using testing::MakeSeries;

TEST(Transform, EachCodeAndItsInverse) {
  struct Row { std::string code; double x, t; };
  // Each code is checked forward against the library function and back through BackTransform
  // within 1e-12; the empty code acts as Log(x).
  const Row rows[] = {
      {"Lg(Lg(x))", 20, std::log(std::log(20.0))}, {"Log(x)", 20, std::log(20.0)},
      {"Sqr(x)", 20, std::sqrt(20.0)}, {"Unt", 20, 20}, {"x^2", 20, 400},
      {"Exp(x)", 20, std::exp(20.0)}, {"1/x", 20, 0.05}, {"", 20, std::log(20.0)}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(Transform(r.code, r.x), r.t) << r.code;
    EXPECT_NEAR(BackTransform(r.code, Transform(r.code, r.x)), r.x, 1e-12) << r.code;
  }
  // Only the first three characters choose; others give 0.
  EXPECT_DOUBLE_EQ(Transform("Logarithm", 20), std::log(20.0));
  EXPECT_EQ(Transform("ln(x)", 20), 0.0);
  EXPECT_EQ(BackTransform("x^3", 20), 0.0);
}

TEST(Transform, ConditionsRefuseWithTheirMessage) {
  AnalysisState s = MakeSeries({1, 2, 4});
  std::string code = "Log(x)";
  const std::vector<double> before = s.TransValues;
  EXPECT_FALSE(ApplyTransformation(s, "Lg(Lg(x))", code));  // lowest result exactly 1
  // A refused transformation sets the message title and text and leaves code and values as they
  // were.
  EXPECT_EQ(s.MsgTitle, "Invalid transformation");
  EXPECT_EQ(s.MsgText, "Some of the exposure data are less than unity.\rDouble logarithmic transformation is invalid");
  EXPECT_EQ(code, "Log(x)");
  EXPECT_EQ(s.TransValues, before);

  AnalysisState e = MakeSeries({3, 44});
  // The exponential limit is inclusive: 44 is accepted and 44.5 refused.
  EXPECT_TRUE(ApplyTransformation(e, "Exp(x)", code));  // highest exactly 44
  EXPECT_EQ(code, "Exp(x)");
  EXPECT_DOUBLE_EQ(e.TransValues[2], std::exp(44.0));
  AnalysisState f = MakeSeries({3, 44.5});
  EXPECT_FALSE(ApplyTransformation(f, "Exp(x)", code));
  EXPECT_EQ(f.MsgText, "Some of the exposure data are more than 44.\rExponential transformation is impossible");
  // A refusal keeps the code from the earlier success.
  EXPECT_EQ(code, "Exp(x)");
}

TEST(Transform, ReciprocalKeepsTheArrayAscending) {
  for (const auto& values : {std::vector<double>{1, 2, 4}, std::vector<double>{1, 2, 4, 5}}) {
    AnalysisState s = MakeSeries(values);
    s.TransValues[0] = -7;  // element 0 is not touched
    std::string code;
    ASSERT_TRUE(ApplyTransformation(s, "1/x", code));
    const int n = static_cast<int>(values.size());
    EXPECT_EQ(s.TransValues[0], -7);
    // Reciprocals reverse the order, so rank i holds 1 over the value of rank n + 1 − i; an odd
    // and an even count cover the middle of the reversal.
    for (int i = 1; i <= n; ++i) EXPECT_DOUBLE_EQ(s.TransValues[i], 1 / values[n - i]);
  }
  AnalysisState s = MakeSeries({1, 2, 4});
  std::string code;
  ApplyTransformation(s, "1/x", code);
  EXPECT_EQ(std::vector<double>(s.TransValues.begin() + 1, s.TransValues.end()),
            (std::vector<double>{0.25, 0.5, 1}));
}

TEST(Transform, RewrittenLogarithmsDoNotKeepAnotherCaption) {
  AnalysisState s = MakeSeries({2, 3, 5, 9});
  std::string code;
  ASSERT_TRUE(ApplyTransformation(s, "Sqr(x)", code));
  KeepTransformation(s, code);  // nothing rewrote the values
  EXPECT_DOUBLE_EQ(s.TransValues[4], 3.0);
  // The raw data table writes logarithms: the square root is applied again.
  for (int i = 0; i <= 4; ++i) s.TransValues[i] = std::log(s.RawValues[i]);
  // KeepTransformation finds logarithms under Sqr(x) and applies the square root again, 9 at rank
  // 4 becoming 3.
  KeepTransformation(s, code);
  EXPECT_EQ(code, "Sqr(x)");
  EXPECT_DOUBLE_EQ(s.TransValues[4], 3.0);
  EXPECT_TRUE(TransValuesMatch(s, code));

  // An edit makes the exponential impossible: back to the logarithm, no message.
  ASSERT_TRUE(ApplyTransformation(s, "Exp(x)", code));
  // 50 lies above the exponential limit of 44, so Exp(x) cannot be kept.
  s.RawValues[4] = 50;
  for (int i = 0; i <= 4; ++i) s.TransValues[i] = std::log(s.RawValues[i]);
  s.MsgText.clear();
  KeepTransformation(s, code);
  EXPECT_EQ(code, "Log(x)");
  EXPECT_DOUBLE_EQ(s.TransValues[4], std::log(50.0));
  EXPECT_EQ(s.MsgText, "");

  std::string empty;
  // An empty code also ends as Log(x).
  KeepTransformation(s, empty);
  EXPECT_EQ(empty, "Log(x)");
}

}  // namespace
}  // namespace qdx
