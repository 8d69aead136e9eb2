// The archive on SQLite: schema and its versions, import all-or-nothing, the
// optimistic check, unchangeable assessments, the due rule.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "archive_fixture.h"
#include "state/strings.h"

namespace qdx::archive {
namespace {

using test::TempDir;

// Opens in Create mode at the current schema by default; `to` lets a test build an archive at an
// older version so that the upgrade can be exercised.
std::unique_ptr<Archive> open(const std::string& file, std::string& error, int to = kSchemaVersion,
                              Archive::Mode mode = Archive::Mode::Create) {
  Target t;
  t.sqliteFile = file;
  return Archive::Open(t, mode, error, to);
}

// The schema version and a pragma read with a connection of the test's own.
struct Raw {
  // -1 and an empty journal remain when the file cannot be opened or the query fails.
  int version = -1;
  std::string journal;
};
Raw rawRead(const std::string& file) {
  Raw r;
  {
    // A separately named, read-only connection sees the file as it is on disk, apart from the
    // Archive's own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
    db.setDatabaseName(QString::fromStdString(file));
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (db.open()) {
      QSqlQuery x(db);
      if (x.exec("SELECT version FROM quoridex_schema") && x.next()) r.version = x.value(0).toInt();
      x.finish();
      if (x.exec("PRAGMA journal_mode") && x.next()) r.journal = x.value(0).toString().toStdString();
    }
    db.close();
  }
  // removeDatabase runs after the block, once no QSqlDatabase or QSqlQuery still uses the
  // connection, as Qt requires.
  QSqlDatabase::removeDatabase("raw");
  return r;
}

int countRows(Archive& a, const std::string& table) {
  for (const Table& t : a.Export())
    if (t.name == table) return static_cast<int>(t.rows.size());
  // -1 tells a missing table apart from an empty one.
  return -1;
}

TEST(ArchiveSchema, NewArchiveIsCurrentInWalModeWithForeignKeys) {
  TempDir dir;
  std::string error;
  auto a = open(dir.file("a.qdxa"), error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->schemaVersion(), kSchemaVersion);
  EXPECT_TRUE(a->backupPath().empty());
  // Foreign keys are enforced: a group of a site that does not exist is refused.
  EXPECT_FALSE(a->Execute("INSERT INTO exposure_groups (site_id, name) VALUES (999, 'x')").ok);
  // The archive is closed first, so the raw connection reads the journal mode and version it left
  // in the file.
  a.reset();
  EXPECT_EQ(rawRead(dir.file("a.qdxa")).journal, "wal");
  EXPECT_EQ(rawRead(dir.file("a.qdxa")).version, kSchemaVersion);
  // Without Create, a missing file is no archive.
  EXPECT_FALSE(open(dir.file("missing.qdxa"), error, kSchemaVersion, Archive::Mode::Existing));
  EXPECT_NE(error.find(Str(22015)), std::string::npos) << error;
  // Existing mode leaves no file behind when it refuses.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.qdxa")));
}

TEST(ArchiveSchema, OlderArchiveMovesForwardAfterACopy) {
  TempDir dir;
  const std::string file = dir.file("old.qdxa");
  std::string error;
  {
    // The archive is built at schema version 1 with 8 results and closed at the end of the block,
    // so the next open has to upgrade it.
    auto a = open(file, error, 1);
    ASSERT_TRUE(a) << error;
    ASSERT_EQ(a->schemaVersion(), 1);
    ASSERT_TRUE(a->ImportCampaign(test::importOf(test::labFile("S", 8))).ok);
  }
  auto a = open(file, error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->schemaVersion(), kSchemaVersion);
  // The upgrade leaves a copy that is still at version 1, and the 8 measurements survive the move
  // to the current schema.
  ASSERT_FALSE(a->backupPath().empty());
  EXPECT_EQ(rawRead(a->backupPath()).version, 1);
  EXPECT_EQ(countRows(*a, "measurements"), 8);
  // Version 2 made assessments unchangeable.
  std::vector<AssessmentRecord> r(1);
  r[0].groupId = a->GroupAgents().at(0).groupId;
  r[0].agentId = a->GroupAgents().at(0).agentId;
  r[0].decision = "compliance";
  ASSERT_TRUE(a->StoreAssessments(r).ok);
  // Even raw SQL through Execute cannot change or remove a stored assessment.
  EXPECT_FALSE(a->Execute("UPDATE assessments SET decision = 'non-compliance'").ok);
  EXPECT_FALSE(a->Execute("DELETE FROM assessments").ok);
  // A correction names an assessment of the same group and agent.
  std::vector<AssessmentRecord> bad(1, r[0]);
  // An id 100 past the stored one names no assessment of this group and agent, so the correction
  // is refused.
  bad[0].replaces = r[0].id + 100;
  EXPECT_FALSE(a->StoreAssessments(bad).ok);
  std::vector<AssessmentRecord> fix(1, r[0]);
  fix[0].replaces = r[0].id;
  ASSERT_TRUE(a->StoreAssessments(fix).ok);
  EXPECT_EQ(a->Assessments(r[0].groupId, r[0].agentId).back().replaces, r[0].id);
}

TEST(ArchiveSchema, NewerArchiveOrForeignFileIsRefusedUntouched) {
  TempDir dir;
  std::string error;
  const std::string newer = dir.file("newer.qdxa");
  {
    auto a = open(newer, error);
    ASSERT_TRUE(a) << error;
    // Marks the archive as written by a newer schema than this program knows.
    ASSERT_TRUE(a->Execute("UPDATE quoridex_schema SET version = 99").ok);
  }
  const std::string text = dir.file("notes.txt");
  test::writeAll(text, "this is a text file, not a database\n");
  const std::string foreign = dir.file("foreign.db");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
    db.setDatabaseName(QString::fromStdString(foreign));
    ASSERT_TRUE(db.open());
    // A valid SQLite database that has none of the archive's tables.
    QSqlQuery(db).exec("CREATE TABLE customers (id INTEGER)");
    db.close();
  }
  QSqlDatabase::removeDatabase("foreign");

