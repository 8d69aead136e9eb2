// The exposure archive on SQLite or PostgreSQL through Qt SQL.

#include "archive/archive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>

#include "series/series_csv.h"
#include "state/strings.h"

namespace qdx::archive {
namespace {

// These convert between std::string and QString through Qt's fromStdString and toStdString.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Each Archive gets its own Qt connection name, because addDatabase with a name already in use
// replaces that connection. The counter is atomic so concurrent opens never share a name.
std::atomic<int> connectionCounter{0};

// The presence of this table tells an archive apart from another SQLite database. Its max(version)
// gives the schema version.
const char* const kSchemaTable = "quoridex_schema";

// Waiting for another writer of an SQLite archive: up to a minute.
constexpr int kBusyTimeoutMs = 60000;

// The statements of each schema version; {ID} is the key column of the database.
const std::vector<std::vector<std::string>>& migrations() {
  // Entry k brings the schema from version k to k+1, and migrate indexes it by the current
  // version. dialect resolves the {ID} and {IMMUTABLE table} placeholders for each database.
  static const std::vector<std::vector<std::string>> steps = {
      // Version 1: the records.
      {
          "CREATE TABLE sites (id {ID}, name TEXT NOT NULL UNIQUE, description TEXT NOT NULL DEFAULT '', "
          "row_version INTEGER NOT NULL DEFAULT 1)",
          "CREATE TABLE agents (id {ID}, name TEXT NOT NULL UNIQUE, cas TEXT NOT NULL DEFAULT '', "
          "oelv DOUBLE PRECISION NOT NULL CHECK (oelv > 0), unit TEXT NOT NULL DEFAULT '', "
          "reference_period TEXT NOT NULL DEFAULT '', source TEXT NOT NULL DEFAULT '', "
          "row_version INTEGER NOT NULL DEFAULT 1)",
          "CREATE TABLE exposure_groups (id {ID}, site_id BIGINT NOT NULL REFERENCES sites(id), "
          "name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '', row_version INTEGER NOT NULL DEFAULT 1, "
          "UNIQUE (site_id, name))",
          "CREATE TABLE workers (id {ID}, group_id BIGINT NOT NULL REFERENCES exposure_groups(id), "
          "code TEXT NOT NULL, name TEXT NOT NULL DEFAULT '', row_version INTEGER NOT NULL DEFAULT 1, "
          "UNIQUE (group_id, code))",
          "CREATE TABLE campaigns (id {ID}, group_id BIGINT NOT NULL REFERENCES exposure_groups(id), "
          "agent_id BIGINT NOT NULL REFERENCES agents(id), name TEXT NOT NULL, "
          "laboratory TEXT NOT NULL DEFAULT '', source_file TEXT NOT NULL DEFAULT '', imported_at TEXT NOT NULL, "
          "measurement_count INTEGER NOT NULL, row_version INTEGER NOT NULL DEFAULT 1)",
          "CREATE TABLE measurements (id {ID}, campaign_id BIGINT NOT NULL REFERENCES campaigns(id), "
          "position INTEGER NOT NULL, value DOUBLE PRECISION NOT NULL, "
          "qualifier TEXT NOT NULL CHECK (qualifier IN ('', '<', '>', 'interval')), upper_value DOUBLE PRECISION, "
          "sample_id TEXT NOT NULL DEFAULT '', worker_id BIGINT REFERENCES workers(id), "
          "sampled_at TEXT NOT NULL DEFAULT '', duration TEXT NOT NULL DEFAULT '', "
          "laboratory TEXT NOT NULL DEFAULT '', note TEXT NOT NULL DEFAULT '', correction TEXT NOT NULL DEFAULT '', "
          "row_version INTEGER NOT NULL DEFAULT 1, UNIQUE (campaign_id, position))",
          "CREATE UNIQUE INDEX measurements_sample_id ON measurements (sample_id) WHERE sample_id <> ''",
          "CREATE TABLE assessments (id {ID}, group_id BIGINT NOT NULL REFERENCES exposure_groups(id), "
          "agent_id BIGINT NOT NULL REFERENCES agents(id), created_at TEXT NOT NULL, "
          "program_version TEXT NOT NULL, method TEXT NOT NULL, settings TEXT NOT NULL, inputs TEXT NOT NULL, "
          "results TEXT NOT NULL, decision TEXT NOT NULL, next_date TEXT NOT NULL DEFAULT '', "
          "assessor TEXT NOT NULL DEFAULT '', remarks TEXT NOT NULL DEFAULT '', "
          "replaces BIGINT REFERENCES assessments(id))",
          "CREATE TABLE assessment_inputs (assessment_id BIGINT NOT NULL REFERENCES assessments(id), "
          "campaign_id BIGINT NOT NULL REFERENCES campaigns(id), campaign_row_version INTEGER NOT NULL, "
          "PRIMARY KEY (assessment_id, campaign_id))",
      },
      // Version 2: assessments become unchangeable; the lookups of the due list.
      {
          "{IMMUTABLE assessments}",
          "{IMMUTABLE assessment_inputs}",
          "CREATE INDEX campaigns_group_agent ON campaigns (group_id, agent_id)",
          "CREATE INDEX assessments_group_agent ON assessments (group_id, agent_id, id)",
          "CREATE INDEX measurements_campaign ON measurements (campaign_id, position)",
      },
  };
  return steps;
}

// A statement of a migration step in the dialect of the database.
std::vector<std::string> dialect(const std::string& statement, bool postgres) {
  // An "{IMMUTABLE name}" statement becomes triggers that refuse changes. For "{IMMUTABLE
  // assessments}", 23 characters long, the substring from 11 with length 23 - 11 - 1 = 11 is
  // "assessments".
  const std::string immutable = "{IMMUTABLE ";
  if (statement.rfind(immutable, 0) == 0) {
    const std::string table = statement.substr(immutable.size(), statement.size() - immutable.size() - 1);
    const std::string message = Str(22014);
    // PostgreSQL gets a single shared trigger function, which CREATE OR REPLACE lets the second
    // table's step define again, and one trigger for both UPDATE and DELETE. SQLite needs two
    // triggers per table, because one SQLite trigger fires on a single event.
    if (postgres) {
      return {"CREATE OR REPLACE FUNCTION quoridex_unchangeable() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN RAISE EXCEPTION '" + message + "'; END $$",
              "CREATE TRIGGER " + table + "_unchangeable BEFORE UPDATE OR DELETE ON " + table +
                  " FOR EACH ROW EXECUTE FUNCTION quoridex_unchangeable()"};
    }
    return {"CREATE TRIGGER " + table + "_no_update BEFORE UPDATE ON " + table +
                " BEGIN SELECT RAISE(ABORT, '" + message + "'); END",
            "CREATE TRIGGER " + table + "_no_delete BEFORE DELETE ON " + table +
                " BEGIN SELECT RAISE(ABORT, '" + message + "'); END"};
  }
  // Only the first {ID} is replaced. In SQLite, INTEGER PRIMARY KEY assigns the id automatically,
  // as BIGSERIAL does in PostgreSQL.
  std::string out = statement;
  const std::string key = "{ID}";
  if (const auto at = out.find(key); at != std::string::npos)
    out.replace(at, key.size(), postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY");
  return {out};
}

// A prepared statement with its values bound in order.
struct Stmt {
  // A failed prepare is kept in error, and exec then returns false without running, so callers
  // need to check exec only. Reads are forward-only, each result set passed once.
  QSqlQuery query;
  std::string error;
  Stmt(QSqlDatabase& db, const std::string& sql, const std::vector<QVariant>& values = {}) : query(db) {
    query.setForwardOnly(true);
    if (!query.prepare(q(sql))) {
      error = s(query.lastError().text());
      return;
    }
    for (const QVariant& v : values) query.addBindValue(v);
  }
  bool exec() {
    if (!error.empty()) return false;
    if (!query.exec()) {
      error = s(query.lastError().text());
      return false;
    }
    return true;
  }
};

QVariant text(const std::string& t) { return QVariant(q(t)); }
// An id of 0 or below binds a typed NULL, so 0 means no worker or no replaced assessment.
QVariant nullableId(long long id) { return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::LongLong)); }

// These codes are exactly the values allowed by the CHECK on measurements.qualifier. qualifierOf
// maps any other code back to Detected.
std::string qualifierCode(Qualifier x) {
  switch (x) {
    case Qualifier::Detected: return "";
    case Qualifier::Below: return "<";
    case Qualifier::Above: return ">";
    case Qualifier::Interval: return "interval";
  }
  return "";
}
Qualifier qualifierOf(const std::string& code) {
  if (code == "<") return Qualifier::Below;
  if (code == ">") return Qualifier::Above;
  if (code == "interval") return Qualifier::Interval;
  return Qualifier::Detected;
}

std::string openFailure(const std::string& where, const std::string& why) {
  return Str(22001) + " " + where + ": " + why;
}

}  // namespace

