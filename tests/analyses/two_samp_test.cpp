// The comparison screen against Boost.Math's F, chi-square and Student
// distributions, driven through the screen with a scripted host.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/two_samp_comp_form.h"
#include "analyses/mean_screens_fixture.h"
#include "state/help_topics.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

namespace bm = boost::math;

double twoSided(double upperTail) { return 200 * std::min(upperTail, 1 - upperTail); }

using testing_mean::Col;

AnalysisState series(double n, double gm, double gsd) { return testing_mean::TypedSeries(n, gm, gsd); }

struct SampleCase {
  double n, gm, gsd, n2, gm2, gsd2;
  MsgAnswer answer;
  const char* equalVariances;
};

// Reference: F test of the variances of the logarithms; pooled or Welch t; the
// combined sample's GSD from the within- and between-group sums of squares.
TEST(TwoSampCompForm, ReferenceSampleAgreesWithBoost) {
  const std::vector<SampleCase> cases = {
      {10, 1.0, 2.0, 12, 1.5, 2.5, MsgAnswer::Yes, "Y"},
      {10, 1.0, 2.0, 12, 1.5, 2.5, MsgAnswer::No, "N"},
      {5, 3.0, 1.5, 30, 0.8, 3.0, MsgAnswer::No, "N"},
      {2, 10, 1.2, 2, 12, 6.0, MsgAnswer::No, "N"},          // Welch with df 1 and 1
      {200, 0.05, 1.8, 300, 0.06, 1.9, MsgAnswer::Yes, "Y"},  // 199 * 299 > 32768
      {183, 5, 2.2, 180, 4.5, 2.1, MsgAnswer::No, "N"},       // 182 * 179 = 32578
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.n2 << " " << c.equalVariances);
    AnalysisState s = series(c.n, c.gm, c.gsd);
    s.TwoSampleKind = "S";
    s.SampleSize2 = c.n2;
    s.GM2 = c.gm2;
    s.GSD2 = c.gsd2;
    ScriptedHost host;
    TwoSampCompForm form(s, host);
    form.Activate();
    host.answers.push_back(c.answer);
    form.CalcCmbClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, Str(2940));
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(s.EqualVariances, c.equalVariances);

    const double df = c.n - 1, df2 = c.n2 - 1;
    const double s1 = std::log(c.gsd), s2 = std::log(c.gsd2);
    const double f = s1 * s1 / (s2 * s2);
    const double pF = bm::cdf(bm::complement(bm::fisher_f(df, df2), f));
    // Absolute 1e-9 percent points: the F tail is exact for every pair of degrees
    // of freedom (the regularised incomplete beta function), large ones included.
    const double tolF = 1e-9;
    EXPECT_NEAR(form.result.dispersionPct, twoSided(pF), tolF);

    double t, nu;
    const double d = std::log(c.gm2) - std::log(c.gm);
    if (std::string(c.equalVariances) == "Y") {
      const double sp2 = (df * s1 * s1 + df2 * s2 * s2) / (df + df2);
      t = d / std::sqrt(sp2 * (1 / c.n + 1 / c.n2));
      nu = df + df2;
      EXPECT_EQ(form.SampSizLbl3.text, Str(3130));
    } else {
      const double v1 = s1 * s1 / c.n, v2 = s2 * s2 / c.n2;
      t = d / std::sqrt(v1 + v2);
      nu = std::max(1.0, std::floor((v1 + v2) * (v1 + v2) /
                                    (v1 * v1 / df + v2 * v2 / df2)));
      EXPECT_EQ(form.SampSizLbl3.text, Str(3140));
    }
    EXPECT_NEAR(form.result.t, t, 1e-12 * std::max(1.0, std::fabs(t)));
    EXPECT_EQ(form.result.nu, nu);
    const double pT = bm::cdf(bm::complement(bm::students_t(nu), t));
    EXPECT_NEAR(form.result.locationPct, twoSided(pT), 1e-9);

    // Combined: all logarithms as one sample.
    const double y1 = std::log(c.gm), y2 = std::log(c.gm2);
    const double y = (c.n * y1 + c.n2 * y2) / (c.n + c.n2);
    const double ss = df * s1 * s1 + df2 * s2 * s2 + c.n * (y1 - y) * (y1 - y) +
                      c.n2 * (y2 - y) * (y2 - y);
    EXPECT_NEAR(form.result.gmComb, std::exp(y), 1e-12 * std::exp(y));
    const double gsdComb = std::exp(std::sqrt(ss / (c.n + c.n2 - 1)));
    EXPECT_NEAR(form.result.gsdComb, gsdComb, 1e-9 * gsdComb);
    EXPECT_TRUE(form.PooledFrm.visible);
    EXPECT_TRUE(form.DescrInfFrm.visible);
    EXPECT_FALSE(form.CalcCmb.visible);
    EXPECT_TRUE(form.MenuPrint.visible);
  }
}

