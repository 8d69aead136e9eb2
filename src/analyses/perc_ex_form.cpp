/*
 * Holds the screen of the exceedance and tolerance-limit tests. Each Press method stores its
 * method code, refills the series frame and lets RefreshPercEx check that a positive OELV and a
 * lognormal distribution are set. Only then does it run its test, write ResultPct and Utl to the
 * shared state and set a compliance decision. The ratio ur_, computed in RefreshPercEx, feeds the
 * introduction text and the tests. LogLines and ReportLines render what the controls show at the
 * moment of the call.
 */
#include "analyses/perc_ex_form.h"

#include <algorithm>
#include <cmath>

#include "analyses/result_common.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/compliance.h"

namespace qdx {
namespace {

// The text of a caption as displayed: a doubled ampersand shows as one.
std::string displayedCaption(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    out += caption[i];
    // Only a doubled ampersand is collapsed, and a single one is kept: "A && B" gives "A & B",
    // while "A & B" stays as it is.
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') ++i;
  }
  return out;
}

}  // namespace

PercExForm::PercExForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(2304);
  LeidelCmb.text = Str(2330);
  WilksCmb.text = Str(2332);
  TuggleCmb.text = Str(2334);
  SampSizeCkb.text = Str(2302);
  SampSizeCkb.toolTip = Str(2303);
  SampsizeFrm.text = Str(3402);
  SampsizeFrm.visible = false;
  SampMinLbl.text = Str(3412);
  NameLbl.text = Str(400);
  SampSizeLbl.text = Str(301);
  DegreesLbl.text = Str(2004);
  OelvLbl.text = Str(2102);
  UTLFrm.text = Str(2320);
  MenuFreqDist.text = Str(5000);
  MenuReport.text = Str(74);
  for (auto& c : PercExUnitLbl) c.text = Percent();
  PercExLbl[3].visible = PercExTxB[3].visible = false;
  captionDescriptiveFrame();
  composeIntroduction();
}

std::string PercExForm::shown(double value) const {
  return DisplayNumber(value, state_.DisplayWidth);
}
std::string PercExForm::trimmed(double value) const { return Trim(shown(value), kBlanksTabs); }

void PercExForm::composeIntroduction() {
  const std::string& cr = state_.Cr;
  // The introduction embeds the sample size and ur_, so RefreshPercEx recomposes it whenever it
  // recomputes ur_.
  IntroLbl.text = Str(2340) + cr + Str(2342) + cr + Str(2344) + cr + Str(2346) + cr + cr +
                  Str(2348) + cr + Str(2350) + cr + Str(2352) + cr + cr + cr + Str(2354) +
                  trimmed(state_.SampleSize) + Str(2355) + cr + Str(2357) + " = " +
                  trimmed(ur_) + " " + Str(2358);
}

void PercExForm::captionDescriptiveFrame() {
  if (state_.RegressionEstimates) {
    DescFrame.text = Str(2832);
    std::string est = Str(1760);
    // The last character of string 1760 is dropped before the rest of the caption is added.
    if (!est.empty()) est.pop_back();
    GMLbl.text = est + " Rankit " + state_.RegressionNote + " GMg=";
    GSDLbl.text = est + " Rankit " + state_.RegressionNote + " GSDg=";
  } else {
    DescFrame.text = Str(2830);
    GMLbl.text = Str(2006);
    GSDLbl.text = Str(2008);
  }
}

void PercExForm::showOelvLabel() {
  OelvValLbl.text = shown(state_.Oelv) + " " + Trim(state_.Unit, kBlanksTabs);
  // The label reads value and unit, followed by a backslash and the reference period only when one
  // is set.
  if (!state_.ReferencePeriod.empty()) OelvValLbl.text += " \\ " + state_.ReferencePeriod;
}

void PercExForm::hideSampleSize() {
  SampSizeCkb.visible = false;
  // Clearing the check also keeps the minimum sample size block out of LogLines.
  SampSizeCkb.check = CheckState::Unchecked;
  SampsizeFrm.visible = false;
  PercExLbl[3].visible = PercExTxB[3].visible = PercExUnitLbl[3].visible = false;
}

void PercExForm::Activate() {
  visible = true;
  BasisStatus();
  // RefreshPercEx may have handed over to the main window; the captions and the active screen are
  // then left as they were.
  if (!visible) return;
  captionDescriptiveFrame();
  state_.ActiveScreen = Str(90);
  hideSampleSize();
  ComplianceLbl.visible = false;
}

void PercExForm::showSeries() {
  NameTxt.text = state_.ExposureName;
  SampSizTxB.text = shown(state_.SampleSize);
  if (!state_.Duration.empty()) SampSizTxB.text += " " + Str(2105) + " " + state_.Duration;
  DegreesTxB.text = shown(state_.DegreesOfFreedom);
  GMTxB.text = shown(state_.GM);
  GMUnitLbl.text = state_.Unit;
  GSDTxB.text = shown(state_.GSD);
}

