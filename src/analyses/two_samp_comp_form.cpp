/*
 * Compares the current series with a second series, either a sample ("S") or population reference
 * values ("P"). Dispersion is tested by chi-square or F, and location by Student's or Welch's t,
 * both shown as two-sided percentages; samples also get combined GM and GSD. Activate shows the
 * current values and runs StartCompare, which fixes the kind and fills missing reference values.
 * Option changes, edits and steps call hideResults, which hides stale results and brings back
 * CalcCmb; CalcCmbClick then runs Inference. The kind and the variance choice persist in the
 * shared state as TwoSampleKind and EqualVariances.
 */
#include "analyses/two_samp_comp_form.h"

#include <algorithm>
#include <cmath>

#include "analyses/result_common.h"
#include "state/help_topics.h"
#include "state/number.h"
#include "state/steps.h"
#include "state/strings.h"
#include "state/validators.h"
#include "stats/chi_square.h"
#include "stats/student.h"

namespace qdx {
namespace {

// Back colour of the checked option; the other option gets kDefaultColour.
constexpr std::uint32_t kHighlight = 0x80FFFFu;  // the chosen option

// A step's value; the bound's message (or nothing) goes to MsgText.
double applyStep(AnalysisState& state, StepResult r) {
  state.MsgText = r.message ? Str(r.message) : std::string();
  return r.value;
}


}  // namespace

// Turns a one-sided tail probability into a two-sided percentage: clamp to [0, 1], take the
// smaller tail and double it. For example, p = 0.97 gives 97, then 3, then 6, and p = 0.5 gives
// 100.
double TwoSidedPercent(double p) {
  double a = 100 * std::clamp(p, 0.0, 1.0);
  if (a >= 50) a = 100 - a;
  return 2 * a;
}

TwoSampCompForm::TwoSampCompForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(2800);
  IntroLbl.text = Str(2805) + state_.Cr + Str(2810) + state_.Cr + Str(2815);
  SampSizLbl.text = Str(301);
  ChoiceFrm.text = Str(2865);
  SampOpt.text = Str(2900);
  PopOpt.text = Str(3000);
  GSDEqualFrm.text = Str(2940);
  EqualOpt.text = Str(2950);
  DifferOpt.text = Str(2960);
  CalcCmb.text = Str(2895);
  CalcCmb.toolTip = Str(2898);
  PooledFrm.text = Str(3100);
  GMLbl3.text = Str(2006);
  GSDLbl3.text = Str(2008);
  // The current series' boxes and all result boxes are locked, so only the reference values can be
  // edited.
  for (Control* box : {&SampSizTxb, &GMTxb, &GSDTxb, &GSDInfTxb, &GMInfTxb, &SampSizTxb3, &GMTxb3,
                       &GSDTxb3})
    box->locked = true;
  // Printing is offered only after CalcCmbClick has produced results.
  MenuPrint.visible = false;
  MenuLog.text = Str(62);
  DescrInfFrm.visible = PooledFrm.visible = false;
}

void TwoSampCompForm::Activate() {
  state_.ActiveScreen = Str(2850);
  showCurrent();
  StartCompare();
}

void TwoSampCompForm::showCurrent() {
  const AnalysisState& s = state_;
  // The frame names the series, adding its unit when one is set. Regression estimates also change
  // the GM and GSD captions.
  std::string frame = s.RegressionEstimates ? Str(2832) : Str(2830);
  if (s.Unit.empty())
    frame += " " + s.ExposureName;
  else
    frame += " " + s.ExposureName + " " + Str(303) + " " + s.Unit;
  CurrentFrm.text = frame;
  SampSizTxb.text = ShownNumberTrimmed(s, s.SampleSize);
  DurationLbl.text = s.Duration.empty() ? std::string() : Str(364) + "  " + s.Duration;
  if (s.RegressionEstimates) {
    GMLbl.text = RegressionCaptionTests(s, false);
    GSDLbl.text = RegressionCaptionTests(s, true);
  } else {
    GMLbl.text = Str(2006);
    GSDLbl.text = Str(2008);
  }
  GMTxb.text = ShownNumberTrimmed(s, s.GM);
  GSDTxb.text = ShownNumberTrimmed(s, s.GSD);
  GMUnitLbl.text = GMUnitLbl2.text = GMUnitLbl3.text = s.Unit;
}

