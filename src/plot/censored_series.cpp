/*
 * Turns a measurement series with qualified results (below a limit, above one, or between two)
 * into the analysis state's 1-based table and its estimates. PlanSeries picks a treatment from the
 * censoring summary and the user's estimator. LoadSeries checks the series, fills RawValues,
 * ResultOperators, ResultLowers, ResultUppers and ResultOrigins, sorts them together and then
 * calls applyTreatment, which fills section E and GM and GSD. ApplyTableCensoring and
 * ChooseEstimator run the same plan on a table that is already loaded, reading it back through
 * TableMeasurement. The note, block and compliance functions only report what section E already
 * holds; they never estimate again.
 */
#include "plot/censored_series.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "plot/plot_text.h"
#include "plot/regression.h"
#include "plot/regression_range.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {
namespace {

// String-table ids handed to Str; the refusals, the warnings, the note lines and the methods block
// below choose among them.
constexpr int kStrNoDistinctDetects = 17030;
constexpr int kStrAllCensored = 17031;
constexpr int kStrMostlyCensored = 17032;
constexpr int kStrNoMaximum = 17033;
constexpr int kStrAboveOelv = 17043;
constexpr int kStrNonDetectsTitle = 17034;
constexpr int kStrRos = 17035;
constexpr int kStrMle = 17036;
constexpr int kStrNonDetects = 17038;
constexpr int kStrBelowLimits = 17039;
constexpr int kStrEstimatedBy = 17040;
constexpr int kStrDetectsCount = 17042;
constexpr int kStrOf = 17045;
constexpr int kStrAboveCount = 17047;
constexpr int kStrIntervalCount = 17048;
constexpr int kStrReading = 17050;
constexpr int kStrKaplanMeier = 17037;
constexpr int kStrMethodsTitle = 17044;
constexpr int kStrNoEstimate = 17049;
// Three ids share one line; kStrTooFew also serves as the refusal text for a series with no
// results.
constexpr int kStrTooMany = 915, kStrOutOfRange = 920, kStrTooFew = 925;

// Maps a summary's or an estimator's refusal to the id that PlanSeries stores in messageId. None
// gives 0, which PlanSeries never stores because it calls this only after a refusal.
// NotLeftCensored and NoConvergence give the same text, and so does a value the switch does not
// list.
int refusalMessage(CensoredRefusal r) {
  switch (r) {
    case CensoredRefusal::None: return 0;
    case CensoredRefusal::NoResults: return kStrTooFew;
    case CensoredRefusal::AllCensored: return kStrAllCensored;
    case CensoredRefusal::TooFewDetects: return kStrNoDistinctDetects;
    case CensoredRefusal::NotLeftCensored: return kStrNoMaximum;
    case CensoredRefusal::NoConvergence: return kStrNoMaximum;
  }
  return kStrNoMaximum;
}

// The operator texts written into ResultOperators; TableMeasurement, TableHasQualifiers and the
// counters below compare against these same strings, so both sides must use the same four.
const char* operatorOf(Qualifier q) {
  switch (q) {
    case Qualifier::Detected: return "=";
    case Qualifier::Below: return "<";
    case Qualifier::Above: return ">";
    case Qualifier::Interval: return "[]";
  }
  return "=";
}

// Lowers ASCII A to Z only; every other byte, UTF-8 included, passes through unchanged.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Section E of the state from `results` (the table's results, in any order) and the
// treatment of `plan`: the estimates of every method, then GM and GSD of the treatment
// (one limit: the regression range's LOQ at L). RawValues 1..N are sorted and hold the
// stand-in values. Returns the warnings to show ("" for none).
std::string applyTreatment(AnalysisState& state, const SeriesPlan& plan, const std::vector<Measurement>& results) {
  const CensoredSummary& s = plan.summary;
  // Every section E field is reset first, so a method that refuses leaves 0, which
  // CensoredMethodsBlock shows as no estimate.
  state.EstimatorCode.clear();
  state.CensoredGM = state.CensoredGSD = 0;
  state.RosGM = state.RosGSD = state.RosMean = 0;
  state.MleGM = state.MleGSD = state.MleMean = 0;
  state.KmMean = 0;
  // The detect count is narrowed to int16_t. The limits are joined with "; " in the summary's
  // order, so two limits give "L1; L2" and one limit gives no separator.
  state.CensoredDetects = static_cast<std::int16_t>(s.detects);
  state.MostlyCensored = s.mostlyCensored;
  state.CensoredLimits.clear();
  for (double L : s.limits) state.CensoredLimits += (state.CensoredLimits.empty() ? "" : "; ") + GeneralText(L);
  state.CensoredValues = state.RawValues;
  // All three estimators run whatever the plan is, so the side-by-side block can show each one; a
  // method that refuses keeps its zeros.
  const CensoredMethods all = EstimateAllMethods(results);
  if (all.ros.refusal == CensoredRefusal::None) {
    state.RosGM = all.ros.gm;
    state.RosGSD = all.ros.gsd;
    state.RosMean = all.ros.mean;
  }
  if (all.mle.refusal == CensoredRefusal::None) {
    state.MleGM = all.mle.gm;
    state.MleGSD = all.mle.gsd;
    state.MleMean = all.mle.mean;
  }
  if (all.km.refusal == CensoredRefusal::None) state.KmMean = all.km.mean;

  std::string warning;
  // Only SingleLimit, Ros and Mle act here. Complete adds nothing, and a Refused plan never
  // arrives because both callers return before calling this.
  if (plan.treatment == SeriesTreatment::SingleLimit) {
    // The regression range's LOQ at L, as the probability plot sets it.
    double loq = s.limits.front();
    ChooseLoqLimit(state);
    // MsgText is cleared first, so the warning holds only this check's text and no older message.
    state.MsgText.clear();
    ControleOndergrens(state, loq);
    warning = state.MsgText;
    std::string code;
    // The regression is run again with the new LOQ; the transformation code it writes into `code`
    // is not kept.
    PlotRegression(state, code);
  } else if (plan.treatment == SeriesTreatment::Ros || plan.treatment == SeriesTreatment::Mle) {
    // ROS or MLE sets EstimatorCode and CensoredGM and CensoredGSD, which CensoredNoteLines and
    // the plot's censored marks read; the regression is then run again on the state.
    if (plan.treatment == SeriesTreatment::Ros) {
      const RosResult r = RosEstimate(results);
      state.EstimatorCode = "ROS";
      state.CensoredGM = r.gm;
      state.CensoredGSD = r.gsd;
    } else {
      const CensoredMleResult r = CensoredLognormalMle(results);
      state.EstimatorCode = "MLE";
      state.CensoredGM = r.gm;
      state.CensoredGSD = r.gsd;
    }
    std::string code;
    PlotRegression(state, code);
  }
  // The more-than-80 % warning is appended after any range-check text, joined by state.Cr; a
  // complete series never gets it.
  if (plan.treatment != SeriesTreatment::Complete && s.mostlyCensored)
    warning += (warning.empty() ? "" : state.Cr) + Str(kStrMostlyCensored);
  return warning;
}

}  // namespace