TEST(TwoSampCompForm, IdenticalSamplesGiveHundredPercent) {
  AnalysisState s = series(8, 2.0, 1.7);
  s.TwoSampleKind = "S";
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  form.Activate();  // the reference takes the current values
  EXPECT_EQ(s.SampleSize2, 8);
  EXPECT_EQ(s.GM2, 2.0);
  EXPECT_EQ(s.GSD2, 1.7);
  EXPECT_EQ(form.GSDInfTxb.text, "      ");
  EXPECT_EQ(form.GMInfTxb.text, "      ");
  host.answers.push_back(MsgAnswer::Cancel);
  form.CalcCmbClick();
  EXPECT_EQ(form.result.dispersionPct, 100);
  EXPECT_EQ(form.result.locationPct, 100);
  EXPECT_EQ(s.EqualVariances, "P");
  EXPECT_NEAR(form.result.gmComb, 2.0, 1e-14);
  // 2 df s^2 over 2 n - 1: close to, a little below, the GSD.
  const double s1 = std::log(1.7);
  EXPECT_NEAR(form.result.gsdComb, std::exp(s1 * std::sqrt(14.0 / 15.0)), 1e-13);
  EXPECT_EQ(form.GSDInfTxb.text, "   100");
}

// Cancel chooses the pooled test from a dispersion probability of 5 % on.
TEST(TwoSampCompForm, CancelChoosesByTheFivePercentRule) {
  struct Row {
    double targetPct;
    const char* expected;
  };
  for (const Row& r : {Row{4.9, "A"}, Row{4.9999, "A"}, Row{5.0001, "P"}, Row{60, "P"},
                       Row{0.1, "A"}}) {
    const double df = 9, df2 = 14;
    // The F whose two-sided probability is the target (upper side).
    const double f = bm::quantile(bm::complement(bm::fisher_f(df, df2), r.targetPct / 200));
    AnalysisState s = series(10, 1.0, 2.0);
    s.TwoSampleKind = "S";
    s.SampleSize2 = 15;
    s.GM2 = 1.2;
    s.GSD2 = std::exp(std::log(2.0) / std::sqrt(f));
    ScriptedHost host;
    TwoSampCompForm form(s, host);
    form.Activate();
    host.answers.push_back(MsgAnswer::Cancel);
    form.CalcCmbClick();
    EXPECT_NEAR(form.result.dispersionPct, r.targetPct, 1e-6) << r.targetPct;
    EXPECT_EQ(s.EqualVariances, r.expected) << r.targetPct;
    EXPECT_EQ(form.EqualOpt.check == CheckState::Checked, *r.expected == 'P');
    // F1 over the question opens the page on GSDs from one population.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().helpTopic, kHelpTopicSameGsd);
  }
}

