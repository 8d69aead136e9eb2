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
