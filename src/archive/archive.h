#pragma once
// The exposure archive on a database: an SQLite file (the default) or a PostgreSQL
// server, the same schema on both through Qt SQL. Opening brings an older schema
// forward (an SQLite archive is first copied beside itself) and refuses, untouched,
// an archive of a newer program. Every change runs in one transaction: an import
// stores a whole campaign or nothing, a batch of assessments all or nothing.
//
// One Archive is one connection and belongs to the thread that opened it.

#include <memory>
#include <string>
#include <vector>

#include "archive/archive_model.h"

class QSqlDatabase;

namespace qdx::archive {

// One value of an exported row: a number, a text or null.
struct Cell {
  enum class Kind { Null, Integer, Real, Text } kind = Kind::Null;
  long long integer = 0;
  double real = 0;
  std::string text;
};
struct Table {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
};

class Archive {
 public:
  enum class Mode { Create, Existing };
  // Opens (or with Create makes) the archive of `target`; null with `error` set when
  // it cannot be opened, is not an archive, or is newer than this program.
  // `migrateTo` (tests) stops the forward migration at that version.
  static std::unique_ptr<Archive> Open(const Target& target, Mode mode, std::string& error,
                                       int migrateTo = kSchemaVersion);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool postgres() const { return postgres_; }
  int schemaVersion() const { return version_; }
  // The copy kept before this opening migrated the archive, or "".
  const std::string& backupPath() const { return backup_; }

  // Sites, groups, agents and workers by name; created when missing.
  Status EnsureSite(const std::string& name, long long& id);
  Status EnsureGroup(const std::string& site, const std::string& group, const std::string& description,
                     long long& id);
  // An agent named for the first time needs its OELV (> 0); a known one is returned.
  Status EnsureAgent(AgentRecord& agent);
  Status AddWorkers(long long groupId, const std::vector<std::string>& codes);
  std::vector<std::string> GroupWorkers(long long groupId);

  Status FindGroup(const std::string& site, const std::string& group, GroupRecord& out);
  Status FindAgent(const std::string& name, AgentRecord& out);

  // One laboratory file into a new campaign of the group and agent: all of it or,
  // with any issue, nothing.
  ImportReport ImportCampaign(const CampaignImport& in);

  // Optimistic updates: refused with conflict set when the row version read before
  // is no longer the stored one.
  Status UpdateAgent(const AgentRecord& agent);
  Status UpdateGroup(const GroupRecord& group);
  Status CorrectMeasurement(const StoredMeasurement& m, const std::string& reason);

  std::vector<CampaignRecord> Campaigns(long long groupId, long long agentId);
  std::vector<StoredMeasurement> Measurements(long long campaignId);
  // Every result of a group and agent in sampling order (campaign by campaign), with
  // the campaigns it took them from.
  Status GroupSeries(long long groupId, long long agentId, Series& out, std::vector<CampaignRecord>& campaigns);

  // Every group and agent with measurements, with its last assessment.
  std::vector<GroupAgent> GroupAgents();
  // The same with each one's series and campaigns, read as one snapshot.
  struct GroupData {
    GroupAgent group;
    Series series;
    std::vector<CampaignRecord> campaigns;
  };
  Status AllGroupSeries(std::vector<GroupData>& out);

  // Stores the assessments in one transaction; their ids are filled in.
  Status StoreAssessments(std::vector<AssessmentRecord>& records);
  std::vector<AssessmentRecord> Assessments(long long groupId, long long agentId);
  Status FindAssessment(long long id, AssessmentRecord& out);

  // The tables as they are stored, for the export.
  std::vector<Table> Export();

  // A statement run as it is (tests: to show that assessments cannot be changed).
  Status Execute(const std::string& sql);

 private:
  Archive() = default;
  bool begin(std::string& error);
  bool commit(std::string& error);
  void rollback();
  Status migrate(int from, int to);

  std::string connection_;
  bool postgres_ = false;
  int version_ = 0;
  std::string backup_;
  std::unique_ptr<QSqlDatabase> db_;
};

// The ISO time now in UTC ("2026-12-13T07:36:34Z") and today's date.
std::string NowUtc();
std::string TodayUtc();

}  // namespace qdx::archive