void PercExForm::BasisStatus() {
  if (state_.MethodCode.empty()) {
    showSeries();
    RefreshPercEx();
  } else {
    // With a method selected nothing is recomputed. The values of the last test stay, and only the
    // unit labels of the first three rows are shown again.
    for (int i = 0; i < 3; ++i) PercExUnitLbl[i].visible = true;
  }
  if (visible) showOelvLabel();
}

void PercExForm::RefreshPercEx() {
  PercExUnitLbl[0].text = Percent();
  PercExUnitLbl[1].text = state_.Unit;
  const bool method = !state_.MethodCode.empty();
  // The frequency picture and report commands are offered only once a method has run.
  MenuFreqDist.visible = MenuReport.visible = method;
  for (int i = 0; i < 3; ++i) {
    PercExLbl[i].visible = PercExTxB[i].visible = PercExUnitLbl[i].visible = method;
  }
  if (method) {
    CommentLbl.visible = true;
    IntroLbl.visible = false;
  } else {
    ComplianceLbl.visible = false;
    UTLFrm.text = Str(2320);
    IntroLbl.visible = true;
    hideSampleSize();
  }
  // The ratio needs a positive OELV and a lognormal distribution to measure it
  // against; without them the screen gives way to the main window.
  if (state_.Oelv > 0 && state_.GM > 0 && state_.GSD > 1) {
    // ur_ is updated only here. When the guard fails it keeps its last value.
    ur_ = UrOf(state_.Oelv, state_.GM, state_.GSD);
    showOelvLabel();
    composeIntroduction();
  } else {
    visible = false;
    // showMainWindow is a callback and may be unset.
    if (showMainWindow) showMainWindow();
  }
}

// A method shows, logs and prints the series it computed with: the regression
// of the probability plot may have replaced GM and GSD since the frame was
// last filled while a method stayed selected.
bool PercExForm::startMethod(const char* code) {
  // The code is set before RefreshPercEx so that rows 0 to 2 are shown. The result is false when
  // RefreshPercEx hid the screen, and the caller then runs no test.
  state_.MethodCode = code;
  showSeries();
  captionDescriptiveFrame();
  IntroLbl.visible = false;
  RefreshPercEx();
  return visible;
}

void PercExForm::setDecision(bool compliance, int complianceId, int nonComplianceId) {
  ComplianceLbl.text = Str(compliance ? complianceId : nonComplianceId);
  // Dark green for compliance, dark red otherwise.
  ComplianceLbl.foreColour = compliance ? kDarkGreen : kDarkRed;
}

// The EN 689 Annex F test is the tolerance limit test at U = 95 % and D = 70 %;
// with other settings the same comparison of the UTL with the OELV is made, but
// it is not named after the standard.
bool PercExForm::annexFSettings() const {
  // An exact comparison of doubles. Values reached from whole numbers by the 0.25 spin steps are
  // exact in binary and compare equal.
  return state_.CoverU == 95 && state_.ConfidenceD == 70;
}

// A warning that opens the comment when fewer than 6 results are quantified:
// inside the regression range when one is in force, else the whole series.
std::string PercExForm::fewResultsWarning() const {
  const bool range = state_.DetectionOn && state_.RegressionEstimates;
  // Example: with a detection range, regression estimates and 4 results in range, the warning
  // reports 4 and adds the range text 2366. With 6 or more nothing is added, and NaN, through the
  // negated test, also gives no warning.
  const double quantified = range ? state_.CountInRange : state_.SampleSize;
  if (!(quantified < 6)) return {};
  return Str(2364) + trimmed(quantified) + Str(2365) + (range ? Str(2366) : std::string()) + Str(2369);
}