void TwoSampCompForm::setKind(const std::string& kind) {
  // Any kind other than "S" is shown as a population. Only samples show the reference sample size
  // and the equal-GSD question.
  const bool sample = kind == "S";
  SampOpt.check = sample ? CheckState::Checked : CheckState::Unchecked;
  PopOpt.check = sample ? CheckState::Unchecked : CheckState::Checked;
  SampOpt.backColour = sample ? kHighlight : kDefaultColour;
  PopOpt.backColour = sample ? kDefaultColour : kHighlight;
  DescrSecond.text = Str(sample ? 2910 : 3010);
  SampSizLbl2.text = Str(2915);
  SampSizLbl2.visible = SampSizTxB2.visible = sample;
  GMLbl2.text = Str(sample ? 2930 : 3030);
  GSDLbl2.text = Str(sample ? 2920 : 3020);
  DescrInfFrm.text = Str(sample ? 2970 : 3070);
  GSDInfLbl.text = Str(sample ? 2980 : 3080);
  GMInfLbl.text = Str(sample ? 2990 : 3090);
  GSDEqualFrm.visible = sample;
}

void TwoSampCompForm::showReference() {
  const AnalysisState& s = state_;
  SampSizTxB2.text = ShownNumberTrimmed(s, s.SampleSize2);
  GMTxB2.text = ShownNumberTrimmed(s, s.GM2);
  GSDTxB2.text = ShownNumberTrimmed(s, s.GSD2);
}

void TwoSampCompForm::hideResults() {
  DescrInfFrm.visible = false;
  PooledFrm.visible = false;
  CalcCmb.visible = true;
  // focus names the control that is to receive the input focus.
  focus = std::string("CalcCmb");
}

void TwoSampCompForm::highlightEqual() {
  const std::string& e = state_.EqualVariances;
  // "Y" and "P" count as equal variances, and "N" and "A" as different ones. Any other value
  // leaves both options unchecked.
  const bool equal = e == "Y" || e == "P";
  const bool differ = e == "N" || e == "A";
  EqualOpt.check = equal ? CheckState::Checked : CheckState::Unchecked;
  DifferOpt.check = differ ? CheckState::Checked : CheckState::Unchecked;
  EqualOpt.backColour = equal ? kHighlight : kDefaultColour;
  DifferOpt.backColour = differ ? kHighlight : kDefaultColour;
}

void TwoSampCompForm::StartCompare() {
  AnalysisState& s = state_;
  IntroLbl.visible = false;
  MessageFrm.visible = false;
  CalcCmb.visible = true;
  // A kind chosen earlier is kept. Otherwise the user is asked, and a No leaves only the
  // introduction shown, with no calculation command.
  if (s.TwoSampleKind == "P" || s.TwoSampleKind == "S") {
    setKind(s.TwoSampleKind);
  } else {
    IntroLbl.visible = true;
    CalcCmb.visible = false;
    const MsgAnswer answer =
        host_.messageBox(Str(2820), Str(2818), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes,
                         kHelpTopicReferenceData);
    if (answer != MsgAnswer::Yes) return;
    s.TwoSampleKind = std::string("S");
    setKind("S");
    IntroLbl.visible = false;
    CalcCmb.visible = true;
  }
  ChoiceFrm.visible = true;
  MessageFrm.visible = true;
  MessageFrm.text = Str(2890) + s.Cr + Str(2900) + Str(2885) + Str(2860) + s.Cr + Str(3000) +
                    Str(2885) + Str(2855);
  // Reference values not yet given take the current ones.
  if (s.SampleSize2 == 0) s.SampleSize2 = s.SampleSize;
  // Zero marks a value not yet given, so a first comparison starts from two identical series.
  if (s.DegreesOfFreedom2 == 0) s.DegreesOfFreedom2 = s.DegreesOfFreedom;
  if (s.GM2 == 0) s.GM2 = s.GM;
  if (s.GSD2 == 0) s.GSD2 = s.GSD;
  showReference();
  // Six blanks clear the two result boxes until Inference fills them.
  GSDInfTxb.text = GMInfTxb.text = std::string(6, ' ');
  DescrInfFrm.visible = PooledFrm.visible = false;
  highlightEqual();
}

