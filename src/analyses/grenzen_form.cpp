/*
 * Holds the limits screen and the stepping of its OELV up/down control. Each step function picks a
 * decade row from a table, cuts the value to whole units of that row, adds or takes ten units and
 * converts back, so a press moves by one step of the decade the value lies in. BasisStatus copies
 * the analysis state into the boxes. Each edited box is written back through its validator and
 * UpdateStatusFlags when it loses the focus, then shows the value the state holds. LogLines builds
 * its block from the state, apart from the sample size box and the message label.
 */
#include "analyses/grenzen_form.h"

#include <cmath>

#include "analyses/result_common.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"
#include "state/validators.h"

namespace qdx {
namespace {

// Bounds of the OELV: a step down stops at kOelvMin and a step up at kOelvMax. BasisStatus puts
// the focus on the OELV box when the value held before the flags were updated lies outside them.
constexpr double kOelvMin = 1E-10;
constexpr double kOelvMax = 1E+10;

// One decade of the OELV step: values up to `limit` are cut to a tenth of the
// step (x * scale + eps, whole part) and one step of ten such units is taken.
// `scale` multiplies below 100 and divides from 100 up, so that each result is
// a whole number of units divided or multiplied by a power of ten.
struct StepRow {
  // Upper bound of the values the row takes in kDownRows, lower bound in kUpRows.
  double limit;
  // With multiply, the number of units per 1, so one unit is 1/scale; with divide, the size of one
  // unit.
  double scale;
  // Added before the floor so that a value that lands a hair below a whole number of units after
  // scaling still counts as that number.
  double eps;
  bool divide;
};

// Stepping down, first row whose limit holds. The decades below 1E-5 continue
// the rule of the decades above them, so that every value down to 1E-10 has a
// positive step.
constexpr StepRow kDownRows[] = {
    {1E-9, 1E11, 0.01, false},   {1E-8, 1E10, 0.01, false},   {1E-7, 1E9, 0.01, false},
    {1E-6, 1E8, 0.01, false},    {1E-5, 1E7, 0.01, false},    {0.0001, 1E6, 0.01, false},
    {0.001, 1E5, 0.01, false},   {0.01, 1E4, 0.01, false},    {0.1, 1E3, 0.01, false},
    {1, 100, 0.01, false},       {10, 10, 0.001, false},      {100, 1, 0.0001, false},
    {1000, 10, 0.00001, true},   {HUGE_VAL, 100, 0.000001, true},
};

// Stepping up, first row whose lower bound holds.
constexpr StepRow kUpRows[] = {
    {1000, 100, 0.000001, true}, {100, 10, 0.00001, true}, {10, 1, 0.0001, false},
    {1, 10, 0.001, false},       {0.1, 100, 0.01, false},  {0.01, 1E3, 0.01, false},
    {0.001, 1E4, 0.01, false},   {0.0001, 1E5, 0.01, false}, {0, 1E6, 0.01, false},
};

// Whole units of the row contained in x. Example: x = 150 in the down row {1000, 10, divide} gives
// floor(15.00001) = 15 units of 10.
double units(const StepRow& r, double x) {
  return std::floor(r.divide ? x / r.scale + r.eps : x * r.scale + r.eps);
}
// Converts a count of units back into a value.
double value(const StepRow& r, double n) { return r.divide ? n * r.scale : n / r.scale; }

}  // namespace

double OelvStepDown(double x, std::string& message) {
  message.clear();
  // At most four passes. There are none for x below 1E-10 or NaN, which fails the comparison; both
  // go straight to the end-of-range message. The last row's limit is HUGE_VAL, so every x that
  // enters the loop finds a row and row is never null below.
  for (int guard = 0; guard < 4 && x >= kOelvMin; ++guard) {
    const StepRow* row = nullptr;
    for (const StepRow& r : kDownRows) {
      if (x <= r.limit) {
        row = &r;
        break;
      }
    }
    // Example: x = 0.5 takes the limit-1 row (scale 100): n = floor(50.01) = 50 and y = 40 / 100 =
    // 0.4. x = 150 gives 15 units of 10 and y = 5 * 10 = 50.
    const double n = units(*row, x);
    const double y = value(*row, n - 10);
    if (y >= kOelvMin) return y;
    // Just above a power of ten the cut lands on that power and the step would
    // reach zero: step down from the power of ten instead.
    const double edge = value(*row, n);
    // Example: x = 0.105 in the limit-1 row gives n = 10 and y = 0, so x becomes the edge 0.1. The
    // next pass takes the limit-0.1 row, n = 100, and returns 0.09. An edge not below x would
    // repeat the same step, so the loop ends with the message instead.
    if (!(edge < x)) break;
    x = edge;
  }
  // Reached for x below 1E-10 on entry, for an edge that cannot be lowered, or after four passes.
  message = Str(2160);
  return kOelvMin;
}

double OelvStepUp(double x, std::string& message) {
  message.clear();
  // 9999999000 is the highest value whose step up (99999990 units of 100, plus 10) lands exactly
  // on 1E+10. Anything above returns the maximum with message 2165.
  if (x > 9999999000.0) {
    message = Str(2165);
    return kOelvMax;
  }
  for (const StepRow& r : kUpRows) {
    // Example: x = 0.5 takes the row with lower bound 0.1 and scale 100, giving 50 units and 60 /
    // 100 = 0.6. x = 1500 gives 15 units of 100 and returns 2500.
    if (x >= r.limit) return value(r, units(r, x) + 10);
  }
  // Reached only for a negative x or NaN, which match no lower bound; the result is 10 units of
  // the last row, 1E-5.
  return value(kUpRows[std::size(kUpRows) - 1], 10);
}

GrenzenForm::GrenzenForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(2098);
  IdentFrame.text = Str(300);
  NameTxB.locked = true;
  SampSizTxB.locked = true;
  OelvFrame.text = Str(2100);
  QdxValLbl.text = Str(2102);
  QdxValTxB.toolTip = Str(2112);
  RefPerLbl.text = Str(330);
  RefPerCmb.toolTip = Str(2104);
  PercFrame.text = Str(2099);
  AlphaLbl.text = Str(2103);
  AlphaTxb.toolTip = Str(2106);
  AlphaPctLbl.text = Percent();
  DeltaLbl.text = Str(2101);
  DeltaTxb.toolTip = Str(2107);
  DeltaPctLbl.text = Percent();
  DimLbl.text = Str(303);
  DimCbo.text = Str(308);
  DurationLbl.text = Str(302);
  DurationCmB.text = Str(2322);
  menuExtrPol.text = Str(50);

