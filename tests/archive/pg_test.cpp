// The archive on PostgreSQL: the same schema, import, optimistic check, two writers,
// killed programs and the command line, on a throwaway cluster. Skipped (with the
// reason) where no PostgreSQL server is installed.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <QVariant>

#include <nlohmann/json.hpp>

#include "archive_fixture.h"
#include "pg_cluster.h"
#include "state/strings.h"

namespace qdx::archive {
namespace {

class PgArchive : public ::testing::Test {
 protected:
  // One cluster serves the whole suite; deleting it in TearDownTestSuite stops the server and
  // removes its folder.
  static void SetUpTestSuite() { cluster_ = new test::PgCluster(); }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    // Every test is skipped, with the reason PgCluster gave, when no server could be started.
    if (!cluster_->running) GTEST_SKIP() << "PostgreSQL tests skipped: " << cluster_->reason;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "qdx_";
    // The test name is lowered because PostgreSQL folds the unquoted name in CREATE DATABASE to
    // lower case, while dbname in the connection string is used as written.
    for (char c : std::string(info->name())) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // database drops the database and creates it again, so each test starts from an empty
    // database.
    conninfo_ = cluster_->database(name);
  }
  std::unique_ptr<Archive> open(std::string& error, int to = kSchemaVersion,
                                Archive::Mode mode = Archive::Mode::Create) const {
    Target t;
    t.pgConninfo = conninfo_;
    return Archive::Open(t, mode, error, to);
  }
  std::unique_ptr<Archive> open() const {
    std::string error;
    auto a = open(error);
    // A failed open is recorded as a test failure, and an empty pointer is returned.
    EXPECT_TRUE(a) << error;
    return a;
  }
  static int rows(Archive& a, const std::string& table) {
    for (const Table& t : a.Export())
      if (t.name == table) return static_cast<int>(t.rows.size());
    return -1;
  }

  static test::PgCluster* cluster_;
  std::string conninfo_;
};
test::PgCluster* PgArchive::cluster_ = nullptr;

TEST_F(PgArchive, SchemaMovesForwardAndANewerOneIsRefused) {
  std::string error;
  {
    // The archive is built at schema 1 with 7 results and closed at the end of the block, so the
    // next open upgrades it.
    auto a = open(error, 1);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->schemaVersion(), 1);
    ASSERT_TRUE(a->ImportCampaign(test::importOf(test::labFile("S", 7))).ok);
  }
  auto a = open(error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->schemaVersion(), kSchemaVersion);
  EXPECT_EQ(rows(*a, "measurements"), 7);
  std::vector<AssessmentRecord> r(1);
  r[0].groupId = a->GroupAgents().at(0).groupId;
  r[0].agentId = a->GroupAgents().at(0).agentId;
  r[0].decision = "compliance";
  ASSERT_TRUE(a->StoreAssessments(r).ok);
  EXPECT_FALSE(a->Execute("UPDATE assessments SET decision = 'x'").ok);
  EXPECT_FALSE(a->Execute("DELETE FROM assessments").ok);
  // Makes the archive look as if a newer program wrote it; the next open must refuse it.
  ASSERT_TRUE(a->Execute("UPDATE quoridex_schema SET version = 99").ok);
  a.reset();
  EXPECT_FALSE(open(error));
  EXPECT_NE(error.find(Str(22003) + "99"), std::string::npos) << error;
  // Refused, and left as it was.
  {
    // A raw connection confirms that the refused open left the version at 99.
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "raw");
    db.setConnectOptions(QString::fromStdString(conninfo_));
    ASSERT_TRUE(db.open());
    QSqlQuery x(db);
    ASSERT_TRUE(x.exec("SELECT version FROM quoridex_schema") && x.next());
    EXPECT_EQ(x.value(0).toInt(), 99);
    x.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("raw");
}

TEST_F(PgArchive, ImportIsAllOrNothingAndAStaleUpdateIsRefused) {
  auto a = open();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->ImportCampaign(test::importOf(test::labFile("OLD", 6))).ok);
  const std::string header = "sample_id;worker;date;value\n";
  // OLD-2 is already in the archive, so the second data row, row 3, holds the one issue.
  CampaignImport bad = test::importOf(header + "N-1;W1;2026-01-02;0.1\nOLD-2;W1;2026-01-02;0.2\n", "Other", "Quartz");
  const ImportReport r = a->ImportCampaign(bad);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.issues.size(), 1u);
  EXPECT_EQ(r.issues[0].row, 3);
  EXPECT_EQ(r.issues[0].messageId, 22010);
  // The group Other and the agent Quartz of the refused file are not stored.
  EXPECT_EQ(rows(*a, "campaigns"), 1);
  EXPECT_EQ(rows(*a, "exposure_groups"), 1);
  EXPECT_EQ(rows(*a, "agents"), 1);

  // A second Archive on the same database stands for another user.
  auto other = open();
  AgentRecord mine, theirs;
  ASSERT_TRUE(a->FindAgent("Manganese", mine).ok);
  ASSERT_TRUE(other->FindAgent("Manganese", theirs).ok);
  theirs.oelv = 0.05;
  ASSERT_TRUE(other->UpdateAgent(theirs).ok);
  mine.oelv = 0.1;
  const Status st = a->UpdateAgent(mine);
  EXPECT_TRUE(st.conflict);
  EXPECT_EQ(st.message, Str(22006));
}