// The UTC time in Qt's ISO format; TodayUtc keeps its first ten characters, the date part.
std::string NowUtc() {
  return s(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}
std::string TodayUtc() { return NowUtc().substr(0, 10); }

// SQLite files are first probed read-only and copied when a migration is due, then opened
// read-write with WAL. PostgreSQL is opened directly. In both cases the version is read again and
// migrated inside a write transaction. Failures return null with error set.
std::unique_ptr<Archive> Archive::Open(const Target& target, Mode mode, std::string& error, int migrateTo) {
  std::unique_ptr<Archive> a(new Archive());
  a->postgres_ = target.postgres();
  a->connection_ = "quoridex-archive-" + std::to_string(++connectionCounter);
  const std::string where = a->postgres_ ? std::string("(PostgreSQL)") : target.sqliteFile;
  int found = 0;

  if (!a->postgres_) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(target.sqliteFile, ec);
    if (target.sqliteFile.empty()) {
      error = openFailure(where, "no file named");
      return nullptr;
    }
    // Mode::Existing refuses a missing file; any other mode lets the read-write open create it.
    if (!exists && mode == Mode::Existing) {
      error = openFailure(where, Str(22015));
      return nullptr;
    }
    if (exists) {
      if (!fs::is_regular_file(target.sqliteFile, ec)) {
        error = openFailure(where, "not a regular file");
        return nullptr;
      }
      // Judged read-only first: an archive of a newer program, or a file that is no
      // archive, is never written to.
      const std::string probeName = a->connection_ + "-probe";
      bool refused = false;
      bool needBackup = false;
      {
        // The probe lives in its own scope, so its QSqlDatabase object is gone before
        // removeDatabase is called for its name.
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", q(probeName));
        probe.setDatabaseName(q(target.sqliteFile));
        probe.setConnectOptions(q("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=" + std::to_string(kBusyTimeoutMs)));
        if (!probe.open()) {
          error = openFailure(where, s(probe.lastError().text()));
          refused = true;
        } else {
          QSqlQuery tables(probe);
          if (!tables.exec("SELECT name FROM sqlite_master WHERE type = 'table'")) {
            error = where + " " + Str(22002) + " (" + s(tables.lastError().text()) + ")";
            refused = true;
          } else {
            std::set<std::string> names;
            while (tables.next()) names.insert(s(tables.value(0).toString()));
            tables.finish();
            // A schema table gives the version, and a file with no tables counts as new at version
            // 0. Tables without a schema table mean the file is no archive, and it is refused.
            if (names.count(kSchemaTable)) {
              QSqlQuery v(probe);
              if (v.exec(QString("SELECT max(version) FROM ") + kSchemaTable) && v.next()) found = v.value(0).toInt();
              v.finish();
              if (found > kSchemaVersion) {
                error = where + " " + Str(22003) + std::to_string(found) + Str(22004) +
                        std::to_string(kSchemaVersion) + Str(22005);
                refused = true;
              } else if (found < migrateTo) {
                needBackup = true;
              }
            } else if (!names.empty()) {
              error = where + " " + Str(22002);
              refused = true;
            }
          }
          if (needBackup) {
            // A consistent copy, the changes in the write-ahead log included.
            std::string backup = target.sqliteFile + ".v" + std::to_string(found) + ".bak";
            for (int k = 2; fs::exists(backup, ec); ++k)
              backup = target.sqliteFile + ".v" + std::to_string(found) + "-" + std::to_string(k) + ".bak";
            QSqlQuery copy(probe);
            QString sql = "VACUUM INTO '" + q(backup).replace("'", "''") + "'";
            if (!copy.exec(sql)) {
              error = openFailure(where, "the copy before the update could not be made: " + s(copy.lastError().text()));
              refused = true;
            } else {
              a->backup_ = backup;
            }
          }
          probe.close();
        }
      }
      QSqlDatabase::removeDatabase(q(probeName));
      if (refused) return nullptr;
    }
    // This is the real read-write connection, opened only after the probe accepted the file or
    // found none.
    a->db_ = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", q(a->connection_)));
    a->db_->setDatabaseName(q(target.sqliteFile));
    a->db_->setConnectOptions(q("QSQLITE_BUSY_TIMEOUT=" + std::to_string(kBusyTimeoutMs)));
    if (!a->db_->open()) {
      error = openFailure(where, s(a->db_->lastError().text()));
      return nullptr;
    }
    QSqlQuery pragma(*a->db_);
    // WAL journaling, foreign-key enforcement, which SQLite sets per connection, and full
    // synchronous writes apply to every archive. Any failure here aborts the open.
    for (const char* p : {"PRAGMA journal_mode = WAL", "PRAGMA foreign_keys = ON", "PRAGMA synchronous = FULL"}) {
      if (!pragma.exec(p)) {
        error = openFailure(where, s(pragma.lastError().text()));
        return nullptr;
      }
      pragma.finish();
    }
  } else {
    a->db_ = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QPSQL", q(a->connection_)));
    // isValid is false when the QPSQL driver plugin cannot be loaded.
    if (!a->db_->isValid()) {
      error = openFailure(where, "Qt's PostgreSQL driver is not installed (libqt6sql6-psql)");
      return nullptr;
    }
    a->db_->setConnectOptions(q(target.pgConninfo));
    if (!target.password.empty()) a->db_->setPassword(q(target.password));
    if (!a->db_->open()) {
      error = openFailure(where, s(a->db_->lastError().text()));
      return nullptr;
    }
    QSqlQuery quiet(*a->db_);
    // Notices below warning level are suppressed for this session.
    quiet.exec("SET client_min_messages = warning");
  }

  // The version under the lock of a write transaction: another program may be
  // bringing the same archive forward at this moment.
  if (!a->begin(error)) {
    error = openFailure(where, error);
    return nullptr;
  }
  {
    QSqlQuery x(*a->db_);
    // The advisory lock holds until commit or rollback, so concurrent PostgreSQL openers migrate
    // one after another. In SQLite, BEGIN IMMEDIATE already holds the write lock.
    if (a->postgres_) x.exec("SELECT pg_advisory_xact_lock(6871)");
    x.finish();
  }
  // The version is read again under the lock, since another program may have moved it on since the
  // probe.
  const QStringList tables = a->db_->tables();
  found = 0;
  if (tables.contains(kSchemaTable)) {
    QSqlQuery v(*a->db_);
    if (v.exec(QString("SELECT max(version) FROM ") + kSchemaTable) && v.next()) found = v.value(0).toInt();
  } else if (!tables.isEmpty()) {
    a->rollback();
    error = where + " " + Str(22002);
    return nullptr;
  }
  if (found > kSchemaVersion) {
    a->rollback();
    error = where + " " + Str(22003) + std::to_string(found) + Str(22004) + std::to_string(kSchemaVersion) + Str(22005);
    return nullptr;
  }
  // The migration runs inside the open transaction, so a failed step is rolled back together with
  // the schema table it may have created.
  if (found < migrateTo) {
    const Status m = a->migrate(found, migrateTo);
    if (!m.ok) {
      a->rollback();
      error = openFailure(where, m.message);
      return nullptr;
    }
    found = migrateTo;
  }
  if (!a->commit(error)) {
    error = openFailure(where, error);
    return nullptr;
  }
  // version_ is the version after any migration.
  a->version_ = found;
  return a;
}

