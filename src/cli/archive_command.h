#pragma once
// quoridex-cli archive init|import|export|list|assess|due: the exposure archive from
// the command line, on an SQLite file (--db) or a PostgreSQL server (--pg).

#include <functional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "cli/cli_run.h"

namespace qdx::cli {

// The command's arguments after the word "archive" (argv[0] is "archive"). Exit
// status as the other commands: 0, or 2 for refused input or a failed store.
int ArchiveMain(int argc, char** argv);

// How an assessment of a group is made and stored.
struct ArchiveAssessSettings {
  bool en689 = true, bayes = false;
  std::string prior = "informed";
  std::string credible, risk;     // "" for the screen's defaults
  std::string estimator = "auto";
  std::string assessor, remarks;
  long long replaces = 0;
};

// One group and agent assessed on its series: the record to store (its resultsJson
// holds every number of the screens, its inputsJson the campaigns by id and row
// version), or `error` when the screens refused the series. Runs no database call, so
// that groups can be assessed on several threads at once.
struct GroupAssessment {
  archive::AssessmentRecord record;
  std::string error;
};
GroupAssessment AssessGroup(const archive::GroupAgent& g, const Series& series,
                            const std::vector<archive::CampaignRecord>& campaigns,
                            const ArchiveAssessSettings& settings);

// Assesses every group of the archive on `threads` threads (0: every core) and stores
// the results in transactions of at most `batch` assessments, written by the calling
// thread. `done` is told of each group as its assessment is stored (or refused).
struct BatchSummary {
  int stored = 0, refused = 0;
  std::string error;  // a failed store ends the run
};
BatchSummary AssessAll(archive::Archive& a, const ArchiveAssessSettings& settings, unsigned threads,
                       const std::function<void(const archive::GroupAgent&, const GroupAssessment&)>& done,
                       int batch = 200);

}  // namespace qdx::cli
