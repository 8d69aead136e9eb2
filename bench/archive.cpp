// Speed of `quoridex-cli archive assess --all` with the EN 689 procedure and the
// Bayesian analysis on a generated archive.
//
//   cmake --build build/release --target bench_archive && build/release/bench/bench_archive
//
// QDX_ARCHIVE_GROUPS (default 10000) groups of QDX_ARCHIVE_RESULTS (default 50)
// lognormal results each (about one in ten below a limit of quantification, workers
// W1..W5, dates over two years) are written to an SQLite file in a temporary folder;
// with QDX_ARCHIVE_PG set to a libpq connection string of an empty database, the
// same runs on PostgreSQL too. Where the time goes:
//   BM_ReadAll       reading every group's series in one snapshot
//   BM_GroupEn689    one group's EN 689 assessment (screens and JSON), one thread
//   BM_GroupBayes    one group's Bayesian analysis, one thread
//   BM_Store         storing a batch of 200 assessments in one transaction
//   BM_AssessAll     the whole command: read, compute on every core, store
// The target for 10,000 groups on SQLite on a two-core machine: under 60 s.

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <unistd.h>

#include "archive/archive.h"
#include "cli/archive_command.h"

namespace {

using namespace qdx;
using namespace qdx::archive;

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

const int kGroups = envInt("QDX_ARCHIVE_GROUPS", 10000);
const int kResults = envInt("QDX_ARCHIVE_RESULTS", 50);

// Writes the groups straight into the tables in one transaction (the generator is not
// what is measured): one site, one agent, one campaign per group.
bool generate(const Target& target) {
  std::string error;
  {
    auto a = Archive::Open(target, Archive::Mode::Create, error);
    if (!a) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(target.postgres() ? "QPSQL" : "QSQLITE", "generate");
    if (target.postgres()) db.setConnectOptions(QString::fromStdString(target.pgConninfo));
    else db.setDatabaseName(QString::fromStdString(target.sqliteFile));
    ok = db.open();
    QSqlQuery x(db);
    ok = ok && x.exec("BEGIN") && x.exec("INSERT INTO sites (name) VALUES ('Plant')") &&
         x.exec("INSERT INTO agents (name, oelv, unit) VALUES ('Manganese', 0.2, 'mg/m3')");
    QSqlQuery group(db), worker(db), campaign(db), result(db);
    group.prepare("INSERT INTO exposure_groups (id, site_id, name) VALUES (?, 1, ?)");
    worker.prepare("INSERT INTO workers (id, group_id, code) VALUES (?, ?, ?)");
    campaign.prepare(
        "INSERT INTO campaigns (id, group_id, agent_id, name, imported_at, measurement_count) VALUES (?, ?, 1, 'c', '', ?)");
    result.prepare(
        "INSERT INTO measurements (campaign_id, position, value, qualifier, sample_id, worker_id, sampled_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    std::mt19937 random(689);
    std::normal_distribution<double> z(0, 1);
    long long workerId = 0;
    for (int g = 1; ok && g <= kGroups; ++g) {
      group.addBindValue(g);
      group.addBindValue(QString("G%1").arg(g));
      ok = group.exec();
      const double mu = std::log(0.2) - 2.5 + 2.0 * (g % 10) / 10.0, sigma = 0.4 + 0.1 * (g % 7);
      for (int w = 1; ok && w <= 5; ++w) {
        worker.addBindValue(++workerId);
        worker.addBindValue(g);
        worker.addBindValue(QString("W%1").arg(w));
        ok = worker.exec();
      }
      campaign.addBindValue(g);
      campaign.addBindValue(g);
      campaign.addBindValue(kResults);
      ok = ok && campaign.exec();
      for (int i = 1; ok && i <= kResults; ++i) {
        double v = std::exp(mu + sigma * z(random));
        const double loq = std::exp(mu - 1.3 * sigma);
        const bool below = v < loq;
        if (below) v = loq;
        result.addBindValue(g);
        result.addBindValue(i);
        result.addBindValue(v);
        result.addBindValue(below ? "<" : "");
        result.addBindValue(QString("S%1-%2").arg(g).arg(i));
        result.addBindValue(workerId - 4 + (i % 5));
        result.addBindValue(QString("2025-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')));
        ok = result.exec();
      }
    }
    ok = ok && x.exec("COMMIT");
    if (!ok) std::fprintf(stderr, "generating the archive failed\n");
    db.close();
  }
  QSqlDatabase::removeDatabase("generate");
  return ok;
}

struct Fixture {
  std::filesystem::path dir;
  Target sqlite, pg;
  bool ready = false, pgReady = false;
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("qdx-bench-archive-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    sqlite.sqliteFile = (dir / "bench.qdxa").string();
    ready = generate(sqlite);
    if (const char* pgInfo = std::getenv("QDX_ARCHIVE_PG")) {
      pg.pgConninfo = pgInfo;
      pgReady = generate(pg);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::unique_ptr<Archive> openArchive(const Target& t) {
  std::string error;
  auto a = Archive::Open(t, Archive::Mode::Existing, error);
  if (!a) std::fprintf(stderr, "%s\n", error.c_str());
  return a;
}

void BM_ReadAll(benchmark::State& state) {
  auto a = openArchive(fixture().sqlite);
  if (!a) return state.SkipWithError("no archive");
  std::vector<Archive::GroupData> groups;
  for (auto _ : state) a->AllGroupSeries(groups);
  state.counters["groups"] = static_cast<double>(groups.size());
}

void groupRun(benchmark::State& state, bool en689, bool bayes) {
  auto a = openArchive(fixture().sqlite);
  if (!a) return state.SkipWithError("no archive");
  std::vector<Archive::GroupData> groups;
  a->AllGroupSeries(groups);
  cli::ArchiveAssessSettings s;
  s.en689 = en689;
  s.bayes = bayes;
  std::size_t i = 0;
  for (auto _ : state) {
    const Archive::GroupData& g = groups[i++ % std::min<std::size_t>(groups.size(), 50)];
    benchmark::DoNotOptimize(cli::AssessGroup(g.group, g.series, g.campaigns, s));
  }
}
void BM_GroupEn689(benchmark::State& state) { groupRun(state, true, false); }
void BM_GroupBayes(benchmark::State& state) { groupRun(state, false, true); }

void BM_Store(benchmark::State& state) {
  auto a = openArchive(fixture().sqlite);
  if (!a) return state.SkipWithError("no archive");
  std::vector<Archive::GroupData> groups;
  a->AllGroupSeries(groups);
  cli::ArchiveAssessSettings s;
  s.bayes = true;
  std::vector<AssessmentRecord> batch;
  for (std::size_t i = 0; i < 200 && i < groups.size(); ++i)
    batch.push_back(cli::AssessGroup(groups[i].group, groups[i].series, groups[i].campaigns, s).record);
  for (auto _ : state) a->StoreAssessments(batch);
  state.counters["per_assessment_ms"] =
      benchmark::Counter(static_cast<double>(batch.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void assessAll(benchmark::State& state, const Target& target, bool ready) {
  if (!ready) return state.SkipWithError("no archive (QDX_ARCHIVE_PG names an empty PostgreSQL database)");
  auto a = openArchive(target);
  if (!a) return state.SkipWithError("no archive");
  cli::ArchiveAssessSettings s;
  s.bayes = true;
  int stored = 0;
  for (auto _ : state) {
    const cli::BatchSummary r = cli::AssessAll(*a, s, 0, {});
    stored = r.stored;
    if (!r.error.empty()) state.SkipWithError(r.error.c_str());
  }
  state.counters["groups"] = stored;
  state.counters["threads"] = std::thread::hardware_concurrency();
}
void BM_AssessAll(benchmark::State& state) { assessAll(state, fixture().sqlite, fixture().ready); }
void BM_AssessAllPostgres(benchmark::State& state) { assessAll(state, fixture().pg, fixture().pgReady); }

BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupEn689)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupBayes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssessAll)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AssessAllPostgres)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
