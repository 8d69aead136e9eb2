#pragma once
// The records of the exposure archive and the rules on them that need no database:
// sites hold similar exposure groups; a group has its workers; an agent carries its
// limit value; a campaign is one laboratory file of one agent for one group; an
// assessment is stored once and never changed (a correction names the one it
// replaces). Every record that may be edited carries a row version for the
// optimistic check of two writers.

#include <string>
#include <vector>

#include "series/csv_import.h"
#include "series/measurement.h"

namespace qdx::archive {

// The schema this program writes; older archives are brought forward on open.
inline constexpr int kSchemaVersion = 2;

// Where the archive lives: an SQLite file, or a PostgreSQL server by a libpq
// connection string ("host=... port=... dbname=... user=..."). The password is
// never part of the settings: libpq takes it from PGPASSWORD or ~/.pgpass, or the
// front end asks for it and hands it over here for this connection only.
struct Target {
  std::string sqliteFile;
  std::string pgConninfo;
  std::string password;
  bool postgres() const { return !pgConninfo.empty(); }
};

struct Status {
  bool ok = true;
  bool conflict = false;  // an optimistic check failed: someone else changed the record
  std::string message;
  static Status Fail(std::string m) { return {false, false, std::move(m)}; }
};

struct AgentRecord {
  long long id = 0;
  std::string name, cas;
  double oelv = 0;
  std::string unit, referencePeriod, source;
  long long rowVersion = 0;
};

struct GroupRecord {
  long long id = 0, siteId = 0;
  std::string site, name, description;
  long long rowVersion = 0;
};

struct CampaignRecord {
  long long id = 0, groupId = 0, agentId = 0;
  std::string name, laboratory, sourceFile, importedAt;
  int measurementCount = 0;
  long long rowVersion = 0;
};

struct StoredMeasurement {
  long long id = 0, campaignId = 0;
  Measurement m;
  std::string laboratory;
  long long rowVersion = 0;
};

// One laboratory file for one group and agent: the text and its layout as the
// importer reads it.
struct CampaignImport {
  std::string site, group, agent;
  AgentRecord agentDetails;       // used when the agent is named for the first time
  std::string campaign;           // its name (default: the file's name)
  std::string laboratory, sourceFile;
  std::string text;
  const ImportLayout* layout = nullptr;  // detected when null
  bool addWorkers = false;        // workers the group does not know yet are added
};

struct ImportReport {
  bool ok = false;
  long long campaignId = 0;
  int stored = 0;
  std::vector<ImportIssue> issues;  // every reason the file was refused, by row
  std::vector<ImportIssue> warnings;
  std::string message;              // the refusal as one text
};

// The checks of an imported series against what the archive already holds: every
// worker must belong to the group (unless `addWorkers`), and no sample id may stand
// twice in the file or already in the archive. `rows` gives each measurement's row,
// `workerColumn` and `sampleColumn` (from 1) the columns the issues name.
struct KnownSampleId {
  std::string sampleId;
  std::string campaign;
};
std::vector<ImportIssue> CheckCampaign(const Series& series, const std::vector<int>& rows,
                                       const std::vector<std::string>& groupWorkers, bool addWorkers,
                                       const std::vector<KnownSampleId>& archiveSampleIds, int workerColumn,
                                       int sampleColumn);

struct AssessmentRecord {
  long long id = 0, groupId = 0, agentId = 0;
  std::string createdAt;          // UTC, ISO 8601
  std::string programVersion;
  std::string method;             // "en689", "bayes" or "en689+bayes"
  std::string settingsJson;       // the options the method ran with
  std::string inputsJson;         // the campaigns (id and row version) and the count of results
  std::string resultsJson;        // every number and decision
  std::string decision;           // "compliance", "non-compliance" or "no decision"
  std::string nextDate;           // the next periodic measurement, "" when none was set
  std::string assessor, remarks;
  long long replaces = 0;         // the assessment this one corrects, 0 for none
  std::vector<long long> campaignIds;
  // The row version of each campaign as it was read for the assessment; storing is
  // refused when one has changed since (a correction came in between). Empty: the
  // versions stored now.
  std::vector<long long> campaignVersions;
};

// A group and agent with measurements: what `assess --all` and the due list walk.
struct GroupAgent {
  long long groupId = 0, agentId = 0;
  std::string site, group, agent;
  double oelv = 0;
  std::string unit;
  int campaigns = 0, measurements = 0;
  long long lastAssessmentId = 0;
  std::string lastAssessed, lastDecision, nextDate;
};

// The groups whose site, group or agent name holds every word of `search` (letters in
// any case); every group for a blank search. The archive browser shows these.
std::vector<GroupAgent> FilterGroups(const std::vector<GroupAgent>& groups, const std::string& search);

enum class DueState { NotDue, Due, Overdue, NeverAssessed, NoDecision };

// Whether a group and agent must be measured again by `today` ("YYYY-MM-DD"): never
// assessed; the last assessment set no next date (no compliance decision); the next
// date has passed (overdue) or falls within `withinDays` days from today (due).
DueState DueStateOf(const GroupAgent& g, const std::string& today, int withinDays);
const std::string& DueStateText(DueState s);

// The number of days from a to b (ISO dates); 0 for text that is not a date.
long long DaysBetween(const std::string& a, const std::string& b);

}  // namespace qdx::archive