// An interval [a, b] stands at its geometric mean sqrt(a·b), so [1, 4] stands at 2. Every other
// result stands at its own value, which for "<L" or ">L" is the limit L.
double StandInValue(const Measurement& m) {
  return m.qualifier == Qualifier::Interval ? std::sqrt(m.value * m.upper) : m.value;
}

// The text is lowered first, so "ROS" and "Ros" both parse. Any other text, for example "auto "
// with a trailing blank, returns false and leaves `out` untouched.
bool ParseEstimator(const std::string& text, CensoredEstimator& out) {
  const std::string t = lower(text);
  if (t == "auto") out = CensoredEstimator::Auto;
  else if (t == "ros") out = CensoredEstimator::Ros;
  else if (t == "mle") out = CensoredEstimator::Mle;
  else return false;
  return true;
}

// The order of the tests decides the treatment. A non-empty series of detects only is Complete
// before any refusal is looked at. Next comes the summary's refusal. MLE follows whenever it is
// chosen or any result lies above or between limits. The classic single-limit treatment applies
// only under Auto. ROS covers the rest, including a single limit when ROS is chosen explicitly.
SeriesPlan PlanSeries(const Series& series, CensoredEstimator choice) {
  SeriesPlan plan;
  plan.summary = SummarizeCensored(series.measurements);
  const CensoredSummary& s = plan.summary;
  if (s.detects == s.count && s.count > 0) {
    plan.treatment = SeriesTreatment::Complete;
    return plan;
  }
  if (s.refusal != CensoredRefusal::None) {
    plan.messageId = refusalMessage(s.refusal);
    return plan;
  }
  // leftOnly holds when every censored result is "<L"; only then can ROS or the classic treatment
  // apply.
  const bool leftOnly = s.above == 0 && s.intervals == 0;
  if (choice == CensoredEstimator::Mle || !leftOnly) {
    // MLE runs here only to learn whether it gives an estimate, so a series it cannot estimate is
    // refused before anything loads; applyTreatment runs it again for the numbers.
    const CensoredMleResult mle = CensoredLognormalMle(series.measurements);
    if (mle.refusal != CensoredRefusal::None) {
      plan.messageId = refusalMessage(mle.refusal);
      return plan;
    }
    plan.treatment = SeriesTreatment::Mle;
    return plan;
  }
  if (s.singleLimit && choice == CensoredEstimator::Auto) {
    plan.treatment = SeriesTreatment::SingleLimit;
    return plan;
  }
  plan.treatment = SeriesTreatment::Ros;
  return plan;
}