  // Seven unit choices: the strings 310, 312, ..., 322.
  for (int id = 310; id <= 322; id += 2) DimCbo.items.push_back(Str(id));
  // Sixteen fixed reference periods. The eleven strings 334 to 354 are appended after them and
  // also fill the duration list.
  RefPerCmb.items = {"Ceiling",    "1 minute",   "5 minutes", "10 minutes", "15 minutes",
                     "20 minutes", "30 minutes", "1 hour",    "2 hours",    "8 hours",
                     "40 hours",   "1 month",    "3 months",  "1 year",     "40 years",
                     "life time"};
  for (int id = 334; id <= 354; id += 2) {
    RefPerCmb.items.push_back(Str(id));
    DurationCmB.items.push_back(Str(id));
  }
}

std::string GrenzenForm::shown(double value) const {
  return DisplayNumber(value, state_.DisplayWidth);
}

void GrenzenForm::showNumbers() {
  AlphaTxb.text = shown(state_.CoverU);
  DeltaTxb.text = shown(state_.ConfidenceD);
  QdxValTxB.text = shown(state_.Oelv);
}

void GrenzenForm::Activate() {
  visible = true;
  BasisStatus();
  state_.ActiveScreen = Str(100);
}

void GrenzenForm::BasisStatus() {
  // The entry that is out of range before the defaults repair it keeps the focus.
  const double oelvBefore = state_.Oelv;
  UpdateStatusFlags(state_);

  state_.MethodCode.clear();
  NameTxB.text = state_.ExposureName;
  SampSizTxB.text = shown(state_.SampleSize);
  // A unit of only blanks and tabs is replaced by the default string 314 and written back to the
  // state, so the OELV label and the log show it too.
  if (Trim(state_.Unit, kBlanksTabs).empty()) state_.Unit = Str(314);
  DimCbo.text = state_.Unit;
  QdxDimLbl.text = state_.Unit;
  DimLbl.foreColour = kDefaultColour;
  RefPerCmb.text = state_.ReferencePeriod;
  DurationCmB.text = state_.Duration;

  // The message frame is shown first and hidden again below only when LimitsOk holds.
  BoodschLbl.text = state_.Cr + Str(2170) + state_.Cr + Str(2175);
  BoodschFrame.visible = true;
  BoodschLbl.visible = true;

  showNumbers();

  if (state_.LimitsOk) {
    BoodschFrame.visible = false;
    BoodschLbl.visible = false;
    menuExtrPol.enabled = true;
  } else {
    menuExtrPol.enabled = false;
    // Written as a negation so that NaN counts as outside. The checks stop at the first hit, so
    // one box takes the focus: the OELV (1E-10 to 1E+10), then U, then D (each 0.01 to 99.99).
    auto outside = [](double v, double lo, double hi) { return !(v >= lo && v <= hi); };
    if (outside(oelvBefore, kOelvMin, kOelvMax)) {
      focus = "QdxValTxB";
    } else if (outside(state_.CoverU, 0.01, 99.99)) {
      focus = "AlphaTxb";
    } else if (outside(state_.ConfidenceD, 0.01, 99.99)) {
      focus = "DeltaTxb";
    }
  }
}

