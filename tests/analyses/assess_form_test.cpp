// The EN 689 assessment screen: which steps run and what they decide for series of
// 2 to 24 results, with and without workers, non-detects and dates; the statistical
// test's limit against Boost.Math's noncentral Student quantile; the log block; the
// workers picture.

#include "analyses/assess_form.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plot/recording_canvas.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

namespace bm = boost::math;

// A raw data table of the given results with its lognormal statistics, as the main
// window leaves it (GM and GSD from ln x, N - 1 degrees of freedom).
AnalysisState stateOf(const std::vector<double>& x, double oelv) {
  // RawValues gets a leading 0, so the results sit from index 1 on, while SampleSize counts only
  // the results.
  AnalysisState s;
  s.DataType = "R";
  s.ExposureName = "fume";
  s.Unit = "mg/m3";
  s.SampleSize = static_cast<double>(x.size());
  s.RawValues = {0};
  double sum = 0, sum2 = 0;
  for (double v : x) {
    s.RawValues.push_back(v);
    sum += std::log(v);
  }
  // Example {0.01, 0.02}: GM = sqrt(0.01 * 0.02) ≈ 0.01414, and the ln spread ln2 / sqrt2 ≈ 0.490
  // gives GSD ≈ 1.632; no results give GM 0 and GSD 1.
  const double mean = x.empty() ? 0 : sum / x.size();
  for (double v : x) sum2 += (std::log(v) - mean) * (std::log(v) - mean);
  s.GM = x.empty() ? 0 : std::exp(mean);
  // Sample spread with n - 1; a single result gets GSD 1 and 0 degrees of freedom.
  s.GSD = x.size() > 1 ? std::exp(std::sqrt(sum2 / (x.size() - 1))) : 1;
  s.DegreesOfFreedom = static_cast<double>(x.size()) - 1;
  s.Oelv = oelv;
  // A zero OELV leaves LimitsOk false, which the "no OELV" refusal case relies on.
  s.LimitsOk = oelv > 0;
  s.CoverU = 95;
  s.ConfidenceD = 70;
  s.DisplayWidth = 10;
  return s;
}

Measurement result(double v, const std::string& worker = "", const std::string& date = "",
                   Qualifier q = Qualifier::Detected) {
  Measurement m;
  m.value = v;
  m.worker = worker;
  m.date = date;
  m.qualifier = q;
  return m;
}

// The unbalanced set of tests/data/reml_reference.txt with a sampling date per result.
Series workerSeries() {
  Series s;
  // QDX_TEST_DATA_DIR comes from the build; a missing file yields an empty series, which the size
  // assertion in the worker test catches.
  std::ifstream in(std::string(QDX_TEST_DATA_DIR) + "/reml_reference.txt");
  std::string line;
  bool inSet = false;
  int day = 1;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string tag, name;
    f >> tag;
    if (tag == "set") {
      f >> name;
      // Only "x <worker> <value>" lines after "set unbalanced" are taken, until the next "set"
      // line.
      inSet = name == "unbalanced";
    } else if (tag == "x" && inSet) {
      std::string w;
      double v;
      f >> w >> v;
      char date[16];
      // Month 1 + day % 12 and day 1 + day % 28: day 23 gives 2026-12-24, the latest date of the
      // 24 results.
      std::snprintf(date, sizeof date, "2026-%02d-%02d", 1 + day % 12, 1 + day % 28);
      s.measurements.push_back(result(v, w, date));
      ++day;
    }
  }
  return s;
}

// The form is built with references to state and host, so they are declared, and therefore
// constructed, before it.
struct Harness {
  AnalysisState state;
  ScriptedHost host;
  AssessForm form{state, host};
};

