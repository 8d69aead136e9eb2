// The EN 689 assessment screen.

#include "analyses/assess_form.h"

#include <algorithm>
#include <cmath>

#include "analyses/result_common.h"
#include "plot/censored_series.h"
#include "plot/picture_strings.h"
#include "state/strings.h"

namespace qdx {

// Builds a series from the raw data table, which is read from index 1, so RawValues[0] is never
// used. The count is SampleSize, clamped at 0 and also cut by the table's size. For SampleSize 5
// and a table of size 4, only indexes 1 to 3 are read, which gives three measurements. Only the
// value is set; every other field keeps the Measurement default.
Series SeriesFromState(const AnalysisState& state) {
  Series s;
  s.name = state.ExposureName;
  s.unit = state.Unit;
  const auto n = static_cast<std::size_t>(std::max(0.0, state.SampleSize));
  for (std::size_t i = 1; i <= n && i < state.RawValues.size(); ++i) {
    Measurement m;
    m.value = state.RawValues[i];
    s.measurements.push_back(m);
  }
  return s;
}

// Fills one Assessment in four steps, each reading what the earlier steps set. A refusal returns
// with ready still false. An empty series is checked before the OELV, so an empty series with no
// OELV reports only the first reason. The GM, GSD, degrees of freedom, U and D are copied from the
// state, not computed from the series.
Assessment RunAssessment(const Series& series, const AnalysisState& state) {
  Assessment a;
  a.oelv = state.Oelv;
  const auto& results = series.measurements;
  if (results.empty()) {
    a.refusal = Str(18002);
    return a;
  }
  // The negated comparison also refuses a NaN OELV, because NaN fails every comparison.
  if (!(state.Oelv > 0)) {
    a.refusal = Str(18003);
    return a;
  }
  a.ready = true;

  // Step 1: the number of results and the test that applies.
  a.n = static_cast<int>(results.size());
  // Every qualifier other than Detected and Below is counted as otherCensored, so the three counts
  // always add up to n.
  for (const Measurement& m : results) {
    if (m.qualifier == Qualifier::Detected) ++a.detected;
    else if (m.qualifier == Qualifier::Below) ++a.below;
    else ++a.otherCensored;
  }
  // Fewer than 3 results give no test, 3 to 5 give the preliminary test and 6 or more the
  // statistical one; for n = 5 the preliminary test applies.
  a.test = a.n < 3 ? Assessment::Test::None
                   : (a.n < 6 ? Assessment::Test::Preliminary : Assessment::Test::Statistical);

  // Step 2: the preliminary test, or the statistical test of the tests screen.
  a.preliminary = PreliminaryTest(results, state.Oelv);
  // The preliminary test just above runs whatever test applies; the statistical branch of compose
  // still reads its loqAboveOelv count.
  a.gm = state.GM;
  a.gsd = state.GSD;
  a.df = state.DegreesOfFreedom;
  a.coverU = state.CoverU;
  a.confidenceD = state.ConfidenceD;
  a.regressionEstimates = state.RegressionEstimates;
  if (a.test == Assessment::Test::Preliminary) {
    // Only a Compliance or NonCompliance decision sets a verdict; any other preliminary outcome
    // leaves groupVerdict at 0.
    if (a.preliminary.decision == PreliminaryDecision::Compliance) a.groupVerdict = 1;
    if (a.preliminary.decision == PreliminaryDecision::NonCompliance) a.groupVerdict = -1;
  } else if (a.test == Assessment::Test::Statistical) {
    // The UTL is searched only with more than 4 degrees of freedom, U above 50, a positive GM and
    // a GSD above 1. Otherwise statisticalDecided stays false and groupVerdict stays 0.
    a.statisticalDecided = a.df > 4 && a.coverU > 50 && a.gm > 0 && a.gsd > 1;
    if (a.statisticalDecided) {
      const En689UtlResult utl = En689UtlSearch(a.df, a.coverU, a.confidenceD, a.gm, a.gsd);
      a.utl = utl.utl;
      a.utlKind = utl.kind;
      // Compliance needs a UTL strictly below the OELV; a UTL equal to it gives -1.
      a.groupVerdict = a.utl < state.Oelv ? 1 : -1;
    }
  }

  // Step 3: the between-worker analysis.
  int withWorker = 0;
  for (const Measurement& m : results)
    if (!m.worker.empty()) ++withWorker;
  // The cases are tried in order: no worker identifiers, some results without one, any result not
  // detected (detected < n), and only then the fit, which therefore always has every result both
  // detected and named.
  if (withWorker == 0) {
    a.workers = Assessment::Workers::None;
  } else if (withWorker < a.n) {
    a.workers = Assessment::Workers::Partial;
  } else if (a.detected < a.n) {
    a.workers = Assessment::Workers::Censored;
  } else {
    // worker and x are parallel: index i of each holds the worker and the value of the same
    // result.
    std::vector<std::string> worker;
    std::vector<double> x;
    for (const Measurement& m : results) {
      worker.push_back(m.worker);
      x.push_back(m.value);
    }
    a.between = BetweenWorkerAnalysis(worker, x, state.Oelv);
    if (!a.between.ok) {
      // A failed fit is TooFew when fewer than two workers are found or the results do not
      // outnumber the workers (3 workers with one result each gives n = k = 3); otherwise it is
      // NoVariation.
      a.workers = (a.between.k < 2 || a.between.n <= a.between.k) ? Assessment::Workers::TooFew
                                                                  : Assessment::Workers::NoVariation;
    } else {
      a.workers = Assessment::Workers::Fitted;
      a.individualCompliance = a.between.thetaP95 < kIndividualLimit;
      a.rhoHigh = a.between.rho > kRhoLimit;
      a.fSignificant = a.between.pValue < kAnovaAlpha;
      // The group counts as homogeneous only when the correlation is not above kRhoLimit and the F
      // test's p-value is not below kAnovaAlpha.
      a.homogeneous = !a.rhoHigh && !a.fSignificant;
    }
  }

  // Step 4: the interval after a compliance decision.
  if (a.groupVerdict == 1 && a.gm > 0) {
    // An interval is set only after a compliance verdict with a positive GM, which
    // ReassessmentIntervalOf receives together with the OELV.
    a.intervalSet = true;
    a.interval = ReassessmentIntervalOf(a.gm, state.Oelv);
    // lastDate starts empty, so any readable date compares greater. The loop ends with the latest
    // date, or with an empty string when no result has a readable date.
    for (const Measurement& m : results) {
      // ISO dates order as text; only a readable date counts.
      if (!AddMonths(m.date, 0).empty() && m.date.substr(0, 10) > a.lastDate)
        a.lastDate = m.date.substr(0, 10);
    }
    // nextDate is lastDate moved on by the interval's months. Without a date both stay empty, and
    // compose writes a note instead.
    if (!a.lastDate.empty()) a.nextDate = AddMonths(a.lastDate, a.interval.months);
  }
  return a;
}

// The captions are always filled. The workers, their GMs and their values are filled only when the
// between-worker fit succeeded, so every other case draws an empty picture.
WorkerPictureData WorkerPictureOf(const Assessment& a, const Series& series, const std::string& unit) {
  WorkerPictureData d;
  d.title = Str(18110);
  d.unit = unit;
  d.workerGmCaption = Str(18111);
  d.groupGmCaption = Str(18112);
  d.oelvCaption = Str(18113);
  if (a.workers != Assessment::Workers::Fitted) return d;
  for (const WorkerSummary& w : a.between.workers) {
    d.workers.push_back(w.worker);
    d.workerGm.push_back(w.gm);
    d.values.emplace_back();
  }
  // Each value goes to the list of the worker with the same name, in the order of between.workers.
  // A result whose worker is not in that list is left out.
  for (const Measurement& m : series.measurements) {
    for (std::size_t i = 0; i < d.workers.size(); ++i)
      if (d.workers[i] == m.worker) d.values[i].push_back(m.value);
  }
  d.groupGm = a.between.gm;
  d.oelv = a.oelv;
  return d;
}

// The step controls start hidden; compose shows them once an assessment is ready.
AssessForm::AssessForm(AnalysisState& state, Host& host) : state_(state), host_(host) {
  caption = Str(18000);
  IntroLbl.text = Str(18001);
  MenuLog.text = Str(62);
  MenuWorkers.text = Str(18006);
  MenuWorkers.visible = false;
  MenuSavePicture.text = Str(kStrSavePicture);
  MenuSavePicture.visible = false;
  for (std::size_t i = 0; i < 4; ++i) StepFrame[i].visible = StepDecisionLbl[i].visible = StepTxt[i].visible = false;
}

void AssessForm::Activate() { Assess(); }

void AssessForm::SetSeries(const Series& series) {
  series_ = series;
  hasSeries_ = true;
}

void AssessForm::ClearSeries() {
  series_ = Series();
  hasSeries_ = false;
}

std::string AssessForm::num(double v) const { return ShownNumberTrimmed(state_, v); }

// Turns a fraction into a percentage: 0.05 gives num(5) followed by the percent text.
std::string AssessForm::pct(double p) const { return num(100 * p) + " " + Percent(); }

void AssessForm::Assess() {
  // A series set for other results than the loaded ones (another file was opened
  // since) is stale: the raw data table counts.
  if (hasSeries_ && static_cast<double>(series_.measurements.size()) != state_.SampleSize) ClearSeries();
  const Series series = hasSeries_ ? series_ : SeriesFromState(state_);
  // The notes are rebuilt on every call and joined by state_.Cr; the label is hidden when there
  // are none.
  CensoredNoteLbl.text.clear();
  // The preliminary test names non-detects above the OELV itself.
  for (const std::string& note : ComplianceNotes(state_, false))
    CensoredNoteLbl.text += (CensoredNoteLbl.text.empty() ? "" : state_.Cr) + note;
  CensoredNoteLbl.visible = !CensoredNoteLbl.text.empty();
  result_ = RunAssessment(series, state_);
  // On a refusal, the steps are emptied and the picture closed before compose runs. compose then
  // hides every step control and the workers menu, and only after that is the reason shown in the
  // message box.
  if (!result_.ready) {
    steps_ = {};
    pictureShown_ = false;
    compose();
    host_.messageBox(result_.refusal, Str(18004), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  compose();
}

// Rebuilds the four steps from result_ and copies them into the controls. When result_ is not
// ready, the steps stay empty and every step control is hidden.
void AssessForm::compose() {
  const Assessment& a = result_;
  // The unit gets a leading blank so that a value reads "12 mg", while an empty unit adds nothing.
  const std::string unit = state_.Unit.empty() ? std::string() : " " + state_.Unit;
  const std::string rule = Str(18009);
  // Every step is reset first, so numbers or notes of an earlier assessment never carry over.
  for (Step& s : steps_) s = Step();
  if (a.ready) {
    // Step 1.
    Step& s1 = steps_[0];
    s1.title = Str(18010);
    s1.numbers = {{Str(18020), std::to_string(a.n)}, {Str(18021), std::to_string(a.detected)}};
    // The non-detect rows appear only when such results occur.
    if (a.below > 0) s1.numbers.push_back({Str(18022), std::to_string(a.below)});
    if (a.otherCensored > 0) s1.numbers.push_back({Str(18023), std::to_string(a.otherCensored)});
    s1.decision = Str(a.test == Assessment::Test::None
                          ? 18024
                          : (a.test == Assessment::Test::Preliminary ? 18025 : 18026));
    s1.notes = {rule + Str(18027)};

    // Step 2.
    Step& s2 = steps_[1];
    const PreliminaryResult& p = a.preliminary;
    if (a.test == Assessment::Test::None) {
      s2.title = Str(18013);
      s2.notes = {Str(18044)};
    } else if (a.test == Assessment::Test::Preliminary) {
      s2.title = Str(18011);
      s2.verdict = a.groupVerdict;
      // A preliminary test without a decision shows 18032 and leaves the verdict at 0, which gives
      // the default colour.
      s2.decision = Str(a.groupVerdict > 0 ? 18030 : (a.groupVerdict < 0 ? 18031 : 18032));
      s2.numbers = {{Str(18033), num(a.oelv) + unit},
                    {Str(18034), num(p.threshold) + " x OELV = " + num(p.threshold * a.oelv) + unit},
                    {Str(18035), std::to_string(p.belowThreshold) + " / " + std::to_string(p.n)},
                    {Str(18036), std::to_string(p.aboveOelv)},
                    {Str(18037), num(p.largestRatio)}};
      if (p.loqAboveOelv > 0) s2.numbers.push_back({Str(18043), std::to_string(p.loqAboveOelv)});
      // A decision adds its own note. Without one, 18041 is added only when no LOQ lies above the
      // OELV; otherwise 18042 follows below.
      if (p.decision == PreliminaryDecision::NonCompliance) s2.notes.push_back(Str(18039));
      else if (p.decision == PreliminaryDecision::Compliance) s2.notes.push_back(Str(18040));
      else if (p.loqAboveOelv == 0) s2.notes.push_back(Str(18041));
      if (p.loqAboveOelv > 0) s2.notes.push_back(Str(18042));
      s2.notes.push_back(rule + Str(18038));
    } else {
      s2.title = Str(18012);
      s2.verdict = a.groupVerdict;
      // An undecided statistical test shows 18058 as its decision and a dash in place of the UTL.
      s2.decision = a.statisticalDecided ? Str(a.groupVerdict > 0 ? 18030 : 18031) : Str(18058);
      s2.numbers = {{Str(18050), num(state_.SampleSize)},
                    {Str(18051), num(a.df)},
                    {Str(18052), num(a.gm) + unit},
                    {Str(18053), num(a.gsd)},
                    {Str(18055), num(a.coverU) + " " + Percent()},
                    {Str(18056), num(a.confidenceD) + " " + Percent()},
                    {Str(18033), num(a.oelv) + unit},
                    {Str(18054), a.statisticalDecided ? num(a.utl) + unit : std::string("-")}};
      // A UTL whose kind is not a plain value gets an extra note.
      if (a.statisticalDecided && a.utlKind != En689UtlResult::Kind::Value) s2.notes.push_back(Str(18059));
      if (a.regressionEstimates) s2.notes.push_back(Str(18060));
      // The LOQ count comes from the preliminary test, which RunAssessment runs for every test.
      if (p.loqAboveOelv > 0) {
        s2.numbers.push_back({Str(18043), std::to_string(p.loqAboveOelv)});
        s2.notes.push_back(Str(18042));
      }
      s2.notes.push_back(rule + Str(18057));
    }

    // Step 3.
    Step& s3 = steps_[2];
    s3.title = Str(18014);
    const BetweenWorkerResult& b = a.between;
    switch (a.workers) {
      case Assessment::Workers::None: s3.notes = {Str(18070)}; break;
      case Assessment::Workers::Partial: s3.notes = {Str(18071)}; break;
      case Assessment::Workers::Censored: s3.notes = {Str(18073)}; break;
      case Assessment::Workers::TooFew: s3.notes = {Str(18072)}; break;
      case Assessment::Workers::NoVariation: s3.notes = {Str(18074)}; break;
      case Assessment::Workers::Fitted: {
        // The colour follows individual compliance only; homogeneity adds a second sentence to the
        // decision text.
        s3.verdict = a.individualCompliance ? 1 : -1;
        s3.decision = Str(a.individualCompliance ? 18085 : 18086) + ". " +
                      Str(a.homogeneous ? 18087 : 18088);
        s3.numbers = {{Str(18075), std::to_string(b.k) + ", " + std::to_string(b.n) + " " + Str(18093)},
                      {Str(18076), num(b.gm) + unit},
                      {Str(18077), num(b.gsdW)},
                      {Str(18078), num(b.gsdB)},
                      {Str(18079), num(b.rho)},
                      {Str(18080), num(b.r95)},
                      {Str(18081), num(b.f) + " (" + num(b.df1) + ", " + num(b.df2) + ")"},
                      {Str(18082), num(b.pValue)},
                      {Str(18083), pct(b.thetaAM)},
                      {Str(18084), pct(b.thetaP95)}};
        // One row is added per worker, with its GM and number of results.
        for (const WorkerSummary& w : b.workers)
          s3.numbers.push_back({Str(18092) + " " + w.worker,
                                "GM " + num(w.gm) + unit + ", " + std::to_string(w.n) + " " + Str(18093)});
        if (b.boundary) s3.notes.push_back(Str(18094));
        if (a.rhoHigh) s3.notes.push_back(Str(18090));
        if (a.fSignificant) s3.notes.push_back(Str(18091));
        s3.notes.push_back(rule + Str(18089));
        break;
      }
    }

    // Step 4.
    Step& s4 = steps_[3];
    s4.title = Str(18015);
    if (!a.intervalSet) {
      s4.notes = {Str(18100)};
    } else {
      s4.decision = std::to_string(a.interval.months) + " " + Str(18103);
      // The interval is neither compliance nor non-compliance, so verdict 0 keeps the default
      // colour.
      s4.verdict = 0;
      s4.numbers = {{Str(18101), num(a.interval.ratio)},
                    {Str(18102), std::to_string(a.interval.months) + " " + Str(18103)}};
      if (!a.lastDate.empty()) {
        s4.numbers.push_back({Str(18104), a.lastDate});
        s4.numbers.push_back({Str(18105), a.nextDate});
      } else {
        s4.notes.push_back(Str(18106));
      }
      s4.notes.push_back(rule + Str(18107));
      s4.notes.push_back(Str(18108));
    }
  }

  // The controls.
  const std::string& cr = state_.Cr;
  // For each step, the numbers come before the notes, and lines are joined by state_.Cr with no
  // separator ahead of the first.
  for (std::size_t i = 0; i < 4; ++i) {
    const Step& s = steps_[i];
    StepFrame[i].visible = StepTxt[i].visible = a.ready;
    StepFrame[i].text = s.title;
    StepDecisionLbl[i].visible = a.ready && !s.decision.empty();
    // Steps without a decision get an empty, hidden label instead of a bare prefix.
    StepDecisionLbl[i].text = s.decision.empty() ? std::string() : Str(18008) + s.decision;
    StepDecisionLbl[i].foreColour = s.verdict > 0 ? kDarkGreen : (s.verdict < 0 ? kDarkRed : kDefaultColour);
    std::string text;
    for (const auto& [label, value] : s.numbers) text += (text.empty() ? "" : cr) + label + ": " + value;
    for (const std::string& note : s.notes) text += (text.empty() ? "" : cr) + note;
    StepTxt[i].text = text;
  }
  // The workers menu is offered only after a fit. Losing the fit also closes a picture on show,
  // and the menu caption and Save Picture follow pictureShown_.
  const bool picture = a.ready && a.workers == Assessment::Workers::Fitted;
  MenuWorkers.visible = picture;
  if (!picture) pictureShown_ = false;
  MenuWorkers.text = Str(pictureShown_ ? 18007 : 18006);
  MenuSavePicture.visible = pictureShown_;
}

void AssessForm::OpenReportMenu() { OpenReportMenuOf(state_, MenuPrint, MenuLog); }

namespace {

// A long note broken at blanks into lines of at most `width` characters.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> out;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t blank = text.find(' ', i);
    const std::string word = text.substr(i, blank == std::string::npos ? std::string::npos : blank - i);
    // A word moves to a new line only when the current line is not empty, so a word longer than
    // width stands alone and unbroken. With width 10, "alpha beta gamma" gives "alpha beta" (5 + 1
    // + 4 = 10, not above 10) and then "gamma".
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    if (blank == std::string::npos) break;
    i = blank + 1;
  }
  // The last line is kept; an empty text gives no lines at all.
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

// Writes the steps from steps_, so the log matches the screen after the last Assess. A refusal
// writes only the header, the compliance notes and the reason.
LogBlock AssessForm::LogLines() const {
  LogBlock block;
  // The caption, with the date field placed at column 60.
  block.add(LogLine().add(caption).at(60, LogDateField()));
  block.add(LogLine().add(Str(18017) + state_.ExposureName));
  for (const std::string& note : ComplianceNotes(state_, false))
    for (const std::string& line : wrapped(note, 90)) block.add(line);
  block.add(std::string());
  if (!result_.ready) {
    for (const std::string& line : wrapped(result_.refusal, 90)) block.add(line);
    block.add(std::string());
    return block;
  }
  for (const Step& s : steps_) {
    block.add(s.title);
    if (!s.decision.empty()) block.add("  " + Str(18008) + s.decision);
    // Labels are indented by two blanks, and values are placed at column 60.
    for (const auto& [label, value] : s.numbers) block.add(LogLine().add("  " + label).at(60, value));
    // Notes are wrapped at 88 so that, with their two-blank indent, they stay within the 90 used
    // for the unindented notes.
    for (const std::string& note : s.notes)
      for (const std::string& line : wrapped(note, 88)) block.add("  " + line);
    block.add(std::string());
  }
  return block;
}

void AssessForm::MenuLogClick() { AppendLogBlock(state_, host_, LogLines()); }

// Without a fit, the command only explains why; otherwise it toggles between showing and closing
// the picture.
void AssessForm::MenuWorkersClick() {
  if (result_.workers != Assessment::Workers::Fitted) {
    host_.messageBox(Str(18114), Str(18004), MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  pictureShown_ = !pictureShown_;
  MenuWorkers.text = Str(pictureShown_ ? 18007 : 18006);
  MenuSavePicture.visible = pictureShown_;
}

void AssessForm::PaintWorkers(Canvas& canvas) const {
  // The series is chosen as in Assess, so the picture groups the same results the assessment used.
  const Series series = hasSeries_ ? series_ : SeriesFromState(state_);
  DrawWorkerPicture(canvas, WorkerPictureOf(result_, series, state_.Unit));
}

std::string AssessForm::WriteWorkersSvg(const std::string& path, int w, int h) const {
  // Without a fit, the reason text is returned and no file is written.
  if (result_.workers != Assessment::Workers::Fitted) return Str(18114);
  return SavePictureSvg(path, w, h, [this](Canvas& c) { PaintWorkers(c); });
}

std::string AssessForm::MenuSavePictureClick(const PictureWriter& writer) {
  if (writer) return SavePictureCommand(host_, writer);
  // Without a writer, the SVG is written at its default size; the int passed by the command is
  // ignored.
  return SavePictureCommand(host_, [this](const std::string& path, int) { return WriteWorkersSvg(path); });
}

}  // namespace qdx