TEST(TwoSampCompForm, PopulationValuesAgreeWithBoost) {
  struct Row {
    double n, gm, gsd, mu, sigma;
  };
  for (const Row& r : {Row{2, 1, 2, 1, 2}, Row{10, 1, 2, 1.4, 2.6}, Row{31, 5, 1.3, 4, 1.2},
                       Row{300, 0.2, 3, 0.25, 3.3}}) {
    AnalysisState s = series(r.n, r.gm, r.gsd);
    s.TwoSampleKind = "P";
    s.GM2 = r.mu;
    s.GSD2 = r.sigma;
    ScriptedHost host;
    TwoSampCompForm form(s, host);
    form.Activate();
    form.CalcCmbClick();
    EXPECT_TRUE(host.messages.empty());  // no question for population values
    const double df = r.n - 1;
    const double s1 = std::log(r.gsd), s2 = std::log(r.sigma);
    const double chi2 = df * s1 * s1 / (s2 * s2);
    const double pC = bm::cdf(bm::complement(bm::chi_squared(df), chi2));
    // Above 200 degrees of freedom the Wilson-Hilferty approximation serves; its
    // error here is a few thousandths of a percentage point (absolute 5e-3).
    EXPECT_NEAR(form.result.dispersionPct, twoSided(pC), df > 200 ? 5e-3 : 1e-9) << r.n;
    const double t = std::sqrt(r.n) * std::log(r.gm / r.mu) / s1;
    const double pT = bm::cdf(bm::complement(bm::students_t(df), t));
    EXPECT_NEAR(form.result.locationPct, twoSided(pT), 1e-9) << r.n;
    EXPECT_FALSE(form.PooledFrm.visible);
    EXPECT_FALSE(form.SampSizTxB2.visible);
    EXPECT_FALSE(form.GSDEqualFrm.visible);
    EXPECT_EQ(form.DescrInfFrm.text, Str(3070));
    EXPECT_EQ(form.GSDInfLbl.text, Str(3080));
    EXPECT_EQ(form.GMInfLbl.text, Str(3090));
  }
  // GSD2 = GSD with df = 1: chi-square = 1, P = 2 Q(1).
  AnalysisState s = series(2, 1, 2);
  s.TwoSampleKind = "P";
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  form.Activate();
  form.CalcCmbClick();
  const double q1 = bm::cdf(bm::complement(bm::normal_distribution<>(), 1.0));
  EXPECT_NEAR(form.result.dispersionPct, 200 * 2 * q1, 1e-10);
}

TEST(TwoSampCompForm, StartCompareAsksForReferenceData) {
  AnalysisState s = series(6, 1, 2);
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  host.answers.push_back(MsgAnswer::No);
  form.Activate();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, Str(2820));
  EXPECT_EQ(host.messages[0].title, Str(2818));
  EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(s.TwoSampleKind, "");
  EXPECT_TRUE(form.IntroLbl.visible);
  EXPECT_FALSE(form.CalcCmb.visible);
  EXPECT_EQ(s.GM2, 0);  // nothing else happened
  form.CalcCmbClick();  // nothing to compare with: no effect
  EXPECT_FALSE(form.DescrInfFrm.visible);

  host.answers.push_back(MsgAnswer::Yes);
  form.Activate();
  EXPECT_EQ(s.TwoSampleKind, "S");
  EXPECT_FALSE(form.IntroLbl.visible);
  EXPECT_TRUE(form.CalcCmb.visible);
  EXPECT_TRUE(form.ChoiceFrm.visible);
  EXPECT_EQ(form.SampOpt.check, CheckState::Checked);
  EXPECT_EQ(form.DescrSecond.text, Str(2910));
  EXPECT_EQ(form.GMLbl2.text, Str(2930));
  EXPECT_EQ(form.SampSizTxB2.text, "6");
  // A later visit starts with the choice made, without the question.
  form.Activate();
  EXPECT_EQ(host.messages.size(), 2u);
  form.PopOptClick();
  EXPECT_EQ(s.TwoSampleKind, "P");
  EXPECT_EQ(form.DescrSecond.text, Str(3010));
  EXPECT_FALSE(form.SampSizTxB2.visible);
  EXPECT_EQ(form.focus, "CalcCmb");
}

TEST(TwoSampCompForm, ReferenceEntriesAreValidatedAndRefusedValuesKept) {
  AnalysisState s = series(6, 1, 2);
  s.TwoSampleKind = "S";
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  form.Activate();
  host.answers.push_back(MsgAnswer::Yes);
  form.CalcCmbClick();
  ASSERT_TRUE(form.DescrInfFrm.visible);

  form.GMTxB2LostFocus("0,5");
  EXPECT_EQ(s.GM2, 0.5);
  EXPECT_FALSE(form.DescrInfFrm.visible);  // a change hides the results
  EXPECT_TRUE(form.CalcCmb.visible);
  // Refused entries (not clamped by the GM validator) keep the previous value:
  // a GM of 0 or 0.00005 would make the comparison meaningless.
  for (const char* bad : {"abc", "0", "0.00005", "20000"}) {
    const std::size_t before = host.messages.size();
    form.GMTxB2LostFocus(bad);
    EXPECT_EQ(s.GM2, 0.5) << bad;
    EXPECT_EQ(host.messages.size(), before + 1) << bad;
  }
  form.GSDTxB2LostFocus("1.0001");  // clamped by the validator
  EXPECT_EQ(s.GSD2, 1.001);
  form.GSDTxB2LostFocus("x");
  EXPECT_EQ(s.GSD2, 1.001);
  form.SampSizTxB2LostFocus("40000");
  EXPECT_EQ(s.SampleSize2, 30000);
  form.SampSizTxB2LostFocus("12.5");
  EXPECT_EQ(s.SampleSize2, 12);
  EXPECT_EQ(s.DegreesOfFreedom2, 11);

  host.answers.push_back(MsgAnswer::No);
  form.CalcCmbClick();
  EXPECT_TRUE(std::isfinite(form.result.locationPct));
  EXPECT_TRUE(std::isfinite(form.result.gsdComb));
}