TEST(AssessForm, PreliminaryDecisionsFromTheRawDataTable) {
  struct Case {
    const char* what;
    std::vector<double> x;
    double oelv;
    Assessment::Test test;
    int verdict;
    int months;  // 0: no interval
  };
  // A verdict's sign picks the decision colour checked below; months 0 means no interval is set.
  const std::vector<Case> cases = {
      {"two results", {0.01, 0.02}, 1, Assessment::Test::None, 0, 0},
      {"three below 0.1", {0.01, 0.02, 0.05}, 1, Assessment::Test::Preliminary, 1, 36},
      {"four below 0.15, GM near 0.1", {0.14, 0.14, 0.14, 0.14}, 1, Assessment::Test::Preliminary, 1, 24},
      {"five, one at 0.2", {0.2, 0.1, 0.1, 0.1, 0.1}, 1, Assessment::Test::Preliminary, 0, 0},
      {"five, one above the OELV", {1.2, 0.1, 0.1, 0.1, 0.1}, 1, Assessment::Test::Preliminary, -1, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.state = stateOf(c.x, c.oelv);
    h.form.Activate();
    const Assessment& a = h.form.Result();
    ASSERT_TRUE(a.ready) << c.what;
    EXPECT_TRUE(h.host.messages.empty()) << c.what;
    EXPECT_EQ(a.test, c.test) << c.what;
    EXPECT_EQ(a.groupVerdict, c.verdict) << c.what;
    EXPECT_EQ(a.intervalSet, c.months > 0) << c.what;
    if (c.months > 0) {
      EXPECT_EQ(a.interval.months, c.months) << c.what;
    }
    EXPECT_EQ(a.workers, Assessment::Workers::None) << c.what;
    // The decision in colour, the picture absent without workers.
    const Control& decision = h.form.StepDecisionLbl[1];
    // A positive verdict is dark green, a negative one dark red, and zero keeps the default
    // colour.
    EXPECT_EQ(decision.foreColour, c.verdict > 0 ? kDarkGreen : (c.verdict < 0 ? kDarkRed : kDefaultColour))
        << c.what;
    EXPECT_FALSE(h.form.MenuWorkers.visible) << c.what;
    // A ready assessment shows all four step frames, unlike a refusal, which shows none.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.form.StepFrame[i].visible) << c.what;
  }
}

TEST(AssessForm, StatisticalTestIsTheAnnexFTest) {
  // UTL = GM GSD^k with k the noncentral Student quantile / sqrt(n) (EN 689 F.3).
  const std::vector<double> x = {0.21, 0.35, 0.18, 0.52, 0.3, 0.27, 0.44};
  // The same data against three OELVs: the UTL is unchanged and only the verdict and interval flip
  // with utl < oelv.
  for (double oelv : {0.5, 1.0, 2.0}) {
    Harness h;
    h.state = stateOf(x, oelv);
    h.form.Assess();
    const Assessment& a = h.form.Result();
    const double n = static_cast<double>(x.size());
    // z is the upper 5 % normal quantile, and the noncentrality is z * sqrt(n) with n = 7.
    const double z = bm::quantile(bm::complement(bm::normal(), 0.05));
    const double k = bm::quantile(bm::non_central_t(n - 1, z * std::sqrt(n)), 0.70) / std::sqrt(n);
    const double utl = h.state.GM * std::pow(h.state.GSD, k);
    ASSERT_EQ(a.test, Assessment::Test::Statistical);
    ASSERT_TRUE(a.statisticalDecided);
    // A relative tolerance of 1e-7 of the UTL.
    EXPECT_NEAR(a.utl, utl, 1e-7 * utl) << oelv;
    EXPECT_EQ(a.groupVerdict, utl < oelv ? 1 : -1) << oelv;
    EXPECT_EQ(a.intervalSet, utl < oelv) << oelv;
  }
}

TEST(AssessForm, BetweenWorkerAnalysisWithWorkersAndDates) {
  Harness h;
  const Series series = workerSeries();
  ASSERT_EQ(series.measurements.size(), 24u);
  std::vector<double> x;
  std::vector<std::string> w;
  for (const Measurement& m : series.measurements) {
    x.push_back(m.value);
    w.push_back(m.worker);
  }
  h.state = stateOf(x, 5);
  h.form.SetSeries(series);
  h.form.Assess();
  const Assessment& a = h.form.Result();
  ASSERT_EQ(a.workers, Assessment::Workers::Fitted);
  // The reference runs on the same worker names, values and OELV 5, so the fitted result must
  // match it exactly.
  const BetweenWorkerResult ref = BetweenWorkerAnalysis(w, x, 5);
  EXPECT_EQ(a.between.thetaP95, ref.thetaP95);
  // Individual compliance holds only while thetaP95 is below 0.2.
  EXPECT_EQ(a.individualCompliance, ref.thetaP95 < 0.2);
  // rho about 0.75 and p about 6e-5 on this set: not homogeneous on both counts.
  EXPECT_TRUE(a.rhoHigh);
  EXPECT_TRUE(a.fSignificant);
  EXPECT_FALSE(a.homogeneous);
  // Compliance against 5 mg/m3; the latest date 2026-12-xx plus the interval.
  ASSERT_TRUE(a.intervalSet);
  EXPECT_EQ(a.interval.months, 36);
  EXPECT_EQ(a.lastDate, "2026-12-24");
  // The next date is the latest date 2026-12-24 plus the 36-month interval.
  EXPECT_EQ(a.nextDate, "2029-12-24");
  EXPECT_TRUE(h.form.MenuWorkers.visible);
  EXPECT_NE(h.form.StepTxt[2].text.find(Str(18084)), std::string::npos);
  EXPECT_NE(h.form.StepDecisionLbl[2].text.find(Str(18088)), std::string::npos);

  // The workers picture: a cross (two lines) per result, a GM bar per worker,
  // the OELV line in red.
  h.form.MenuWorkersClick();
  EXPECT_TRUE(h.form.PictureShown());
  EXPECT_EQ(h.form.MenuWorkers.text, Str(18007));
  RecordingCanvas canvas;
  h.form.PaintWorkers(canvas);
  // Lines are filtered by kind, colour and fill flag, so these counts pin down exactly the blue
  // and red lines drawn.
  EXPECT_EQ(canvas.of(RecordingCanvas::Kind::Line, kBlue, false).size(), 7u);
  EXPECT_EQ(canvas.of(RecordingCanvas::Kind::Line, kRed, false).size(), 1u);
  EXPECT_NE(canvas.findText("W07"), nullptr);
  EXPECT_NE(canvas.findText(Str(18113)), nullptr);
  const LogAxis axis = WorkerPictureAxis(WorkerPictureOf(a, series, "mg/m3"));
  // The axis must reach at least from 0.03764 up to the OELV of 5.
  EXPECT_LE(axis.lo, 0.03764);
  EXPECT_GE(axis.hi, 5);

  // The log block holds every step with its decision.
  const std::vector<std::string> lines = h.form.LogLines().lines;
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  for (int id : {18010, 18012, 18014, 18015, 18084, 18104, 18105}) EXPECT_NE(all.find(Str(id)), std::string::npos) << id;
  EXPECT_NE(all.find("2029-12-24"), std::string::npos);
  // Setting QDX_PRINT_LOG only prints the log block for reading; the checks do not depend on it.
  if (std::getenv("QDX_PRINT_LOG")) std::printf("%s", all.c_str());
}

TEST(AssessForm, BetweenWorkerAnalysisIsRefusedWithReasons) {
  struct Case {
    const char* what;
    std::vector<Measurement> results;
    Assessment::Workers expected;
    int note;
  };
  // Each case breaks one condition of the between-worker analysis and expects its refusal kind and
  // note.
  const std::vector<Case> cases = {
      {"one result without a worker",
       {result(0.1, "A"), result(0.2, "A"), result(0.1, "B"), result(0.3)},
       Assessment::Workers::Partial, 18071},
      {"a non-detect",
       {result(0.1, "A"), result(0.2, "A"), result(0.1, "B"), result(0.05, "B", "", Qualifier::Below)},
       Assessment::Workers::Censored, 18073},
      {"one worker", {result(0.1, "A"), result(0.2, "A"), result(0.1, "A")}, Assessment::Workers::TooFew, 18072},
      {"no repeat", {result(0.1, "A"), result(0.2, "B"), result(0.1, "C")}, Assessment::Workers::TooFew, 18072},
      {"no variation", {result(0.1, "A"), result(0.1, "A"), result(0.3, "B"), result(0.3, "B")},
       Assessment::Workers::NoVariation, 18074},
  };
  for (const Case& c : cases) {
    Harness h;
    std::vector<double> x;
    for (const Measurement& m : c.results) x.push_back(m.value);
    h.state = stateOf(x, 1);
    Series s;
    s.measurements = c.results;
    h.form.SetSeries(s);
    h.form.Assess();
    EXPECT_EQ(h.form.Result().workers, c.expected) << c.what;
    EXPECT_NE(h.form.StepTxt[2].text.find(Str(c.note)), std::string::npos) << c.what;
    EXPECT_FALSE(h.form.MenuWorkers.visible) << c.what;
    // With the analysis refused, the workers menu is hidden and a click shows no picture.
    h.form.MenuWorkersClick();
    EXPECT_FALSE(h.form.PictureShown()) << c.what;
  }
}

TEST(AssessForm, NonDetectWithLimitAboveTheOelvIsFlagged) {
  Harness h;
  // The state holds 2 as a plain value, while the series marks it as a non-detect whose limit lies
  // above OELV 1.
  h.state = stateOf({0.05, 0.05, 2}, 1);
  Series s;
  s.measurements = {result(0.05), result(0.05), result(2, "", "", Qualifier::Below)};
  h.form.SetSeries(s);
  h.form.Assess();
  EXPECT_EQ(h.form.Result().groupVerdict, 0);
  EXPECT_EQ(h.form.Result().preliminary.loqAboveOelv, 1);
  EXPECT_NE(h.form.StepTxt[1].text.find(Str(18042)), std::string::npos);
  // A non-detect limit above the OELV leaves the group undecided (verdict 0) and sets no interval.
  EXPECT_FALSE(h.form.Result().intervalSet);
}

TEST(AssessForm, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::vector<double> x;
    double oelv;
    int message;
  };
  for (const Case& c : std::vector<Case>{{"no OELV", {0.1, 0.2, 0.3}, 0, 18003}, {"no results", {}, 1, 18002}}) {
    Harness h;
    h.state = stateOf(c.x, c.oelv);
    // With no results the series is marked as type "D" instead of raw.
    if (c.x.empty()) h.state.DataType = "D";
    // A copy taken before the run, so any change the refusal made to GM or the OELV would show.
    const AnalysisState before = h.state;
    h.form.Assess();
    EXPECT_FALSE(h.form.Result().ready) << c.what;
    // Each refusal shows exactly one message and leaves the result not ready.
    ASSERT_EQ(h.host.messages.size(), 1u) << c.what;
    EXPECT_EQ(h.host.messages[0].text, Str(c.message)) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(h.form.StepFrame[i].visible) << c.what;
    EXPECT_EQ(h.state.GM, before.GM) << c.what;
    EXPECT_EQ(h.state.Oelv, before.Oelv) << c.what;
  }
}

}  // namespace
}  // namespace qdx