// The QSqlDatabase is closed and destroyed before removeDatabase, so no object still uses the
// connection when it is removed.
Archive::~Archive() {
  if (db_) {
    db_->close();
    db_.reset();
    QSqlDatabase::removeDatabase(q(connection_));
  }
}

// From version 0 the schema table is created with a row holding 0. Each step then runs its
// statements and sets the version to step + 1. Going from 0 to 2 runs step 0, giving version 1,
// and then step 1, giving version 2.
Status Archive::migrate(int from, int to) {
  if (from == 0) {
    for (const std::string& sql : {std::string("CREATE TABLE ") + kSchemaTable + " (version INTEGER NOT NULL)",
                                  std::string("INSERT INTO ") + kSchemaTable + " (version) VALUES (0)"}) {
      QSqlQuery x(*db_);
      if (!x.exec(q(sql))) return Status::Fail(s(x.lastError().text()));
    }
  }
  for (int step = from; step < to; ++step) {
    for (const std::string& statement : migrations()[static_cast<std::size_t>(step)]) {
      for (const std::string& sql : dialect(statement, postgres_)) {
        QSqlQuery x(*db_);
        if (!x.exec(q(sql))) return Status::Fail(s(x.lastError().text()));
      }
    }
    Stmt v(*db_, std::string("UPDATE ") + kSchemaTable + " SET version = ?", {step + 1});
    if (!v.exec()) return Status::Fail(v.error);
  }
  return {};
}

bool Archive::begin(std::string& error) {
  QSqlQuery x(*db_);
  // SQLite: the write lock at once, so that two writers queue at the busy timeout
  // instead of failing when a reader turns writer.
  if (!x.exec(postgres_ ? "BEGIN" : "BEGIN IMMEDIATE")) {
    const std::string why = s(x.lastError().text());
    // Lock and busy errors are replaced by the message Str(22012); any other error text is passed
    // on as it is.
    error = why.find("locked") != std::string::npos || why.find("busy") != std::string::npos ? Str(22012) : why;
    return false;
  }
  return true;
}

bool Archive::commit(std::string& error) {
  QSqlQuery x(*db_);
  if (!x.exec("COMMIT")) {
    error = s(x.lastError().text());
    // After a failed COMMIT the transaction is rolled back so the connection is not left inside
    // it.
    rollback();
    return false;
  }
  return true;
}

void Archive::rollback() {
  QSqlQuery x(*db_);
  x.exec("ROLLBACK");
}

Status Archive::Execute(const std::string& sql) {
  QSqlQuery x(*db_);
  if (!x.exec(q(sql))) return Status::Fail(s(x.lastError().text()));
  return {};
}

// ---------------------------------------------------------------------------
// Names to records.