void GrenzenForm::QdxValTxBLostFocus() {
  const std::string text = Trim(QdxValTxB.text, kBlanksTabs);
  // An empty box only marks its label in the warning colour; state_.Oelv keeps its earlier value
  // and the flags are not updated.
  if (text.empty()) {
    QdxValLbl.foreColour = kWarningColour;
    return;
  }
  ValidateOelv(state_, host_, text, state_.Oelv);
  UpdateStatusFlags(state_);
  QdxValLbl.foreColour = kDefaultColour;
  // The box shows the value the state holds after validation, not the text as typed.
  QdxValTxB.text = shown(state_.Oelv);
}

void GrenzenForm::AlphaTxbLostFocus() {
  ValidateCoverU(state_, host_, Trim(AlphaTxb.text, kBlanksTabs), state_.CoverU);
  UpdateStatusFlags(state_);
  AlphaTxb.text = shown(state_.CoverU);
}

void GrenzenForm::DeltaTxbLostFocus() {
  ValidateConfidenceD(state_, host_, Trim(DeltaTxb.text, kBlanksTabs), state_.ConfidenceD);
  UpdateStatusFlags(state_);
  DeltaTxb.text = shown(state_.ConfidenceD);
}

void GrenzenForm::DimCboLostFocus() {
  // Unit, reference period and duration are taken as typed, trimmed and without validation; an
  // empty entry only colours its label.
  state_.Unit = Trim(DimCbo.text, kBlanksTabs);
  DimLbl.foreColour = state_.Unit.empty() ? kWarningColour : kDefaultColour;
  QdxDimLbl.text = state_.Unit;
}

void GrenzenForm::RefPerCmbLostFocus() {
  state_.ReferencePeriod = Trim(RefPerCmb.text, kBlanksTabs);
  RefPerLbl.foreColour = state_.ReferencePeriod.empty() ? kWarningColour : kDefaultColour;
}

void GrenzenForm::DurationCmBLostFocus() {
  state_.Duration = Trim(DurationCmB.text, kBlanksTabs);
  DurationLbl.foreColour = state_.Duration.empty() ? kWarningColour : kDefaultColour;
}