void TwoSampCompForm::SampOptClick() {
  state_.TwoSampleKind = std::string("S");
  setKind("S");
  hideResults();
}

void TwoSampCompForm::PopOptClick() {
  state_.TwoSampleKind = std::string("P");
  setKind("P");
  hideResults();
}

void TwoSampCompForm::EqualOptClick() {
  state_.EqualVariances = std::string("Y");
  highlightEqual();
  CalcCmb.visible = true;
  PooledFrm.visible = false;
  focus = std::string("CalcCmb");
}

void TwoSampCompForm::DifferOptClick() {
  state_.EqualVariances = std::string("N");
  highlightEqual();
  CalcCmb.visible = true;
  PooledFrm.visible = false;
  focus = std::string("CalcCmb");
}

void TwoSampCompForm::CalcCmbClick() {
  // Without a chosen kind there is nothing to compute, so the command stays and printing stays
  // hidden.
  if (state_.TwoSampleKind != "S" && state_.TwoSampleKind != "P") return;
  Inference();
  CalcCmb.visible = false;
  MenuPrint.visible = true;
}

void TwoSampCompForm::Inference() {
  AnalysisState& s = state_;
  const double df = s.DegreesOfFreedom;
  // The tests work on natural logarithms: ln GSD is the standard deviation of the logs and ln GM
  // their mean.
  const double sd = std::log(s.GSD), sd2 = std::log(s.GSD2);
  // Resetting the result keeps nothing from an earlier calculation.
  result = TwoSampleResult();
  DescrInfFrm.visible = true;

  if (s.TwoSampleKind == "P") {
    setKind("P");
    PooledFrm.visible = false;
    // Dispersion: df s^2 / sigma^2 is chi-square with df degrees of freedom.
    const double x = std::sqrt(df) * sd / sd2;
    result.dispersionPct = TwoSidedPercent(ChiSquareUpperTail(df, x));
    // Location: the one-sample t of ln GM against mu.
    result.t = std::sqrt(df + 1) * std::log(s.GM / s.GM2) / sd;
    // The t statistic uses m = df + 1 results and is tested with df degrees of freedom.
    result.nu = df;
    result.locationPct = TwoSidedPercent(StudentTUpperTail(df, result.t));
    GSDInfTxb.text = ShownNumber(s, result.dispersionPct);
    GMInfTxb.text = ShownNumber(s, result.locationPct);
    return;
  }

  setKind("S");
  SampSizLbl2.visible = SampSizTxB2.visible = true;
  GSDEqualFrm.visible = true;
  PooledFrm.visible = true;
  // The second sample's degrees of freedom always follow its size here, whatever was stored.
  s.DegreesOfFreedom2 = s.SampleSize2 - 1;
  const double df2 = s.DegreesOfFreedom2;
  const double m = df + 1, m2 = df2 + 1;

  // Dispersion: the F test of the two variances of the logarithms.
  const double f = (sd / sd2) * (sd / sd2);
  // Ratio of the variances of the logs, tested with df and df2 degrees of freedom.
  const double a = TwoSidedPercent(FUpperTail(df, df2, f));
  result.dispersionPct = a;
  GSDInfTxb.text = ShownNumber(s, a);

  // Yes or No fixes the variance choice. Cancel lets the F test decide: 5 percent or more gives
  // "P" (pooled) and less gives "A" (separate).
  const MsgAnswer answer = host_.messageBox(Str(2945), Str(2940), MsgButtons::YesNoCancel,
                                            MsgIcon::Question, MsgAnswer::No, kHelpTopicSameGsd);
  if (answer == MsgAnswer::Yes)
    s.EqualVariances = std::string("Y");
  else if (answer == MsgAnswer::No)
    s.EqualVariances = std::string("N");
  else
    s.EqualVariances = std::string(a >= 5 ? "P" : "A");
  highlightEqual();

  // lnRatio is reference over current, so t is positive when the second GM is larger.
  const double lnRatio = std::log(s.GM2 / s.GM);
  if (s.EqualVariances == "Y" || s.EqualVariances == "P") {
    // Pooled variance, Student's t with df + df2 degrees of freedom.
    const double sp = std::sqrt((df * sd * sd + df2 * sd2 * sd2) / (df + df2));
    result.t = std::sqrt(m * m2 / (m + m2)) * lnRatio / sp;
    result.nu = df + df2;
    SampSizLbl3.text = Str(3130);
  } else {
    // Separate variances: Welch's t with the Welch-Satterthwaite degrees of
    // freedom, truncated to a whole number and never below 1.
    const double w1 = sd * sd / m, w2 = sd2 * sd2 / m2;
    result.t = lnRatio / std::sqrt(w1 + w2);
    // Example: df = df2 = 9 with w1 = w2 = w gives floor(81 · 4w² / 18w²) = 18, the same as df +
    // df2.
    const double nu = std::floor(df * df2 * (w1 + w2) * (w1 + w2) / (df * w2 * w2 + df2 * w1 * w1));
    result.nu = std::max(nu, 1.0);
    SampSizLbl3.text = Str(3140);
  }
  result.locationPct = TwoSidedPercent(StudentTUpperTail(result.nu, result.t));
  GMInfTxb.text = ShownNumber(s, result.locationPct);

  // Combined statistics of the two samples taken as one.
  const double lnGm = std::log(s.GM), lnGm2 = std::log(s.GM2);
  const double lnComb = (m * lnGm + m2 * lnGm2) / (m + m2);
  // q is the sum of squares of all logs about the combined mean. It is rebuilt from each sample's
  // df·s² plus m times its squared mean, minus the total count times the squared combined mean.
  const double q = df * sd * sd + df2 * sd2 * sd2 + m * lnGm * lnGm + m2 * lnGm2 * lnGm2 -
                   (m + m2) * lnComb * lnComb;
  result.gmComb = std::exp(lnComb);
  // Clamping at zero keeps the root defined when rounding makes q slightly negative. The divisor
  // is the total count minus one.
  result.gsdComb = std::exp(std::sqrt(std::max(q, 0.0) / (m + m2 - 1)));
  // This box shows the degrees of freedom of the t test, whose caption was set in the branch
  // above.
  SampSizTxb3.text = ShownNumberTrimmed(s, result.nu);
  GMTxb3.text = ShownNumberTrimmed(s, result.gmComb);
  GSDTxb3.text = ShownNumberTrimmed(s, result.gsdComb);
}