Status Archive::EnsureSite(const std::string& name, long long& id) {
  Stmt find(*db_, "SELECT id FROM sites WHERE name = ?", {text(name)});
  if (!find.exec()) return Status::Fail(find.error);
  if (find.query.next()) {
    id = find.query.value(0).toLongLong();
    return {};
  }
  Stmt add(*db_, "INSERT INTO sites (name) VALUES (?) RETURNING id", {text(name)});
  if (!add.exec() || !add.query.next()) return Status::Fail(add.error);
  id = add.query.value(0).toLongLong();
  return {};
}

// A missing group also gives a failed Status, with the site and group names in the message.
Status Archive::FindGroup(const std::string& site, const std::string& group, GroupRecord& out) {
  Stmt find(*db_,
            "SELECT g.id, g.site_id, s.name, g.name, g.description, g.row_version FROM exposure_groups g "
            "JOIN sites s ON s.id = g.site_id WHERE s.name = ? AND g.name = ?",
            {text(site), text(group)});
  if (!find.exec()) return Status::Fail(find.error);
  if (!find.query.next()) return Status::Fail(Str(22017) + ": " + site + " / " + group);
  out.id = find.query.value(0).toLongLong();
  out.siteId = find.query.value(1).toLongLong();
  out.site = s(find.query.value(2).toString());
  out.name = s(find.query.value(3).toString());
  out.description = s(find.query.value(4).toString());
  out.rowVersion = find.query.value(5).toLongLong();
  return {};
}

// The description is used only when the group is created; an existing group keeps its own
// description.
Status Archive::EnsureGroup(const std::string& site, const std::string& group, const std::string& description,
                            long long& id) {
  GroupRecord g;
  if (FindGroup(site, group, g).ok) {
    id = g.id;
    return {};
  }
  long long siteId = 0;
  if (Status st = EnsureSite(site, siteId); !st.ok) return st;
  Stmt add(*db_, "INSERT INTO exposure_groups (site_id, name, description) VALUES (?, ?, ?) RETURNING id",
           {siteId, text(group), text(description)});
  if (!add.exec() || !add.query.next()) return Status::Fail(add.error);
  id = add.query.value(0).toLongLong();
  return {};
}

Status Archive::FindAgent(const std::string& name, AgentRecord& out) {
  Stmt find(*db_,
            "SELECT id, name, cas, oelv, unit, reference_period, source, row_version FROM agents WHERE name = ?",
            {text(name)});
  if (!find.exec()) return Status::Fail(find.error);
  if (!find.query.next()) return Status::Fail(Str(22018) + ": " + name);
  const QSqlQuery& r = find.query;
  out.id = r.value(0).toLongLong();
  out.name = s(r.value(1).toString());
  out.cas = s(r.value(2).toString());
  out.oelv = r.value(3).toDouble();
  out.unit = s(r.value(4).toString());
  out.referencePeriod = s(r.value(5).toString());
  out.source = s(r.value(6).toString());
  out.rowVersion = r.value(7).toLongLong();
  return {};
}

// A known agent replaces the caller's record as a whole, so the given limit and unit are ignored.
// A new agent needs an OELV above 0, and a NaN limit fails the !(x > 0) test too.
Status Archive::EnsureAgent(AgentRecord& agent) {
  AgentRecord known;
  if (FindAgent(agent.name, known).ok) {
    agent = known;
    return {};
  }
  if (!(agent.oelv > 0)) return Status::Fail(Str(22016) + ": " + agent.name);
  Stmt add(*db_,
           "INSERT INTO agents (name, cas, oelv, unit, reference_period, source) VALUES (?, ?, ?, ?, ?, ?) "
           "RETURNING id, row_version",
           {text(agent.name), text(agent.cas), agent.oelv, text(agent.unit), text(agent.referencePeriod),
            text(agent.source)});
  if (!add.exec() || !add.query.next()) return Status::Fail(add.error);
  agent.id = add.query.value(0).toLongLong();
  agent.rowVersion = add.query.value(1).toLongLong();
  return {};
}

// Empty codes, codes the group already has and repeats within the list are skipped. For example,
// {"A", "A", ""} with "B" known inserts only "A".
Status Archive::AddWorkers(long long groupId, const std::vector<std::string>& codes) {
  const std::vector<std::string> known = GroupWorkers(groupId);
  const std::set<std::string> have(known.begin(), known.end());
  std::set<std::string> added;
  for (const std::string& c : codes) {
    if (c.empty() || have.count(c) || !added.insert(c).second) continue;
    Stmt add(*db_, "INSERT INTO workers (group_id, code) VALUES (?, ?)", {groupId, text(c)});
    if (!add.exec()) return Status::Fail(add.error);
  }
  return {};
}

// Any query error gives an empty list.
std::vector<std::string> Archive::GroupWorkers(long long groupId) {
  std::vector<std::string> out;
  Stmt find(*db_, "SELECT code FROM workers WHERE group_id = ? ORDER BY code", {groupId});
  if (find.exec())
    while (find.query.next()) out.push_back(s(find.query.value(0).toString()));
  return out;
}

// ---------------------------------------------------------------------------
// Import.