void GrenzenForm::QdxValTxBGotFocus() {
  // An empty box stays empty, so entering it does not bring back a value.
  if (!Trim(QdxValTxB.text, kBlanksTabs).empty()) QdxValTxB.text = Trim(shown(state_.Oelv), kBlanksTabs);
}
void GrenzenForm::AlphaTxbGotFocus() { AlphaTxb.text = Trim(shown(state_.CoverU), kBlanksTabs); }
void GrenzenForm::DeltaTxbGotFocus() { DeltaTxb.text = Trim(shown(state_.ConfidenceD), kBlanksTabs); }

void GrenzenForm::AlphaSpinDown() {
  // Steps of 0.25 run only while the value stays above zero going down and below 99.75 going up.
  // From 0.3 a step down gives 0.05; from 0.25 nothing changes.
  if (state_.CoverU > 0.25) state_.CoverU -= 0.25;
  AlphaTxb.text = shown(state_.CoverU);
}
void GrenzenForm::AlphaSpinUp() {
  if (state_.CoverU < 99.5) state_.CoverU += 0.25;
  AlphaTxb.text = shown(state_.CoverU);
}
void GrenzenForm::DeltaSpinDown() {
  if (state_.ConfidenceD > 0.25) state_.ConfidenceD -= 0.25;
  DeltaTxb.text = shown(state_.ConfidenceD);
}
void GrenzenForm::DeltaSpinUp() {
  if (state_.ConfidenceD < 99.5) state_.ConfidenceD += 0.25;
  DeltaTxb.text = shown(state_.ConfidenceD);
}

void GrenzenForm::OelvSpinDown() {
  // An empty box or an OELV of 0 steps from a fixed start instead of from 0, which lies below the
  // step range.
  const bool empty = Trim(QdxValTxB.text, kBlanksTabs).empty() || state_.Oelv == 0;
  state_.Oelv = OelvStepDown(empty ? 1.1 : state_.Oelv, state_.MsgText);
  QdxValTxB.text = shown(state_.Oelv);
}

void GrenzenForm::OelvSpinUp() {
  const bool empty = Trim(QdxValTxB.text, kBlanksTabs).empty() || state_.Oelv == 0;
  // From an empty box, 0.9 steps up to 1: 90 units of 0.01 plus ten.
  state_.Oelv = OelvStepUp(empty ? 0.9 : state_.Oelv, state_.MsgText);
  QdxValTxB.text = shown(state_.Oelv);
}

LogBlock GrenzenForm::LogLines() const {
  LogBlock block;
  // Captions start at column 1, values stand at column 80 and units at column 105.
  block.add(LogLine().add(caption).at(80, LogDateField()));
  // The message label is logged even while it is hidden because the limits are complete.
  for (const std::string& line : SplitLines(BoodschLbl.text)) block.add(line);
  block.add(Str(300));
  block.add(LogLine().add(Str(400)).at(80, state_.ExposureName).at(105, Str(303) + " " + state_.Unit));
  block.add(LogLine().add(Str(301)).at(80, SampSizTxB.text).at(105, Str(302) + state_.Duration));
  block.add(std::string());
  // The OELV lines are left out while no OELV is set (0), and the percentage lines while U is 0.
  if (state_.Oelv != 0) {
    block.add(Str(2100));
    block.add(LogLine().add(Str(2102)).at(80, shown(state_.Oelv)).at(105, state_.Unit));
    block.add(LogLine().add(Str(330)).at(80, state_.ReferencePeriod));
  }
  block.add(std::string());
  if (state_.CoverU != 0) {
    block.add(Str(2099));
    block.add(LogLine().add(Str(2103)).at(80, shown(state_.CoverU)).at(105, Percent()));
    block.add(LogLine().add(Str(2101)).at(80, shown(state_.ConfidenceD)).at(105, Percent()));
  }
  return block;
}

void GrenzenForm::MenuLogClick() { AppendLogBlock(state_, host_, LogLines()); }

}  // namespace qdx