  struct Case {
    std::string file, expected;
  } cases[] = {{newer, Str(22003) + "99"}, {text, Str(22002)}, {foreign, Str(22002)}};
  for (const Case& c : cases) {
    const std::string before = test::readAll(c.file);
    error.clear();
    EXPECT_FALSE(open(c.file, error)) << c.file;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The refusal must not change a single byte of the file.
    EXPECT_EQ(test::readAll(c.file), before) << c.file;
  }
  // No copy was made of a refused archive.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".bak"), std::string::npos) << entry.path();
}

TEST(ArchiveImport, FileIsStoredWholeWithItsWorkers) {
  TempDir dir;
  std::string error;
  auto a = open(dir.file("a.qdxa"), error);
  ASSERT_TRUE(a) << error;
  // Twelve rows with sample ids S-1..S-12 and workers W1 to W3, imported into the group Welders
  // with the agent Manganese and a limit of 0.2.
  const ImportReport r = a->ImportCampaign(test::importOf(test::labFile("S", 12)));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.stored, 12);
  const std::vector<GroupAgent> groups = a->GroupAgents();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].measurements, 12);
  EXPECT_DOUBLE_EQ(groups[0].oelv, 0.2);
  Series series;
  std::vector<CampaignRecord> campaigns;
  ASSERT_TRUE(a->GroupSeries(groups[0].groupId, groups[0].agentId, series, campaigns).ok);
  ASSERT_EQ(series.measurements.size(), 12u);
  // The expected values are those labFile derives for i = 1.
  EXPECT_EQ(series.measurements[0].sampleId, "S-1");
  EXPECT_EQ(series.measurements[0].worker, "W2");
  EXPECT_EQ(series.measurements[0].date, "2026-02-11");
  EXPECT_DOUBLE_EQ(series.measurements[0].value, 0.12);
  // Each worker comes back once, in name order rather than W2, W3, W1, the order in which the rows
  // first use them.
  EXPECT_EQ(a->GroupWorkers(groups[0].groupId), (std::vector<std::string>{"W1", "W2", "W3"}));
}