TEST_F(PgArchive, TwoWritersLoseNoUpdate) {
  ASSERT_TRUE(open()->ImportCampaign(test::importOf(test::labFile("S", 5))).ok);
  constexpr int kRaises = 40;
  std::vector<pid_t> children;
  // Two forked processes each open their own connection and raise the limit by 1 until 40 raises
  // have succeeded, reading the agent again after every conflict.
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Target t;
      t.pgConninfo = conninfo_;
      std::string error;
      auto a = Archive::Open(t, Archive::Mode::Existing, error);
      // Exit status 1 means the open failed, 2 that the read failed, and 3 that an update was
      // refused for a reason other than a conflict.
      int status = a ? 0 : 1;
      for (int done = 0; a && done < kRaises && status == 0;) {
        AgentRecord agent;
        if (!a->FindAgent("Manganese", agent).ok) status = 2;
        agent.oelv += 1;
        const Status st = a->UpdateAgent(agent);
        if (st.ok) ++done;
        else if (!st.conflict) status = 3;
      }
      // _exit skips the atexit handlers and static destructors the child inherited from the
      // parent.
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  AgentRecord agent;
  ASSERT_TRUE(open()->FindAgent("Manganese", agent).ok);
  // If no update was lost, the limit is 0.2 plus 2 * 40 raises of 1.
  EXPECT_DOUBLE_EQ(agent.oelv, 0.2 + 2 * kRaises);
}

int runCli(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
  // Each argument is wrapped in single quotes for the shell; standard output goes to `out` and
  // errors are dropped.
  std::string cmd = std::string("'") + QDX_CLI_PATH + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " >" + out + " 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  // A program ended by a signal gives -1.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(PgArchive, CommandLineAndKilledPrograms) {
  test::TempDir dir;
  std::vector<std::string> files;
  for (int f = 0; f < 6; ++f) {
    files.push_back(dir.file("lab" + std::to_string(f) + ".csv"));
    // Six files of 60 results each; group G(f % 3) gets files f and f + 3, so each of the three
    // groups has two campaigns.
    test::writeAll(files.back(), test::labFile("F" + std::to_string(f), 60));
  }
  ASSERT_EQ(runCli({"archive", "init", "--pg", conninfo_}), 0);
  for (int f = 0; f < 6; ++f)
    ASSERT_EQ(runCli({"archive", "import", files[static_cast<std::size_t>(f)], "--pg", conninfo_, "--site", "P", "--group",
                      "G" + std::to_string(f % 3), "--agent", "Mn", "--oelv", "0.2", "--add-workers"}),
              0);
  // A fixed seed gives the same kill delays, from 5 to 300 ms, on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayMs(5, 300);
  for (int round = 0; round < 4; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string program = QDX_CLI_PATH;
      std::vector<std::string> args = {program, "archive", "assess", "--pg", conninfo_, "--all", "--method", "both"};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      // The child's output is silenced; it exits with 126 if redirection fails and 127 if exec
      // fails.
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    // SIGKILL ends the assessment at an arbitrary point, possibly in the middle of storing.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Every assessment stored is whole: its results and one input per campaign.
  auto a = open();
  std::map<long long, int> inputs;
  for (const Table& t : a->Export()) {
    if (t.name != "assessment_inputs") continue;
    // Counts input rows per assessment id, which is the first column.
    for (const auto& row : t.rows) ++inputs[row[0].integer];
  }
  for (const Table& t : a->Export()) {
    if (t.name != "assessments") continue;
    for (const auto& row : t.rows) {
      // Two inputs, one per campaign of the group: an assessment cut short by a kill must not have
      // been left with fewer.
      EXPECT_EQ(inputs[row[0].integer], 2) << "assessment " << row[0].integer;
      for (std::size_t c = 0; c < t.columns.size(); ++c)
        if (t.columns[c] == "results") {
          EXPECT_TRUE(nlohmann::json::parse(row[c].text, nullptr, false).contains("bayes"));
        }
    }
  }
  // A full run afterwards assesses all three pairs.
  ASSERT_EQ(runCli({"archive", "assess", "--pg", conninfo_, "--all", "--json"}, dir.file("assess.json")), 0);
  const auto assessed = nlohmann::json::parse(test::readAll(dir.file("assess.json")), nullptr, false);
  EXPECT_EQ(assessed.size(), 3u);
  ASSERT_EQ(runCli({"archive", "due", "--pg", conninfo_, "--date", "2040-01-01", "--json"}, dir.file("due.json")), 0);
  const auto due = nlohmann::json::parse(test::readAll(dir.file("due.json")), nullptr, false);
  // Far ahead, all three pairs appear in the due list.
  EXPECT_EQ(due.size(), 3u);
}

}  // namespace
}  // namespace qdx::archive
