// quoridex-cli assess: the EN 689 assessment of raw data files as text and JSON.
// The statistical test gives the numbers of `test --method en689`; the preliminary
// test decides series of 3 to 5 results; refusals exit 2 with the program's message.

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
