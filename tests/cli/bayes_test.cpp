// quoridex-cli bayes: the Bayesian screen's numbers in the text block, in JSON and in
// the pictures; refused settings exit 2 with the screen's message.

#include "cli/cli_fixture.h"

#include "stats/bayes_grid.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

class Bayes : public CliTest {};

TEST_F(Bayes, TextJsonAndCoreAgree) {
  const std::string welding = Example("welding_fume_6.qdx");
  const json j = RunJson({"bayes", welding, "--oelv", "1", "--prior", "vague", "--credible", "95", "--risk", "20"});
  const json& b = j["screens"]["bayes"];
  // the core on the same six results (read from the file as the program reads it)
  std::vector<Measurement> results;
  std::ifstream in(welding);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '\r') continue;
    Measurement m;
    m.value = std::stod(line);
    results.push_back(m);
  }
  ASSERT_EQ(results.size(), 6u);
  const BayesResult r = BayesAnalysis(results, 1.0, BayesPrior::Vague, 95);
  EXPECT_DOUBLE_EQ(b["risk"].get<double>(), r.risk);
  EXPECT_DOUBLE_EQ(b["p95"]["upper"].get<double>(), r.p95.upper);
  EXPECT_EQ(b["credible"], 95.0);
  EXPECT_EQ(b["count"], 6);
  EXPECT_EQ(b["priorDriven"], false);
  EXPECT_EQ(b["acceptable"], r.risk < 20);
  double sum = 0;
  for (const auto& c : b["p95Categories"]) sum += c.get<double>();
  EXPECT_NEAR(sum, 100, 1e-9);
  EXPECT_DOUBLE_EQ(b["p95Categories"][4].get<double>(), r.risk);

  // the text block shows the same risk, rounded to two decimals
  const CliOutput t = Run({"bayes", welding, "--oelv", "1", "--prior", "vague", "--credible", "95", "--risk", "20"});
  ASSERT_EQ(t.status, 0) << t.err;
  char risk[32];
  std::snprintf(risk, sizeof risk, "%.2f %%", r.risk);
  EXPECT_NE(t.out.find(risk), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("UTL(95%,70%)"), std::string::npos);
}

// A laboratory CSV with results below several limits, an interval and one above a
// limit: the series of tools/bayes_reference.R (nd_several_limits), whose R grid gives
// a risk of 40.545 % with the informed prior (tests/data/bayes_reference.txt).
TEST_F(Bayes, ReadsASeriesTableWithNonDetects) {
  const std::string csv = Write("nd.csv", {"value", "<0.02", "<0.05", "0.031", "0.12", "<0.05", "0.08", "0.21",
                                           "<0.1", "0.045", "0.33", "0.07", "<0.02", "0.15", "0.52", "[0.05;0.1]",
                                           ">0.9"});
  const json j = RunJson({"bayes", csv, "--oelv", "1"});
  const json& b = j["screens"]["bayes"];
  EXPECT_EQ(j["input"]["format"], "csv");
  EXPECT_EQ(b["count"], 16);
  EXPECT_EQ(b["detected"], 9);
  EXPECT_EQ(b["censored"], 7);
  EXPECT_NEAR(b["risk"].get<double>(), 40.545, 0.1);
  // all below their limits: prior-driven, said in the text
  const std::string below = Write("below.csv", {"value", "<0.1", "<0.1", "<0.05", "<0.1"});
  const CliOutput t = Run({"bayes", below, "--oelv", "1"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("prior-driven"), std::string::npos);
  EXPECT_EQ(RunJson({"bayes", below, "--oelv", "1"})["screens"]["bayes"]["priorDriven"], true);
  // a cell that is no result: the importer's message naming row and column
  const std::string bad = Write("bad.csv", {"value", "0.2", "abc"});
  const CliOutput r = Run({"bayes", bad, "--oelv", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Row 3, column 1"), std::string::npos) << r.err;
}

TEST_F(Bayes, PicturesAreWrittenAndBadSettingsRefused) {
  const std::string welding = Example("welding_fume_6.qdx");
  const CliOutput ok = Run({"bayes", welding, "--oelv", "1", "--svg", "d.svg", "--category-svg", "c.svg"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ReadAll(dir_ / "d.svg").find("<svg"), std::string::npos);
  EXPECT_NE(ReadAll(dir_ / "c.svg").find("<svg"), std::string::npos);
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"bayes", welding, "--oelv", "1", "--credible", "80"}, "70, 90 or 95"},
      {{"bayes", welding, "--oelv", "1", "--credible", "9O"}, "70, 90 or 95"},
      {{"bayes", welding, "--oelv", "1", "--risk", "abc"}, "greater than 0 and less than 100"},
      {{"bayes", welding, "--oelv", "1", "--risk", "100"}, "greater than 0 and less than 100"},
      {{"bayes", welding, "--oelv", "1", "--prior", "flat"}, "quoridex-cli: error:"},
      {{"bayes", welding}, "OELV"},
      {{"bayes", "--gm", "1", "--gsd", "2", "--m", "5", "--oelv", "1"}, "raw data file"},
  };
  for (const auto& [args, message] : refused) {
    const CliOutput r = Run(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qdx::cli_testing