// Runs every estimator on the same results whatever the plan; each result carries its own refusal.
CensoredMethods EstimateAllMethods(const std::vector<Measurement>& results) {
  CensoredMethods m;
  m.summary = SummarizeCensored(results);
  m.ros = RosEstimate(results);
  m.mle = CensoredLognormalMle(results);
  m.km = KaplanMeierMean(results);
  return m;
}

void SortTable(AnalysisState& state) {
  const std::size_t n = state.RawValues.size() - 1;
  // Nothing changes unless ResultOperators has exactly one entry per row plus index 0. The lower,
  // upper and origin vectors are padded to N+1 first, so a table that lacks them still sorts. The
  // five vectors move together for rows 1..N, and index 0 is never touched.
  if (state.RawValues.empty() || state.ResultOperators.size() != n + 1) return;
  state.ResultLowers.resize(n + 1, 0.0);
  state.ResultUppers.resize(n + 1, 0.0);
  state.ResultOrigins.resize(n + 1, -1);
  struct Row {
    double value;
    std::string op;
    double lower, upper;
    int origin;
  };
  std::vector<Row> rows;
  rows.reserve(n);
  for (std::size_t i = 1; i <= n; ++i)
    rows.push_back({state.RawValues[i], state.ResultOperators[i], state.ResultLowers[i], state.ResultUppers[i],
                    state.ResultOrigins[i]});
  // Sorted as the raw data file's values are; a non-detect before a detect of the same value.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.value != b.value) return a.value < b.value;
    return a.op == "<" && b.op != "<";
  });
  for (std::size_t i = 1; i <= n; ++i) {
    state.RawValues[i] = rows[i - 1].value;
    state.ResultOperators[i] = rows[i - 1].op;
    state.ResultLowers[i] = rows[i - 1].lower;
    state.ResultUppers[i] = rows[i - 1].upper;
    state.ResultOrigins[i] = rows[i - 1].origin;
  }
  state.SortOrder = "Ascending";
}

Measurement TableMeasurement(const AnalysisState& state, int i) {
  Measurement m;
  const std::size_t k = static_cast<std::size_t>(i);
  if (k >= state.RawValues.size()) return m;
  m.value = state.RawValues[k];
  const std::string op = k < state.ResultOperators.size() ? state.ResultOperators[k] : std::string("=");
  if (op == "<") m.qualifier = Qualifier::Below;
  else if (op == ">") m.qualifier = Qualifier::Above;
  else if (op == "[]" && k < state.ResultUppers.size() && k < state.ResultLowers.size() &&
           state.ResultLowers[k] > 0) {
    m.qualifier = Qualifier::Interval;
    m.value = state.ResultLowers[k];
    m.upper = state.ResultUppers[k];
  }
  return m;
}

