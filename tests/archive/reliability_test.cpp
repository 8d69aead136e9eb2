// Two programs on one SQLite archive, and programs killed in the middle of their
// work: no update is lost, and what was committed is whole.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "archive_fixture.h"

namespace qdx::archive {
namespace {

using test::TempDir;

// Opens the archive in `file` and returns null on failure; the failed expectation carries the
// error text, and each caller checks the pointer before using it.
std::unique_ptr<Archive> openFile(const std::string& file, Archive::Mode mode = Archive::Mode::Existing) {
  Target t;
  t.sqliteFile = file;
  std::string error;
  auto a = Archive::Open(t, mode, error);
  EXPECT_TRUE(a) << error;
  return a;
}

// Raises the OELV by 1 `times` times, each a read and an optimistic write, reading
// again after a conflict. Returns the conflicts met.
int raiseOelv(const std::string& file, int times) {
  auto a = openFile(file);
  if (!a) return -1;
  int conflicts = 0;
  // `done` only advances on a successful write, so a conflict rereads the agent and tries the same
  // raise again; with `times` = 10 the loop ends after exactly ten accepted writes.
  for (int done = 0; done < times;) {
    AgentRecord agent;
    // Reading inside the loop picks up the row the other writer committed, so the next update
    // starts from the current value.
    if (!a->FindAgent("Manganese", agent).ok) return -1;
    agent.oelv += 1;
    const Status st = a->UpdateAgent(agent);
    if (st.ok) ++done;
    else if (st.conflict) ++conflicts;
    else return -1;
  }
  return conflicts;
}

TEST(ArchiveTwoWriters, NoUpdateIsLostAndEveryImportStays) {
  TempDir dir;
  const std::string file = dir.file("shared.qdxa");
  // Seeds the archive with one campaign of 5 results before any child forks, so both children open
  // an existing file.
  ASSERT_TRUE(openFile(file, Archive::Mode::Create)->ImportCampaign(test::importOf(test::labFile("S", 5))).ok);
  constexpr int kRaises = 60, kImports = 6;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Child process: status 1 means a raise failed and 2 an import failed, and a nonzero status
    // stops the loop.
    if (pid == 0) {
      // Interleaved: each raise and each import is a transaction of its own.
      int status = 0;
      for (int k = 0; k < kImports && status == 0; ++k) {
        // kRaises / kImports = 10 raises before each import, so each child makes 6 × 10 = 60
        // raises and 6 imports.
        if (raiseOelv(file, kRaises / kImports) < 0) status = 1;
        auto a = openFile(file);
        const std::string prefix = "C" + std::to_string(child) + "-" + std::to_string(k);
        if (!a || !a->ImportCampaign(test::importOf(test::labFile(prefix, 20))).ok) status = 2;
      }
      // _exit leaves without running exit handlers or flushing stdio buffers copied from the
      // parent test process.
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto a = openFile(file);
  AgentRecord agent;
  ASSERT_TRUE(a->FindAgent("Manganese", agent).ok);
  // The expectation takes a starting OELV of 0.2 and row version 1; two children with 60 accepted
  // raises each give 0.2 + 120 and version 121.
  EXPECT_DOUBLE_EQ(agent.oelv, 0.2 + 2 * kRaises);
  EXPECT_EQ(agent.rowVersion, 1 + 2 * kRaises);
  const GroupAgent g = a->GroupAgents().at(0);
  // 1 seed campaign + 2 × 6 imports = 13 campaigns, and 5 + 12 × 20 = 245 measurements.
  EXPECT_EQ(g.campaigns, 1 + 2 * kImports);
  EXPECT_EQ(g.measurements, 5 + 2 * kImports * 20);
}

// What an archive must show after any kill: a sound file, each campaign with all of
// its results, each assessment with its inputs and results.
void expectConsistent(const std::string& file, int& campaigns, int& assessments) {
  {
    // The inner block destroys `db` and `x` before removeDatabase, since Qt wants no live handle
    // on a connection it removes.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
    db.setDatabaseName(QString::fromStdString(file));
    ASSERT_TRUE(db.open());
    QSqlQuery x(db);
    // integrity_check returns one row reading "ok" for a sound file, and foreign_key_check returns
    // no rows when no reference dangles.
    ASSERT_TRUE(x.exec("PRAGMA integrity_check") && x.next());
    EXPECT_EQ(x.value(0).toString().toStdString(), "ok");
    x.finish();
    ASSERT_TRUE(x.exec("PRAGMA foreign_key_check"));
    EXPECT_FALSE(x.next());
    x.finish();
    // The stored measurement_count must equal the rows actually present, so a half-written
    // campaign shows up as a mismatch.
    ASSERT_TRUE(x.exec("SELECT c.id, c.measurement_count, (SELECT count(*) FROM measurements m WHERE m.campaign_id = c.id) "
                       "FROM campaigns c"));
    campaigns = 0;
    while (x.next()) {
      ++campaigns;
      EXPECT_EQ(x.value(1).toInt(), x.value(2).toInt()) << "campaign " << x.value(0).toLongLong();
    }
    x.finish();
    ASSERT_TRUE(x.exec("SELECT a.id, a.results, (SELECT count(*) FROM assessment_inputs i WHERE i.assessment_id = a.id), "
                       "(SELECT count(*) FROM campaigns c WHERE c.group_id = a.group_id AND c.agent_id = a.agent_id) "
                       "FROM assessments a"));
    assessments = 0;
    while (x.next()) {
      ++assessments;
      // An assessment must hold one input for each campaign of its group and agent.
      EXPECT_EQ(x.value(2).toInt(), x.value(3).toInt()) << "assessment " << x.value(0).toLongLong();
      // Parsing without exceptions yields a discarded value on bad text, which then fails
      // is_object instead of aborting the test.
      const auto results = nlohmann::json::parse(x.value(1).toString().toStdString(), nullptr, false);
      EXPECT_TRUE(results.is_object() && results.contains("en689")) << "assessment " << x.value(0).toLongLong();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase("check");
}

pid_t spawnCli(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::string program = QDX_CLI_PATH;
    argv.push_back(program.data());
    // execv needs non-const char pointers, so the arguments are copied into strings the child
    // owns.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Exit code 126 marks a failed redirect and 127 a failed exec.
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

TEST(ArchiveKilled, ImportAndAssessAllLeaveWholeCampaignsAndAssessments) {
  TempDir dir;
  const std::string file = dir.file("killed.qdxa");
  // Creates the empty archive; the returned pointer is dropped, so the file is closed again at
  // once.
  openFile(file, Archive::Mode::Create);
  std::vector<std::string> files;
  for (int f = 0; f < 12; ++f) {
    files.push_back(dir.file("lab" + std::to_string(f) + ".csv"));
    test::writeAll(files.back(), test::labFile("F" + std::to_string(f), 150));
  }
  // A fixed seed: the same kill points on every run.
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> delayMs(5, 400);
  int round = 0, lastCampaigns = 0, lastAssessments = 0;
  for (; round < 10; ++round) {
    std::vector<std::string> args;
    // Even rounds import, odd rounds assess, so each assess round runs over the campaigns imported
    // so far.
    if (round % 2 == 0) {
      // Each round imports the files into groups of its own (sample ids differ per group).
      for (std::size_t f = 0; f < files.size(); ++f) {
        std::string text = test::labFile("R" + std::to_string(round) + "F" + std::to_string(f), 150);
        test::writeAll(files[f], text);
      }
      args = {"archive", "import", "--db", file, "--site", "Plant", "--group", "G" + std::to_string(round),
              "--agent", "Manganese", "--oelv", "0.2", "--add-workers"};
      args.insert(args.end(), files.begin(), files.end());
    } else {
      args = {"archive", "assess", "--db", file, "--all", "--method", "both", "--threads", "2"};
    }
    const pid_t pid = spawnCli(args);
    ASSERT_GT(pid, 0);
    // A delay of 5 to 400 ms decides how far the CLI gets before SIGKILL, which it cannot catch or
    // clean up after.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(pid, SIGKILL);
    int status = 0;
    // Reaping the child before the check makes sure the killed process holds no lock or open
    // handle.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    int campaigns = 0, assessments = 0;
    expectConsistent(file, campaigns, assessments);
    // Counts may only grow: a kill can lose unfinished work but never remove committed campaigns
    // or assessments.
    EXPECT_GE(campaigns, lastCampaigns);
    EXPECT_GE(assessments, lastAssessments);
    lastCampaigns = campaigns;
    lastAssessments = assessments;
  }
  // The archive still opens and takes work after every kill.
  auto a = openFile(file);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ImportCampaign(test::importOf(test::labFile("LAST", 10))).ok);
  std::cout << "after " << round << " kills: " << lastCampaigns << " campaigns, " << lastAssessments
            << " assessments, all whole\n";
}

}  // namespace
}  // namespace qdx::archive
