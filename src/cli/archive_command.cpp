// quoridex-cli archive: the exposure archive from the command line.

#include "cli/archive_command.h"

#include <CLI/CLI.hpp>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "plot/svg_canvas.h"
#include "series/series_csv.h"
#include "state/file_access.h"
#include "state/number.h"
#include "state/strings.h"
#include "state/version.h"

namespace qdx::cli {
namespace {

using json = nlohmann::ordered_json;
using namespace qdx::archive;

// The exit status for every refusal: bad options, no archive named, a failed open, a refused file,
// a failed or refused assessment. Success is 0.
constexpr int kRefused = 2;

void printError(const std::string& message) { std::cerr << "quoridex-cli: error: " << message << '\n'; }

// The shortest text that reads back to the same double.
std::string numberText(double v) {
  char buf[64];
  // Without a precision, to_chars writes the shortest round-trip form, well under 64 characters.
  // No terminator is written, so r.ptr marks the end.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A cell is quoted when it holds a comma, quote, CR or LF, or starts or ends with a space. Inner
// quotes are doubled, so `say "hi"` becomes `"say ""hi"""`. An empty cell stays empty.
std::string csvCell(const std::string& t) {
  if (t.find_first_of(",\"\r\n") == std::string::npos && (t.empty() || (t.front() != ' ' && t.back() != ' ')))
    return t;
  std::string out = "\"";
  for (char c : t) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Cells are joined by commas with no line break at the end; each caller adds its own '\n'.
std::string csvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + csvCell(cells[i]);
  return line;
}

void printJson(const json& j) {
  // Indent of two spaces, non-ASCII left as UTF-8, and invalid UTF-8 replaced by U+FFFD instead of
  // making dump throw.
  std::cout << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// The password of a PostgreSQL connection, typed without echo; it lives only in memory.
std::string askPassword() {
  // Without a terminal nothing is asked and the empty result stops the caller from retrying, so
  // piped or scripted runs never wait for input. The prompt goes to stderr to keep stdout free for
  // JSON or CSV.
  if (!isatty(STDIN_FILENO)) return {};
  std::cerr << "PostgreSQL password: " << std::flush;
  termios old{};
  const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  // Echo is restored after the line is read, whether or not a password was typed.
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::cerr << '\n';
  return password;
}

struct Where {
  std::string db, pg;
};

// The first open runs without a password. Only a PostgreSQL target whose error mentions "password"
// gets one retry, with the typed password, and only when it isn't empty. On failure the error is
// printed and null returned; on success any backup path the open reports goes to stderr.
std::unique_ptr<Archive> openArchive(const Where& w, Archive::Mode mode) {
  Target t;
  t.sqliteFile = w.db;
  t.pgConninfo = w.pg;
  std::string error;
  auto a = Archive::Open(t, mode, error);
  // libpq takes the password from PGPASSWORD or ~/.pgpass; otherwise it is asked for.
  if (!a && t.postgres() && error.find("password") != std::string::npos) {
    t.password = askPassword();
    if (!t.password.empty()) a = Archive::Open(t, mode, error);
  }
  if (!a) {
    printError(error);
    return nullptr;
  }
  if (!a->backupPath().empty()) std::cerr << "quoridex-cli: " << Str(22013) << a->backupPath() << '\n';
  return a;
}

json parsedJson(const std::string& text) {
  // Parsing without exceptions marks bad text as discarded. Such text is kept as a JSON string, so
  // a malformed stored column still shows in the output.
  json j = json::parse(text, nullptr, false);
  return j.is_discarded() ? json(text) : j;
}

std::string decisionOf(const json& screen) {
  // Any screen without a string "groupDecision" counts as "no decision".
  if (screen.contains("groupDecision") && screen["groupDecision"].is_string())
    return screen["groupDecision"].get<std::string>();
  return "no decision";
}

}  // namespace

// Runs the selected methods on one group's series and fills an AssessmentRecord. id and createdAt
// are left for the caller. When a run fails, the error is set and the function returns at once
// with the record half filled, so callers store the record only when error is empty. With both
// methods, the EN 689 decision and next date stand and the Bayesian run adds only its results.
GroupAssessment AssessGroup(const GroupAgent& g, const Series& series, const std::vector<CampaignRecord>& campaigns,
                            const ArchiveAssessSettings& settings) {
  GroupAssessment out;
  AssessmentRecord& r = out.record;
  r.groupId = g.groupId;
  r.agentId = g.agentId;
  r.programVersion = VersionNumber();
  // Both flags give "en689+bayes", bayes alone "bayes", and anything else "en689".
  r.method = settings.en689 && settings.bayes ? "en689+bayes" : settings.bayes ? "bayes" : "en689";
  r.assessor = settings.assessor;
  r.remarks = settings.remarks;
  r.replaces = settings.replaces;

  Options o;
  o.json = true;
  // The limit goes in as its shortest round-trip text, so the run reads back exactly the stored
  // double.
  o.oelv = {numberText(g.oelv), true};
  if (!g.unit.empty()) o.unit = {g.unit, true};
  o.estimator = settings.estimator;
  o.prior = settings.prior;
  if (!settings.credible.empty()) o.credible = {settings.credible, true};
  if (!settings.risk.empty()) o.risk = {settings.risk, true};
  const std::string name = g.site + " / " + g.group + " / " + g.agent;

  json settingsJson{{"method", r.method}, {"oelv", g.oelv}, {"unit", g.unit}, {"estimator", settings.estimator}};
  if (settings.bayes) {
    settingsJson["prior"] = settings.prior;
    // An option that wasn't given is stored as null.
    settingsJson["credible"] = settings.credible.empty() ? json(nullptr) : json(settings.credible);
    settingsJson["riskThreshold"] = settings.risk.empty() ? json(nullptr) : json(settings.risk);
  }
  json results = json::object();
  if (settings.en689) {
    o.command = Command::Assess;
    const RunResult run = RunSeries(o, series, name);
    if (!run.ok) {
      out.error = run.error;
      return out;
    }
    results["en689"] = run.json;
    const json& a = run.json["screens"]["assess"];
    r.decision = decisionOf(a);
    // A next date is kept only when the interval says it is set and the date is a string;
    // otherwise nextDate stays "".
    if (a.contains("interval") && a["interval"].value("set", false) && a["interval"]["nextDate"].is_string())
      r.nextDate = a["interval"]["nextDate"].get<std::string>();
    // These two state values are recorded only when the EN 689 run took place.
    settingsJson["CoverU"] = run.json["state"]["CoverU"];
    settingsJson["ConfidenceD"] = run.json["state"]["ConfidenceD"];
  }
  if (settings.bayes) {
    o.command = Command::Bayes;
    const RunResult run = RunSeries(o, series, name);
    if (!run.ok) {
      out.error = run.error;
      return out;
    }
    results["bayes"] = run.json;
    if (!settings.en689)
      r.decision = run.json["screens"]["bayes"].value("acceptable", false) ? "acceptable" : "not acceptable";
  }
  json inputs{{"results", series.measurements.size()}};
  json list = json::array();
  // campaignIds and campaignVersions are filled in step, so index i of both describes the same
  // campaign as read for this assessment.
  for (const CampaignRecord& c : campaigns) {
    list.push_back({{"id", c.id}, {"name", c.name}, {"rowVersion", c.rowVersion}, {"measurements", c.measurementCount}});
    r.campaignIds.push_back(c.id);
    r.campaignVersions.push_back(c.rowVersion);
  }
  inputs["campaigns"] = list;
  r.settingsJson = settingsJson.dump();
  r.inputsJson = inputs.dump();
  // Only the results go through the replacing error handler, so odd bytes in names carried into
  // the run can't abort the dump.
  r.resultsJson = results.dump(-1, ' ', false, json::error_handler_t::replace);
  return out;
}

// Loads every group's series first, then assesses them on a pool of threads while this thread
// stores the finished records in batches. `done` runs on this thread in the order groups finish,
// not in archive order. When storing fails, the summary gets the error, the workers stop taking
// new groups, and the groups still queued or in that batch are not reported.
BatchSummary AssessAll(Archive& a, const ArchiveAssessSettings& settings, unsigned threads,
                       const std::function<void(const GroupAgent&, const GroupAssessment&)>& done, int batch) {
  BatchSummary summary;
  std::vector<Archive::GroupData> groups;
  if (Status st = a.AllGroupSeries(groups); !st.ok) {
    summary.error = st.message;
    return summary;
  }
  // Zero threads means one per core, at least one, and the pool never outnumbers the groups.
  // Example: 8 cores and 3 groups give 3 threads.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, groups.size())));

  // The workers compute; this thread alone talks to the database.
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::pair<std::size_t, GroupAssessment>> finished;
  std::atomic<bool> stop{false};
  std::vector<std::thread> pool;
  const std::string createdAt = NowUtc();
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // The atomic post-increment hands each index to exactly one worker. An index at or past the
      // end, or a set stop flag, ends that worker's loop.
      for (std::size_t i = next++; i < groups.size() && !stop; i = next++) {
        GroupAssessment ga = AssessGroup(groups[i].group, groups[i].series, groups[i].campaigns, settings);
        // One timestamp for the whole run: every assessment of the batch shares it.
        ga.record.createdAt = createdAt;
        std::lock_guard<std::mutex> lock(mutex);
        finished.emplace_back(i, std::move(ga));
        ready.notify_one();
      }
    });
  }
  std::size_t handled = 0;
  // With no groups this loop never runs, so it can't wait on an empty queue for ever.
  while (handled < groups.size() && summary.error.empty()) {
    std::vector<std::pair<std::size_t, GroupAssessment>> take;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // The first wait blocks until one result is queued. The second waits at most 250 ms more,
      // until a full batch is queued or every remaining group has finished. Example: batch 50, 120
      // groups give batches of about 50, 50 and 20, each closing early once its count is reached.
      ready.wait(lock, [&] { return !finished.empty(); });
      // A little patience gathers a fuller batch: fewer commits, each one synced to disk.
      ready.wait_for(lock, std::chrono::milliseconds(250), [&] {
        return static_cast<int>(finished.size()) >= batch || handled + finished.size() >= groups.size();
      });
      // Gather a batch: what is there now, up to the batch size.
      while (!finished.empty() && static_cast<int>(take.size()) < batch) {
        take.push_back(std::move(finished.front()));
        finished.pop_front();
      }
    }
    std::vector<AssessmentRecord> records;
    for (auto& [i, ga] : take)
      if (ga.error.empty()) records.push_back(ga.record);
    if (!records.empty()) {
      if (Status st = a.StoreAssessments(records); !st.ok) {
        summary.error = st.message;
        stop = true;
        break;
      }
    }
    std::size_t k = 0;
    for (auto& [i, ga] : take) {
      if (ga.error.empty()) {
        // StoreAssessments writes the new id into each record, read here by position.
        ga.record.id = records[k++].id;
        ++summary.stored;
      } else {
        ++summary.refused;
      }
      if (done) done(groups[i].group, ga);
    }
    handled += take.size();
  }
  // The workers capture locals by reference, so all of them are stopped and joined before this
  // frame ends, also after an error.
  stop = true;
  for (std::thread& t : pool) t.join();
  return summary;
}