// Reads rows 1..SeriesCount, so the result has one entry per counted result, in table order.
std::vector<Measurement> TableMeasurements(const AnalysisState& state) {
  std::vector<Measurement> out;
  const int n = SeriesCount(state);
  for (int i = 1; i <= n; ++i) out.push_back(TableMeasurement(state, i));
  return out;
}

// An empty operator and "=" both count as plain detects. A table whose operators are not N+1 long
// counts as having no qualifiers.
bool TableHasQualifiers(const AnalysisState& state) {
  const std::size_t n = state.RawValues.empty() ? 0 : state.RawValues.size() - 1;
  if (state.ResultOperators.size() != n + 1) return false;
  for (std::size_t i = 1; i <= n; ++i)
    if (!state.ResultOperators[i].empty() && state.ResultOperators[i] != "=") return true;
  return false;
}

// Only the exact text "MLE" selects maximum likelihood; "" and every other text mean Auto, never
// Ros.
CensoredEstimator EstimatorOfState(const AnalysisState& state) {
  return state.EstimatorChoice == "MLE" ? CensoredEstimator::Mle : CensoredEstimator::Auto;
}

SeriesPlan PlanTable(const AnalysisState& state) {
  Series s;
  s.measurements = TableMeasurements(state);
  return PlanSeries(s, EstimatorOfState(state));
}

// EstimatorCode, CensoredGM, CensoredGSD and CensoredValues are reset before anything else. An
// incomplete table therefore keeps no old estimate, and it returns neither refused nor a message.
TableCensoring ApplyTableCensoring(AnalysisState& state) {
  TableCensoring out;
  const int n = SeriesCount(state);
  state.EstimatorCode.clear();
  state.CensoredGM = state.CensoredGSD = 0;
  state.CensoredValues = state.RawValues;
  // Complete means at least two results and every value positive.
  bool complete = n >= 2;
  for (int i = 1; i <= n; ++i) complete = complete && state.RawValues[static_cast<std::size_t>(i)] > 0;
  if (!complete) return out;
  Series s;
  s.measurements = TableMeasurements(state);
  const SeriesPlan plan = PlanSeries(s, EstimatorOfState(state));
  // A refusal keeps only its message; section E and the regression range stay untouched.
  if (plan.treatment == SeriesTreatment::Refused) {
    out.refused = true;
    out.message = Str(plan.messageId);
    return out;
  }
  // The treatment starts from the whole series: no regression range of its own.
  SetWholeSeriesRange(state);
  // applyTreatment receives the same measurements the plan was made from, so the treatment and the
  // estimates agree.
  out.message = applyTreatment(state, plan, s.measurements);
  return out;
}

