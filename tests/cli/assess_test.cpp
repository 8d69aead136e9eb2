// quoridex-cli assess: the EN 689 assessment of raw data files as text and JSON.
// The statistical test gives the numbers of `test --method en689`; the preliminary
// test decides series of 3 to 5 results; refusals exit 2 with the program's message.

#include <sys/stat.h>

#include "cli/cli_fixture.h"
#include "state/strings.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

class Assess : public CliTest {};

TEST_F(Assess, StatisticalTestIsTheTestsScreensEn689) {
  for (const char* oelv : {"0.5", "1", "5"}) {
    SCOPED_TRACE(oelv);
    const json a = RunJson({"assess", Example("welding_fume_6.qdx"), "--oelv", oelv});
    const json t = RunJson({"test", Example("welding_fume_6.qdx"), "--oelv", oelv, "--method", "en689"});
    const json& s = a["screens"]["assess"];
    EXPECT_EQ(s["test"], "statistical");
    EXPECT_EQ(s["statistical"]["Utl"].get<double>(), t["screens"]["extrapolation"]["Utl"].get<double>());
    const bool compliance = t["screens"]["extrapolation"]["compliance"].get<bool>();
    EXPECT_EQ(s["groupDecision"], compliance ? "compliance" : "non-compliance");
    EXPECT_EQ(s["interval"]["set"].get<bool>(), compliance);
    EXPECT_EQ(s["betweenWorker"]["state"], "no worker identifiers");
    EXPECT_EQ(s["steps"].size(), 4u);
  }
  // GM 0.203 of an OELV of 1: the 24-month band; of 5: GM/OELV 0.04, 36 months.
  EXPECT_EQ(RunJson({"assess", Example("welding_fume_6.qdx"), "--oelv", "1"})["screens"]["assess"]["interval"]["months"], 24);
  EXPECT_EQ(RunJson({"assess", Example("welding_fume_6.qdx"), "--oelv", "5"})["screens"]["assess"]["interval"]["months"], 36);
}

TEST_F(Assess, PreliminaryTestOnThreeToFiveResults) {
  struct Case {
    std::vector<std::string> lines;
    const char* decision;
    const char* group;  // "" for null
  };
  const std::vector<Case> cases = {
      {{"0.05", "0.09", "0.02"}, "compliance", "compliance"},
      {{"0.05", "0.09", "0.1"}, "no decision", ""},
      {{"0.14", "0.1", "0.02", "0.05"}, "compliance", "compliance"},
      {{"0.19", "0.1", "0.02", "0.05", "1.5"}, "non-compliance", "non-compliance"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string file = Write("p" + std::to_string(i++) + ".qdx", c.lines);
    const json j = RunJson({"assess", file, "--oelv", "1"});
    const json& s = j["screens"]["assess"];
    EXPECT_EQ(s["test"], "preliminary") << file;
    EXPECT_EQ(s["preliminary"]["decision"], c.decision) << file;
    if (*c.group) {
      EXPECT_EQ(s["groupDecision"], c.group) << file;
    } else {
      EXPECT_TRUE(s["groupDecision"].is_null()) << file;
    }
  }
  // The text is the screen's log block: every step, its decision and its rule.
  const CliOutput text = Run({"assess", Write("t.qdx", {"0.05", "0.09", "0.02"}), "--oelv", "1"});
  EXPECT_EQ(text.status, 0) << text.err;
  for (int id : {18000, 18010, 18011, 18014, 18015, 18030}) EXPECT_NE(text.out.find(Str(id)), std::string::npos) << id;
  EXPECT_NE(text.out.find("36 " + Str(18103)), std::string::npos);
}

TEST_F(Assess, RefusalsExitWithTheProgramsMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"assess", Example("welding_fume_6.qdx")}, "(--oelv)"},
      {{"assess", "--gm", "1", "--gsd", "2", "--m", "6", "--oelv", "1"}, "raw data file"},
      {{"assess", Example("welding_fume_6.qdx"), "--oelv", "1", "--worker-column", "w"}, "no worker identifiers"},
      {{"assess", "missing.csv", "--oelv", "1"}, "cannot be opened"},
      {{"assess", Example("welding_fume_6.qdx"), "--oelv", "-3"}, "OELV"},
      {{"describe", Example("welding_fume_6.qdx"), "--worker-column", "w"}, "--worker-column"},
  };
  for (const Case& c : cases) {
    const CliOutput r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(r.out.empty()) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Without workers there is no workers picture: the blocks stand, the picture is refused.
  const CliOutput svg = Run({"assess", Example("welding_fume_6.qdx"), "--oelv", "1", "--svg", "w.svg"});
  EXPECT_EQ(svg.status, 2);
  EXPECT_NE(svg.err.find(Str(18114)), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "w.svg"));
}