TEST(ArchiveImport, BadRowRefusesTheWholeFile) {
  TempDir dir;
  std::string error;
  auto a = open(dir.file("a.qdxa"), error);
  ASSERT_TRUE(a) << error;
  // The six earlier results OLD-1..OLD-6 give the duplicate-in-archive case an id to collide with.
  ASSERT_TRUE(a->ImportCampaign(test::importOf(test::labFile("OLD", 6))).ok);
  const std::string header = "sample_id;worker;date;value\n";
  struct Case {
    const char* what;
    std::string text;
    bool addWorkers;
    // row counts the header as row 1, so the second data row is row 3; column is 1-based, in the
    // order sample_id, worker, date, value.
    int row, column, messageId;
  } cases[] = {
      {"bad cell", header + "N-1;W1;2026-01-02;0.1\nN-2;W1;2026-01-02;0.1.2\n", true, 3, 4, 17001},
      {"unknown worker", header + "N-1;;2026-01-02;0.1\nN-2;W9;2026-01-02;0.2\n", false, 3, 2, 22008},
      {"duplicate in file", header + "N-1;W1;2026-01-02;0.1\nN-1;W2;2026-01-03;0.2\n", true, 3, 1, 22009},
      {"duplicate in archive", header + "N-1;W1;2026-01-02;0.1\nOLD-4;W2;2026-01-03;0.2\n", true, 3, 1, 22010},
  };
  for (const Case& c : cases) {
    // Each case uses its own group name and the agent Quartz, so any group or agent left over from
    // a refused file would show in the counts below.
    CampaignImport in = test::importOf(c.text, std::string("New group ") + c.what, "Quartz");
    // With addWorkers off, W9 is unknown; the empty worker of the first row is not the reported
    // issue, which is expected on row 3.
    in.addWorkers = c.addWorkers;
    const ImportReport r = a->ImportCampaign(in);
    EXPECT_FALSE(r.ok) << c.what;
    ASSERT_FALSE(r.issues.empty()) << c.what << ": " << r.message;
    EXPECT_EQ(r.issues[0].row, c.row) << c.what;
    EXPECT_EQ(r.issues[0].column, c.column) << c.what;
    EXPECT_EQ(r.issues[0].messageId, c.messageId) << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(Str(22011)), std::string::npos);
  }
  // Results in another unit than the agent's limit.
  CampaignImport micro = test::importOf("value;unit\n120;ug/m3\n80;ug/m3\n", "Micro");
  const ImportReport unit = a->ImportCampaign(micro);
  EXPECT_FALSE(unit.ok);
  EXPECT_NE(unit.message.find(Str(22025)), std::string::npos) << unit.message;
  // Nothing of any refused file: no campaign, group, agent or worker of it.
  EXPECT_EQ(countRows(*a, "campaigns"), 1);
  EXPECT_EQ(countRows(*a, "measurements"), 6);
  EXPECT_EQ(countRows(*a, "exposure_groups"), 1);
  EXPECT_EQ(countRows(*a, "agents"), 1);
  EXPECT_EQ(countRows(*a, "workers"), 3);
}