void TwoSampCompForm::SampSizTxB2LostFocus(const std::string& text) {
  AnalysisState& s = state_;
  const double old = s.SampleSize2;
  // A size outside 2 to 30000 after validation restores the previous value, and the degrees of
  // freedom always follow the size.
  ValidateSampleSize2(s, host_, text, s.SampleSize2);
  if (!(s.SampleSize2 >= 2 && s.SampleSize2 <= 30000)) s.SampleSize2 = old;
  s.DegreesOfFreedom2 = s.SampleSize2 - 1;
  showReference();
  // Results are hidden only when the value actually changed.
  if (s.SampleSize2 != old) hideResults();
}

void TwoSampCompForm::GMTxB2LostFocus(const std::string& text) {
  AnalysisState& s = state_;
  const double old = s.GM2;
  ValidateGM(s, host_, text, s.GM2);
  // A refused GM (the validator does not clamp) keeps the previous reference value.
  if (!(s.GM2 >= 0.0001 && s.GM2 <= 10000)) s.GM2 = old;
  showReference();
  if (s.GM2 != old) hideResults();
}

void TwoSampCompForm::GSDTxB2LostFocus(const std::string& text) {
  AnalysisState& s = state_;
  const double old = s.GSD2;
  ValidateGSD(s, host_, text, s.GSD2);
  if (!(s.GSD2 >= 1.001 && s.GSD2 <= 1000)) s.GSD2 = old;
  showReference();
  if (s.GSD2 != old) hideResults();
}

