// Each command on the shipped series and on typed distributions: the text is the
// block the screen's log command writes, and the JSON values are the screen
// classes' values at full precision (compared exactly after the round trip through
// the shortest decimal form), checked beside closed forms where one exists.

#include <cmath>
#include <numeric>

#include "analyses/result_common.h"
#include "analyses/sample_size.h"
#include "cli/cli_fixture.h"
#include "cli/screens_fixture.h"
#include "plot/regression.h"
#include "plot/regression_range.h"
#include "state/number.h"
#include "stats/lognormal.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

// The welding fume series in file order, and its sample statistics by the closed forms.
const std::vector<double> kWelding = {0.12, 0.31, 0.085, 0.56, 0.22, 0.18};

struct LogStats {
  double gm, gsd;
};
LogStats SampleStats(const std::vector<double>& x) {
  double s1 = 0;
  for (double v : x) s1 += std::log(v);
  const double mean = s1 / x.size();
  double ss = 0;
  for (double v : x) ss += (std::log(v) - mean) * (std::log(v) - mean);
  return {std::exp(mean), std::exp(std::sqrt(ss / (x.size() - 1)))};
}

// Upper tail of the standard normal distribution.
double Q(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// Relative agreement of a value with a closed form computed in another order.
constexpr double kRel = 1e-13;

// The blocks of a text run without their date fields (the screens and the run may
// straddle midnight only in theory; the rest must agree character for character).
std::vector<std::string> Undated(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (std::string l : lines) {
    const auto p = l.find("date: ");
    if (p != std::string::npos) l.erase(p);
    out.push_back(l);
  }
  return out;
}

class Commands : public CliTest {};

TEST_F(Commands, DescribeTextIsTheScreensLogBlock) {
  const CliOutput r = Run({"describe", Example("welding_fume_6.qdx"), "--unit", "mg/m3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  s.Limits("1");
  s.app.nav.ClickTab(kTabDescript);
  EXPECT_EQ(Undated(Lines(r.out)), Undated(s.descript->LogLines().lines));
}

TEST_F(Commands, DescribeJsonAgainstClosedForms) {
  const json j = RunJson({"describe", Example("welding_fume_6.qdx")});
  const json& d = j["screens"]["descript"];
  const LogStats ref = SampleStats(kWelding);
  EXPECT_EQ(d["SampleSize"], 6);
  EXPECT_EQ(d["DegreesOfFreedom"], 5);
  EXPECT_NEAR(d["GM"].get<double>(), ref.gm, kRel * ref.gm);
  EXPECT_NEAR(d["GSD"].get<double>(), ref.gsd, kRel * ref.gsd);
  const double lnGsd = std::log(ref.gsd);
  const double amMl = std::exp(std::log(ref.gm) + lnGsd * lnGsd / 2);
  EXPECT_NEAR(d["AmMl"].get<double>(), amMl, kRel * amMl);
  const double mean = std::accumulate(kWelding.begin(), kWelding.end(), 0.0) / kWelding.size();
  EXPECT_NEAR(d["ArithMean"].get<double>(), mean, kRel * mean);
  EXPECT_TRUE(d["AmMmse"].is_number());
  EXPECT_EQ(j["state"]["Unit"], "mg/m3");
  EXPECT_EQ(j["input"]["file"], Example("welding_fume_6.qdx"));

  // Typed statistics with df = 3: the minimum-MSE mean is "unknown".
  const json t = RunJson({"describe", "--gm", "0.3", "--gsd", "2", "--m", "4", "--name", "weld"});
  const json& td = t["screens"]["descript"];
  EXPECT_EQ(td["GM"], 0.3);
  EXPECT_EQ(td["GSD"], 2.0);
  EXPECT_TRUE(td["AmMmse"].is_null());
  EXPECT_EQ(td["AmU"].get<double>(), AmUnbiased(3, 0.3, 2));
  EXPECT_EQ(t["state"]["ExposureName"], "weld");
  EXPECT_EQ(t["state"]["DataType"], "D");
}

TEST_F(Commands, FitWithoutRangeIsThePlotOfAllResults) {
  const json j = RunJson({"fit", Example("welding_fume_6.qdx")});
  const json& p = j["screens"]["plot"];
  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  std::string code = "Log(x)";
  const PlotNumbers ref = PlotRegression(s.state(), code);
  EXPECT_EQ(p["transformation"], "Log(x)");
  EXPECT_EQ(p["intercept"].get<double>(), ref.fit.intercept);
  EXPECT_EQ(p["slope"].get<double>(), ref.fit.slope);
  EXPECT_EQ(p["W"].get<double>(), ref.shapiroWilk.w);
  EXPECT_EQ(p["pw"].get<double>(), ref.shapiroWilk.pw);
  EXPECT_EQ(p["fault"], 0);
  EXPECT_FALSE(p["RegressionEstimates"].get<bool>());
  // Without a range GM and GSD stay those of all results.
  const LogStats all = SampleStats(kWelding);
  EXPECT_NEAR(p["GM"].get<double>(), all.gm, kRel * all.gm);

  const CliOutput text = Run({"fit", Example("welding_fume_6.qdx")});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Log(x) transformed exposure data"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Shapiro's test"), std::string::npos);
}

// The seven results reported at the LOQ 0.05 lie below a range starting there (a
// result equal to the LOQ counts as below it); the regression estimates replace GM
// and GSD for the screens that follow.
TEST_F(Commands, LoqGivesRegressionEstimatesToEveryScreen) {
  const json j = RunJson({"report", Example("solvent_near_loq_20.qdx"), "--loq", "0.05", "--oelv", "0.5"});
  const json& p = j["screens"]["plot"];
  EXPECT_EQ(p["FirstInRange"], 8);
  EXPECT_EQ(p["LastInRange"], 20);
  EXPECT_EQ(p["CountInRange"], 13);
  EXPECT_TRUE(p["RegressionEstimates"].get<bool>());
  EXPECT_EQ(p["RegressionNote"], "Single censored");
  EXPECT_EQ(p["GM"].get<double>(), std::exp(p["intercept"].get<double>()));
  EXPECT_EQ(p["GSD"].get<double>(), std::exp(p["slope"].get<double>()));
  // (N + M') div 2 - 1 = 15 degrees of freedom, below 2 M' = 26.
  EXPECT_EQ(p["DegreesOfFreedom"], 15);
  EXPECT_EQ(j["screens"]["descript"]["GM"], p["GM"]);
  EXPECT_EQ(j["screens"]["descript"]["belowLoq"], 7);
  EXPECT_EQ(j["state"]["GM"], p["GM"]);
  EXPECT_EQ(j["screens"]["extrapolation"]["methods"]["leidel"]["MethodCode"], "Le");
  // The screen shows the method last run: EN 689.
  EXPECT_EQ(j["screens"]["extrapolation"]["MethodCode"], "Tu");
  const double ur = std::log(0.5 / p["GM"].get<double>()) / std::log(p["GSD"].get<double>());
  EXPECT_NEAR(j["screens"]["extrapolation"]["Ur"].get<double>(), ur, 1e-14 * ur);
  EXPECT_EQ(j["warnings"].size(), 0u);
}

TEST_F(Commands, CorrectedLoqIsAWarningAndTheRunGoesOn) {
  // An LOQ above the third highest result leaves three results in the range.
  const CliOutput r = Run({"fit", Example("solvent_near_loq_20.qdx"), "--loq", "0.2", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: Invalid LOQ:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("LOQ set at 3 detectables"), std::string::npos) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j["screens"]["plot"]["CountInRange"], 3);
  EXPECT_EQ(j["warnings"].size(), 1u);
}

TEST_F(Commands, OtherTransformationsKeepTheEstimatesOfAllResults) {
  const json j = RunJson({"fit", Example("solvent_near_loq_20.qdx"), "--transform", "Unt", "--loq", "0.05"});
  const json& p = j["screens"]["plot"];
  EXPECT_EQ(p["transformation"], "Unt");
  EXPECT_FALSE(p["RegressionEstimates"].get<bool>());
  EXPECT_NE(p["estimates"].get<std::string>().find("x="), std::string::npos);
  EXPECT_EQ(p["CountInRange"], 13);
}

TEST_F(Commands, TestMethodsAgainstClosedFormsAndTheScreen) {
  const LogStats ref = SampleStats(kWelding);
  const double ur = std::log(0.5 / ref.gm) / std::log(ref.gsd);

  const json le = RunJson({"test", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--method", "leidel"});
  const json& l = le["screens"]["extrapolation"];
  EXPECT_NEAR(le["screens"]["extrapolation"]["Ur"].get<double>(), ur, 1e-13 * ur);
  EXPECT_NEAR(l["ResultPct"].get<double>(), 100 * Q(ur), 1e-12 * 100 * Q(ur));
  // Utl = GM GSD^z95, z95 = 1.6448536269514722 (the 95th percentile of N(0, 1)).
  const double utl = ref.gm * std::pow(ref.gsd, 1.6448536269514722);
  EXPECT_NEAR(l["Utl"].get<double>(), utl, 1e-12 * utl);
  EXPECT_EQ(l["decision"], "Leidel (1977) decision, A(C>OELV) >= 5%: Non-compliance");
  EXPECT_FALSE(l["compliance"].get<bool>());
  EXPECT_EQ(l["rows"].size(), 2u);

  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  s.Limits("0.5");
  for (const char* method : {"wilks", "en689"}) {
    SCOPED_TRACE(method);
    const CliOutput text = Run({"test", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--method", method});
    const json j = RunJson({"test", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--method", method});
    const json& m = j["screens"]["extrapolation"];
    EXPECT_EQ(m["methods"][method], m["methods"].front());
    ASSERT_TRUE(s.app.nav.MethodMenu(std::string(method) == "wilks" ? "MenuWilks" : "MenuTugg"));
    EXPECT_EQ(Undated(Lines(text.out)), Undated(s.tests->LogLines().lines));
    EXPECT_EQ(m["ResultPct"].get<double>(), s.state().ResultPct);
    EXPECT_EQ(m["Utl"].get<double>(), s.state().Utl);
    EXPECT_EQ(m["decision"], TrimText(s.tests->ComplianceLbl.text));
    EXPECT_EQ(j["state"]["MethodCode"], s.state().MethodCode);
  }
  // EN 689 with five degrees of freedom shows all three rows and the decision.
  const json en = RunJson({"test", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--method", "en689"});
  const json& e = en["screens"]["extrapolation"];
  EXPECT_EQ(e["rows"].size(), 3u);
  const En689CoverageResult cov =
      En689CoverageSearch(5, 95, 70, en["screens"]["extrapolation"]["Ur"].get<double>());
  EXPECT_EQ(e["coverage"].get<double>(), cov.u);
  EXPECT_TRUE(e["compliance"].is_boolean());
}

TEST_F(Commands, OptimizedSampleSizeLeavesTheWilksResult) {
  // GM about 0.2 under an OELV of 5: the goal is reached after a search.
  const json j = RunJson({"test", Example("welding_fume_6.qdx"), "--oelv", "5", "--method", "wilks", "--optimize"});
  const json& w = j["screens"]["extrapolation"];
  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  s.Limits("5");
  ASSERT_TRUE(s.app.nav.MethodMenu("MenuWilks"));
  const double wilksPct = s.state().ResultPct;
  const SampleSizeResult ref = OptimizeSampleSize(s.state());
  EXPECT_EQ(w["ResultPct"].get<double>(), wilksPct);
  EXPECT_EQ(w["Mopt"], ref.mopt);
  EXPECT_EQ(w["dfShown"].get<double>() + 1, ref.mopt);
  EXPECT_EQ(w["sampleSize"]["ResultPct"].get<double>(), ref.resultPct);
  EXPECT_EQ(j["state"]["SampleSize"], 6);
  EXPECT_EQ(j["state"]["DegreesOfFreedom"], 5);

  // The goal out of reach: "infinite", a warning, and the run succeeds.
  const CliOutput far = Run({"test", Example("welding_fume_6.qdx"), "--oelv", "0.1", "--method", "wilks",
                             "--optimize", "--json"});
  ASSERT_EQ(far.status, 0);
  EXPECT_NE(far.err.find("Non-compliance on average, for any sample size"), std::string::npos);
  EXPECT_TRUE(json::parse(far.out)["screens"]["extrapolation"]["Mopt"].is_null());
}

TEST_F(Commands, UclJahrAndLandAreTheScreensValues) {
  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  s.Limits("0.5", "95");
  for (const char* method : {"jahr", "land"}) {
    SCOPED_TRACE(method);
    const std::vector<std::string> args = {"ucl", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--d", "95",
                                           "--method", method};
    const json j = RunJson(args);
    const json& m = j["screens"]["mean"];
    EXPECT_EQ(m["methods"][method]["UclAm"], m["UclAm"]);
    ASSERT_TRUE(s.app.nav.MethodMenu(std::string(method) == "jahr" ? "MenuJahr" : "MenuLand"));
    EXPECT_EQ(Lines(Run(args).out), s.ucl->LogLines().lines);
    EXPECT_EQ(m["UclAm"].get<double>(), s.state().UclAm);
    EXPECT_EQ(m["ucl"].get<double>(), std::exp(s.state().UclAm));
    EXPECT_EQ(m["probability"].get<double>(), s.state().ResultPct);
    EXPECT_EQ(j["screens"]["mean"]["AmU"].get<double>(), s.state().AmU);
  }
  // Jahr: ln UCL = ln AmU + t ln GSD / sqrt(df), the t quantile by the screen.
  const json j = RunJson({"ucl", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--d", "95", "--method", "jahr"});
  const json& mean = j["screens"]["mean"];
  const double lnUcl = std::log(mean["AmU"].get<double>()) +
                       mean["TFactor"].get<double>() / std::sqrt(5.0) * std::log(j["state"]["GSD"].get<double>());
  EXPECT_NEAR(mean["UclAm"].get<double>(), lnUcl, 1e-15);
}

TEST_F(Commands, ComparePopulationAndSamples) {
  // Identical samples: both probabilities 100 %, the combined GM the common GM.
  const json same = RunJson({"compare", "--gm", "0.3", "--gsd", "2", "--m", "12", "--ref-gm", "0.3", "--ref-gsd", "2",
                             "--ref-m", "12", "--equal", "yes"});
  const json& c = same["screens"]["Compare"];
  EXPECT_EQ(c["TwoSampleKind"], "S");
  EXPECT_EQ(c["EqualVariances"], "Y");
  EXPECT_DOUBLE_EQ(c["GSDInf"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(c["GMInf"].get<double>(), 100);
  EXPECT_EQ(c["nu"], 22);
  EXPECT_NEAR(c["GMcomb"].get<double>(), 0.3, 1e-15);

  // Population with EXP(sigma) = GSD: chi-square with x^2 = df, two-sided; here df = 1,
  // where P(chi2_1 > 1) = 2 Q(1).
  const json pop = RunJson({"compare", "--gm", "0.3", "--gsd", "2", "--m", "2", "--ref-gm", "0.3", "--ref-gsd", "2"});
  const json& p = pop["screens"]["Compare"];
  EXPECT_EQ(p["TwoSampleKind"], "P");
  const double a = 100 * 2 * Q(1);
  EXPECT_NEAR(p["GSDInf"].get<double>(), 2 * std::min(a, 100 - a), 1e-12);
  EXPECT_FALSE(p.contains("GMcomb"));

  // "No" to the equal-dispersion question: Welch's separate variances.
  const json no = RunJson({"compare", Example("welding_fume_6.qdx"), "--ref-gm", "0.5", "--ref-gsd", "3",
                           "--ref-m", "8", "--equal", "no"});
  EXPECT_EQ(no["screens"]["Compare"]["EqualVariances"], "N");
  Screens s;
  s.Open(Example("welding_fume_6.qdx"));
  s.Limits("1");
  s.host.answers = {MsgAnswer::Yes, MsgAnswer::No};
  ASSERT_TRUE(s.app.nav.ClickTab(kTabCompare));
  s.compare->SampOptClick();
  s.compare->SampSizTxB2LostFocus("8");
  s.compare->GMTxB2LostFocus("0.5");
  s.compare->GSDTxB2LostFocus("3");
  s.compare->CalcCmbClick();
  EXPECT_EQ(no["screens"]["Compare"]["GMInf"].get<double>(), s.compare->result.locationPct);
  EXPECT_EQ(no["screens"]["Compare"]["nu"].get<double>(), s.compare->result.nu);
  const CliOutput noText = Run({"compare", Example("welding_fume_6.qdx"), "--ref-gm", "0.5", "--ref-gsd", "3",
                                "--ref-m", "8", "--equal", "no"});
  EXPECT_EQ(Undated(Lines(noText.out)), Undated(s.compare->LogLines().lines));
  const CliOutput text = Run({"compare", Example("welding_fume_6.qdx"), "--ref-gm", "0.5", "--ref-gsd", "3"});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Population reference values"), std::string::npos) << text.out;
}

TEST_F(Commands, ReportRunsTheScreensInTheOrderOfTheTabStrip) {
  const CliOutput r = Run({"report", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--ref-gm", "0.3",
                           "--ref-gsd", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t at = 0;
  for (const char* start : {"DataCtrlForm", "OELV & Percentiles", "Exposure data identification",
                            "Check distribution", "Maximum likelihood test of Leidel", "Wilks (1941)",
                            "EN689 (2018)", "The approximate method of Jahr", "Population reference values"}) {
    const std::size_t p = r.out.find(start, at);
    EXPECT_NE(p, std::string::npos) << start;
    if (p != std::string::npos) at = p;
  }
  const CliOutput jr = Run({"report", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--ref-gm", "0.3",
                            "--ref-gsd", "2", "--json"});
  ASSERT_EQ(jr.status, 0);
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(jr.out);
  std::vector<std::string> keys;
  for (auto it = j["screens"].begin(); it != j["screens"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"descript", "plot", "extrapolation", "mean", "Compare"}));
  // D = 70 does not admit Land; a report leaves it out without a word.
  EXPECT_FALSE(j["screens"]["mean"]["methods"].contains("land"));
  EXPECT_TRUE(j["screens"]["extrapolation"]["methods"].contains("en689"));

  // Without an OELV a report has no tests; with U = 50 it leaves EN 689 out with its warning.
  const json bare = RunJson({"report", "--gm", "0.3", "--gsd", "2", "--m", "6"});
  EXPECT_FALSE(bare["screens"].contains("extrapolation"));
  EXPECT_FALSE(bare["screens"].contains("plot"));
  const CliOutput half = Run({"report", Example("welding_fume_6.qdx"), "--oelv", "0.5", "--u", "50", "--json"});
  ASSERT_EQ(half.status, 0) << half.err;
  EXPECT_NE(half.err.find("must be more than 50%"), std::string::npos);
  EXPECT_FALSE(json::parse(half.out)["screens"]["extrapolation"]["methods"].contains("en689"));
}

TEST_F(Commands, BatchGivesOneEntryPerFile) {
  const std::string bad = Write("bad.qdx", {"5"});
  const CliOutput r = Run({"report", Example("welding_fume_6.qdx"), bad, Example("dust_2000.qdx"), "--json"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("File contains less than 2 records."), std::string::npos) << r.err;
  const json j = json::parse(r.out);
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["state"]["SampleSize"], 6);
  EXPECT_EQ(j[1]["input"]["file"], bad);
  EXPECT_NE(j[1]["error"].get<std::string>().find("less than 2 records"), std::string::npos);
  EXPECT_EQ(j[2]["state"]["SampleSize"], 2000);
  EXPECT_EQ(j[2]["screens"]["plot"]["fault"], 0);

  const CliOutput text = Run({"describe", Example("welding_fume_6.qdx"), Example("solvent_near_loq_20.qdx")});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("welding_fume_6.qdx"), std::string::npos);
  EXPECT_NE(text.out.find("solvent_near_loq_20.qdx"), std::string::npos);
}

// --svg and --density-svg write the picture of the screen that has just run.
TEST_F(Commands, PicturesAreWrittenAsSvgAfterTheScreen) {
  struct Picture {
    std::vector<std::string> args;
    const char* heading;  // a text of the picture's heading
  };
  const std::string welding = Example("welding_fume_6.qdx");
  const std::vector<Picture> cases = {
      {{"fit", welding, "--svg", "plot.svg"}, "Least squares, linear regression goodness-of-fit line through the"},
      {{"describe", welding, "--density-svg", "d.svg"}, "The lognormal probability density distribution"},
      {{"test", welding, "--oelv", "1", "--method", "leidel", "--density-svg", "d.svg"},
       "Maximum likelihood test of Leidel (1977)/IHStat"},
      {{"ucl", "--gm", "0.2", "--gsd", "2", "--m", "8", "--oelv", "1", "--method", "jahr", "--density-svg", "d.svg"},
       "The approximate method of Jahr (1987) used in QUORIDEX V 2.2 and earlier"},
  };
  for (const Picture& c : cases) {
    SCOPED_TRACE(c.args.front());
    const fs::path file = dir_ / c.args.back();
    fs::remove(file);
    const CliOutput r = Run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "");  // the screen's block is printed as without the picture
    ASSERT_TRUE(fs::exists(file));
    const std::string svg = ReadAll(file);
    EXPECT_TRUE(svg.rfind("<?xml", 0) == 0 || svg.rfind("<svg", 0) == 0) << svg.substr(0, 80);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find(std::string(">") + c.heading), std::string::npos);
  }
}

}  // namespace
}  // namespace qdx::cli_testing
