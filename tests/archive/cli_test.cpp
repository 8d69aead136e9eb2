// quoridex-cli archive on an SQLite file: the main path from import to the due list,
// what a refused file and a newer archive leave behind.

#include "archive_fixture.h"
#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

class ArchiveCli : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Each test's archive path is a.qdxa inside the fixture's folder.
    db_ = (dir_ / "a.qdxa").string();
  }
  CliOutput Archive(std::vector<std::string> args) const {
    args.insert(args.begin(), "archive");
    // The subcommand stays right after "archive" and --db follows it, so {"import", f} becomes
    // archive import --db PATH f.
    args.insert(args.begin() + 2, {"--db", db_});
    return Run(args);
  }
  json ArchiveJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const CliOutput r = Archive(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Parsing without exceptions turns bad output into a discarded value, so the assertions that
    // follow fail instead of the test aborting.
    return json::parse(r.out, nullptr, false);
  }
  std::string file(const std::string& name, const std::string& text) const {
    archive::test::writeAll((dir_ / name).string(), text);
    // Only the bare name is returned, and the commands receive that name as it is.
    return name;
  }
  std::string db_;
};

TEST_F(ArchiveCli, ImportAssessAllListDueExport) {
  ASSERT_EQ(Archive({"init"}).status, 0);
  const std::string welders1 = file("w1.csv", archive::test::labFile("W1", 9));
  const std::string welders2 = file("w2.csv", archive::test::labFile("W2", 9, 1.5));
  const std::string grinders = file("g.csv", archive::test::labFile("G", 4, 0.2));
  // Two files go into one group-agent pair: 9 + 9 = 18 results in two campaigns, the second at 1.5
  // times the values.
  CliOutput r = Archive({"import", welders1, welders2, "--site", "Plant A", "--group", "Welders", "--agent",
                         "Manganese", "--oelv", "0.2", "--unit", "mg/m3", "--add-workers"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Grinders reuses the agent Manganese created above, so no limit is given; later every stored
  // assessment shows 0.2 in its settings.
  r = Archive({"import", grinders, "--site", "Plant A", "--group", "Grinders", "--agent", "Manganese", "--add-workers"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The same file again: every sample id is known already, nothing is stored.
  const json again = [&] {
    const CliOutput x = Archive({"import", grinders, "--site", "Plant A", "--group", "Grinders", "--agent",
                                 "Manganese", "--json"});
    // Status 2 means refused; each of the 4 rows is reported, the first on row 2 because the
    // header is row 1.
    EXPECT_EQ(x.status, 2);
    return json::parse(x.out, nullptr, false);
  }();
  ASSERT_TRUE(again.is_array());
  EXPECT_FALSE(again[0]["stored"].get<bool>());
  EXPECT_EQ(again[0]["issues"].size(), 4u);
  EXPECT_EQ(again[0]["issues"][0]["row"], 2);

  // Both pairs, Welders and Grinders, are assessed with both methods on two threads.
  const json assessed = ArchiveJson({"assess", "--all", "--method", "both", "--threads", "2"});
  ASSERT_EQ(assessed.size(), 2u);
  for (const json& a : assessed) {
    EXPECT_TRUE(a.contains("assessment")) << a.dump();
    EXPECT_EQ(a["method"], "en689+bayes");
  }

  // The stored EN 689 numbers are those of `assess` on the group's series.
  r = Archive({"export", "--csv", "--site", "Plant A", "--group", "Welders", "--agent", "Manganese", "-o", "welders.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json direct = RunJson({"assess", "welders.csv", "--oelv", "0.2", "--unit", "mg/m3"});
  const json exported = ArchiveJson({"export"});
  const json& assessments = exported["tables"]["assessments"];
  ASSERT_EQ(assessments.size(), 2u);
  bool found = false;
  for (const json& a : assessments) {
    EXPECT_FALSE(a["program_version"].get<std::string>().empty());
    EXPECT_EQ(a["settings"]["oelv"], 0.2);
    EXPECT_TRUE(a["results"].contains("bayes"));
    // Only the Welders assessment read 18 results; the Grinders assessment read 4.
    if (a["inputs"]["results"] != 18) continue;
    found = true;
    EXPECT_EQ(a["inputs"]["campaigns"].size(), 2u);
    // The stored EN 689 screen must equal, field for field, a standalone assess of the exported
    // series.
    EXPECT_EQ(a["results"]["en689"]["screens"]["assess"], direct["screens"]["assess"]);
    EXPECT_EQ(a["decision"], direct["screens"]["assess"]["groupDecision"].is_string()
                                 ? direct["screens"]["assess"]["groupDecision"].get<std::string>()
                                 : std::string("no decision"));
  }
  EXPECT_TRUE(found);
  // Two Welders campaigns plus one Grinders campaign give three input rows.
  EXPECT_EQ(exported["tables"]["assessment_inputs"].size(), 3u);

  // The list names each group's last decision; far enough ahead, each is due.
  const json list = ArchiveJson({"list"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0]["lastDecision"].is_null());
  const json now = ArchiveJson({"due", "--date", "2026-01-01"});
  const json later = ArchiveJson({"due", "--date", "2031-01-01"});
  int decided = 0;
  for (const json& g : list) decided += g["nextDate"].is_string() ? 1 : 0;
  // At the early date only pairs without a next date appear; far ahead every pair appears, as
  // overdue or without a decision.
  EXPECT_EQ(now.size(), 2u - static_cast<unsigned>(decided));  // only groups without a next date
  EXPECT_EQ(later.size(), 2u);
  for (const json& g : later) EXPECT_TRUE(g["state"] == "overdue" || g["state"] == "no compliance decision");

  // A correction names the assessment of its own group that it replaces; the
  // replaced one stays as it was.
  long long grinderId = 0, welderId = 0;
  // Takes each group's last assessment id from the list, by group name.
  for (const json& g : list) (g["group"] == "Grinders" ? grinderId : welderId) = g["lastAssessment"].get<long long>();
  r = Archive({"assess", "--site", "Plant A", "--group", "Grinders", "--agent", "Manganese", "--replaces",
               std::to_string(welderId)});
  // Replacing the Welders assessment from Grinders is refused with status 2.
  EXPECT_EQ(r.status, 2);
  r = Archive({"assess", "--site", "Plant A", "--group", "Grinders", "--agent", "Manganese", "--replaces",
               std::to_string(grinderId), "--remarks", "new sampling strategy", "--assessor", "A. Hygienist"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json after = ArchiveJson({"export"});
  ASSERT_EQ(after["tables"]["assessments"].size(), 3u);
  // The first two assessments are compared with the export taken before the correction, so they
  // must be unchanged.
  EXPECT_EQ(after["tables"]["assessments"][0], assessments[0]);
  EXPECT_EQ(after["tables"]["assessments"][1], assessments[1]);
  EXPECT_EQ(after["tables"]["assessments"][2]["replaces"], grinderId);
  EXPECT_EQ(after["tables"]["assessments"][2]["assessor"], "A. Hygienist");
}

TEST_F(ArchiveCli, RefusesWhatIsNoArchiveOrNewer) {
  // Without init there is no archive; a text file is none either.
  CliOutput r = Archive({"list"});
  // list without init fails and creates no file.
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(db_));
  file("a.qdxa", "not a database\n");
  r = Archive({"list"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("is not an archive"), std::string::npos) << r.err;
  // The refused text file keeps its bytes.
  EXPECT_EQ(ReadAll(db_), "not a database\n");
  r = Run({"archive", "list"});
  EXPECT_EQ(r.status, 2);
  // With no archive named at all, the error points to the --db option.
  EXPECT_NE(r.err.find("--db FILE"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qdx::cli_testing
