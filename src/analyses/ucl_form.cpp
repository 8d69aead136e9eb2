/*
 * Runs the mean-UCL screen over the shared AnalysisState. The constructor sets the fixed captions,
 * and Activate refreshes the data part. The Jahr and Land commands each set MethodCode, recompute
 * and fill the UCL, probability and conclusion boxes. showData writes LnGM, LnGSD, GmU, AmU and
 * EntryState into the state. resultStatus writes UclAm, a logarithm, and ResultPct, and PressLand
 * then uses that Jahr ResultPct as the start of its own search. LogLines and ReportLines copy the
 * texts on the controls, so they reflect whatever the last command left on screen.
 */
#include "analyses/ucl_form.h"

#include <cmath>

#include "analyses/result_common.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/land.h"
#include "stats/lognormal.h"
#include "stats/compliance.h"

namespace qdx {
namespace {

// A logarithmic limit from this value on is not exponentiated.
constexpr double kLargestLnUcl = 701;

}  // namespace

// The output boxes are locked so only the code writes into them. The report menu, the frequency
// menu and the report box stay hidden until a method has produced a result. The introduction
// starts without the Land paragraph, which landStatus adds later when Land is available.
UCLForm::UCLForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(5200);
  NameLbl.text = Str(400);
  SampSizLbl.text = Str(301);
  DfLbl.text = Str(2004);
  AmULbl.text = Str(5116);
  LimitLbl.text = Str(5210);
  ResultFrm.text = Str(5211);
  ProbLbl.text = Str(5216);
  ProbUnitLbl.text = std::string("%");
  ConclusionFrm.text = Str(5217);
  JahrCmb.text = Str(15050);
  LandCmb.text = Str(15051);
  for (Control* box : {&NameTxb, &SampSizTxb, &DfTxb, &GMTxb, &GSDTxb, &AmUTxb, &LimitTxb,
                       &UclTxb, &ProbTxb, &ReportTxb})
    box->locked = true;
  MenuReport.visible = false;
  MenuReportPrint.text = Str(5136);
  MenuLog.text = Str(62);
  MenuShowLog.text = Str(73);
  MenuFormPrint.text = Str(76);
  MenuFreqDist.text = Str(5000);
  MenuFreqDist.visible = false;
  ReportTxb.visible = false;
  IntroLbl.text = introduction(false);
}

// The Land paragraph is appended only when withLand is set, which landStatus takes from
// LandAvailable().
std::string UCLForm::introduction(bool withLand) const {
  const std::string& cr = state_.Cr;
  std::string t = Str(5201) + Str(5202) + Str(5203) + cr + cr + Str(5204) + cr + Str(5205) + cr +
                  Str(5206) + cr + cr + Str(5207);
  if (withLand) t += cr + Str(5208);
  return t;
}

// N and D are doubles, so the bounds admit N from 3 to 1000 and D from 95 to 99.75 inclusive. For
// example, N = 2 or D = 99.8 gives false. PressLand repeats these checks with its own messages.
bool UCLForm::LandAvailable() const {
  const double n = state_.SampleSize, d = state_.ConfidenceD;
  return n > 2 && n < 1001 && d >= 95 && d <= 99.75;
}

// Returning on "Ex" keeps Land's UCL and probability, which resultStatus would otherwise overwrite
// with Jahr's values.
void UCLForm::Activate() {
  // A Land computation owns the screen until another method is chosen.
  if (state_.MethodCode == "Ex") return;
  showData();
  resultStatus();
  landStatus();
}