namespace {

json groupJson(const GroupAgent& g) {
  // Zero ids and empty texts become JSON null.
  return json{{"site", g.site},
              {"group", g.group},
              {"agent", g.agent},
              {"oelv", g.oelv},
              {"unit", g.unit},
              {"campaigns", g.campaigns},
              {"measurements", g.measurements},
              {"lastAssessment", g.lastAssessmentId ? json(g.lastAssessmentId) : json(nullptr)},
              {"lastAssessed", g.lastAssessed.empty() ? json(nullptr) : json(g.lastAssessed)},
              {"lastDecision", g.lastDecision.empty() ? json(nullptr) : json(g.lastDecision)},
              {"nextDate", g.nextDate.empty() ? json(nullptr) : json(g.nextDate)}};
}

std::vector<std::string> groupCells(const GroupAgent& g) {
  // Same columns and order as kGroupHeader; an assessment id of 0 becomes an empty cell.
  return {g.site,
          g.group,
          g.agent,
          numberText(g.oelv),
          g.unit,
          std::to_string(g.campaigns),
          std::to_string(g.measurements),
          g.lastAssessmentId ? std::to_string(g.lastAssessmentId) : std::string(),
          g.lastAssessed,
          g.lastDecision,
          g.nextDate};
}
const std::vector<std::string> kGroupHeader = {"site", "group", "agent", "oelv", "unit", "campaigns", "measurements",
                                               "last_assessment", "last_assessed", "last_decision", "next_date"};

// Each row becomes an object keyed by column name. Cells beyond the column list are dropped.
json tableJson(const Table& t) {
  json rows = json::array();
  for (const auto& row : t.rows) {
    json o = json::object();
    for (std::size_t c = 0; c < row.size() && c < t.columns.size(); ++c) {
      const Cell& cell = row[c];
      switch (cell.kind) {
        case Cell::Kind::Null: o[t.columns[c]] = nullptr; break;
        case Cell::Kind::Integer: o[t.columns[c]] = cell.integer; break;
        case Cell::Kind::Real: o[t.columns[c]] = cell.real; break;
        case Cell::Kind::Text:
          // The stored settings, inputs and results are JSON themselves.
          if (t.name == "assessments" && (t.columns[c] == "settings" || t.columns[c] == "inputs" || t.columns[c] == "results"))
            o[t.columns[c]] = parsedJson(cell.text);
          else
            o[t.columns[c]] = cell.text;
          break;
      }
    }
    rows.push_back(std::move(o));
  }
  return rows;
}

bool writeOutput(const std::string& path, const std::string& text) {
  // An empty path or "-" means standard output. Otherwise a non-empty text from WriteWholeFile is
  // the reason the write failed.
  if (path.empty() || path == "-") {
    std::cout << text;
    return true;
  }
  if (const std::string failure = WriteWholeFile(path, text); !failure.empty()) {
    printError(path + ": " + failure);
    return false;
  }
  return true;
}

}  // namespace

