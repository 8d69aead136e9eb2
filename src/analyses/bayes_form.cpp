/*
 * Runs the Bayesian assessment of one exposure group and shows it on the screen's controls. The
 * input is the series given by SetMeasurements or, for raw data, the raw table of the state.
 * PressCalculate runs BayesAnalysis on it with the chosen prior and credible level, records an
 * input key and marks the result as present. Changing the prior or the level drops the result, and
 * Activate drops it when the key of the current input differs. showResult fills or hides the
 * result controls, and LogLines reads those controls back, so the log follows the last showResult.
 */
#include "analyses/bayes_form.h"

#include <cmath>
#include <cstdio>

#include "analyses/result_common.h"
#include "state/number.h"
#include "state/strings.h"

namespace qdx {
namespace {

// Always two fixed decimals, whatever the number settings of the state: 0.5 gives "0.50".
std::string Percent(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

BayesForm::BayesForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(7000);
  IntroLbl.text = Str(7001) + state_.Cr + Str(7002) + state_.Cr + Str(7003);
  NoteLbl.text = Str(7004);
  PriorLbl.text = Str(7010);
  PriorCmb.items = {Str(7011), Str(7012)};
  // Index 0 matches the initial Informed prior, CredibleCmb index 1 matches the initial 90, and
  // the "30" in RiskTxb matches the initial threshold.
  PriorCmb.listIndex = 0;
  CredibleLbl.text = Str(7013);
  CredibleCmb.items = {"70", "90", "95"};
  CredibleCmb.listIndex = 1;
  RiskLbl.text = Str(7014);
  RiskTxb.text = "30";
  RiskUnitLbl.text = "%";
  CalcCmd.text = Str(7015);
  CalcCmd.toolTip = Str(7016);
  DataFrm.text = Str(7020);
  CountLbl.text = Str(7021);
  DetectLbl.text = Str(7022);
  CensLbl.text = Str(7023);
  IgnoredLbl.text = Str(7024);
  LimitLbl.text = Str(7025);
  ResultFrm.text = Str(7030);
  GmLbl.text = Str(7031);
  GsdLbl.text = Str(7032);
  P95Lbl.text = Str(7033);
  AmLbl.text = Str(7034);
  ExcLbl.text = Str(7035);
  RiskResLbl.text = Str(7040);
  DecisionFrm.text = Str(7041);
  P95CatFrm.text = Str(7050);
  AmCatFrm.text = Str(7051);
  for (int k = 0; k < 5; ++k) CatLbl[k].text = Str(7053 + k);
  MenuLog.text = Str(62);
  MenuReportPrint.text = Str(5136);
  MenuFormPrint.text = Str(76);
  // The data and result boxes are output only.
  for (Control* box : {&NameTxb, &CountTxb, &DetectTxb, &CensTxb, &IgnoredTxb, &LimitTxb, &GmTxb,
                       &GsdTxb, &P95Txb, &AmTxb, &ExcTxb, &RiskResTxb, &P95BestTxb, &AmBestTxb})
    box->locked = true;
  for (int k = 0; k < 5; ++k) P95CatTxb[k].locked = AmCatTxb[k].locked = true;
  // No result exists yet, so this hides every result control and shows the introduction.
  showResult();
}

// A new series, or none, always drops the previous result.
void BayesForm::SetMeasurements(std::vector<Measurement> results) {
  measurements_ = std::move(results);
  haveMeasurements_ = true;
  hasResult_ = false;
}

void BayesForm::ClearMeasurements() {
  measurements_.clear();
  haveMeasurements_ = false;
  hasResult_ = false;
}

// Only raw data ("R") is read from the state, from index 1 up to SampleSize and within the table.
// Any other data type gives an empty series, which PressCalculate refuses.
std::vector<Measurement> BayesForm::series() const {
  if (haveMeasurements_) return measurements_;
  std::vector<Measurement> s;
  if (state_.DataType != "R") return s;
  const int n = static_cast<int>(state_.SampleSize);
  for (int i = 1; i <= n && i < static_cast<int>(state_.RawValues.size()); ++i) {
    Measurement m;
    m.value = state_.RawValues[i];
    s.push_back(m);
  }
  return s;
}

// The key holds the OELV, then the value, qualifier and upper bound of each measurement. The prior
// and credible level are not in it because their setters drop the result themselves. The threshold
// is not in it either, since Acceptable compares it with the risk whenever the result is shown.
std::vector<double> BayesForm::inputKey() const {
  std::vector<double> key{state_.Oelv};
  for (const Measurement& m : series()) {
    key.push_back(m.value);
    key.push_back(static_cast<double>(m.qualifier));
    key.push_back(m.upper);
  }
  return key;
}

bool BayesForm::sameInput() const { return inputKey() == inputKey_; }

void BayesForm::Activate() {
  state_.ActiveScreen = Str(7000);
  // Another series or limit since the last Calculate: its result no longer applies.
  if (hasResult_ && !sameInput()) hasResult_ = false;
  showData();
  showResult();
}

void BayesForm::showData() {
  NameTxb.text = state_.ExposureName;
  // The limit box stays empty without a positive OELV; the reference period is appended after " \"
  // only when both are present.
  LimitTxb.text = state_.Oelv > 0 ? ShownNumberTrimmed(state_, state_.Oelv) + " " + TrimText(state_.Unit)
                                  : std::string();
  if (!state_.ReferencePeriod.empty() && state_.Oelv > 0) LimitTxb.text += " \\" + state_.ReferencePeriod;
}

void BayesForm::SetPrior(BayesPrior prior) {
  prior_ = prior;
  PriorCmb.listIndex = prior == BayesPrior::Informed ? 0 : 1;
  hasResult_ = false;
  showResult();
}

bool BayesForm::SetCredible(double percent) {
  // The match is exact: 80 gives -1, a message and no change.
  const int index = percent == 70 ? 0 : percent == 90 ? 1 : percent == 95 ? 2 : -1;
  if (index < 0) {
    host_.messageBox(Str(7072), Str(7070), MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  credible_ = percent;
  CredibleCmb.listIndex = index;
  hasResult_ = false;
  showResult();
  return true;
}

bool BayesForm::SetRiskThreshold(const std::string& text) {
  const std::string t = TrimText(text);
  const double v = ParseNumber(t);
  // the whole text must be the number: "30", "12.5", "7,5"; not "abc" or "30x"
  const std::string norm = NormalizeDecimal(t);
  // After normalising, the text may hold only digits, '.', signs, exponent letters and blanks, so
  // "30x" fails on the 'x'. The range is open, so 0 and 100 are refused.
  const bool numeric = !t.empty() && norm.find_first_not_of("0123456789.+-eE ") == std::string::npos;
  if (!numeric || !(v > 0 && v < 100)) {
    host_.messageBox(Str(7071), Str(7070), MsgButtons::Ok, MsgIcon::Warning);
    // The box is reset to the threshold that is kept.
    RiskTxb.text = GeneralText(threshold_);
    return false;
  }
  threshold_ = v;
  RiskTxb.text = GeneralText(v);
  // A new threshold keeps the result; only the decision is redrawn against it.
  showResult();
  return true;
}

bool BayesForm::PressCalculate() {
  // The name and limit are refreshed first, so the log shows what the calculation used.
  showData();
  const std::vector<Measurement> s = series();
  if (s.empty() || !(state_.Oelv > 0)) {
    host_.messageBox(Str(7073), Str(7070), MsgButtons::Ok, MsgIcon::Warning);
    hasResult_ = false;
    showResult();
    return false;
  }
  host_.setBusy(true);
  result_ = BayesAnalysis(s, state_.Oelv, prior_, credible_);
  // The key is taken right after the run, from the same input, for the check in Activate.
  inputKey_ = inputKey();
  host_.setBusy(false);
  hasResult_ = true;
  showResult();
  if (!result_.valid || !result_.complete) {
    // A run that counted no results shows the same message as an empty input.
    host_.messageBox(result_.count == 0 ? Str(7073) : Str(7046), Str(7070), MsgButtons::Ok,
                     MsgIcon::Warning);
  }
  // The report menu appears after any run, even one whose result is not usable.
  MenuReport.visible = true;
  return result_.valid && result_.complete;
}

// Gives "median  [lower - upper]", then the unit if there is one, then the prior-driven tag when
// it applies.
std::string BayesForm::interval(const BayesInterval& v, const std::string& unit) const {
  std::string t = ShownNumberTrimmed(state_, v.median) + "  [" + ShownNumberTrimmed(state_, v.lower) +
                  " - " + ShownNumberTrimmed(state_, v.upper) + "]";
  if (!unit.empty()) t += " " + unit;
  if (result_.priorDriven) t += "  (" + Str(7044) + ")";
  return t;
}

void BayesForm::showResult() {
  // The estimates show only for a valid, complete result, while the counts show after any run.
  const bool ok = hasResult_ && result_.valid && result_.complete;
  for (Control* c : {&ResultFrm, &IntervalLbl, &GmLbl, &GmTxb, &GsdLbl, &GsdTxb, &P95Lbl, &P95Txb,
                     &AmLbl, &AmTxb, &ExcLbl, &ExcTxb, &RiskResLbl, &RiskResTxb, &DecisionFrm,
                     &DecisionLbl, &P95CatFrm, &AmCatFrm, &P95BestTxb, &AmBestTxb, &IntegrationLbl})
    c->visible = ok;
  for (int k = 0; k < 5; ++k) P95CatTxb[k].visible = AmCatTxb[k].visible = CatLbl[k].visible = ok;
  PriorDrivenLbl.visible = ok && result_.priorDriven;
  PriorDrivenLbl.text = Str(7045);
  IntroLbl.visible = !ok;
  CountTxb.text = hasResult_ ? std::to_string(result_.count) : std::string();
  DetectTxb.text = hasResult_ ? std::to_string(result_.detected) : std::string();
  CensTxb.text = hasResult_ ? std::to_string(result_.censored) : std::string();
  IgnoredTxb.text = hasResult_ ? std::to_string(result_.ignored) : std::string();
  // The old texts are cleared so that values of a dropped result cannot stay on screen.
  if (!ok) {
    for (Control* c : {&GmTxb, &GsdTxb, &P95Txb, &AmTxb, &ExcTxb, &RiskResTxb, &DecisionLbl,
                       &P95BestTxb, &AmBestTxb, &IntegrationLbl})
      c->text.clear();
    return;
  }
  const BayesResult& r = result_;
  const std::string unit = TrimText(state_.Unit);
  IntervalLbl.text = Str(7037) + "  [" + GeneralText(credible_) + Str(7036) + "]";
  GmTxb.text = interval(r.gm, unit);
  GsdTxb.text = interval(r.gsd, "");
  P95Txb.text = interval(r.p95, unit);
  AmTxb.text = interval(r.am, unit);
  ExcTxb.text = interval(r.exceedance, "%");
  RiskResTxb.text = Percent(r.risk) + " %";
  if (r.priorDriven) RiskResTxb.text += "  (" + Str(7044) + ")";
  // Acceptable needs the risk strictly below the threshold.
  DecisionLbl.text = Acceptable() ? Str(7042) : Str(7043);
  if (r.priorDriven) DecisionLbl.text += "  (" + Str(7044) + ")";
  DecisionLbl.foreColour = Acceptable() ? kDarkGreen : kDarkRed;
  for (int k = 0; k < 5; ++k) {
    P95CatTxb[k].text = Percent(r.p95Category[k]) + " %";
    AmCatTxb[k].text = Percent(r.amCategory[k]) + " %";
  }
  P95BestTxb.text = Str(7052) + " " + std::to_string(r.p95MostProbable);
  AmBestTxb.text = Str(7052) + " " + std::to_string(r.amMostProbable);
  IntegrationLbl.text = Str(7061) + std::to_string(r.grid.muCells) + " x " +
                        std::to_string(r.grid.lnSigmaCells) + Str(7062) + "1E-08";
}

// Built from the texts of the controls, so it reflects the last showResult.
LogBlock BayesForm::LogLines() const {
  LogBlock b;
  b.add(Str(7001));
  b.add(Str(7004));
  b.add("");
  b.add(DataFrm.text);
  AddLabelled(b, Str(400), 60, NameTxb.text);
  AddLabelled(b, LimitLbl.text, 60, LimitTxb.text);
  AddLabelled(b, CountLbl.text, 60, CountTxb.text);
  AddLabelled(b, DetectLbl.text, 60, DetectTxb.text);
  AddLabelled(b, CensLbl.text, 60, CensTxb.text);
  if (hasResult_ && result_.ignored > 0) AddLabelled(b, IgnoredLbl.text, 60, IgnoredTxb.text);
  AddLabelled(b, Str(7060), 60, PriorCmb.items[prior_ == BayesPrior::Informed ? 0 : 1]);
  AddLabelled(b, CredibleLbl.text, 60, GeneralText(credible_) + " %");
  AddLabelled(b, RiskLbl.text, 60, GeneralText(threshold_) + " %");
  b.add("");
  // The estimates are logged only for a usable result; a run that gave none adds 7046 instead.
  if (!(hasResult_ && result_.valid && result_.complete)) {
    if (hasResult_) b.add(Str(7046));
    b.add("");
    return b;
  }
  if (result_.priorDriven) b.add(Str(7045));
  b.add(ResultFrm.text + " (" + IntervalLbl.text + ")");
  AddLabelled(b, GmLbl.text, 45, GmTxb.text);
  AddLabelled(b, GsdLbl.text, 45, GsdTxb.text);
  AddLabelled(b, P95Lbl.text, 45, P95Txb.text);
  AddLabelled(b, AmLbl.text, 45, AmTxb.text);
  AddLabelled(b, ExcLbl.text, 45, ExcTxb.text);
  b.add("");
  AddLabelled(b, RiskResLbl.text, 60, RiskResTxb.text);
  b.add(DecisionLbl.text);
  b.add("");
  b.add(P95CatFrm.text);
  for (int k = 0; k < 5; ++k) AddLabelled(b, CatLbl[k].text, 60, P95CatTxb[k].text);
  b.add(P95BestTxb.text);
  b.add(AmCatFrm.text);
  for (int k = 0; k < 5; ++k) AddLabelled(b, CatLbl[k].text, 60, AmCatTxb[k].text);
  b.add(AmBestTxb.text);
  b.add(IntegrationLbl.text);
  b.add("");
  return b;
}

// Returns whatever AppendLogBlock reports for the block.
bool BayesForm::AppendLog() { return AppendLogBlock(state_, host_, LogLines()); }

void BayesForm::OpenReportMenu() { OpenReportMenuOf(state_, MenuFormPrint, MenuLog); }

}  // namespace qdx
