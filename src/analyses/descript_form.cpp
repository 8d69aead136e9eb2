#include "analyses/descript_form.h"

#include <cmath>

#include "analyses/result_common.h"
#include "plot/regression.h"
#include "plot/censored_series.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/lognormal.h"

namespace qdx {
namespace {

// Every result of the series is stored (a series typed as GM, GSD and M has none).
bool rawUsable(const AnalysisState& s) {
  return s.SampleSize >= 2 && SeriesCount(s) >= s.SampleSize;
}

// ArithMean and ArithSd: of the results themselves while every result counts, else
// of the lognormal distribution of GM and GSD. Equal results keep the SD (EntryState
// 4); an SD of 10000 or more is flagged with EntryState 5.
void arithMeanSd(AnalysisState& s) {
  if (s.DataType == "R" && !s.DetectionOn) {
    const MeanSd r = ArithMeanSdOfResults(SeriesResults(s));
    if (r.status == EstimateStatus::TooFew) return;
    s.ArithMean = r.mean;
    if (r.status == EstimateStatus::NoSpread) {
      s.EntryState = 4;
      return;
    }
    s.ArithSd = r.sd;
    if (r.status == EstimateStatus::TooDispersed) s.EntryState = 5;
    return;
  }
  const MeanSd r = ArithMeanSdOfLognormal(s.GM, s.GSD);
  s.ArithMean = r.mean;
  s.ArithSd = r.sd;
}

}  // namespace

DescriptForm::DescriptForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = state_.VersionText + Str(5100);
  IdentFrame.text = Str(300);
  NameLbl.text = Str(400);
  NameLbl.toolTip = NameTxb.toolTip = Str(5101);
  SampSizLbl.text = Str(301);
  SampSizLbl.toolTip = SampSizTxb.toolTip = Str(5102);
  DurationLbl.toolTip = Str(5103);
  GMLbl.toolTip = GMTxb.toolTip = Str(5108);
  GMULbl.text = Str(5109);
  GMULbl.toolTip = GMUTxb.toolTip = Str(5110);
  GSDLbl.toolTip = GSDTxb.toolTip = Str(5111);
  AmFrame.text = Str(5112);
  AmFrame.toolTip = Str(5113);
  AmMlLbl.text = Str(5114);
  AmMlLbl.toolTip = AmMlTxb.toolTip = Str(5115);
  AmULbl.text = Str(5116);
  AmULbl.toolTip = AmUTxb.toolTip = Str(5117);
  AmMmseLbl.text = Str(5118);
  AmMmseLbl.toolTip = AmMmseTxb.toolTip = Str(5119);
  XmLbl.text = Str(5120);
  XmLbl.toolTip = XmTxb.toolTip = Str(5121);
  SdFrame.text = Str(5122);
  SdFrame.toolTip = Str(5123);
  SdULbl.text = Str(5124);
  SdULbl.toolTip = SdUTxb.toolTip = Str(5125);
  SdNLbl.text = Str(5126);
  SdNLbl.toolTip = SdNTxb.toolTip = Str(5127);
  DetecFrame.text = Str(5128);
  DfLbl.text = Str(2004);
  DfLbl.toolTip = DfTxb.toolTip = Str(5129);
  LoqLbl.text = Str(1721);
  UlLbl.text = Str(1722);
  BelowLbl.text = Str(5130);
  OverLbl.text = Str(5131);
  // The label ends in a line break: M' stands below it.
  WithinLbl.text = Str(1724);
  if (WithinLbl.text.empty() || WithinLbl.text.back() != '\r') WithinLbl.text += state_.Cr;
  WithinLbl.toolTip = WithinTxb.toolTip = Str(5132);
  FractionLbl.text = Str(5133);
  for (Control* box : {&NameTxb, &SampSizTxb, &GMTxb, &GMUTxb, &GSDTxb, &AmMlTxb, &AmUTxb,
                       &AmMmseTxb, &XmTxb, &SdUTxb, &SdNTxb, &DfTxb, &LoqTxb, &UlTxb, &BelowTxb,
                       &OverTxb, &WithinTxb, &FractionTxb, &ReportTxb})
    box->locked = true;
  MenuReportPrint.text = Str(5136);
  MenuLog.text = Str(62);
  MenuShowLog.text = Str(73);
  MenuFormPrint.text = Str(76);
  MenuFreqDist.text = Str(5000);
  ReportTxb.visible = false;
}