// Exactly one subcommand runs. The result is 0 on success, kRefused on any refusal, or the code
// CLI11 gives for help.
int ArchiveMain(int argc, char** argv) {
  CLI::App app{"The exposure archive: sites, similar exposure groups, agents, measurement campaigns and\n"
               "assessments in one database: an SQLite file (--db FILE) or a PostgreSQL server\n"
               "(--pg \"host=... dbname=... user=...\"; the password comes from PGPASSWORD or ~/.pgpass,\n"
               "or is asked for, and is never stored)."};
  app.name("quoridex-cli archive");
  app.require_subcommand(1);
  Where where;
  bool asJson = false, asCsv = false;
  // Each subcommand gets --db and --pg, which exclude each other. Those that print also get --json
  // and --csv, which exclude each other too. All subcommands write into the same variables, which
  // is sound because only one is parsed.
  auto common = [&](CLI::App* sub, bool output) {
    auto* db = sub->add_option("--db", where.db, "the archive as an SQLite file");
    auto* pg = sub->add_option("--pg", where.pg, "the archive on a PostgreSQL server: a libpq connection string");
    db->excludes(pg);
    if (output) {
      auto* j = sub->add_flag("--json", asJson, "JSON output");
      auto* c = sub->add_flag("--csv", asCsv, "CSV output");
      j->excludes(c);
    }
  };

  CLI::App* init = app.add_subcommand("init", "create the archive, or bring an older one up to this program's schema");
  common(init, false);

  CLI::App* import = app.add_subcommand("import", "store laboratory files (CSV/TSV), each as one campaign of a group and agent");
  common(import, true);
  std::vector<std::string> files;
  // site, group and agent are bound by import, export and assess alike; only the subcommand given
  // fills them.
  std::string site, group, agent, campaign, laboratory, decimal = "auto";
  AgentRecord details;
  std::string oelvText;
  bool addWorkers = false;
  import->add_option("files", files, "laboratory files")->required();
  import->add_option("--site", site, "the site")->required();
  import->add_option("--group", group, "the similar exposure group")->required();
  import->add_option("--agent", agent, "the agent")->required();
  import->add_option("--oelv", oelvText, "the agent's OELV (needed when the agent is new)");
  import->add_option("--unit", details.unit, "the unit of the OELV and the results (new agent)");
  import->add_option("--cas", details.cas, "the agent's CAS number (new agent)");
  import->add_option("--ref-period", details.referencePeriod, "the reference period of the OELV (new agent)");
  import->add_option("--source", details.source, "where the OELV comes from (new agent)");
  import->add_option("--campaign", campaign, "the campaign's name (default: the file's name)");
  import->add_option("--laboratory", laboratory, "the laboratory");
  import->add_option("--decimal", decimal, "decimal mark: auto (default), point or comma")
      ->check(CLI::IsMember({"auto", "point", "comma"}));
  import->add_flag("--add-workers", addWorkers, "add workers the group does not know yet (otherwise refused)");

  CLI::App* exportCmd = app.add_subcommand("export", "the whole archive as JSON, or one group's series as a CSV series file");
  common(exportCmd, true);
  std::string output;
  exportCmd->add_option("--site", site, "with --csv: the site");
  exportCmd->add_option("--group", group, "with --csv: the group");
  exportCmd->add_option("--agent", agent, "with --csv: the agent");
  exportCmd->add_option("-o,--output", output, "write to this file (default: standard output)");

  CLI::App* list = app.add_subcommand("list", "every group and agent with measurements and its last assessment");
  common(list, true);

  CLI::App* assess = app.add_subcommand("assess", "assess a group (or --all) and store the assessment");
  common(assess, true);
  bool all = false;
  std::string method = "en689";
  unsigned threads = 0;
  ArchiveAssessSettings settings;
  assess->add_option("--site", site, "the site");
  assess->add_option("--group", group, "the similar exposure group");
  assess->add_option("--agent", agent, "the agent");
  assess->add_flag("--all", all, "every group and agent of the archive");
  assess->add_option("--method", method, "en689 (default), bayes or both")->check(CLI::IsMember({"en689", "bayes", "both"}));
  assess->add_option("--prior", settings.prior, "Bayesian: informed (default) or vague")
      ->check(CLI::IsMember({"informed", "vague"}));
  assess->add_option("--credible", settings.credible, "Bayesian: credible level in percent (70, 90, 95)");
  assess->add_option("--risk", settings.risk, "Bayesian: risk threshold in percent (default 30)");
  assess->add_option("--estimator", settings.estimator, "auto (ROS), ros or mle")->check(CLI::IsMember({"auto", "ros", "mle"}));
  assess->add_option("--assessor", settings.assessor, "who assessed");
  assess->add_option("--remarks", settings.remarks, "remarks stored with the assessment");
  assess->add_option("--replaces", settings.replaces, "the number of the assessment this one corrects");
  assess->add_option("--threads", threads, "threads for --all (default: every core)");

  CLI::App* due = app.add_subcommand("due", "groups whose reassessment is due or overdue");
  common(due, true);
  std::string today;
  int within = 30;
  due->add_option("--date", today, "the day to judge by (default: today, UTC)");
  due->add_option("--within", within, "days ahead that count as due (default 30)")->check(CLI::Range(0, 36500));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Exit code 0 here means help was asked for, and app.exit prints it.
    if (e.get_exit_code() == 0) return app.exit(e);
    printError(e.what());
    std::cerr << "Run with archive --help for more information.\n";
    return kRefused;
  }
  // Checked after parsing, since the options belong to the subcommands and none of them is
  // required there.
  if (where.db.empty() && where.pg.empty()) {
    printError("name the archive: --db FILE (SQLite) or --pg CONNINFO (PostgreSQL)");
    return kRefused;
  }

  if (init->parsed()) {
    // Only init may create the archive or bring its schema forward; every other subcommand opens
    // an existing one.
    auto a = openArchive(where, Archive::Mode::Create);
    if (!a) return kRefused;
    std::cout << "archive ready: " << (a->postgres() ? std::string("PostgreSQL") : where.db) << " (schema version "
              << a->schemaVersion() << ")\n";
    return 0;
  }

  auto a = openArchive(where, Archive::Mode::Existing);
  if (!a) return kRefused;

  if (import->parsed()) {
    if (!oelvText.empty()) {
      details.oelv = ParseNumber(oelvText);
      // The negated range test also refuses NaN, since NaN fails both comparisons.
      if (!(details.oelv >= 1e-10 && details.oelv <= 1e10)) {
        printError("--oelv: not a limit value from 1E-10 to 1E+10: " + oelvText);
        return kRefused;
      }
    }
    int status = 0;
    json out = json::array();
    if (asCsv) std::cout << csvLine({"file", "stored", "campaign", "results", "message"}) << '\n';
    for (const std::string& file : files) {
      std::string text, reason;
      CampaignImport in;
      in.site = site;
      in.group = group;
      in.agent = agent;
      in.agentDetails = details;
      // With several files no single name fits them all, so each campaign gets its default name.
      in.campaign = files.size() > 1 ? std::string() : campaign;
      in.laboratory = laboratory;
      in.sourceFile = file;
      in.addWorkers = addWorkers;
      ImportReport r;
      // Files above 64 MiB (64 << 20 bytes) are refused without being read.
      switch (ReadRegularFile(file, 64u << 20, text, reason)) {
        case FileReadOutcome::Ok: {
          in.text = text;
          // `layout` lives only in this case block, so the pointer in `in` is valid just for the
          // ImportCampaign call below. "auto" keeps the detected decimal mark.
          ImportLayout layout = DetectLayout(text);
          if (decimal == "point") layout.decimal = DecimalMark::Point;
          if (decimal == "comma") layout.decimal = DecimalMark::Comma;
          in.layout = &layout;
          r = a->ImportCampaign(in);
          break;
        }
        case FileReadOutcome::TooLarge: r.message = "the file is too large"; break;
        default: r.message = "not a readable file: " + reason; break;
      }
      // A refused file sets the exit status, but the remaining files are still tried.
      if (!r.ok) status = kRefused;
      json issues = json::array();
      for (const ImportIssue& i : r.issues)
        issues.push_back({{"row", i.row}, {"column", i.column}, {"text", i.text}, {"message", Str(i.messageId)}});
      if (asJson) {
        out.push_back({{"file", file},
                       {"stored", r.ok},
                       {"campaign", r.ok ? json(r.campaignId) : json(nullptr)},
                       {"results", r.stored},
                       {"issues", issues},
                       {"message", r.ok ? json(nullptr) : json(r.message)}});
      } else if (asCsv) {
        std::cout << csvLine({file, r.ok ? "yes" : "no", r.ok ? std::to_string(r.campaignId) : "", std::to_string(r.stored),
                              r.message})
                  << '\n';
      } else if (r.ok) {
        std::cout << file << ": " << r.stored << " results stored as campaign " << r.campaignId << '\n';
      } else {
        printError(file + ":\n" + r.message);
      }
      // Warnings go to stderr in every output format and never change the exit status.
      for (const ImportIssue& w : r.warnings) std::cerr << "quoridex-cli: " << file << ": warning: " << IssueText(w) << '\n';
    }
    if (asJson) printJson(out);
    return status;
  }

  if (exportCmd->parsed()) {
    if (asCsv) {
      GroupRecord g;
      AgentRecord ag;
      // The comma operator prints the message and then returns kRefused.
      if (Status st = a->FindGroup(site, group, g); !st.ok) return printError(st.message), kRefused;
      if (Status st = a->FindAgent(agent, ag); !st.ok) return printError(st.message), kRefused;
      Series series;
      std::vector<CampaignRecord> campaigns;
      if (Status st = a->GroupSeries(g.id, ag.id, series, campaigns); !st.ok) return printError(st.message), kRefused;
      // The CSV names the series "site / group", as the assessment runs do.
      series.name = site + " / " + group;
      series.agent = agent;
      series.unit = ag.unit;
      return writeOutput(output, WriteSeriesCsv(series)) ? 0 : kRefused;
    }
    // The JSON export wraps every table with the program's version, the schema version and the
    // time of export.
    json j{{"program", "quoridex-cli " + VersionNumber()}, {"schemaVersion", a->schemaVersion()}, {"exported", NowUtc()}};
    json tables = json::object();
    for (const Table& t : a->Export()) tables[t.name] = tableJson(t);
    j["tables"] = tables;
    return writeOutput(output, j.dump(2, ' ', false, json::error_handler_t::replace) + "\n") ? 0 : kRefused;
  }

  if (list->parsed()) {
    const std::vector<GroupAgent> groups = a->GroupAgents();
    if (asJson) {
      json out = json::array();
      for (const GroupAgent& g : groups) out.push_back(groupJson(g));
      printJson(out);
    } else {
      if (asCsv) std::cout << csvLine(kGroupHeader) << '\n';
      for (const GroupAgent& g : groups) {
        if (asCsv) {
          std::cout << csvLine(groupCells(g)) << '\n';
        } else {
          std::cout << g.site << " / " << g.group << " / " << g.agent << ": " << g.measurements << " results in "
                    << g.campaigns << " campaign(s); "
                    << (g.lastAssessmentId ? "last assessed " + g.lastAssessed + ": " + g.lastDecision
                                           : std::string("never assessed"))
                    << (g.nextDate.empty() ? "" : "; next " + g.nextDate) << '\n';
        }
      }
    }
    return 0;
  }

  if (assess->parsed()) {
    // "both" sets both flags; "en689" and "bayes" set one each.
    settings.en689 = method != "bayes";
    settings.bayes = method != "en689";
    // Refused both when --all is given together with any of --site, --group or --agent and when
    // neither form is given. Example: `--all --site X` makes both sides true.
    if (all == (!site.empty() || !group.empty() || !agent.empty())) {
      printError("assess needs --site, --group and --agent of one group, or --all");
      return kRefused;
    }
    if (all && settings.replaces) {
      printError("--replaces names the assessment of one group");
      return kRefused;
    }
    json out = json::array();
    if (asCsv) std::cout << csvLine({"site", "group", "agent", "assessment", "method", "decision", "next_date", "error"}) << '\n';
    // Called once per group, from AssessAll or directly. Only a single assessment carries its full
    // results in JSON.
    auto report = [&](const GroupAgent& g, const GroupAssessment& ga) {
      const AssessmentRecord& r = ga.record;
      if (asJson) {
        json o{{"site", g.site}, {"group", g.group}, {"agent", g.agent}};
        if (ga.error.empty()) {
          o["assessment"] = r.id;
          o["method"] = r.method;
          o["decision"] = r.decision;
          o["nextDate"] = r.nextDate.empty() ? json(nullptr) : json(r.nextDate);
          if (!all) o["results"] = parsedJson(r.resultsJson);
        } else {
          o["error"] = ga.error;
        }
        out.push_back(o);
      } else if (asCsv) {
        std::cout << csvLine({g.site, g.group, g.agent, ga.error.empty() ? std::to_string(r.id) : "", r.method,
                              r.decision, r.nextDate, ga.error})
                  << '\n';
      } else if (ga.error.empty()) {
        std::cout << g.site << " / " << g.group << " / " << g.agent << ": assessment " << r.id << " (" << r.method
                  << "): " << r.decision << (r.nextDate.empty() ? "" : "; next measurement by " + r.nextDate) << '\n';
      } else {
        std::cerr << "quoridex-cli: " << g.site << " / " << g.group << " / " << g.agent << ": not assessed: " << ga.error
                  << '\n';
      }
    };
    int status = 0;
    if (all) {
      const BatchSummary s = AssessAll(*a, settings, threads, report);
      if (!s.error.empty()) {
        printError(s.error);
        status = kRefused;
      }
      // One refused group is enough for a kRefused status, even when every other group was stored.
      if (s.refused) status = kRefused;
    } else {
      GroupRecord g;
      AgentRecord ag;
      if (Status st = a->FindGroup(site, group, g); !st.ok) return printError(st.message), kRefused;
      if (Status st = a->FindAgent(agent, ag); !st.ok) return printError(st.message), kRefused;
      GroupAgent ga;
      // The pair's entry supplies the names, OELV and unit that AssessGroup needs.
      for (const GroupAgent& x : a->GroupAgents())
        if (x.groupId == g.id && x.agentId == ag.id) ga = x;
      Series series;
      std::vector<CampaignRecord> campaigns;
      if (Status st = a->GroupSeries(g.id, ag.id, series, campaigns); !st.ok) return printError(st.message), kRefused;
      GroupAssessment result = AssessGroup(ga, series, campaigns, settings);
      // AssessGroup leaves the time empty, so it is set here just before storing.
      result.record.createdAt = NowUtc();
      if (result.error.empty()) {
        std::vector<AssessmentRecord> one{result.record};
        if (Status st = a->StoreAssessments(one); !st.ok) return printError(st.message), kRefused;
        result.record.id = one[0].id;
      } else {
        status = kRefused;
      }
      report(ga, result);
    }
    if (asJson) printJson(out);
    return status;
  }

  if (due->parsed()) {
    if (today.empty()) today = TodayUtc();
    // DaysBetween gives 0 both for bad text and for 1970-01-01 itself, so that one date is
    // excluded by name. Example: "2024-13-01" gives 0 and is refused.
    if (DaysBetween("1970-01-01", today) == 0 && today != "1970-01-01") {
      printError("--date: not a date YYYY-MM-DD: " + today);
      return kRefused;
    }
    json out = json::array();
    if (asCsv) {
      std::vector<std::string> h = kGroupHeader;
      h.push_back("state");
      std::cout << csvLine(h) << '\n';
    }
    for (const GroupAgent& g : a->GroupAgents()) {
      const DueState st = DueStateOf(g, today, within);
      // Every other state is listed, including never assessed and no decision.
      if (st == DueState::NotDue) continue;
      if (asJson) {
        json o = groupJson(g);
        o["state"] = DueStateText(st);
        out.push_back(o);
      } else if (asCsv) {
        std::vector<std::string> cells = groupCells(g);
        cells.push_back(DueStateText(st));
        std::cout << csvLine(cells) << '\n';
      } else {
        std::cout << g.site << " / " << g.group << " / " << g.agent << ": " << DueStateText(st)
                  << (g.nextDate.empty() ? "" : " (next measurement by " + g.nextDate + ")")
                  << (g.lastDecision.empty() ? "" : "; last decision: " + g.lastDecision + " on " + g.lastAssessed.substr(0, 10))
                  << '\n';
      }
    }
    if (asJson) printJson(out);
    return 0;
  }
  return 0;
}

}  // namespace qdx::cli