TEST_F(Assess, CsvSeriesBringsWorkersAndDates) {
  // A laboratory export: the worker column found by its header, or chosen by name
  // or number with --worker-column; the dates give the next measurement's date.
  const std::vector<std::string> rows = {
      "sample,result,worker,date",  "S1,0.12,W1,2026-03-02", "S2,0.31,W1,2026-03-05", "S3,0.085,W2,2026-03-03",
      "S4,0.56,W2,2026-04-01",      "S5,0.22,W3,2026-03-09", "S6,0.18,W3,2026-02-01", "S7,0.15,W1,2026-03-20"};
  const std::string file = Write("fume.csv", rows);
  const json j = RunJson({"assess", file, "--oelv", "1", "--svg", "workers.svg"});
  const json& s = j["screens"]["assess"];
  EXPECT_EQ(j["input"]["series"]["results"], 7);
  ASSERT_EQ(s["betweenWorker"]["state"], "fitted");
  EXPECT_EQ(s["betweenWorker"]["workers"], 3);
  EXPECT_EQ(s["betweenWorker"]["byWorker"][0]["worker"], "W1");
  EXPECT_EQ(s["betweenWorker"]["byWorker"][0]["n"], 3);
  EXPECT_EQ(s["interval"]["lastDate"], "2026-04-01");
  EXPECT_EQ(s["interval"]["nextDate"], "2028-04-01");  // GM 0.19 of the OELV: 24 months
  EXPECT_EQ(j["state"]["SampleSize"], 7);
  EXPECT_EQ(j["state"]["ExposureName"], file);
  const std::string svg = ReadAll(dir_ / "workers.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("W3"), std::string::npos);

  // The statistical test on the same values as a raw data file of them.
  const std::string qdx = Write("fume.qdx", {"0.12", "0.31", "0.085", "0.56", "0.22", "0.18", "0.15"});
  const json q = RunJson({"assess", qdx, "--oelv", "1"});
  EXPECT_EQ(s["statistical"]["Utl"], q["screens"]["assess"]["statistical"]["Utl"]);

  // A column the layout does not take for the workers, by header or by number.
  const std::string other = Write("other.csv", {"result;who", "0,12;A", "0,31;A", "0,09;B", "0,2;B"});
  EXPECT_EQ(RunJson({"assess", other, "--oelv", "1"})["screens"]["assess"]["betweenWorker"]["state"],
            "no worker identifiers");
  for (const char* column : {"WHO", "2"})
    EXPECT_EQ(RunJson({"assess", other, "--oelv", "1", "--worker-column", column})["screens"]["assess"]
                  ["betweenWorker"]["state"],
              "fitted")
        << column;
  const CliOutput values = Run({"assess", other, "--oelv", "1", "--worker-column", "1"});
  EXPECT_EQ(values.status, 2);
  EXPECT_NE(values.err.find("holds the results"), std::string::npos) << values.err;

  // A non-detect: the preliminary test takes it as "<L"; the between-worker analysis is refused.
  const std::string nd = Write("nd.csv", {"result,worker", "0.02,A", "0.03,A", "<0.05,B", "0.01,B"});
  const CliOutput r = Run({"assess", nd, "--oelv", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json n = json::parse(r.out);
  EXPECT_EQ(n["screens"]["assess"]["below"], 1);
  EXPECT_EQ(n["screens"]["assess"]["preliminary"]["decision"], "compliance");
  EXPECT_EQ(n["screens"]["assess"]["betweenWorker"]["state"], "censored results");
  // The table holds the series as its non-detects' treatment gives it: a limit above
  // every detect, so regression on order statistics.
  EXPECT_EQ(n["censored"]["nonDetects"], 1);
  EXPECT_EQ(n["censored"]["treatment"], "ROS");
  EXPECT_EQ(n["input"]["series"]["censored"], 1);

  // A FIFO where a series is expected is refused at once, never waited on.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.csv").c_str(), 0644), 0);
  const CliOutput pipe = Run({"assess", (dir_ / "pipe.csv").string(), "--oelv", "1"});
  EXPECT_EQ(pipe.status, 2);
  EXPECT_NE(pipe.err.find("not a regular file"), std::string::npos) << pipe.err;

  // A series the importer refuses names its row and column.
  const CliOutput bad = Run({"assess", Write("bad.csv", {"result,worker", "0.1,A", "abc,B", "0.2,B"}), "--oelv", "1"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("Row 3, column 1, \"abc\": not a number"), std::string::npos) << bad.err;
}

TEST_F(Assess, LogAppendsTheBlock) {
  const std::string file = Copy("welding_fume_6.qdx");
  const CliOutput r = Run({"assess", file, "--oelv", "1", "--log"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = ReadAll(dir_ / "welding_fume_6.LOG");
  EXPECT_NE(log.find(Str(18012)), std::string::npos);
  EXPECT_NE(log.find("0.88451"), std::string::npos);
}

}  // namespace
}  // namespace qdx::cli_testing