void DescriptForm::Activate() { BasisDescStat(); }

void DescriptForm::BasisDescStat() {
  AnalysisState& s = state_;
  // 1. The navigation tabs belong to the navigation; the screen names itself.
  s.ActiveScreen = Str(84);

  // A censored series' own estimator stands for a regression range here.
  const bool regression = (s.DetectionOn || (!s.EstimatorCode.empty() && CensoringIntact(s))) && s.RegressionEstimates;
  // With raw results and no regression estimates the sample estimates are taken
  // from the results before they are shown, so that what the screen shows is what
  // the state holds (the estimates of a regression range given up since keep no
  // hold here). Their divisor is N - 1: the reduced degrees of freedom of a
  // detection range belong to the regression, not to the sample of all results.
  if (s.DataType == "R" && !regression && rawUsable(s)) RefreshSampleEstimates(s);

  // 2. Identification.
  NameTxb.text = s.ExposureName;
  SampSizTxb.text = ShownNumber(s, s.SampleSize);
  DurationLbl.text = s.Duration.empty() ? std::string() : Str(364) + "  " + s.Duration;
  DimLbl[0].text = s.Unit.empty() ? std::string(" ") : Str(303) + " " + s.Unit;
  for (std::size_t i = 1; i < DimLbl.size(); ++i) DimLbl[i].text = s.Unit;

  // 3.-6. The estimators.
  const double df = s.DegreesOfFreedom;
  GMTxb.text = ShownNumber(s, s.GM);
  s.GmU = GmUnbiased(df, s.GM, s.GSD);
  s.EntryState = GmUnbiasedKnown(df, s.GSD) ? 0 : 1;
  // Beyond the range of the series no value is shown (not its 0), as for AmMmse.
  GMUTxb.text = GmUnbiasedKnown(df, s.GSD) ? ShownNumber(s, s.GmU) : Str(5134);
  GSDTxb.text = ShownNumber(s, s.GSD);
  s.LnGM = std::log(s.GM);
  s.LnGSD = std::log(s.GSD);
  s.AmMl = AmMaxLikelihood(s.GM, s.GSD);
  AmMlTxb.text = ShownNumber(s, s.AmMl);
  s.AmU = AmUnbiased(df, s.GM, s.GSD);
  AmUTxb.text = ShownNumber(s, s.AmU);
  if (df > 3) {
    s.AmMmse = AmMinMse(df, s.GM, s.GSD);
    AmMmseTxb.text = ShownNumber(s, s.AmMmse);
  } else {
    AmMmseTxb.text = Str(5134);
  }
  s.SdU = std::sqrt(VarianceUnbiased(df, s.GM, s.GSD));
  SdUTxb.text = ShownNumber(s, s.SdU);
  arithMeanSd(s);
  XmTxb.text = ShownNumber(s, s.ArithMean);
  SdNTxb.text = ShownNumber(s, s.ArithSd);
  WithinTxb.text = ShownNumber(s, s.CountInRange);

  // The censored-data methods side by side.
  CensoredTxb.text.clear();
  for (const std::string& line : CensoredMethodsBlock(s).lines) CensoredTxb.text += line + s.Cr;
  CensoredTxb.visible = !CensoredTxb.text.empty();

  // 7. The detection range.
  if (!s.DetectionOn) {
    DetecFrame.visible = false;
    LoqTxb.text = UlTxb.text = Str(5135);
  } else {
    DetecFrame.visible = true;
    LoqTxb.text = ShownNumber(s, s.Loq);
    UlTxb.text = ShownNumber(s, s.UpperLimit);
    DfTxb.text = ShownNumber(s, df);
    BelowTxb.text = ShownNumber(s, s.FirstInRange - 1);
    OverTxb.text = ShownNumber(s, s.SampleSize - s.LastInRange);
    const double fraction = s.SampleSize > 0 ? s.CountInRange / s.SampleSize * 100 : 0;
    FractionTxb.text = FormatWithPattern(fraction, "   ##0.##") + " %";
  }

  // 8. Captions: ordinary or those of the regression estimates.
  if (regression) {
    StatFrame.text = Str(5105);
    StatFrame.toolTip = Str(5107);
    std::string estimate = Str(1760);
    if (estimate.size() >= 2) estimate.resize(estimate.size() - 2);
    GMLbl.text = s.RegressionNote + " Rankit " + estimate + " GMg=";
    GSDLbl.text = s.RegressionNote + " Rankit " + estimate + " GSDg=";
  } else {
    StatFrame.text = Str(5104);
    StatFrame.toolTip = Str(5106);
    GMLbl.text = Str(2006);
    GSDLbl.text = Str(2008);
  }
}