ImportReport Archive::ImportCampaign(const CampaignImport& in) {
  // own is true for the program's own series CSV. A foreign file uses the caller's layout or,
  // without one, a detected layout.
  ImportReport rep;
  const bool own = IsSeriesCsv(in.text);
  ImportLayout layout = in.layout ? *in.layout : DetectLayout(in.text);
  const ImportResult read = own ? ReadSeriesCsv(in.text) : ImportSeries(in.text, layout);
  rep.warnings = read.warnings;
  // The message lists at most 20 issues, for example 20 lines followed by "... (25)" when there
  // are 25. It then adds the extra text and the closing line.
  auto refuse = [&](std::vector<ImportIssue> issues, const std::string& extra = {}) {
    rep.ok = false;
    rep.issues = std::move(issues);
    for (std::size_t i = 0; i < rep.issues.size() && i < 20; ++i) rep.message += IssueText(rep.issues[i]) + "\n";
    if (rep.issues.size() > 20) rep.message += "... (" + std::to_string(rep.issues.size()) + ")\n";
    if (!extra.empty()) rep.message += extra + "\n";
    rep.message += Str(22011);
    return rep;
  };
  if (!read.ok) return refuse(read.errors);
  if (read.series.measurements.empty()) return refuse({{0, 0, "", 17015}});

  // Column numbers count from 1. The program's own file has fixed columns. For a foreign layout 0
  // means the column is absent, and the last column with the role wins.
  int workerColumn = 5, sampleColumn = 4;  // the program's series file
  if (!own) {
    workerColumn = sampleColumn = 0;
    for (std::size_t c = 0; c < layout.roles.size(); ++c) {
      if (layout.roles[c] == ColumnRole::Worker) workerColumn = static_cast<int>(c) + 1;
      if (layout.roles[c] == ColumnRole::SampleId) sampleColumn = static_cast<int>(c) + 1;
    }
  }

  std::string error;
  // Everything from here on is one transaction, and fail rolls it back before reporting.
  if (!begin(error)) return refuse({}, error);
  auto fail = [&](const std::string& why) {
    rollback();
    return refuse({}, why);
  };
  long long groupId = 0;
  if (Status st = EnsureGroup(in.site, in.group, "", groupId); !st.ok) return fail(st.message);
  AgentRecord agent = in.agentDetails;
  agent.name = in.agent;
  // For a new agent the unit comes from the file when none is given. A known agent brings its
  // archived unit, so the check compares the file with the archive.
  if (agent.unit.empty()) agent.unit = read.series.unit;
  if (Status st = EnsureAgent(agent); !st.ok) return fail(st.message);
  // Results in another unit than the limit would be compared with the wrong number.
  if (!read.series.unit.empty() && !agent.unit.empty() && read.series.unit != agent.unit)
    return fail(Str(22025) + read.series.unit + " / " + agent.unit);

  // The sample ids of the file that the archive already holds.
  std::vector<KnownSampleId> archived;
  {
    // All non-empty archived sample ids are read, and those also in the file are kept with the
    // name of their campaign, for CheckCampaign to report.
    Stmt ids(*db_,
             "SELECT m.sample_id, c.name FROM measurements m JOIN campaigns c ON c.id = m.campaign_id "
             "WHERE m.sample_id <> ''");
    if (!ids.exec()) return fail(ids.error);
    std::set<std::string> inFile;
    for (const Measurement& m : read.series.measurements) inFile.insert(m.sampleId);
    while (ids.query.next()) {
      std::string id = s(ids.query.value(0).toString());
      if (inFile.count(id)) archived.push_back({id, s(ids.query.value(1).toString())});
    }
  }
  // CheckCampaign sees the group's workers from before any are added.
  const std::vector<ImportIssue> issues = CheckCampaign(read.series, read.rows, GroupWorkers(groupId), in.addWorkers,
                                                        archived, workerColumn, sampleColumn);
  if (!issues.empty()) {
    rollback();
    return refuse(issues);
  }
  if (in.addWorkers) {
    std::vector<std::string> codes;
    for (const Measurement& m : read.series.measurements) codes.push_back(m.worker);
    if (Status st = AddWorkers(groupId, codes); !st.ok) return fail(st.message);
  }
  // The worker map is read after AddWorkers so new codes resolve too. A code not found binds a
  // NULL worker_id.
  std::map<std::string, long long> workerIds;
  {
    Stmt w(*db_, "SELECT code, id FROM workers WHERE group_id = ?", {groupId});
    if (!w.exec()) return fail(w.error);
    while (w.query.next()) workerIds[s(w.query.value(0).toString())] = w.query.value(1).toLongLong();
  }

  const int n = static_cast<int>(read.series.measurements.size());
  std::string name = in.campaign;
  // The campaign name falls back first to the file name of the source, then to the series name.
  if (name.empty()) name = in.sourceFile.empty() ? read.series.name : std::filesystem::path(in.sourceFile).filename().string();
  Stmt c(*db_,
         "INSERT INTO campaigns (group_id, agent_id, name, laboratory, source_file, imported_at, measurement_count) "
         "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
         {groupId, agent.id, text(name), text(in.laboratory), text(in.sourceFile), text(NowUtc()), n});
  if (!c.exec() || !c.query.next()) return fail(c.error);
  const long long campaignId = c.query.value(0).toLongLong();
  // finish releases the RETURNING result before the next statement runs on the connection.
  c.query.finish();

  // One prepared insert serves every measurement. Positions count from 1 in file order, which
  // Measurements restores with ORDER BY position.
  QSqlQuery ins(*db_);
  if (!ins.prepare("INSERT INTO measurements (campaign_id, position, value, qualifier, upper_value, sample_id, "
                   "worker_id, sampled_at, duration, laboratory, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
    return fail(s(ins.lastError().text()));
  for (int i = 0; i < n; ++i) {
    const Measurement& m = read.series.measurements[static_cast<std::size_t>(i)];
    const auto w = workerIds.find(m.worker);
    ins.addBindValue(campaignId);
    ins.addBindValue(i + 1);
    ins.addBindValue(m.value);
    ins.addBindValue(text(qualifierCode(m.qualifier)));
    // upper_value is set only for intervals and is a typed NULL otherwise.
    ins.addBindValue(m.qualifier == Qualifier::Interval ? QVariant(m.upper) : QVariant(QMetaType(QMetaType::Double)));
    ins.addBindValue(text(m.sampleId));
    ins.addBindValue(nullableId(w == workerIds.end() ? 0 : w->second));
    ins.addBindValue(text(m.date));
    ins.addBindValue(text(m.duration));
    ins.addBindValue(text(in.laboratory));
    ins.addBindValue(text(m.note));
    if (!ins.exec()) return fail(s(ins.lastError().text()));
  }
  ins.finish();
  // commit has already rolled back on failure, so refuse is called directly instead of fail.
  if (!commit(error)) return refuse({}, error);
  rep.ok = true;
  rep.campaignId = campaignId;
  rep.stored = n;
  return rep;
}

// ---------------------------------------------------------------------------
// Optimistic updates.

namespace {
// Called when a versioned update matched no row. Both cases carry conflict: a row that still
// exists was changed by someone else, and a missing row gets the added text Str(22007).
Status conflictOrGone(QSqlDatabase& db, const std::string& table, long long id) {
  Stmt x(db, "SELECT 1 FROM " + table + " WHERE id = ?", {id});
  const bool exists = x.exec() && x.query.next();
  Status st = Status::Fail(exists ? Str(22006) : Str(22006) + " (" + Str(22007) + ")");
  st.conflict = true;
  return st;
}
}  // namespace

// The update matches only the row_version the caller read and raises it by one. For example, a
// record read at version 3 fails with a conflict once another update made it 4. The record passed
// in is not updated, so a caller must read the row again.
Status Archive::UpdateAgent(const AgentRecord& a) {
  if (!(a.oelv > 0)) return Status::Fail(Str(22016) + ": " + a.name);
  std::string error;
  if (!begin(error)) return Status::Fail(error);
  Stmt u(*db_,
         "UPDATE agents SET name = ?, cas = ?, oelv = ?, unit = ?, reference_period = ?, source = ?, "
         "row_version = row_version + 1 WHERE id = ? AND row_version = ?",
         {text(a.name), text(a.cas), a.oelv, text(a.unit), text(a.referencePeriod), text(a.source), a.id,
          a.rowVersion});
  if (!u.exec()) {
    rollback();
    return Status::Fail(u.error);
  }
  if (u.query.numRowsAffected() != 1) {
    Status st = conflictOrGone(*db_, "agents", a.id);
    rollback();
    return st;
  }
  if (!commit(error)) return Status::Fail(error);
  return {};
}

// Only the name and description change; the group keeps its site.
Status Archive::UpdateGroup(const GroupRecord& g) {
  std::string error;
  if (!begin(error)) return Status::Fail(error);
  Stmt u(*db_,
         "UPDATE exposure_groups SET name = ?, description = ?, row_version = row_version + 1 "
         "WHERE id = ? AND row_version = ?",
         {text(g.name), text(g.description), g.id, g.rowVersion});
  if (!u.exec()) {
    rollback();
    return Status::Fail(u.error);
  }
  if (u.query.numRowsAffected() != 1) {
    Status st = conflictOrGone(*db_, "exposure_groups", g.id);
    rollback();
    return st;
  }
  if (!commit(error)) return Status::Fail(error);
  return {};
}

// The reason is stored in correction. Sample id, worker and laboratory stay as imported.
Status Archive::CorrectMeasurement(const StoredMeasurement& sm, const std::string& reason) {
  std::string error;
  if (!begin(error)) return Status::Fail(error);
  const Measurement& m = sm.m;
  Stmt u(*db_,
         "UPDATE measurements SET value = ?, qualifier = ?, upper_value = ?, sampled_at = ?, duration = ?, "
         "note = ?, correction = ?, row_version = row_version + 1 WHERE id = ? AND row_version = ?",
         {m.value, text(qualifierCode(m.qualifier)),
          m.qualifier == Qualifier::Interval ? QVariant(m.upper) : QVariant(QMetaType(QMetaType::Double)),
          text(m.date), text(m.duration), text(m.note), text(reason), sm.id, sm.rowVersion});
  if (!u.exec()) {
    rollback();
    return Status::Fail(u.error);
  }
  if (u.query.numRowsAffected() != 1) {
    Status st = conflictOrGone(*db_, "measurements", sm.id);
    rollback();
    return st;
  }
  // The campaign's version moves with its results: an assessment names the version it read.
  Stmt c(*db_, "UPDATE campaigns SET row_version = row_version + 1 WHERE id = ?", {sm.campaignId});
  if (!c.exec()) {
    rollback();
    return Status::Fail(c.error);
  }
  if (!commit(error)) return Status::Fail(error);
  return {};
}

// ---------------------------------------------------------------------------
// Reading.

std::vector<CampaignRecord> Archive::Campaigns(long long groupId, long long agentId) {
  std::vector<CampaignRecord> out;
  Stmt x(*db_,
         "SELECT id, group_id, agent_id, name, laboratory, source_file, imported_at, measurement_count, row_version "
         "FROM campaigns WHERE group_id = ? AND agent_id = ? ORDER BY id",
         {groupId, agentId});
  if (!x.exec()) return out;
  while (x.query.next()) {
    const QSqlQuery& r = x.query;
    out.push_back({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong(),
                   s(r.value(3).toString()), s(r.value(4).toString()), s(r.value(5).toString()),
                   s(r.value(6).toString()), r.value(7).toInt(), r.value(8).toLongLong()});
  }
  return out;
}

// Measurements come in position order. The LEFT JOIN keeps rows without a worker with an empty
// code, and a NULL upper value reads as 0.
std::vector<StoredMeasurement> Archive::Measurements(long long campaignId) {
  std::vector<StoredMeasurement> out;
  Stmt x(*db_,
         "SELECT m.id, m.campaign_id, m.value, m.qualifier, m.upper_value, m.sample_id, w.code, m.sampled_at, "
         "m.duration, m.note, m.laboratory, m.row_version FROM measurements m LEFT JOIN workers w ON w.id = m.worker_id "
         "WHERE m.campaign_id = ? ORDER BY m.position",
         {campaignId});
  if (!x.exec()) return out;
  while (x.query.next()) {
    const QSqlQuery& r = x.query;
    StoredMeasurement sm;
    sm.id = r.value(0).toLongLong();
    sm.campaignId = r.value(1).toLongLong();
    sm.m.value = r.value(2).toDouble();
    sm.m.qualifier = qualifierOf(s(r.value(3).toString()));
    sm.m.upper = r.value(4).isNull() ? 0 : r.value(4).toDouble();
    sm.m.sampleId = s(r.value(5).toString());
    sm.m.worker = r.value(6).isNull() ? std::string() : s(r.value(6).toString());
    sm.m.date = s(r.value(7).toString());
    sm.m.duration = s(r.value(8).toString());
    sm.m.note = s(r.value(9).toString());
    sm.laboratory = s(r.value(10).toString());
    sm.rowVersion = r.value(11).toLongLong();
    out.push_back(std::move(sm));
  }
  return out;
}

Status Archive::GroupSeries(long long groupId, long long agentId, Series& out, std::vector<CampaignRecord>& campaigns) {
  // One snapshot: the campaigns and their results read in one transaction.
  {
    QSqlQuery b(*db_);
    // PostgreSQL gets a repeatable-read, read-only snapshot, and SQLite a deferred transaction.
    // The rollback afterwards ends it, since nothing was written. Only out.measurements is
    // replaced.
    if (!b.exec(postgres_ ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN"))
      return Status::Fail(s(b.lastError().text()));
  }
  campaigns = Campaigns(groupId, agentId);
  out.measurements.clear();
  for (const CampaignRecord& c : campaigns)
    for (StoredMeasurement& sm : Measurements(c.id)) out.measurements.push_back(std::move(sm.m));
  rollback();
  if (campaigns.empty()) return Status::Fail(Str(22019));
  return {};
}

std::vector<GroupAgent> Archive::GroupAgents() {
  std::vector<GroupAgent> out;
  // One row for each group and agent pair that has at least one campaign, because the query starts
  // from campaigns. The subquery gives the pair's highest assessment id.
  Stmt x(*db_,
         "SELECT g.id, a.id, s.name, g.name, a.name, a.oelv, a.unit, count(c.id), sum(c.measurement_count), "
         "(SELECT max(z.id) FROM assessments z WHERE z.group_id = g.id AND z.agent_id = a.id) "
         "FROM campaigns c JOIN exposure_groups g ON g.id = c.group_id JOIN sites s ON s.id = g.site_id "
         "JOIN agents a ON a.id = c.agent_id GROUP BY g.id, a.id, s.name, g.name, a.name, a.oelv, a.unit "
         "ORDER BY s.name, g.name, a.name");
  if (!x.exec()) return out;
  while (x.query.next()) {
    const QSqlQuery& r = x.query;
    GroupAgent g;
    g.groupId = r.value(0).toLongLong();
    g.agentId = r.value(1).toLongLong();
    g.site = s(r.value(2).toString());
    g.group = s(r.value(3).toString());
    g.agent = s(r.value(4).toString());
    g.oelv = r.value(5).toDouble();
    g.unit = s(r.value(6).toString());
    g.campaigns = r.value(7).toInt();
    g.measurements = r.value(8).toInt();
    g.lastAssessmentId = r.value(9).isNull() ? 0 : r.value(9).toLongLong();
    out.push_back(std::move(g));
  }
  x.query.finish();
  // The pointers stay valid because out is not resized after this point.
  std::map<long long, GroupAgent*> byAssessment;
  for (GroupAgent& g : out)
    if (g.lastAssessmentId) byAssessment[g.lastAssessmentId] = &g;
  if (!byAssessment.empty()) {
    // This query returns the latest assessment of every pair. Rows whose id belongs to no listed
    // pair are skipped.
    Stmt a(*db_,
           "SELECT z.id, z.created_at, z.decision, z.next_date FROM assessments z WHERE z.id IN "
           "(SELECT max(y.id) FROM assessments y GROUP BY y.group_id, y.agent_id)");
    if (a.exec()) {
      while (a.query.next()) {
        const auto it = byAssessment.find(a.query.value(0).toLongLong());
        if (it == byAssessment.end()) continue;
        it->second->lastAssessed = s(a.query.value(1).toString());
        it->second->lastDecision = s(a.query.value(2).toString());
        it->second->nextDate = s(a.query.value(3).toString());
      }
    }
  }
  return out;
}

// GroupAgents runs inside this transaction, so every statement reads the same snapshot. index maps
// each group and agent pair to its place in out.
Status Archive::AllGroupSeries(std::vector<GroupData>& out) {
  out.clear();
  // One snapshot for every statement of the read.
  {
    QSqlQuery b(*db_);
    if (!b.exec(postgres_ ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN"))
      return Status::Fail(s(b.lastError().text()));
  }
  std::map<std::pair<long long, long long>, std::size_t> index;
  for (GroupAgent& g : GroupAgents()) {
    index[{g.groupId, g.agentId}] = out.size();
    GroupData d;
    d.group = std::move(g);
    d.series.name = d.group.site + " / " + d.group.group;
    d.series.agent = d.group.agent;
    d.series.unit = d.group.unit;
    out.push_back(std::move(d));
  }
  std::map<long long, std::size_t> campaignGroup;
  {
    Stmt x(*db_,
           "SELECT id, group_id, agent_id, name, laboratory, source_file, imported_at, measurement_count, "
           "row_version FROM campaigns ORDER BY id");
    if (!x.exec()) {
      rollback();
      return Status::Fail(x.error);
    }
    while (x.query.next()) {
      const QSqlQuery& r = x.query;
      const auto it = index.find({r.value(1).toLongLong(), r.value(2).toLongLong()});
      if (it == index.end()) continue;
      CampaignRecord c{r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong(),
                       s(r.value(3).toString()), s(r.value(4).toString()), s(r.value(5).toString()),
                       s(r.value(6).toString()), r.value(7).toInt(), r.value(8).toLongLong()};
      campaignGroup[c.id] = it->second;
      out[it->second].campaigns.push_back(std::move(c));
    }
  }
  // Measurements are sorted by campaign and then by position. Each series therefore gets its
  // campaigns in id order, the same order as the campaign list.
  Stmt x(*db_,
         "SELECT m.campaign_id, m.value, m.qualifier, m.upper_value, m.sample_id, w.code, m.sampled_at, m.duration, "
         "m.note FROM measurements m LEFT JOIN workers w ON w.id = m.worker_id ORDER BY m.campaign_id, m.position");
  if (!x.exec()) {
    rollback();
    return Status::Fail(x.error);
  }
  while (x.query.next()) {
    const QSqlQuery& r = x.query;
    const auto it = campaignGroup.find(r.value(0).toLongLong());
    if (it == campaignGroup.end()) continue;
    Measurement m;
    m.value = r.value(1).toDouble();
    m.qualifier = qualifierOf(s(r.value(2).toString()));
    m.upper = r.value(3).isNull() ? 0 : r.value(3).toDouble();
    m.sampleId = s(r.value(4).toString());
    m.worker = r.value(5).isNull() ? std::string() : s(r.value(5).toString());
    m.date = s(r.value(6).toString());
    m.duration = s(r.value(7).toString());
    m.note = s(r.value(8).toString());
    out[it->second].series.measurements.push_back(std::move(m));
  }
  x.query.finish();
  rollback();
  return {};
}

// All records go in together in one transaction. On any failure every id is reset to 0, so the
// caller keeps no id of a row that was rolled back.
Status Archive::StoreAssessments(std::vector<AssessmentRecord>& records) {
  std::string error;
  if (!begin(error)) return Status::Fail(error);
  auto fail = [&](const std::string& why) {
    rollback();
    for (AssessmentRecord& r : records) r.id = 0;
    return Status::Fail(why);
  };
  for (AssessmentRecord& r : records) {
    if (r.replaces) {
      // A replaced assessment must exist and belong to the same group and agent.
      Stmt x(*db_, "SELECT group_id, agent_id FROM assessments WHERE id = ?", {r.replaces});
      if (!x.exec()) return fail(x.error);
      if (!x.query.next() || x.query.value(0).toLongLong() != r.groupId || x.query.value(1).toLongLong() != r.agentId)
        return fail(Str(22024) + ": " + std::to_string(r.replaces));
    }
    Stmt ins(*db_,
             "INSERT INTO assessments (group_id, agent_id, created_at, program_version, method, settings, inputs, "
             "results, decision, next_date, assessor, remarks, replaces) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "RETURNING id",
             {r.groupId, r.agentId, text(r.createdAt), text(r.programVersion), text(r.method), text(r.settingsJson),
              text(r.inputsJson), text(r.resultsJson), text(r.decision), text(r.nextDate), text(r.assessor),
              text(r.remarks), nullableId(r.replaces)});
    if (!ins.exec() || !ins.query.next()) return fail(ins.error);
    r.id = ins.query.value(0).toLongLong();
    ins.query.finish();
    for (std::size_t k = 0; k < r.campaignIds.size(); ++k) {
      // The input row is copied from campaigns, so a changed version or a missing campaign inserts
      // no row and counts as a conflict. Campaigns beyond campaignVersions record their current
      // version unchecked. For example, ids {7, 9} with versions {2} require campaign 7 to be at
      // version 2.
      const bool versioned = k < r.campaignVersions.size();
      Stmt in(*db_,
              std::string("INSERT INTO assessment_inputs (assessment_id, campaign_id, campaign_row_version) "
                          "SELECT ?, id, row_version FROM campaigns WHERE id = ?") +
                  (versioned ? " AND row_version = ?" : ""),
              versioned ? std::vector<QVariant>{r.id, r.campaignIds[k], r.campaignVersions[k]}
                        : std::vector<QVariant>{r.id, r.campaignIds[k]});
      if (!in.exec()) return fail(in.error);
      if (in.query.numRowsAffected() != 1) {
        Status st = fail(Str(22006));
        st.conflict = true;
        return st;
      }
    }
  }
  if (!commit(error)) {
    for (AssessmentRecord& r : records) r.id = 0;
    return Status::Fail(error);
  }
  return {};
}

namespace {
// The indexes follow the column order of kAssessmentColumns. A NULL replaces reads as 0.
AssessmentRecord assessmentOf(const QSqlQuery& r) {
  AssessmentRecord a;
  a.id = r.value(0).toLongLong();
  a.groupId = r.value(1).toLongLong();
  a.agentId = r.value(2).toLongLong();
  a.createdAt = s(r.value(3).toString());
  a.programVersion = s(r.value(4).toString());
  a.method = s(r.value(5).toString());
  a.settingsJson = s(r.value(6).toString());
  a.inputsJson = s(r.value(7).toString());
  a.resultsJson = s(r.value(8).toString());
  a.decision = s(r.value(9).toString());
  a.nextDate = s(r.value(10).toString());
  a.assessor = s(r.value(11).toString());
  a.remarks = s(r.value(12).toString());
  a.replaces = r.value(13).isNull() ? 0 : r.value(13).toLongLong();
  return a;
}
// The trailing space lets callers append a WHERE clause.
const char* const kAssessmentColumns =
    "SELECT id, group_id, agent_id, created_at, program_version, method, settings, inputs, results, decision, "
    "next_date, assessor, remarks, replaces FROM assessments ";
}  // namespace

// Assessments come in id order, each with its campaign ids from one further query.
// campaignVersions is left empty.
std::vector<AssessmentRecord> Archive::Assessments(long long groupId, long long agentId) {
  std::vector<AssessmentRecord> out;
  Stmt x(*db_, std::string(kAssessmentColumns) + "WHERE group_id = ? AND agent_id = ? ORDER BY id", {groupId, agentId});
  if (!x.exec()) return out;
  while (x.query.next()) out.push_back(assessmentOf(x.query));
  for (AssessmentRecord& a : out) {
    Stmt c(*db_, "SELECT campaign_id FROM assessment_inputs WHERE assessment_id = ? ORDER BY campaign_id", {a.id});
    if (c.exec())
      while (c.query.next()) a.campaignIds.push_back(c.query.value(0).toLongLong());
  }
  return out;
}

// Only the assessment row is read here; campaignIds stays as out held it.
Status Archive::FindAssessment(long long id, AssessmentRecord& out) {
  Stmt x(*db_, std::string(kAssessmentColumns) + "WHERE id = ?", {id});
  if (!x.exec()) return Status::Fail(x.error);
  if (!x.query.next()) return Status::Fail(Str(22024) + ": " + std::to_string(id));
  out = assessmentOf(x.query);
  return {};
}

std::vector<Table> Archive::Export() {
  std::vector<Table> out;
  // Tables are exported parents before children, in the order their foreign keys require.
  for (const char* name : {"sites", "agents", "exposure_groups", "workers", "campaigns", "measurements",
                           "assessments", "assessment_inputs"}) {
    Table t;
    t.name = name;
    QSqlQuery x(*db_);
    x.setForwardOnly(true);
    // The rows are sorted by the first two columns, for example the composite key of
    // assessment_inputs. A table whose query fails is left out of the export.
    if (!x.exec(QString("SELECT * FROM ") + name + " ORDER BY 1, 2")) continue;
    const QSqlRecord rec = x.record();
    for (int c = 0; c < rec.count(); ++c) t.columns.push_back(s(rec.fieldName(c)));
    while (x.next()) {
      std::vector<Cell> row;
      for (int c = 0; c < rec.count(); ++c) {
        const QVariant v = x.value(c);
        Cell cell;
        // A NULL value leaves the cell as default-constructed. Floating types become Real, integer
        // types become Integer, and everything else becomes Text.
        if (v.isNull()) {
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
          cell.kind = Cell::Kind::Real;
          cell.real = v.toDouble();
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
                   v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt) {
          cell.kind = Cell::Kind::Integer;
          cell.integer = v.toLongLong();
        } else {
          cell.kind = Cell::Kind::Text;
          cell.text = s(v.toString());
        }
        row.push_back(std::move(cell));
      }
      t.rows.push_back(std::move(row));
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace qdx::archive