TEST(TwoSampCompForm, SpinsStepReferenceValues) {
  AnalysisState s = series(6, 1, 2);
  s.TwoSampleKind = "S";
  s.SampleSize2 = 3;
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  form.Activate();
  form.SampSize2Down();
  EXPECT_EQ(s.SampleSize2, 2);
  form.SampSize2Down();
  EXPECT_EQ(s.SampleSize2, 2);
  s.SampleSize2 = 30000;
  form.SampSize2Up();
  EXPECT_EQ(s.SampleSize2, 30000);
  form.GM2Up();
  EXPECT_EQ(s.GM2, 11);
  form.GSD2Down();
  EXPECT_DOUBLE_EQ(s.GSD2, 1.9);
  EXPECT_EQ(form.focus, "CalcCmb");
}

TEST(TwoSampCompForm, LogBlockLineByLine) {
  testing_mean::ScratchDir dir("qdx_two_samp_log");
  AnalysisState s = series(10, 1.5, 2);
  s.VersionText = "3.0.1  ";  // the window caption starts with it, and so does the block
  s.Duration = "8 hours";
  s.TwoSampleKind = "S";
  s.SampleSize2 = 12;
  s.GM2 = 2;
  s.GSD2 = 2.5;
  ScriptedHost host;
  TwoSampCompForm form(s, host);
  form.Activate();
  host.answers.push_back(MsgAnswer::Yes);
  form.CalcCmbClick();
  ASSERT_TRUE(form.AppendLog());
  EXPECT_EQ(host.lastText(), "Data appended to file weld.LOG");

  const std::vector<std::string> lines = testing_mean::LogFileLines("weld.LOG");
  const std::string current = "Descriptive statistics of the current data weld Measured in:  mg/m3";
  const std::vector<std::string> expected = {
      // The caption reaches beyond column 80: the date goes to the next line.
      "3.0.1  " + Str(2800),
      Col("", 80, "date: " + LogDate()),
      "Valid reference data are the true Lognormal descriptive statistics EXP(mu) and   ",
      "EXP(sigma), or the sample estimators GM and GSD. To compare more than two data sets,",
      "apply ANalysis Of VAriance on log-transformed exposure data (Snedecor 1980).    ",
      "",
      current,
      Col(Col("Sample size M=", 80, "10"), 105, "Sampling duration  8 hours"),
      Col(Col("Geometric Mean GM=", 80, "1.5"), 105, "mg/m3"),
      Col("Geometric Standard Deviation GSD=", 80, "2"),
      "Descriptive statistics of the reference sample",
      Col("Reference sample size Mref =", 80, "12"),
      Col(Col("Reference sample location GMref =", 80, "2"), 105, "mg/m3"),
      Col("Reference sample dispersion GSDref =", 80, "2.5"),
      "The probability that the two samples originate from the same population distribution",
      Col("The geometric means: two sided probability A(GM=GMref) =", 80, form.GMInfTxb.text + "%"),
      Col("The geom. standard deviations: two sided probability A(GSD=GSDref) =", 80,
          form.GSDInfTxb.text + "%"),
      "Combined sample data",
      Col("Summed number of degrees of freedom=", 80, "20"),
      Col(Col("Geometric Mean GM=", 80, form.GMTxb3.text), 105, "mg/m3"),
      Col("Geometric Standard Deviation GSD=", 80, form.GSDTxb3.text),
  };
  EXPECT_EQ(lines, expected);
  // The result texts are the shown numbers of the probabilities.
  EXPECT_NE(form.GMInfTxb.text.find_first_of("0123456789"), std::string::npos);
}

}  // namespace
}  // namespace qdx
