// The archive's rules that need no database.

#include "archive/archive_model.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "state/strings.h"

namespace qdx::archive {

// Rows come from `rows` at the same index, or the index plus one when `rows` is shorter. The first
// time a sample id appears it is checked against the archive, and each later repeat is reported as
// a duplicate instead. So an id that is both repeated and archived gets one archive issue on its
// first row and one duplicate issue per repeat.
std::vector<ImportIssue> CheckCampaign(const Series& series, const std::vector<int>& rows,
                                       const std::vector<std::string>& groupWorkers, bool addWorkers,
                                       const std::vector<KnownSampleId>& archiveSampleIds, int workerColumn,
                                       int sampleColumn) {
  std::vector<ImportIssue> issues;
  const std::set<std::string> workers(groupWorkers.begin(), groupWorkers.end());
  std::set<std::string> archived;
  for (const KnownSampleId& k : archiveSampleIds) archived.insert(k.sampleId);
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < series.measurements.size(); ++i) {
    const Measurement& m = series.measurements[i];
    const int row = i < rows.size() ? rows[i] : static_cast<int>(i) + 1;
    if (!m.worker.empty() && !addWorkers && workers.count(m.worker) == 0)
      issues.push_back({row, workerColumn, m.worker, 22008});
    if (m.sampleId.empty()) continue;
    if (seen.count(m.sampleId)) issues.push_back({row, sampleColumn, m.sampleId, 22009});
    else if (archived.count(m.sampleId)) issues.push_back({row, sampleColumn, m.sampleId, 22010});
    // emplace leaves an existing key alone, so the first row of an id stays recorded.
    seen.emplace(m.sampleId, row);
  }
  return issues;
}

namespace {
std::string lower(std::string t) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

std::vector<GroupAgent> FilterGroups(const std::vector<GroupAgent>& groups, const std::string& search) {
  std::vector<std::string> words;
  std::string word;
  // The appended space flushes the last word. A blank search gives no words, so every group
  // passes.
  for (char c : lower(search) + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  std::vector<GroupAgent> out;
  for (const GroupAgent& g : groups) {
    // The line breaks keep a search word from matching across the end of one field and the start
    // of the next.
    const std::string text = lower(g.site + "\n" + g.group + "\n" + g.agent);
    bool all = true;
    for (const std::string& w : words) all = all && text.find(w) != std::string::npos;
    if (all) out.push_back(g);
  }
  return out;
}

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
bool dayNumber(const std::string& iso, long long& out) {
  int y = 0, m = 0, d = 0;
  // Text after the first ten characters is ignored, so a timestamp gives the day of its date. The
  // day is checked against 1–31 only, not against the month's length.
  if (iso.size() < 10 || std::sscanf(iso.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Worked: "1970-01-01" gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4·146097 + 135080
  // − 719468 = 0.
  out = era * 146097 + static_cast<long long>(doe) - 719468;
  return true;
}
}  // namespace

long long DaysBetween(const std::string& a, const std::string& b) {
  long long x = 0, y = 0;
  // Equal dates also give zero, so a caller needs a second test to tell them from bad input.
  if (!dayNumber(a, x) || !dayNumber(b, y)) return 0;
  return y - x;
}

DueState DueStateOf(const GroupAgent& g, const std::string& today, int withinDays) {
  // Never-assessed is tested before any next date, and an unreadable `today` makes an assessed
  // pair NotDue. Example: next 2024-03-20, today 2024-03-01, within 30 gives 19 ≤ 30, so the pair
  // is Due; a next date equal to today is Due, not Overdue.
  if (g.lastAssessmentId == 0) return DueState::NeverAssessed;
  long long next = 0, now = 0;
  if (g.nextDate.empty() || !dayNumber(g.nextDate, next)) return DueState::NoDecision;
  if (!dayNumber(today, now)) return DueState::NotDue;
  if (next < now) return DueState::Overdue;
  if (next - now <= withinDays) return DueState::Due;
  return DueState::NotDue;
}

const std::string& DueStateText(DueState s) {
  // NotDue maps to this static empty string, so the returned reference stays valid after the call.
  static const std::string none;
  switch (s) {
    case DueState::Due: return Str(22020);
    case DueState::Overdue: return Str(22021);
    case DueState::NeverAssessed: return Str(22022);
    case DueState::NoDecision: return Str(22023);
    case DueState::NotDue: break;
  }
  return none;
}

}  // namespace qdx::archive
