/*
 * Shows a series of raw results as a four-column table and handles typed, pasted, appended and
 * deleted cells, with undo/redo kept as whole-table snapshots. Every edit takes the same path:
 * readResult/readCell parse the text, a copy of the table comes from tableRows, and applyRows
 * checks range and censoring, pushes the pre-edit snapshot through beginEdit, writes the shared
 * AnalysisState and calls commit. commit sorts and censors, runs DataCtrlStatus and records
 * current_. DataCtrlStatus sorts the series, computes logs, then applyDetection and
 * deriveEstimates, and sets controls and menus from the flags. RawValues and its parallel vectors
 * are indexed from 1, while the table's row arguments are 0-based.
 */
#include "ui/data_ctrl_form.h"

#include <algorithm>
#include <cmath>

#include "files/qdx_file.h"
#include "plot/censored_series.h"
#include "plot/regression.h"
#include "plot/regression_range.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"
#include "series/cell.h"
#include "state/typed_number.h"
#include "state/text.h"
#include "ui/ui_common.h"

namespace qdx {
namespace {

// Upper bound on table rows; canAppend, appendRow and PasteResults refuse anything beyond it.
constexpr int kMaxResults = 2000;
// A result must lie in this range to be written to a raw data file; the readers below refuse
// values outside it.
constexpr double kLowestResult = 1E-10, kHighestResult = 1E+10;

// The width a result's text claims for the display: the length of its general
// text, or the position of its exponent letter.
int textWidth(double x) {
  // For example, a text such as "1.5E-05" has its 'E' at position 3, giving width 4, while "12.25"
  // gives 5.
  std::string s = GeneralText(x);
  std::size_t e = s.find_first_of("ED");
  return static_cast<int>(e == std::string::npos ? s.size() : e + 1);
}

// A typed result the raw data file could not hold (a result <= 0 only makes
// the series incomplete).
bool outsideFileRange(double v) {
  // NaN is refused outright, while zero and negatives pass, so an empty or zero cell only marks
  // the series incomplete. For example, 5E-11 and 2E+10 are refused and 0 passes.
  if (std::isnan(v)) return true;
  return v > 0 && (v < kLowestResult || v > kHighestResult);
}

// String ids for the refusal of a bad operator in writeOperator and for the title of commit's
// warning box.
constexpr int kStrNotOperator = 17090;
constexpr int kStrNonDetectsTitle = 17034;

// The table holds an operator for every row (a series with qualifiers, or one
// opened from a series file).
bool hasOperators(const AnalysisState& s) {
  // A size above 1 excludes a vector holding only slot 0. A length that differs from RawValues
  // counts as no operators at all.
  return s.RawValues.size() > 1 && s.ResultOperators.size() == s.RawValues.size();
}

// True for a text the cell grammar reads as a censored result: an operator first
// ("<", ">", "≤", "≥", "["), a non-detect marker ("ND", "<LOQ"), or a laboratory flag
// after the value ("0.05 U").
bool censoredText(const std::string& t) {
  // Empty text is not censored, so readCell treats it as a result still to be typed.
  if (t.empty()) return false;
  const CellParse p = ParseCell(t, DecimalMark::Auto);
  // A marker without a value counts as censored, so readResult can name the missing limit.
  if (p.status == CellStatus::NeedsLimit) return true;
  if (p.status == CellStatus::Ok) return p.measurement.qualifier != Qualifier::Detected;
  // A text the grammar failed on still counts as censored when it starts with an operator, so
  // readResult reports the grammar's error and not a plain-number refusal.
  const char c = t.front();
  return c == '<' || c == '>' || c == '[' || t.rfind("\xE2\x89\xA4", 0) == 0 || t.rfind("\xE2\x89\xA5", 0) == 0;
}

}  // namespace

// Sets captions from string ids, fills the unit list with seven texts, and ends with Clear so the
// screen starts empty.
DataCtrlForm::DataCtrlForm(AnalysisState& state, Host& host, Navigator& nav)
    : state_(state), host_(host), nav_(nav) {
  DataGrid = Control();
  SampSizLbl = Captioned(301);
  RangeFrame = Captioned(1503);
  LowestLbl = Captioned(1501);
  HighestLbl = Captioned(1502);
  DimCbo = Control();
  for (int id : {310, 312, 314, 316, 318, 320, 322}) DimCbo.items.push_back(Str(id));
  DetecChB = Captioned(1726, 1826);
  DetecLLbl = Captioned(1721);
  DetecULbl = Captioned(1722);
  CountLbl = Captioned(1724);
  MenuSave = Captioned(1540);
  MenuLog = Captioned(62);
  menuPrintgrid = Captioned(75);
  MenuPrinterPrint = Captioned(76);
  MenuClose = Captioned(36);
  MenuExit = Captioned(48);
  menuTools = Captioned(29);
  menuExtrPol = Captioned(50);
  MenuEdit = Captioned(15040);
  MenuUndo = Captioned(15041);
  MenuRedo = Captioned(15042);
  Clear();
}

int DataCtrlForm::resultCount() const { return SeriesCount(state_); }

// Captions for the four columns; any other column gets an empty caption.
std::string DataCtrlForm::columnCaption(int column) const {
  static const int ids[] = {600, 602, 604, 606};
  return column >= 0 && column < 4 ? Str(ids[column]) : std::string();
}

std::string DataCtrlForm::cellText(int row, int column) const {
  if (row < 0 || row >= resultCount()) return {};
  // The 0-based table row maps to index row + 1 of RawValues.
  const double x = state_.RawValues[static_cast<std::size_t>(row + 1)];
  switch (column) {
    case 0:
      return ShownNumberLeft(state_, row + 1);
    case 1:
      // A series with qualifiers shows each result's own.
      if (hasOperators(state_)) return state_.ResultOperators[static_cast<std::size_t>(row + 1)];
      // Without stored operators, the operator is derived from the limits. For example, with Loq
      // 0.2 and UpperLimit 5, the value 0.2 shows "<", 5 shows ">" and 1 shows "=".
      if (state_.DetectionOn && x <= state_.Loq) return "<";
      if (state_.DetectionOn && x >= state_.UpperLimit) return ">";
      return "=";
    case 2:
      if (hasOperators(state_) && state_.ResultOperators[static_cast<std::size_t>(row + 1)] == "[]")
        return CellText(TableMeasurement(state_, row + 1));
      return ShownNumberLeft(state_, x);
    case 3:
      return state_.Unit;
    default:
      return {};
  }
}

bool DataCtrlForm::canAppend() const { return resultCount() < kMaxResults; }

// values is 1-based, and n results are read. Fewer than two results give no verdict.
int DataCtrlForm::rangeProblem(const std::vector<double>& values, int n) {
  if (n < 2) return 0;
  double lo = values[1], hi = values[1];
  for (int i = 1; i <= n; ++i) {
    const double x = values[static_cast<std::size_t>(i)];
    if (!(x > 0)) return 0;  // incomplete: judged once complete
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  // Results spread over more than ten decades. For example, lo 1E-3 and hi 2E+7: 1E-3 × 1E10 = 1E7
  // < 2E7, so the code is 1510.
  if (lo * 1E+10 < hi) return 1510;
  // Results too close to tell apart. For example, lo 1 and hi 1 + 1E-11: 2 × 5E-11 = 1E-10 exceeds
  // 1E-11, so the code is 1515. Equal results always land here.
  if ((hi + lo) * 5E-11 > std::fabs(lo - hi)) return 1515;
  return 0;
}

// Always returns false, so callers can return its result directly.
bool DataCtrlForm::refuseTwoValues(const std::string& text) {
  state_.MsgTitle = Str(1518);
  state_.MsgText = Str(937) + Trim(text, kWhiteSpace);
  host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

bool DataCtrlForm::refuse(int messageId) {
  state_.MsgTitle = Str(1518);
  state_.MsgText = Str(messageId);
  // The two range codes get an extra line of text (1516) appended to the message.
  if (messageId == 1510 || messageId == 1515) state_.MsgText += state_.Cr + Str(1516);
  host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

// An edit that would complete a series the program cannot analyse (the
// activation would have to close it) is refused, so typed results are never lost.
bool DataCtrlForm::acceptableSeries(const std::vector<double>& values, int n) {
  int problem = rangeProblem(values, n);
  return problem == 0 ? true : refuse(problem);
}

void DataCtrlForm::commit() {
  std::string warning;
  if (hasOperators(state_)) {
    // The table keeps its qualifiers: sorted with their results, then treated as a
    // loaded series is (refusals were judged before the edit).
    SortTable(state_);
    const TableCensoring t = ApplyTableCensoring(state_);
    if (!t.refused) warning = t.message;
    if (state_.DetectionOn) followLoq_ = followUrr_ = false;  // the LOQ is the non-detects' limit
  } else {
    ForgetCensoring(state_);
  }
  DataCtrlStatus();
  // A warning is shown only when it differs from the previous one, so repeated edits of a censored
  // table do not repeat it. Storing an empty warning lets the same text show again later.
  if (!warning.empty() && warning != lastWarning_) {
    state_.MsgTitle = Str(kStrNonDetectsTitle);
    state_.MsgText = warning;
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  }
  lastWarning_ = warning;
  // current_ is the reference that canUndo, canRedo and checkHistory compare the state against.
  current_ = snapshot();
  showHistory();
}

void DataCtrlForm::showHistory() {
  MenuUndo.enabled = canUndo();
  MenuRedo.enabled = canRedo();
}

bool DataCtrlForm::refuseText(const std::string& message) {
  state_.MsgTitle = Str(15005);
  state_.MsgText = message;
  host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

// The checks run in order: below-limit text, two values, more than one number (typed cells only),
// then parse and range. On a range refusal, value already holds the parsed number.
bool DataCtrlForm::readCell(int row, const std::string& text, double& value, bool whole) {
  const std::string t = Trim(text, kWhiteSpace);
  if (IsBelowLimitText(t)) return refuseText(BelowLimitRefusal(RowName(row + 1), t));
  if (HoldsTwoValues(t)) return refuseText(RowName(row + 1) + ": " + Str(937) + t);
  // An empty cell is a result still to be typed (0: the series is incomplete).
  // A pasted cell is read as the file reader reads a line (a unit after the
  // number is left alone); a typed cell is one number in full.
  if (whole && !t.empty() && !IsOneNumber(t)) return refuseText(NotOneNumberRefusal(RowName(row + 1), t));
  // An empty t reaches here and is parsed; outsideFileRange lets zero through.
  value = ParseNumber(t);
  if (outsideFileRange(value)) {
    state_.MsgTitle = Str(1518);
    state_.MsgText = RowName(row + 1) + ": \"" + t + "\"" + state_.Cr + Str(920);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  return true;
}

DataCtrlForm::TableSnapshot DataCtrlForm::snapshot() const {
  TableSnapshot s;
  s.name = state_.ExposureName;
  const int n = resultCount();
  // Only slot 0 plus the n results are copied, so any longer tail of RawValues is left out.
  s.values.assign(state_.RawValues.begin(), state_.RawValues.begin() + std::min<std::size_t>(state_.RawValues.size(), static_cast<std::size_t>(n) + 1));
  // Qualifier lists are copied only for a table with operators. Otherwise they stay empty, and
  // restore empties them in the state.
  if (hasOperators(state_)) {
    s.operators = state_.ResultOperators;
    s.lowers = state_.ResultLowers;
    s.uppers = state_.ResultUppers;
    s.origins = state_.ResultOrigins;
  }
  s.sampleSize = state_.SampleSize;
  s.loq = state_.Loq;
  s.upperLimit = state_.UpperLimit;
  s.detectionOn = state_.DetectionOn;
  return s;
}

void DataCtrlForm::restore(const TableSnapshot& s) {
  state_.RawValues = s.values;
  // An empty snapshot still gets slot 0, so indexing from 1 stays valid.
  if (state_.RawValues.empty()) state_.RawValues.assign(1, 0.0);
  state_.TransValues.assign(state_.RawValues.size(), 0.0);
  state_.ResultOperators = s.operators;
  state_.ResultLowers = s.lowers;
  state_.ResultUppers = s.uppers;
  state_.ResultOrigins = s.origins;
  state_.SampleSize = s.sampleSize;
  state_.Loq = s.loq;
  state_.UpperLimit = s.upperLimit;
  state_.DetectionOn = s.detectionOn;
  // Marked with the same value applyRows uses for an unsorted edit. commit then re-derives
  // everything and makes the restored table the new current_.
  state_.SortOrder = "Onbekend";
  commit();
}

bool DataCtrlForm::sameSeries(const TableSnapshot& a, const TableSnapshot& b) {
  // Detection limits, DetectionOn and origins are not compared, so changing only a limit does not
  // drop the history.
  return a.name == b.name && a.values == b.values && a.sampleSize == b.sampleSize && a.operators == b.operators &&
         a.lowers == b.lowers && a.uppers == b.uppers;
}

void DataCtrlForm::checkHistory() {
  // When the state no longer matches current_, the series was changed elsewhere, and both stacks
  // are dropped as belonging to another table.
  if (sameSeries(snapshot(), current_)) return;
  undo_.clear();
  redo_.clear();
  current_ = snapshot();
}

void DataCtrlForm::beginEdit() {
  checkHistory();
  // The pre-edit table goes onto the undo stack; a new edit invalidates anything that could be
  // redone.
  undo_.push_back(snapshot());
  redo_.clear();
  followLoq_ = followUrr_ = false;
  const int n = resultCount();
  // Follow flags are set only for a complete series with detection on. RawValues[1] and
  // RawValues[n] are then the lowest and highest results of the sorted series.
  if (!state_.DetectionOn || state_.DataIncomplete || n < 1) return;
  const double lowest = state_.RawValues[1], highest = state_.RawValues[static_cast<std::size_t>(n)];
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1E-9 * std::fabs(b); };
  // A limit equal, within 1E-9 relative, to its default is treated as the default and follows the
  // new data in applyDetection. For example, lowest 0.4 with Loq 0.38 sets followLoq_; a new
  // lowest of 0.5 then gives Loq 0.475.
  followLoq_ = near(state_.Loq, 0.95 * lowest);
  followUrr_ = near(state_.UpperLimit, 1.05 * highest);
}

// Both menus go dark when the state was changed elsewhere, until checkHistory clears the stacks.
bool DataCtrlForm::canUndo() const { return !undo_.empty() && sameSeries(snapshot(), current_); }
bool DataCtrlForm::canRedo() const { return !redo_.empty() && sameSeries(snapshot(), current_); }

void DataCtrlForm::Undo() {
  if (!canUndo()) return;
  // The present table moves to the other stack before restore, so the step can be reversed again.
  redo_.push_back(snapshot());
  TableSnapshot s = undo_.back();
  undo_.pop_back();
  restore(s);
}

void DataCtrlForm::Redo() {
  if (!canRedo()) return;
  undo_.push_back(snapshot());
  TableSnapshot s = redo_.back();
  redo_.pop_back();
  restore(s);
}

void DataCtrlForm::reportCrossings(const std::vector<std::pair<double, double>>& changed) {
  followLoq_ = followUrr_ = false;
  if (!state_.DetectionOn || state_.DataIncomplete) return;
  // Must follow a successful applyRows: undo_.back() is the snapshot beginEdit pushed just before
  // the change.
  const TableSnapshot& before = undo_.back();
  // Only a limit the edit left unchanged is reported against; a limit that followed the data moved
  // along with it.
  const bool userLoq = before.loq == state_.Loq, userUrr = before.upperLimit == state_.UpperLimit;
  std::string lines;
  for (const auto& [was, now] : changed) {
    if (!(now > 0)) continue;
    // A result that was empty or zero counts as fresh.
    const bool fresh = !(was > 0);
    // A fresh result is reported when it lands at or below the LOQ; an existing one only when it
    // crosses. For example, with Loq 0.2: 0.3 to 0.15 is reported, 0.15 to 0.1 is not, and a fresh
    // 0.1 is.
    if (userLoq && state_.Loq > 0 && (fresh ? now <= state_.Loq : (was <= state_.Loq) != (now <= state_.Loq)))
      lines += state_.Cr + Str(15010) + GeneralText(now) +
               Str(now <= state_.Loq ? 15011 : 15012) + Str(1721) + GeneralText(state_.Loq);
    if (userUrr && state_.UpperLimit > 0 &&
        (fresh ? now >= state_.UpperLimit : (was >= state_.UpperLimit) != (now >= state_.UpperLimit)))
      lines += state_.Cr + Str(15010) + GeneralText(now) +
               Str(now >= state_.UpperLimit ? 15013 : 15014) + Str(1722) + GeneralText(state_.UpperLimit);
  }
  if (lines.empty()) return;
  state_.MsgTitle = Str(1726);
  state_.MsgText = Str(15015) + lines;
  host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Information);
}

bool DataCtrlForm::readResult(int row, const std::string& text, TableRow& out, bool whole) {
  const std::string t = Trim(text, kWhiteSpace);
  out = TableRow();
  // Plain numbers go through readCell with the same whole flag; censored texts go through the cell
  // grammar.
  if (!censoredText(t)) {
    double v = 0;
    if (!readCell(row, text, v, whole)) return false;
    out.value = v;
    return true;
  }
  // A censored result: the cell grammar of the series.
  const CellParse p = ParseCell(t, DecimalMark::Auto);
  if (p.status != CellStatus::Ok)
    return refuseText(RowName(row + 1) + ": \"" + t + "\": " +
                      Str(p.status == CellStatus::NeedsLimit ? kCellNeedsLoq : p.errorId != 0 ? p.errorId : kCellNotNumber));
  const Measurement& m = p.measurement;
  // The lower value and, for an interval, the upper limit must both lie in the file range.
  const double hi = m.qualifier == Qualifier::Interval ? m.upper : m.value;
  if (!(m.value >= kLowestResult && hi <= kHighestResult)) {
    state_.MsgTitle = Str(1518);
    state_.MsgText = RowName(row + 1) + ": \"" + t + "\"" + state_.Cr + Str(920);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  // The table value comes from StandInValue; an interval's limits are kept apart in lower and
  // upper.
  out.value = StandInValue(m);
  switch (m.qualifier) {
    case Qualifier::Detected: out.op = "="; break;
    case Qualifier::Below: out.op = "<"; break;
    case Qualifier::Above: out.op = ">"; break;
    case Qualifier::Interval:
      out.op = "[]";
      out.lower = m.value;
      out.upper = m.upper;
      break;
  }
  return true;
}

std::vector<DataCtrlForm::TableRow> DataCtrlForm::tableRows() const {
  const int n = resultCount();
  // Slot 0 stays default, so the rows are indexed like RawValues.
  std::vector<TableRow> rows(static_cast<std::size_t>(n) + 1);
  const bool ops = hasOperators(state_);
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    TableRow& r = rows[k];
    r.value = state_.RawValues[k];
    if (!ops) continue;
    // An empty stored operator reads as "=". A parallel list shorter than k leaves that field at
    // its default.
    r.op = state_.ResultOperators[k].empty() ? "=" : state_.ResultOperators[k];
    if (k < state_.ResultLowers.size()) r.lower = state_.ResultLowers[k];
    if (k < state_.ResultUppers.size()) r.upper = state_.ResultUppers[k];
    if (k < state_.ResultOrigins.size()) r.origin = state_.ResultOrigins[k];
  }
  return rows;
}

bool DataCtrlForm::applyRows(const std::vector<TableRow>& rows, const std::vector<std::pair<double, double>>& changed,
                             bool keepSortOrder) {
  const int count = static_cast<int>(rows.size()) - 1;
  std::vector<double> values(rows.size(), 0.0);
  bool qualified = false;
  for (int i = 1; i <= count; ++i) {
    values[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)].value;
    qualified = qualified || rows[static_cast<std::size_t>(i)].op != "=";
  }
  // The range check comes first, so a refused edit leaves the state and both history stacks
  // untouched.
  if (!acceptableSeries(values, count)) return false;
  // A table that had operators keeps its lists even when every row becomes "=".
  const bool ops = qualified || hasOperators(state_);
  bool complete = count >= 2;
  for (int i = 1; i <= count; ++i) complete = complete && values[static_cast<std::size_t>(i)] > 0;
  if (qualified && complete) {
    // A series whose censored results give no estimate (all non-detects, fewer than
    // two different detects) is refused as one that cannot be analysed.
    Series candidate;
    for (int i = 1; i <= count; ++i) {
      const TableRow& r = rows[static_cast<std::size_t>(i)];
      Measurement m;
      // An interval is planned from its lower limit, with its upper limit in m.upper.
      m.value = r.op == "[]" ? r.lower : r.value;
      m.qualifier = r.op == "<" ? Qualifier::Below : r.op == ">" ? Qualifier::Above
                    : r.op == "[]" ? Qualifier::Interval : Qualifier::Detected;
      m.upper = r.upper;
      candidate.measurements.push_back(m);
    }
    const SeriesPlan plan = PlanSeries(candidate, EstimatorOfState(state_));
    if (plan.treatment == SeriesTreatment::Refused) return refuse(plan.messageId);
  }
  const bool wasQualified = TableHasQualifiers(state_);
  // Called before anything is written, so the snapshot it pushes is the table as it was.
  beginEdit();
  state_.RawValues = std::move(values);
  // TransValues is only sized here; DataCtrlStatus fills it with logs once the series is complete.
  state_.TransValues.assign(rows.size(), 0.0);
  state_.SampleSize = count;
  if (ops) {
    state_.ResultOperators.assign(rows.size(), std::string());
    state_.ResultLowers.assign(rows.size(), 0.0);
    state_.ResultUppers.assign(rows.size(), 0.0);
    state_.ResultOrigins.assign(rows.size(), -1);
    for (int i = 1; i <= count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      state_.ResultOperators[k] = rows[k].op;
      state_.ResultLowers[k] = rows[k].lower;
      state_.ResultUppers[k] = rows[k].upper;
      state_.ResultOrigins[k] = rows[k].origin;
    }
    // The regression range was the limit of the non-detects that are gone now.
    if (wasQualified && !qualified) state_.DetectionOn = false;
  }
  // Appending at the end and deleting keep a known ascending order; other edits mark the order
  // unknown.
  if (!keepSortOrder) state_.SortOrder = "Onbekend";
  commit();
  reportCrossings(changed);
  return true;
}

void DataCtrlForm::writeCell(int row, const std::string& text) {
  const int n = resultCount();
  if (row < 0 || row >= n) return;
  // Text holding several cells is pasted from this row on, not read as one value.
  if (HoldsSeveralCells(text)) {
    PasteResults(row, PastedCells(text));
    return;
  }
  TableRow typed;
  if (!readResult(row, text, typed)) return;
  std::vector<TableRow> rows = tableRows();
  TableRow& r = rows[static_cast<std::size_t>(row + 1)];
  const double was = r.value;
  typed.origin = r.origin;  // the same result of the series, typed anew
  r = typed;
  // The old and new values let reportCrossings tell whether the edit crossed a limit.
  applyRows(rows, {{was, typed.value}});
}

void DataCtrlForm::writeOperator(int row, const std::string& text) {
  const int n = resultCount();
  if (row < 0 || row >= n) return;
  const std::string t = Trim(text, kWhiteSpace);
  std::vector<TableRow> rows = tableRows();
  TableRow& r = rows[static_cast<std::size_t>(row + 1)];
  if (t == r.op) return;
  // Only "=", "<" and ">" can be typed; an interval cannot be made here.
  if (t != "=" && t != "<" && t != ">") {
    refuseText(RowName(row + 1) + ": \"" + t + "\": " + Str(kStrNotOperator));
    return;
  }
  if (!(r.value > 0)) {
    refuseText(RowName(row + 1) + ": " + Str(17006));
    return;
  }
  // An interval keeps the value it stands at (the geometric mean of its limits).
  r.op = t;
  // The limits are cleared, so a former interval becomes a plain qualified result at its current
  // value.
  r.lower = r.upper = 0;
  applyRows(rows, {});
}

void DataCtrlForm::appendRow(const std::string& text) {
  const int n = resultCount();
  if (HoldsSeveralCells(text)) {
    // Pasting at row n, just past the last result, appends the cells.
    PasteResults(n, PastedCells(text));
    return;
  }
  if (!canAppend()) {
    refuse(1511);
    return;
  }
  TableRow typed;
  if (!readResult(n, text, typed)) return;
  std::vector<TableRow> rows = tableRows();
  rows.push_back(typed);
  // For example, with a last (highest) result of 4.2, typing 5 keeps the order, while typing 3
  // marks it unknown and the series is sorted again.
  const bool sorted = !state_.DataIncomplete && n >= 1 && typed.value >= state_.RawValues[static_cast<std::size_t>(n)];
  applyRows(rows, {{0.0, typed.value}}, sorted);
}

void DataCtrlForm::deleteRow(int row) {
  const int n = resultCount();
  // The table keeps at least two results, so a delete with fewer than three is ignored.
  if (n < 3 || row < 0 || row >= n) return;
  std::vector<TableRow> rows = tableRows();
  rows.erase(rows.begin() + row + 1);
  applyRows(rows, {}, true);
}

bool DataCtrlForm::PasteResults(int row, const std::vector<std::string>& texts) {
  const int n = resultCount();
  if (texts.empty() || row < 0) return false;
  // A start beyond the end is clamped to the end. For example, n 5, row 3 and four cells fill
  // 1-based rows 4 to 7: two overwritten and two added.
  row = std::min(row, n);
  const int last = row + static_cast<int>(texts.size());
  if (last > kMaxResults) return refuse(1511);
  const int count = std::max(n, last);
  std::vector<TableRow> rows = tableRows();
  rows.resize(static_cast<std::size_t>(count + 1));
  std::vector<std::pair<double, double>> changed;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Every pasted cell is one result in full; the first one that is not is
    // named with its row and text, and the paste changes nothing.
    const int at = row + static_cast<int>(i);
    const std::string t = Trim(texts[i], kWhiteSpace);
    TableRow pasted;
    // An empty pasted cell becomes "?" so it is refused, not read as a result still to be typed.
    if (!readResult(at, t.empty() ? std::string("?") : t, pasted, false)) return false;
    // Unlike a typed cell, a pasted zero or negative value is refused as well.
    if (!(pasted.value >= kLowestResult && pasted.value <= kHighestResult)) {
      state_.MsgTitle = Str(1518);
      state_.MsgText = RowName(at + 1) + ": \"" + t + "\"" + state_.Cr + Str(920);
      host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
      return false;
    }
    TableRow& r = rows[static_cast<std::size_t>(at + 1)];
    changed.push_back({r.value, pasted.value});
    pasted.origin = r.origin;
    r = pasted;
  }
  // Every cell was read before this call, so a refused cell leaves the table unchanged.
  return applyRows(rows, changed);
}

void DataCtrlForm::DimCboChoose(const std::string& unit) {
  state_.Unit = unit;
  DataCtrlStatus();
}

void DataCtrlForm::DataCtrlStatus() {
  RefreshFlags(state_);
  state_.MethodCode.clear();
  // An empty unit falls back to string 314, one of the unit list's items.
  if (state_.Unit.empty()) state_.Unit = Str(314);
  DimCbo.text = state_.Unit;
  auto it = std::find(DimCbo.items.begin(), DimCbo.items.end(), state_.Unit);
  // A unit that is not in the list gets index -1 and is shown as free text.
  DimCbo.listIndex = it == DimCbo.items.end() ? -1 : static_cast<int>(it - DimCbo.items.begin());

  const int n = resultCount();
  // The series is incomplete with fewer than two results or any result that is not positive.
  state_.DataIncomplete = n < 2;
  int width = 0;
  for (int i = 1; i <= n; ++i) {
    const double x = state_.RawValues[static_cast<std::size_t>(i)];
    if (!(x > 0)) {
      state_.DataIncomplete = true;
      break;
    }
    width = std::max(width, textWidth(x));
  }

  if (state_.DataIncomplete) {
    // No statistics from an incomplete series: nothing stale may remain.
    RangeFrame.visible = false;
    state_.GM = state_.GSD = 0;
    state_.RegressionEstimates = false;
    state_.RegressionNote.clear();
    state_.DescStatOk = false;
    LowestValLbl.text.clear();
    HighestValLbl.text.clear();
  } else {
    state_.DisplayWidth = static_cast<std::int16_t>(width);
    RangeFrame.visible = true;
    // Sorted first: the median, the ranks in range and the estimates all read
    // the ascending series.
    state_.SortOrder = "Ascending";
    // Any descent marks the order unknown, and the series is sorted before anything reads it.
    for (int i = 2; i <= n; ++i)
      if (state_.RawValues[static_cast<std::size_t>(i)] < state_.RawValues[static_cast<std::size_t>(i - 1)])
        state_.SortOrder = "Onbekend";
    if (state_.SortOrder == "Onbekend") {
      if (hasOperators(state_)) SortTable(state_);  // each result with its qualifier
      else SortValues(n, state_.RawValues, state_.SortOrder);
    }
    LowestValLbl.text = ShownNumberLeft(state_, state_.RawValues[1]);
    HighestValLbl.text = ShownNumberLeft(state_, state_.RawValues[static_cast<std::size_t>(n)]);
    SetMedian(state_);
    // TransValues holds natural logs, which the estimates read.
    state_.TransValues.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int i = 0; i <= n; ++i)
      state_.TransValues[static_cast<std::size_t>(i)] = std::log(state_.RawValues[static_cast<std::size_t>(i)]);
    // Limits and ranks come first, because the regression estimates read them. The flags are then
    // refreshed from the new estimates.
    applyDetection();
    deriveEstimates();
    RefreshFlags(state_);
  }

  // The controls and menus follow the flags.
  DetecChB.visible = RangeFrame.visible = state_.DescStatOk || (!state_.DataIncomplete && n >= 2);
  DetecChB.check = state_.DetectionOn ? CheckState::Checked : CheckState::Unchecked;
  FrmDetec.visible = DetecChB.visible && state_.DetectionOn;
  menuTools.visible = state_.DescStatOk;
  menuExtrPol.enabled = state_.DescStatOk && state_.LimitsOk;
  DataGrid.text = state_.ExposureName;
  SampSizValLbl.text = ShownNumberLeft(state_, n);
  showDetection();
  tabs = TabStrip(state_, kTabRaw);
}

void DataCtrlForm::applyDetection() {
  const int n = resultCount();
  if (n < 1) return;
  // Both are read from the series DataCtrlStatus just sorted.
  const double lowest = state_.RawValues[1], highest = state_.RawValues[static_cast<std::size_t>(n)];
  if (state_.DetectionOn) {
    // A limit the user never set follows the data.
    if (!(state_.Loq > 0) || followLoq_) state_.Loq = 0.95 * lowest;
    if (!(state_.UpperLimit > 0) || followUrr_) state_.UpperLimit = 1.05 * highest;
    // The ranks always follow the limits over the series as it stands now.
    state_.FirstInRange = static_cast<std::int16_t>(FirstInRange(state_));
    state_.LastInRange = static_cast<std::int16_t>(LastInRange(state_));
    state_.CountInRange = static_cast<std::int16_t>(CountInRange(state_));
    // An edit that leaves too few results between the limits ends the restriction
    // of the range, never the degrees of freedom.
    if (state_.CountInRange < std::min(3, n)) ResetRegressionRange(state_);
  } else {
    // With detection off, the limits always return to their defaults and the whole series is in
    // range.
    state_.FirstInRange = 1;
    state_.LastInRange = static_cast<std::int16_t>(n);
    state_.Loq = 0.95 * lowest;
    state_.UpperLimit = 1.05 * highest;
  }
}

void DataCtrlForm::deriveEstimates() {
  const int n = resultCount();
  // Regression estimates are used with detection on, or for an estimator whose censoring is
  // intact. Otherwise sample estimates are used; for example, six results give 5 degrees of
  // freedom.
  if (state_.DetectionOn || (!state_.EstimatorCode.empty() && CensoringIntact(state_))) {
    // The regression estimates of the censored series (a regression range, or the
    // estimator of a series with non-detects), with their degrees of freedom.
    std::string logarithm = "Log(x)";
    PlotRegression(state_, logarithm);
    return;
  }
  state_.DegreesOfFreedom = n - 1;
  // What the results do not give reads 0 here.
  state_.EntryState = 0;
  state_.GM = state_.GSD = 0;
  RefreshSampleEstimates(state_);
  state_.RegressionEstimates = false;
  state_.RegressionNote.clear();
}

void DataCtrlForm::showDetection() {
  // The boxes are emptied whenever the frame is hidden, so no stale limit stays on screen.
  if (state_.DetectionOn && FrmDetec.visible) {
    DetecLTxb.text = ShownNumberLeft(state_, state_.Loq);
    DetecUTxb.text = ShownNumberLeft(state_, state_.UpperLimit);
    CountValLbl.text = ShownNumberLeft(state_, state_.CountInRange);
  } else {
    DetecLTxb.text.clear();
    DetecUTxb.text.clear();
    CountValLbl.text.clear();
  }
}

void DataCtrlForm::DetecChBClick(CheckState check) {
  if (check == CheckState::Grey) return;
  // Detection cannot be switched for an incomplete series.
  if (state_.DataIncomplete || resultCount() < 2) return;
  state_.DetectionOn = check == CheckState::Checked;
  DataCtrlStatus();
}

void DataCtrlForm::leaveLimit(const std::string& text, bool lower) {
  Control& box = lower ? DetecLTxb : DetecUTxb;
  // A box the user did not edit keeps its value: its short display is not re-read.
  if (!state_.DetectionOn || state_.DataIncomplete || text == box.text) return;
  // Focus is cleared here and set back to the box on a refusal, so the user returns to it.
  focus.clear();
  if (HoldsSecondNumber(text)) {
    // Two values in one box are refused, never merged: the limit stays.
    state_.MsgTitle = Str(lower ? 1721 : 1722);
    state_.MsgText = Str(937) + Trim(text, kWhiteSpace);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    focus = lower ? "DetecLTxb" : "DetecUTxb";
    showDetection();
    return;
  }
  double v = ParseNumber(text);
  // A typed default limit (0.6517 for 0.95 x 0.686) differs from the computed
  // one by binary noise only: it is the default, not a limit below it.
  const double fallback = lower ? DefaultLoq(state_) : DefaultUrr(state_);
  if (std::fabs(v - fallback) <= 1E-9 * std::fabs(fallback)) v = fallback;
  // MsgText is emptied first, so any text after the check comes from ControleOndergrens or
  // ControleBovengrens.
  state_.MsgText.clear();
  if (lower) ControleOndergrens(state_, v);
  else ControleBovengrens(state_, v);
  if (!Trim(state_.MsgText, kWhiteSpace).empty()) {
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    focus = lower ? "DetecLTxb" : "DetecUTxb";
  }
  // Only estimates, flags and menus are re-derived here, not the full DataCtrlStatus, so the
  // series is not re-sorted.
  deriveEstimates();
  RefreshFlags(state_);
  menuTools.visible = state_.DescStatOk;
  menuExtrPol.enabled = state_.DescStatOk && state_.LimitsOk;
  showDetection();
  tabs = TabStrip(state_, kTabRaw);
}

void DataCtrlForm::DetecLTxbLeave(const std::string& text) { leaveLimit(text, true); }
void DataCtrlForm::DetecUTxbLeave(const std::string& text) { leaveLimit(text, false); }

void DataCtrlForm::Activate() {
  // The status runs first so DataIncomplete is fresh; checkHistory then drops a history that no
  // longer matches the series.
  DataCtrlStatus();
  checkHistory();
  showHistory();
  state_.ActiveScreen = Str(82);
  caption = state_.VersionText + Str(1500);
  // A complete series that fails the range check is announced, and all data is closed.
  int reject = state_.DataIncomplete ? 0 : rangeProblem(state_.RawValues, resultCount());
  if (reject != 0) {
    state_.MsgText = Str(reject);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    visible = false;
    nav_.CloseAllData();
  }
}

void DataCtrlForm::Clear() {
  // Forgetting the last warning lets the next series show the same text again.
  lastWarning_.clear();
  DataGrid.text.clear();
  SampSizValLbl.text.clear();
  RangeFrame.visible = false;
  LowestValLbl.text.clear();
  HighestValLbl.text.clear();
  DetecChB.visible = false;
  DetecChB.check = CheckState::Unchecked;
  FrmDetec.visible = false;
  DetecLTxb.text.clear();
  DetecUTxb.text.clear();
  CountValLbl.text.clear();
  menuTools.visible = false;
  tabs.clear();
}

void DataCtrlForm::MenuSaveClick() {
  // A table that is incomplete or has fewer than two results is not saved.
  if (state_.DataIncomplete || resultCount() < 2) {
    // A file of zeros would be refused when it is opened again.
    state_.MsgTitle = Str(1324);
    state_.MsgText = Str(1517);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  const std::string before = state_.ExposureName;
  QdxSave(state_, host_);
  DataCtrlStatus();
  // The saved series is the same series under its file's name: its history stays.
  if (state_.ExposureName != before && sameSeries(current_, [&] {
        TableSnapshot s = snapshot();
        s.name = before;
        return s;
      }())) {
    for (auto* list : {&undo_, &redo_})
      for (TableSnapshot& s : *list) s.name = state_.ExposureName;
    current_.name = state_.ExposureName;
  }
  showHistory();
}

void DataCtrlForm::MenuLogClick() { AppendLogBlock(state_, host_, LogLines()); }

void DataCtrlForm::MenuCloseClick() { nav_.MenuCloseAllData(); }
void DataCtrlForm::MenuExitClick() { nav_.MenuExit(); }
bool DataCtrlForm::QueryClose() { return nav_.QueryClose(); }

void DataCtrlForm::PrintMenuOpening() {
  // The log and print entries are enabled only while the series has a non-blank name.
  const bool named = !Trim(state_.ExposureName, kWhiteSpace).empty();
  MenuLog.text = LogMenuCaption(state_);
  MenuLog.enabled = MenuPrinterPrint.enabled = named;
}

LogBlock DataCtrlForm::LogLines() const {
  LogBlock b;
  b.add(LogLine().at(60, LogDateField()));
  b.add(LogLine().add(Name()).at(20, state_.ExposureName));
  b.add("");
  b.add(Str(1503));
  b.add(LogLine().add(Str(301)).at(80, SampSizValLbl.text));
  b.add(LogLine().add(Str(1501)).at(80, LowestValLbl.text).at(105, state_.Unit));
  b.add(LogLine().add(Str(1502)).at(80, HighestValLbl.text).at(105, state_.Unit));
  b.add("");
  if (state_.DetectionOn) {
    b.add(Str(1726));
    b.add(LogLine().add(Str(1724) + state_.Cr).at(80, CountValLbl.text));
    b.add(LogLine().add(Str(1721)).at(80, DetecLTxb.text).at(105, state_.Unit));
    b.add(LogLine().add(Str(1722)).at(80, DetecUTxb.text).at(105, state_.Unit));
  }
  b.add(LogLine().add(Str(1520)).at(14, Str(1525)).at(25, Str(1530)).at(50, Str(1535)));
  b.add("");
  const int n = resultCount();
  for (int i = 1; i <= n; ++i) {
    const double x = state_.RawValues[static_cast<std::size_t>(i)];
    std::string op = "=";
    // With stored operators, each result's own qualifier is shown. With detection on, a result
    // between the limits gets a blank, not the "=" the table shows.
    if (hasOperators(state_))
      op = state_.ResultOperators[static_cast<std::size_t>(i)];  // the result's own qualifier
    else if (state_.DetectionOn)
      op = x <= state_.Loq ? "<" : x >= state_.UpperLimit ? ">" : "";
    // An interval shows its limits ("[0.1;0.4]") where the other results show their value.
    const std::string shown = op == "[]" ? "  " + CellText(TableMeasurement(state_, i))
                                         : DisplayNumber(x, state_.DisplayWidth);
    // Result numbers and values are padded to the DisplayWidth set by DataCtrlStatus.
    b.add(LogLine()
              .at(10, DisplayNumber(i, state_.DisplayWidth))
              .at(20, op)
              .at(25, shown)
              .at(50, state_.Unit));
  }
  return b;
}

}  // namespace qdx