void TwoSampCompForm::SampSize2Down() {
  // Steps stop at 2 and at 30000, and the results are hidden even when the value did not move.
  if (state_.SampleSize2 > 2) state_.SampleSize2 -= 1;
  state_.DegreesOfFreedom2 = state_.SampleSize2 - 1;
  showReference();
  hideResults();
}

void TwoSampCompForm::SampSize2Up() {
  if (state_.SampleSize2 < 30000) state_.SampleSize2 += 1;
  state_.DegreesOfFreedom2 = state_.SampleSize2 - 1;
  showReference();
  hideResults();
}

void TwoSampCompForm::GM2Down() {
  // The step returns the bounded value and possibly a message, which applyStep leaves in MsgText
  // or clears.
  state_.GM2 = applyStep(state_, GmStepDown(state_.GM2));
  showReference();
  hideResults();
}

void TwoSampCompForm::GM2Up() {
  state_.GM2 = applyStep(state_, GmStepUp(state_.GM2));
  showReference();
  hideResults();
}

void TwoSampCompForm::GSD2Down() {
  state_.GSD2 = applyStep(state_, GsdStepDown(state_.GSD2));
  showReference();
  hideResults();
}

void TwoSampCompForm::GSD2Up() {
  state_.GSD2 = applyStep(state_, GsdStepUp(state_.GSD2));
  showReference();
  hideResults();
}

void TwoSampCompForm::OpenPrintMenu() {
  const bool named = !state_.ExposureName.empty();
  // The log command is enabled only for a named series; the print command is not touched here.
  MenuLog.enabled = named;
  MenuLog.text = LogMenuCaption(state_);
}

LogBlock TwoSampCompForm::LogLines() const {
  const AnalysisState& s = state_;
  const bool sample = s.TwoSampleKind == "S";
  LogBlock b;
  // The window caption: the version text, then the screen's title.
  b.add(LogLine().add(caption).at(80, LogDateField()));
  AddText(b, IntroLbl.text);
  b.add("");
  b.add(CurrentFrm.text);
  AddLabelled(b, SampSizLbl.text, 80, SampSizTxb.text, 105, DurationLbl.text);
  AddLabelled(b, GMLbl.text, 80, GMTxb.text, 105, s.Unit);
  AddLabelled(b, GSDLbl.text, 80, GSDTxb.text);
  b.add(DescrSecond.text);
  // The reference sample size and the pooled frame are logged only for two samples, since
  // population comparisons show neither.
  if (sample) AddLabelled(b, SampSizLbl2.text, 80, SampSizTxB2.text);
  AddLabelled(b, GMLbl2.text, 80, GMTxB2.text, 105, s.Unit);
  AddLabelled(b, GSDLbl2.text, 80, GSDTxB2.text);
  b.add(DescrInfFrm.text);
  // The two result percentages get "%" appended in the log.
  AddLabelled(b, GMInfLbl.text, 80, GMInfTxb.text + "%");
  AddLabelled(b, GSDInfLbl.text, 80, GSDInfTxb.text + "%");
  if (sample) {
    b.add(PooledFrm.text);
    AddLabelled(b, SampSizLbl3.text, 80, SampSizTxb3.text);
    AddLabelled(b, GMLbl3.text, 80, GMTxb3.text, 105, s.Unit);
    AddLabelled(b, GSDLbl3.text, 80, GSDTxb3.text);
  }
  return b;
}

// Appends the block from LogLines to the series' log and returns AppendLogBlock's outcome.
bool TwoSampCompForm::AppendLog() { return AppendLogBlock(state_, host_, LogLines()); }

}  // namespace qdx