void DescriptForm::MenuFreqDistClick() {
  ToggleFreqDist(MenuFreqDist, FreqDistShown);
}

void DescriptForm::OpenReportMenu() {
  OpenReportMenuOf(state_, MenuFormPrint, MenuLog);
  MenuShowLog.text = LogViewerCaption(state_, ReportTxb.visible);
}

LogBlock DescriptForm::LogLines() const {
  const AnalysisState& s = state_;
  LogBlock b;
  b.add(LogLine().add(IdentFrame.text).at(60, LogDateField()));
  b.add(LogLine().add(NameLbl.text).at(60, NameTxb.text).at(73, DimLbl[0].text));
  b.add(LogLine().add(SampSizLbl.text).at(60, SampSizTxb.text).at(85, DurationLbl.text));
  b.add("");
  b.add(StatFrame.text);
  AddLabelled(b, GMLbl.text, 60, GMTxb.text, 85, s.Unit);
  AddLabelled(b, GMULbl.text, 60, GMUTxb.text, 85, s.Unit);
  AddLabelled(b, GSDLbl.text, 60, GSDTxb.text);
  b.add("");
  b.add(AmFrame.text);
  AddLabelled(b, AmMlLbl.text, 60, AmMlTxb.text, 85, s.Unit);
  AddLabelled(b, AmULbl.text, 60, AmUTxb.text, 85, s.Unit);
  if (s.DegreesOfFreedom > 3) AddLabelled(b, AmMmseLbl.text, 60, AmMmseTxb.text, 85, s.Unit);
  if (s.DataType == "R") AddLabelled(b, XmLbl.text, 60, XmTxb.text, 85, s.Unit);
  b.add("");
  b.add(SdFrame.text);
  AddLabelled(b, SdULbl.text, 60, SdUTxb.text, 85, s.Unit);
  if (s.DataType == "R") AddLabelled(b, SdNLbl.text, 60, SdNTxb.text, 85, s.Unit);
  if (s.DetectionOn) {
    b.add("");
    b.add(DetecFrame.text);
    AddLabelled(b, WithinLbl.text, 60, WithinTxb.text);
    AddLabelled(b, DfLbl.text, 60, DfTxb.text);
    AddLabelled(b, LoqLbl.text, 60, LoqTxb.text, 85, s.Unit);
    AddLabelled(b, UlLbl.text, 60, UlTxb.text, 85, s.Unit);
    b.add("");
    AddLabelled(b, FractionLbl.text, 60, FractionTxb.text);
    AddLabelled(b, BelowLbl.text, 60, BelowTxb.text);
    AddLabelled(b, OverLbl.text, 60, OverTxb.text);
  }
  const LogBlock censored = CensoredMethodsBlock(s);
  if (!censored.lines.empty()) {
    b.add("");
    for (const std::string& line : censored.lines) b.add(line);
  }
  return b;
}

std::vector<std::string> DescriptForm::ReportLines() const {
  std::vector<std::string> lines = LogLines().lines;
  // The printed report differs from the log in its first three lines and in the
  // degrees-of-freedom line of the detection block.
  std::vector<std::string> head;
  head.push_back(IdentFrame.text);
  head.push_back(NameLbl.text + "    " + NameTxb.text);
  LogLine size;
  size.add(SampSizLbl.text).at(60, SampSizTxb.text).add("   " + DurationLbl.text);
  for (const std::string& l : size.lines()) head.push_back(l);
  // The first three logical lines of the log block may have wrapped; find where
  // the empty line after them starts.
  std::size_t rest = 0;
  while (rest < lines.size() && !lines[rest].empty()) ++rest;
  std::vector<std::string> out = head;
  for (std::size_t i = rest; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (state_.DetectionOn && line.rfind(DfLbl.text, 0) == 0 && !DfLbl.text.empty())
      line = DfLbl.text + DfTxb.text;
    out.push_back(line);
  }
  return out;
}

bool DescriptForm::AppendLog() { return AppendLogBlock(state_, host_, LogLines()); }

void DescriptForm::ShowCloseLog() { ToggleLogViewer(state_, host_, ReportTxb, MenuShowLog); }

}  // namespace qdx