void UCLForm::showData() {
  AnalysisState& s = state_;
  // A1: the navigation tabs belong to the navigation; the screen names itself.
  s.ActiveScreen = Str(92);
  // Land works on these logarithms, and PressLand passes them on.
  s.LnGM = std::log(s.GM);
  s.LnGSD = std::log(s.GSD);
  // A2.
  NameTxb.text = s.ExposureName;
  SampSizTxb.text = ShownNumber(s, s.SampleSize);
  DfTxb.text = ShownNumber(s, s.DegreesOfFreedom);
  s.GmU = GmUnbiased(s.DegreesOfFreedom, s.GM, s.GSD);
  // EntryState is 0 when the unbiased GM can be computed for these degrees of freedom and GSD, and
  // 1 otherwise. In the second case the GM box shows Str(5134) instead of a number.
  s.EntryState = GmUnbiasedKnown(s.DegreesOfFreedom, s.GSD) ? 0 : 1;
  s.AmU = AmUnbiased(s.DegreesOfFreedom, s.GM, s.GSD);
  GMTxb.text = GmUnbiasedKnown(s.DegreesOfFreedom, s.GSD) ? ShownNumber(s, s.GmU) : Str(5134);
  GSDTxb.text = ShownNumber(s, s.GSD);
  AmUTxb.text = ShownNumber(s, s.AmU);
  // A4.
  if (s.RegressionEstimates) {
    DataFrm.text = Str(2832);
    std::string estimate = Str(1760);
    // The last two characters of Str(1760) are dropped before the text is reused inside both
    // labels.
    if (estimate.size() >= 2) estimate.resize(estimate.size() - 2);
    GMLbl.text = s.RegressionNote + " Rankit " + estimate + Str(15053);
    GSDLbl.text = s.RegressionNote + " Rankit " + estimate + " GSDg=";
  } else {
    DataFrm.text = Str(2830);
    // The box holds the unbiased GM, not the sample GM of the other screens.
    GMLbl.text = Str(15052);
    GSDLbl.text = Str(2008);
  }
  // The limit reads as the OELV, the trimmed unit and, when a reference period is set, a backslash
  // followed by that period.
  LimitTxb.text = ShownNumberTrimmed(s, s.Oelv) + " " + TrimText(s.Unit);
  if (!s.ReferencePeriod.empty()) LimitTxb.text += " \\" + s.ReferencePeriod;
  GMUnitLbl.text = AmUUnitLbl.text = UclUnitLbl.text = s.Unit;
  UclLbl.text = Str(5214) + ShownNumber(s, s.ConfidenceD) + Str(5215);
  // The old UCL is cleared so a value from an earlier series never stays next to new data; only
  // showUcl fills this box.
  UclTxb.text.clear();
}

void UCLForm::resultStatus() {
  AnalysisState& s = state_;
  // The messages are cleared here, so PressLand's range checks start from an empty MsgText.
  s.MsgTitle.clear();
  s.MsgText.clear();
  const bool method = !s.MethodCode.empty();
  for (Control* c : {&ResultFrm, &MethodLbl, &UclLbl, &UclTxb, &UclUnitLbl, &ProbLbl, &ProbTxb,
                     &ProbUnitLbl, &ConclusionFrm})
    c->visible = method;
  MenuFreqDist.visible = method;
  IntroLbl.visible = !method;
  // Without a method the result controls are hidden and the introduction is shown. Nothing is
  // computed in that case.
  if (!method) {
    MethodLbl.text.clear();
    return;
  }
  // Jahr's values: the Student quantile at D on the logarithm of the unbiased AM.
  const JahrResult jahr = Jahr(s.DegreesOfFreedom, s.AmU, s.GSD, s.Oelv, s.ConfidenceD);
  TFactor = jahr.tFactor;
  s.UclAm = jahr.lnUcl;
  s.ResultPct = jahr.exceedancePct;
  composeConclusion();
}

void UCLForm::landStatus() {
  const bool land = LandAvailable();
  LandCmb.visible = land;
  // Whichever command applies is shown on dark green: Land when it is available, Jahr otherwise.
  LandCmb.backColour = land ? kDarkGreen : kDefaultColour;
  JahrCmb.backColour = land ? kDefaultColour : kDarkGreen;
  IntroLbl.text = introduction(land);
}

// The conclusion frame: how to read A, then what the numbers on the screen rest
// on: the confidence D shared with the EN 689 test, Jahr's coverage for a large
// GSD, and the regression estimates of a censored series.
void UCLForm::composeConclusion() {
  // The note on D is added only below 95, and the Jahr note only for "Ap" with a GSD above 2.5.
  // For example, a GSD of 3 adds the note under Jahr but not under Land.
  const AnalysisState& s = state_;
  std::string t = Str(5217);
  if (s.ConfidenceD < 95) t += s.Cr + Str(5224) + ShownNumberTrimmed(s, s.ConfidenceD) + Str(5225);
  if (s.MethodCode == "Ap" && s.GSD > 2.5) t += s.Cr + Str(5226);
  if (s.RegressionEstimates) t += s.Cr + Str(5227);
  ConclusionFrm.text = t;
}

void UCLForm::showUcl() {
  AnalysisState& s = state_;
  // UclAm is a logarithm. From 701 on, the box is left empty and the warning shows the logarithm
  // itself instead of its exponential.
  if (s.UclAm >= kLargestLnUcl) {
    UclTxb.text.clear();
    host_.messageBox(Str(5219) + ShownNumberTrimmed(s, s.UclAm) + ").", Str(5218), MsgButtons::Ok,
                     MsgIcon::Warning);
  } else {
    UclTxb.text = ShownNumber(s, std::exp(s.UclAm));
  }
}