void PercExForm::PressLeidel() {
  if (!startMethod("Le")) return;
  UTLFrm.text = Str(2320) + ": " + Str(2501);
  hideSampleSize();
  PercExLbl[2].visible = PercExTxB[2].visible = PercExUnitLbl[2].visible = false;
  ComplianceLbl.visible = true;
  // Text 2362 is appended only when U differs from 95.
  CommentLbl.text = fewResultsWarning() + Str(2505) + Str(2506) + Str(2507) +
                    (state_.CoverU == 95 ? std::string() : Str(2362));
  PercExLbl[0].text = PercExLbl[0].toolTip = PercExTxB[0].toolTip = Str(2508);
  PercExTxB[0].text = std::string(17, ' ');

  const LeidelResult r = Leidel(ur_, state_.CoverU, state_.GM, state_.GSD);
  state_.ResultPct = r.exceedancePct;
  // Compliance means an exceedance percentage below 5.
  setDecision(state_.ResultPct < 5, 2307, 2308);
  // An exceedance of exactly 0 is shown as a bound instead of as 0.
  PercExTxB[0].text = state_.ResultPct == 0 ? "    <1E-300      " : shown(state_.ResultPct);

  PercExLbl[1].text = trimmed(state_.CoverU) + Str(2504);  // "95th percentile, point estimate ="
  PercExLbl[1].toolTip = PercExTxB[1].toolTip = Str(2503);
  // Only the first "##" of the tooltip is replaced by U. Without one, both tooltips keep string
  // 2503 unchanged.
  const std::size_t hashes = PercExLbl[1].toolTip.find("##");
  if (hashes != std::string::npos) {
    PercExLbl[1].toolTip.replace(hashes, 2, trimmed(state_.CoverU));
    PercExTxB[1].toolTip = PercExLbl[1].toolTip;
  }
  state_.Utl = r.percentile;
  PercExTxB[1].text = shown(state_.Utl);
}

void PercExForm::PressWilks() {
  if (!startMethod("Wi")) return;
  UTLFrm.text = Str(2320) + ": " + Str(2601);
  SampsizeFrm.visible = false;
  PercExLbl[3].visible = PercExTxB[3].visible = PercExUnitLbl[3].visible = false;
  PercExLbl[2].visible = PercExTxB[2].visible = PercExUnitLbl[2].visible = false;
  ComplianceLbl.visible = true;
  CommentLbl.text = fewResultsWarning() + Str(2605) + Str(2606) + Str(2607) +
                    (state_.CoverU == 95 ? std::string() : Str(2362));
  PercExLbl[0].text = Str(2602);
  PercExLbl[0].toolTip = PercExTxB[0].toolTip = Str(2605);
  PercExLbl[1].toolTip = PercExTxB[1].toolTip = Str(2608);

  const WilksResult r = Wilks(state_.DegreesOfFreedom, ur_, state_.CoverU, state_.GM, state_.GSD);
  state_.ResultPct = r.exceedancePct;
  // Compliance follows the same rule of an exceedance below 5 %, with the texts 2309 and 2310.
  setDecision(state_.ResultPct < 5, 2309, 2310);
  PercExTxB[0].text = state_.ResultPct == 0 ? "    <1E-16" : shown(state_.ResultPct);

  state_.Utl = r.utl;
  // Utl takes r.utl whatever the kind. Out of range, the box shows a bound and MsgText holds the
  // matching message.
  switch (r.kind) {
    case WilksResult::Kind::BelowRange:
      state_.MsgText = Str(2611);
      PercExTxB[1].text = "<1E-300";
      break;
    case WilksResult::Kind::AboveRange:
      state_.MsgText = Str(2612);
      PercExTxB[1].text = ">1E+300";
      break;
    case WilksResult::Kind::Value: PercExTxB[1].text = shown(state_.Utl); break;
  }
  // Wilks's limit covers U % on average: a U % prediction limit for one further result.
  PercExLbl[1].text = Str(2603) + trimmed(state_.CoverU) + Str(15063) + trimmed(state_.CoverU) + Str(15064) + " =";

  // The sample-size checkbox is offered after this test only, unchecked each time.
  SampSizeCkb.visible = true;
  SampSizeCkb.check = CheckState::Unchecked;
}