// Any choice other than "MLE" is stored as "". Returns true when the choice changed and either
// nothing needed estimating again or the new estimate succeeded.
bool ChooseEstimator(AnalysisState& state, Host& host, const std::string& choice) {
  const std::string was = state.EstimatorChoice;
  const std::string now = choice == "MLE" ? "MLE" : "";
  if (now == was) return false;
  state.EstimatorChoice = now;
  // A table without qualifiers, or one whose censoring is no longer intact, keeps the new choice
  // without being estimated again.
  if (!TableHasQualifiers(state) || !CensoringIntact(state)) return true;
  const TableCensoring t = ApplyTableCensoring(state);
  if (!t.refused) return true;
  // On refusal the old choice is restored and the table is estimated again under it, so section E
  // matches the choice in force before the warning appears.
  state.EstimatorChoice = was;
  ApplyTableCensoring(state);
  state.MsgTitle = Str(kStrNonDetectsTitle);
  state.MsgText = t.message;
  host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

// Every check comes before any change to the state: more than 2000 results, fewer than 2, a value
// outside 1E-10..1E+10 (an interval checked by its upper limit), then the plan's refusal. Each
// failure shows its reason under the reading title and the name, and returns false.
bool LoadSeries(AnalysisState& state, Host& host, const Series& series, const std::string& name,
                CensoredEstimator choice) {
  const int n = static_cast<int>(series.measurements.size());
  auto refuse = [&](const std::string& text) {
    state.MsgTitle = Str(kStrReading) + ": " + name;
    state.MsgText = text;
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  };
  if (n > 2000) return refuse(Str(kStrTooMany));
  if (n < 2) return refuse(Str(kStrTooFew));
  for (const Measurement& m : series.measurements) {
    const double hi = m.qualifier == Qualifier::Interval ? m.upper : m.value;
    // The negated test also rejects a NaN value or limit.
    if (!(m.value >= 1E-10 && hi <= 1E+10)) return refuse(Str(kStrOutOfRange));
  }
  const SeriesPlan plan = PlanSeries(series, choice);
  if (plan.treatment == SeriesTreatment::Refused) return refuse(Str(plan.messageId));

  // Accepted: the previous series is closed and replaced, as a raw data file replaces it.
  if (state.SampleSize > 0 || !state.ExposureName.empty() || state.RawValues.size() > 1) CloseAllData(state);
  ForgetCensoring(state);
  state.ExposureName = name;
  state.MsgTitle.clear();
  state.MsgText.clear();
  state.SampleSize = n;
  state.DataIncomplete = false;
  state.DataType.assign(1, 'R');
  // Every vector gets N+1 entries and index 0 stays unused, so row i holds result i.
  state.RawValues.assign(static_cast<std::size_t>(n) + 1, 0.0);
  state.TransValues.assign(static_cast<std::size_t>(n) + 1, 0.0);
  state.ResultOperators.assign(static_cast<std::size_t>(n) + 1, std::string());
  state.ResultLowers.assign(static_cast<std::size_t>(n) + 1, 0.0);
  state.ResultUppers.assign(static_cast<std::size_t>(n) + 1, 0.0);
  state.ResultOrigins.assign(static_cast<std::size_t>(n) + 1, -1);
  for (int i = 1; i <= n; ++i) {
    const Measurement& m = series.measurements[static_cast<std::size_t>(i - 1)];
    state.RawValues[static_cast<std::size_t>(i)] = StandInValue(m);
    state.ResultOperators[static_cast<std::size_t>(i)] = operatorOf(m.qualifier);
    if (m.qualifier == Qualifier::Interval) {
      state.ResultLowers[static_cast<std::size_t>(i)] = m.value;
      state.ResultUppers[static_cast<std::size_t>(i)] = m.upper;
    }
    // ResultOrigins keeps each row's 0-based position in the input series, and SortTable carries
    // it along, so it survives the sort below.
    state.ResultOrigins[static_cast<std::size_t>(i)] = i - 1;
    // SeriesDetails is only set to true here, never cleared.
    if (!m.sampleId.empty() || !m.worker.empty() || !m.date.empty() || !m.duration.empty() || !m.note.empty())
      state.SeriesDetails = true;
  }
  // The state's rows are sorted before applyTreatment, as that function expects; the measurements
  // handed to it stay in input order.
  SortTable(state);
  state.SortOrder = "Ascending";
  if (!series.unit.empty()) state.Unit = series.unit;
  SetUpLoadedSeries(state);

  // The warning is shown after loading, so the series is in place whatever the user answers.
  std::string warning = applyTreatment(state, plan, series.measurements);
  if (!warning.empty()) {
    state.MsgTitle = Str(kStrNonDetectsTitle);
    state.MsgText = warning;
    host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  }
  return true;
}

std::vector<std::string> CensoredNoteLines(const AnalysisState& state) {
  std::vector<std::string> lines;
  // Returns no lines when the censoring is no longer intact or when every operator is a plain
  // detect.
  if (!CensoringIntact(state)) return lines;
  const int n = static_cast<int>(state.RawValues.size()) - 1;
  int below = 0, above = 0, between = 0;
  // The counts run over the whole vector, index 0 included; after LoadSeries index 0 holds "", so
  // it counts nothing.
  for (const std::string& op : state.ResultOperators) {
    below += op == "<";
    above += op == ">";
    between += op == "[]";
  }
  if (below + above + between == 0) return lines;
  if (below > 0)
    lines.push_back(Str(kStrNonDetects) + std::to_string(below) + Str(kStrOf) + std::to_string(n) +
                    Str(kStrBelowLimits) + state.CensoredLimits);
  if (above > 0) lines.push_back(Str(kStrAboveCount) + std::to_string(above));
  if (between > 0) lines.push_back(Str(kStrIntervalCount) + std::to_string(between));
  // The estimator and detects lines appear only for the ROS and MLE treatments; single-limit and
  // complete series leave EstimatorCode empty.
  if (!state.EstimatorCode.empty()) {
    lines.push_back(Str(kStrEstimatedBy) + Str(state.EstimatorCode == "ROS" ? kStrRos : kStrMle));
    lines.push_back(Str(kStrDetectsCount) + std::to_string(state.CensoredDetects));
  }
  if (state.MostlyCensored) lines.push_back(Str(kStrMostlyCensored));
  return lines;
}

// The header puts GM, GSD and AM at columns 50, 62 and 74. A method whose GM is 0 shows the
// no-estimate text in the GM column instead. Kaplan-Meier has only a mean, at column 74.
LogBlock CensoredMethodsBlock(const AnalysisState& state) {
  LogBlock b;
  const std::vector<std::string> notes = CensoredNoteLines(state);
  if (notes.empty()) return b;
  b.add(LogLine().add(Str(kStrMethodsTitle)));
  for (const std::string& line : notes) b.add(line);
  const int w = state.DisplayWidth;
  auto number = [&](double v) { return TrimmedDisplayNumber(v, w); };
  b.add(LogLine().at(50, "GM").at(62, "GSD").at(74, "AM"));
  LogLine ros = LogLine().add(Str(kStrRos));
  if (state.RosGM > 0)
    ros.at(50, number(state.RosGM)).at(62, number(state.RosGSD)).at(74, number(state.RosMean));
  else
    ros.at(50, Str(kStrNoEstimate));
  b.add(ros);
  LogLine mle = LogLine().add(Str(kStrMle));
  if (state.MleGM > 0)
    mle.at(50, number(state.MleGM)).at(62, number(state.MleGSD)).at(74, number(state.MleMean));
  else
    mle.at(50, Str(kStrNoEstimate));
  b.add(mle);
  LogLine km = LogLine().add(Str(kStrKaplanMeier));
  km.at(74, state.KmMean > 0 ? number(state.KmMean) : Str(kStrNoEstimate));
  b.add(km);
  return b;
}

std::vector<std::string> ComplianceNotes(const AnalysisState& state, bool aboveOelv) {
  std::vector<std::string> notes;
  if (!CensoringIntact(state) || !TableHasQualifiers(state)) return notes;
  if (state.MostlyCensored) notes.push_back(Str(kStrMostlyCensored));
  // The OELV count is computed only when aboveOelv is true; the initializer keeps k inside the if.
  if (const int k = aboveOelv ? NonDetectsAboveOelv(state) : 0; k > 0) notes.push_back(std::to_string(k) + Str(kStrAboveOelv));
  return notes;
}

int NonDetectsAboveOelv(const AnalysisState& state) {
  // Counts rows 1..N whose operator is "<" and whose stored value, the limit, exceeds the OELV,
  // stopping at the shorter of the two vectors. An OELV that is zero, negative or NaN gives 0.
  if (!CensoringIntact(state) || !(state.Oelv > 0)) return 0;
  int k = 0;
  for (std::size_t i = 1; i < state.RawValues.size() && i < state.ResultOperators.size(); ++i)
    if (state.ResultOperators[i] == "<" && state.RawValues[i] > state.Oelv) ++k;
  return k;
}

}  // namespace qdx