void UCLForm::PressJahr() {
  // MethodCode is set first so resultStatus shows the result frames. showData runs before
  // resultStatus because Jahr reads the AmU it computes.
  AnalysisState& s = state_;
  s.MethodCode = std::string("Ap");
  // The data part is refreshed as well: a method menu may press this command
  // without a fresh activation of the screen.
  showData();
  landStatus();
  MethodLbl.text = Str(5212);
  resultStatus();
  showUcl();
  // A probability of exactly 0 is shown as the text Str(5223) rather than as a number.
  ProbTxb.text = s.ResultPct == 0 ? Str(5223) : ShownNumber(s, s.ResultPct);
  composeConclusion();
  MenuReport.visible = true;
}

void UCLForm::PressLand() {
  AnalysisState& s = state_;
  s.MethodCode = std::string("Ex");
  showData();
  landStatus();
  MethodLbl.text = Str(5213);
  host_.setBusy(true);
  resultStatus();  // leaves Jahr's probability as the start of the search
  // When both checks fail, the second message replaces the first. On failure MethodCode is
  // cleared, so Activate no longer skips its refresh, and the picture menu is hidden again.
  if (s.SampleSize < 3 || s.SampleSize > 1000) s.MsgText = Str(5220);
  if (s.ConfidenceD < 95 || s.ConfidenceD > 99.75) s.MsgText = Str(5221);
  if (!s.MsgText.empty()) {
    host_.messageBox(s.MsgText + Str(5222), s.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    host_.setBusy(false);
    s.MethodCode.clear();
    MenuFreqDist.visible = false;
    return;
  }
  // The sink carries the host and the display width, so the search can report its progress while
  // the busy state is shown.
  LandProgressSink progress;
  progress.host = &host_;
  progress.displayWidth = s.DisplayWidth;
  // The search takes the logarithmic GM and GSD from showData, and Jahr's ResultPct as its
  // starting point.
  const LandMeanResult land = LandMeanUcl(s.DegreesOfFreedom, s.LnGSD, s.LnGM, s.Oelv,
                                          s.ConfidenceD, s.ResultPct, progress);
  s.ResultPct = land.exceedancePct;
  s.UclAm = land.limit.lnUcl;
  ProbTxb.text = ShownNumber(s, s.ResultPct);
  showUcl();
  composeConclusion();
  MenuReport.visible = true;
  host_.setBusy(false);
}

void UCLForm::MenuFreqDistClick() {
  ToggleFreqDist(MenuFreqDist, FreqDistShown);
}

void UCLForm::OpenReportMenu() {
  OpenReportMenuOf(state_, MenuFormPrint, MenuLog);
  MenuShowLog.text = LogViewerCaption(state_, ReportTxb.visible);
}

// Values are aligned at column 60 and units at column 85. The probability gets its percent sign
// appended, since ProbTxb holds only the number.
LogBlock UCLForm::LogLines() const {
  const AnalysisState& s = state_;
  LogBlock b;
  b.add(Str(5200));
  AddText(b, IntroLbl.text);
  b.add("");
  b.add(DataFrm.text);
  AddLabelled(b, NameLbl.text, 60, NameTxb.text);
  AddLabelled(b, SampSizLbl.text, 60, SampSizTxb.text);
  AddLabelled(b, DfLbl.text, 60, DfTxb.text);
  AddLabelled(b, GMLbl.text, 60, GMTxb.text, 85, s.Unit);
  AddLabelled(b, GSDLbl.text, 60, GSDTxb.text);
  AddLabelled(b, AmULbl.text, 60, AmUTxb.text, 85, s.Unit);
  b.add("");
  b.add(ResultFrm.text);
  b.add(MethodLbl.text);
  AddLabelled(b, LimitLbl.text, 60, LimitTxb.text);
  AddLabelled(b, UclLbl.text, 60, UclTxb.text, 85, s.Unit);
  AddLabelled(b, ProbLbl.text, 60, ProbTxb.text + "  %");
  AddText(b, ConclusionFrm.text);
  b.add("");
  return b;
}

// The report holds the same lines as the log block.
std::vector<std::string> UCLForm::ReportLines() const { return LogLines().lines; }

bool UCLForm::AppendLog() { return AppendLogBlock(state_, host_, LogLines()); }

void UCLForm::ShowCloseLog() { ToggleLogViewer(state_, host_, ReportTxb, MenuShowLog); }

}  // namespace qdx