void PercExForm::PressEn689() {
  if (!startMethod("Tu")) return;
  UTLFrm.text = Str(2320) + ": " + Str(2701);
  PercExUnitLbl[2].text = Percent();
  const double df = state_.DegreesOfFreedom;
  const double u = state_.CoverU, d = state_.ConfidenceD;
  CommentLbl.text = fewResultsWarning() + Str(2711) + trimmed(d) + Str(2712) + trimmed(100.0 - u) +
                    Str(2715) + Str(2713) + (annexFSettings() ? std::string() : Str(2367));
  hideSampleSize();

  PercExLbl[0].text = Str(2702) + trimmed(100.0 - u) + Str(2703);
  PercExLbl[1].text = Str(2704) + trimmed(u) + Str(2705) + Str(2706) + trimmed(d) + Str(2707);
  // Rows 0 and 1 exist only for a cover above 50 %; without them there is no
  // limit to decide on.
  const bool coverOk = u > 50;
  // With U of 50 or less a warning box is shown and rows 0 and 1 are emptied. ResultPct and Utl
  // then keep the values of the test run before.
  if (!coverOk) {
    state_.MsgText = Str(2714);
    state_.MsgTitle = Str(2334);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    PercExTxB[0].text.clear();
    PercExTxB[1].text.clear();
  } else {
    PercExTxB[0].text = std::string(17, ' ');
    state_.ResultPct = En689ConfidencePct(df, u, ur_);
    // Values below 1E-14 are shown as that bound.
    PercExTxB[0].text = state_.ResultPct < 1E-14 ? "    <1E-14" : shown(state_.ResultPct);

    const En689UtlResult utl = En689UtlSearch(df, u, d, state_.GM, state_.GSD);
    state_.Utl = utl.utl;
    switch (utl.kind) {
      case En689UtlResult::Kind::AboveRange: PercExTxB[1].text = "    >1.00E+300"; break;
      case En689UtlResult::Kind::BelowRange: PercExTxB[1].text = "    <1.00E-300"; break;
      case En689UtlResult::Kind::Value: PercExTxB[1].text = shown(utl.utl); break;
    }
  }

  PercExLbl[2].text = Str(2708) + Str(2709) + trimmed(d) + Str(2710);
  PercExTxB[2].text = shown(0);
  // The coverage search runs even when U is 50 or less.
  const En689CoverageResult cov = En689CoverageSearch(df, u, d, ur_);
  switch (cov.kind) {
    case En689CoverageResult::Kind::Hundred: PercExTxB[2].text = "   100        "; break;
    case En689CoverageResult::Kind::Underflow: PercExTxB[2].text = "    <1.0E-46  "; break;
    case En689CoverageResult::Kind::Value: PercExTxB[2].text = shown(cov.u); break;
  }

  // A decision is given only with more than 4 degrees of freedom and U above 50. It is compliance
  // only when the UTL lies strictly below the OELV.
  ComplianceLbl.visible = df > 4 && coverOk;
  if (ComplianceLbl.visible) {
    const bool compliance = state_.Utl < state_.Oelv;
    setDecision(compliance, 2360, 2361);
    // setDecision wrote the decision text first; the test name (string 2305 for Annex F settings,
    // else 2306), U and D go before it, as in "95%,70%" followed by the decision.
    ComplianceLbl.text = Str(annexFSettings() ? 2305 : 2306) + trimmed(u) + "%," + trimmed(d) + "%" +
                         ComplianceLbl.text;
  } else {
    ComplianceLbl.text.clear();
    // With too few degrees of freedom the comment gives their number instead of a decision.
    if (coverOk) CommentLbl.text += Str(2363) + trimmed(df) + ". ";
  }
}

void PercExForm::OpenReportMenu() {
  OpenReportMenuOf(state_, MenuPrint, MenuLog);
}

void PercExForm::MenuFreqDistClick() {
  ToggleFreqDist(MenuFreqDist, FreqDistShown);
}

LogBlock PercExForm::LogLines() const {
  LogBlock block;
  // Each pair puts its value at column 60.
  auto pair = [&](const std::string& a, const std::string& b) {
    block.add(LogLine().add(a).at(60, b));
  };
  block.add(caption);
  // The introduction is logged line by line even while it is hidden.
  for (const std::string& line : SplitLines(IntroLbl.text)) block.add(line);
  block.add(std::string());
  pair(DescFrame.text, LogDateField());
  pair(NameLbl.text, NameTxt.text);
  pair(SampSizeLbl.text, SampSizTxB.text);
  pair(DegreesLbl.text, DegreesTxB.text);
  pair(GMLbl.text, GMTxB.text + " " + state_.Unit);
  pair(GSDLbl.text, GSDTxB.text);
  block.add(std::string());
  // The frame caption with doubled ampersands collapsed, as it appears on screen.
  block.add(displayedCaption(UTLFrm.text));
  pair(OelvLbl.text, OelvValLbl.text);
  pair(PercExLbl[0].text, PercExTxB[0].text + " %");
  pair(PercExLbl[1].text, PercExTxB[1].text + " " + state_.Unit);
  // Row 2 is logged only for the EN 689 test, the one method that fills it.
  if (state_.MethodCode == "Tu") pair(PercExLbl[2].text, PercExTxB[2].text + " %");
  // The decision beside the numbers, so that a log shows what was decided.
  if (ComplianceLbl.visible && !ComplianceLbl.text.empty()) block.add(ComplianceLbl.text);
  block.add(CommentLbl.text);
  block.add(std::string());
  // The minimum sample size block goes in only while its checkbox is checked.
  if (SampSizeCkb.check == CheckState::Checked) {
    pair(DegrMinLbl.text, DegrMinTxb.text);
    pair(PercExLbl[3].text, PercExTxB[3].text + " %");
    pair(SampMinLbl.text, SampMinTxB.text);
    block.add(std::string());
  }
  return block;
}

// The printed report is the log block unchanged.
std::vector<std::string> PercExForm::ReportLines() const { return LogLines().lines; }

void PercExForm::MenuLogClick() { AppendLogBlock(state_, host_, LogLines()); }

}  // namespace qdx