TEST(ArchiveUpdate, StaleRowVersionIsRefused) {
  TempDir dir;
  std::string error;
  // Two Archive objects on the same file act as two users; the second opens the file as Existing.
  auto first = open(dir.file("a.qdxa"), error);
  ASSERT_TRUE(first) << error;
  ASSERT_TRUE(first->ImportCampaign(test::importOf(test::labFile("S", 6))).ok);
  auto second = open(dir.file("a.qdxa"), error, kSchemaVersion, Archive::Mode::Existing);
  ASSERT_TRUE(second) << error;

  AgentRecord mine, theirs;
  ASSERT_TRUE(first->FindAgent("Manganese", mine).ok);
  ASSERT_TRUE(second->FindAgent("Manganese", theirs).ok);
  theirs.oelv = 0.05;
  // The second writer saves first, so the record the first writer holds now carries an outdated
  // row version.
  ASSERT_TRUE(second->UpdateAgent(theirs).ok);
  mine.oelv = 0.1;
  const Status st = first->UpdateAgent(mine);
  EXPECT_FALSE(st.ok);
  // conflict marks a refusal that comes from the version check, as distinct from other failures.
  EXPECT_TRUE(st.conflict);
  EXPECT_EQ(st.message, Str(22006));
  AgentRecord now;
  ASSERT_TRUE(first->FindAgent("Manganese", now).ok);
  EXPECT_DOUBLE_EQ(now.oelv, 0.05);  // their change stands, mine is not written over it

  // A measurement corrected twice from the same reading: the second is refused, and
  // the correction moves its campaign's version (assessments name the version they read).
  const GroupAgent g = first->GroupAgents().at(0);
  const CampaignRecord c = first->Campaigns(g.groupId, g.agentId).at(0);
  StoredMeasurement m = first->Measurements(c.id).at(0);
  m.m.value = 0.5;
  ASSERT_TRUE(first->CorrectMeasurement(m, "transcription error").ok);
  // m still carries the version read before the first correction, so the second writer's attempt
  // is a conflict.
  EXPECT_TRUE(second->CorrectMeasurement(m, "again").conflict);
  // A correction raises its campaign's row version by exactly one.
  EXPECT_EQ(first->Campaigns(g.groupId, g.agentId).at(0).rowVersion, c.rowVersion + 1);
  EXPECT_DOUBLE_EQ(first->Measurements(c.id).at(0).m.value, 0.5);

  // An assessment computed from the campaign as it was before the correction is not
  // stored as if it had read the corrected one.
  std::vector<AssessmentRecord> stale(1);
  stale[0].groupId = g.groupId;
  stale[0].agentId = g.agentId;
  stale[0].campaignIds = {c.id};
  // Names the version read before the correction, one behind the stored version.
  stale[0].campaignVersions = {c.rowVersion};
  const Status refused = first->StoreAssessments(stale);
  EXPECT_TRUE(refused.conflict) << refused.message;
  // A refused store leaves no assessment behind.
  EXPECT_TRUE(first->Assessments(g.groupId, g.agentId).empty());
  stale[0].campaignVersions = {c.rowVersion + 1};
  EXPECT_TRUE(first->StoreAssessments(stale).ok);
}

TEST(ArchiveBrowser, SearchFindsEveryWordInSiteGroupOrAgent) {
  std::vector<GroupAgent> groups(3);
  groups[0].site = "Plant A", groups[0].group = "Welders", groups[0].agent = "Manganese";
  groups[1].site = "Plant A", groups[1].group = "Grinders", groups[1].agent = "Quartz";
  groups[2].site = "Plant B", groups[2].group = "Welders hall 2", groups[2].agent = "Manganese";
  struct Case {
    const char* search;
    std::size_t count;
  } cases[] = {{"", 3}, {"  ", 3}, {"welders", 2}, {"WELD mangan", 2}, {"plant b weld", 1}, {"quartz welders", 0}};
  for (const Case& c : cases) EXPECT_EQ(FilterGroups(groups, c.search).size(), c.count) << c.search;
}

TEST(ArchiveDue, StatesFromTheLastAssessment) {
  GroupAgent g;
  // A default GroupAgent has no last assessment, and that is checked before any date.
  EXPECT_EQ(DueStateOf(g, "2026-06-01", 30), DueState::NeverAssessed);
  g.lastAssessmentId = 7;
  // With an assessment but no next date, the state is NoDecision.
  EXPECT_EQ(DueStateOf(g, "2026-06-01", 30), DueState::NoDecision);
  struct Case {
    const char* next;
    DueState expected;
  } cases[] = {{"2026-05-31", DueState::Overdue},
               {"2026-06-01", DueState::Due},
               {"2026-07-01", DueState::Due},
               {"2026-07-02", DueState::NotDue},
               {"2028-02-29", DueState::NotDue}};
  // With a window of 30 days, a next date one day before the reference day is Overdue, the
  // reference day and the day 30 days after it are Due, and the day 31 days after it is NotDue.
  for (const Case& c : cases) {
    g.nextDate = c.next;
    EXPECT_EQ(DueStateOf(g, "2026-06-01", 30), c.expected) << c.next;
  }
  // Day counts across leap years and month ends (checked against the calendar).
  EXPECT_EQ(DaysBetween("2024-02-28", "2024-03-01"), 2);
  EXPECT_EQ(DaysBetween("2023-02-28", "2023-03-01"), 1);
  EXPECT_EQ(DaysBetween("2026-01-01", "2029-01-01"), 1096);
}

}  // namespace
}  // namespace qdx::archive
