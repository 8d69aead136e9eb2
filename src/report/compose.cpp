/*
 * Builds the report Document from the analysis state and the result sections taken from the
 * screens. ScreenSections collects each result screen's log lines and recorded pictures as
 * ResultSections. ComposeReport then appends, in a fixed order, the head table, identification,
 * measured results, the descriptive block and, for raw data, a probability plot. After those come
 * each deciding section with its rule, the methods used and the signature fields. Pictures are
 * drawing operations recorded on a RecordingCanvas at the report's picture size. All visible text
 * comes from the Str string table.
 */
#include "report/compose.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "analyses/assess_form.h"
#include "analyses/bayes_form.h"
#include "analyses/descript_form.h"
#include "analyses/result_common.h"
#include "analyses/perc_ex_form.h"
#include "analyses/ucl_form.h"
#include "plot/bayes_picture.h"
#include "plot/plot_form.h"
#include "plot/transform.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "state/strings.h"
#include "state/version.h"

namespace qdx::report {

namespace {

// Replaces only the first occurrence; text without the mark comes back unchanged.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

std::string orNotSet(const std::string& text) {
  const std::string t = TrimmedText(text);
  // Blank or whitespace-only text shows as the "not set" string.
  return t.empty() ? Str(20021) : t;
}

std::string qualifierText(const Measurement& m) {
  switch (m.qualifier) {
    case Qualifier::Detected: return Str(20036);
    case Qualifier::Below: return Str(20037);
    case Qualifier::Above: return Str(20038);
    case Qualifier::Interval: return Str(20039);
  }
  // Reached only for a qualifier value outside the four cases, which yields empty text.
  return {};
}

std::string resultText(const Measurement& m) {
  switch (m.qualifier) {
    case Qualifier::Detected: return GeneralText(m.value);
    case Qualifier::Below: return "<" + GeneralText(m.value);
    case Qualifier::Above: return ">" + GeneralText(m.value);
    // Gives forms such as "<limit", ">limit" or "[lower;upper]", each number written by
    // GeneralText.
    case Qualifier::Interval: return "[" + GeneralText(m.value) + ";" + GeneralText(m.upper) + "]";
  }
  return {};
}

// Only sections that reach a decision count; the four kinds listed describe the data and have
// their own parts of the report.
bool decides(SectionKind k) {
  return k != SectionKind::Limits && k != SectionKind::RawData && k != SectionKind::Descriptive &&
         k != SectionKind::Plot;
}

// The lines of a result block as one preformatted paragraph, trailing blanks and
// blank lines at the ends dropped.
Paragraph linesParagraph(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    std::string l = line;
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    kept.push_back(l);
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  std::size_t first = 0;
  while (first < kept.size() && kept[first].empty()) ++first;
  std::string text;
  for (std::size_t i = first; i < kept.size(); ++i) text += (i > first ? "\n" : "") + kept[i];
  return {text, true};
}

void identification(Document& d, const AnalysisState& s, const Series& series) {
  d.blocks.push_back(Heading{2, Str(20010)});
  Table t;
  auto row = [&t](int label, const std::string& value) { t.rows.push_back({Str(label), value}); };
  // The series' own name wins over the state's exposure name.
  row(20011, orNotSet(!series.name.empty() ? series.name : s.ExposureName));
  if (!TrimmedText(series.agent).empty()) row(20012, series.agent);
  // The state's unit comes first, then the series' unit; the same trimmed unit follows the limit
  // value.
  const std::string unit = TrimmedText(!s.Unit.empty() ? s.Unit : series.unit);
  row(20013, orNotSet(unit));
  // The limit shows only while the state's limits are valid; otherwise the "not set" string.
  row(20014, s.LimitsOk ? GeneralText(s.Oelv) + (unit.empty() ? "" : " " + unit) : Str(20021));
  row(20015, orNotSet(s.ReferencePeriod));
  row(20016, orNotSet(s.Duration));
  row(20017, std::to_string(series.measurements.size()));
  int below = 0;
  std::vector<double> limits;
  std::vector<std::string> dates;
  for (const Measurement& m : series.measurements) {
    if (m.qualifier == Qualifier::Below) {
      ++below;
      // Distinct detection limits, compared exactly, and sorted for the listing below.
      if (std::find(limits.begin(), limits.end(), m.value) == limits.end()) limits.push_back(m.value);
    }
    if (!TrimmedText(m.date).empty()) dates.push_back(TrimmedText(m.date));
  }
  row(20018, std::to_string(below));
  if (!limits.empty()) {
    std::sort(limits.begin(), limits.end());
    std::string text;
    for (double l : limits) text += (text.empty() ? "" : ", ") + GeneralText(l);
    row(20019, text);
  }
  if (!dates.empty()) {
    // The earliest and latest are picked by text order of the trimmed dates; when there is only
    // one distinct date, it shows alone.
    const auto [lo, hi] = std::minmax_element(dates.begin(), dates.end());
    row(20020, *lo == *hi ? *lo : *lo + Str(20022) + *hi);
  }
  d.blocks.push_back(t);
}

void results(Document& d, const Series& series, const std::string& unit) {
  d.blocks.push_back(Heading{2, Str(20030)});
  // A first pass picks the optional columns: the qualifier only when some value is not detected,
  // and the worker and date only when some row has one.
  bool workers = false, dates = false, censored = false;
  for (const Measurement& m : series.measurements) {
    workers = workers || !TrimmedText(m.worker).empty();
    dates = dates || !TrimmedText(m.date).empty();
    censored = censored || !IsDetected(m);
  }
  Table t;
  // The unit goes in parentheses after the result heading, and only when it is not empty.
  t.header = {Str(20031), Str(20032) + (unit.empty() ? "" : " (" + unit + ")")};
  if (censored) t.header.push_back(Str(20033));
  if (workers) t.header.push_back(Str(20034));
  if (dates) t.header.push_back(Str(20035));
  int i = 0;
  for (const Measurement& m : series.measurements) {
    // Rows are numbered from 1 in series order; empty worker or date cells stay empty.
    std::vector<std::string> r{std::to_string(++i), resultText(m)};
    if (censored) r.push_back(qualifierText(m));
    if (workers) r.push_back(m.worker);
    if (dates) r.push_back(m.date);
    t.rows.push_back(std::move(r));
  }
  d.blocks.push_back(t);
}

}  // namespace

// The descriptive and plot headings use the same strings as their own headings in ComposeReport.
std::string SectionHeading(SectionKind kind) {
  switch (kind) {
    case SectionKind::Limits: return Str(20060);
    case SectionKind::RawData: return Str(20061);
    case SectionKind::Descriptive: return Str(20040);
    case SectionKind::Plot: return Str(20041);
    case SectionKind::Leidel: return Str(20062);
    case SectionKind::Wilks: return Str(20063);
    case SectionKind::En689: return Str(20064);
    case SectionKind::Jahr: return Str(20065);
    case SectionKind::Land: return Str(20066);
    case SectionKind::Assess: return Str(20067);
    case SectionKind::Bayes: return Str(20068);
    case SectionKind::Compare: return Str(20069);
  }
  return {};
}

std::string SectionRule(SectionKind kind) {
  switch (kind) {
    case SectionKind::Leidel: return Str(20070);
    case SectionKind::Wilks: return Str(20071);
    case SectionKind::En689: return Str(20072);
    case SectionKind::Jahr: return Str(20073);
    case SectionKind::Land: return Str(20074);
    case SectionKind::Assess: return Str(20075);
    case SectionKind::Bayes: return Str(20076);
    case SectionKind::Compare: return Str(20077);
    // Kinds that do not decide have no rule text here and no method text below.
    default: return {};
  }
}

std::string SectionMethod(SectionKind kind) {
  switch (kind) {
    case SectionKind::Leidel: return Str(20083);
    case SectionKind::Wilks: return Str(20084);
    case SectionKind::En689: return Str(20085);
    case SectionKind::Jahr: return Str(20086);
    case SectionKind::Land: return Str(20087);
    case SectionKind::Assess: return Str(20088);
    case SectionKind::Bayes: return Str(20089);
    case SectionKind::Compare: return Str(20094);
    default: return {};
  }
}

namespace {

// A picture drawn by `paint`, recorded at the report's size.
Picture recorded(const std::function<void(Canvas&)>& paint, const std::string& caption) {
  // The picture keeps the canvas's scale size for its drawing coordinates and the fixed pixel size
  // for output.
  RecordingCanvas canvas(kReportPictureWidth, kReportPictureHeight);
  paint(canvas);
  Picture p;
  p.width = canvas.scaleWidth;
  p.height = canvas.scaleHeight;
  p.pixelWidth = kReportPictureWidth;
  p.pixelHeight = kReportPictureHeight;
  p.ops = std::move(canvas.ops);
  p.caption = caption;
  return p;
}

}  // namespace

// Each screen pointer may be null. A section is added only when its screen holds a finished
// result, in the order descriptive, test, upper limit, assessment, Bayes.
std::vector<ResultSection> ScreenSections(const AnalysisState& state, const DescriptForm* descript,
                                          const PercExForm* tests, const UCLForm* ucl, const AssessForm* assess,
                                          const BayesForm* bayes) {
  std::vector<ResultSection> out;
  // The descriptive section also needs the state's statistics flag.
  if (descript && state.DescStatOk) out.push_back({SectionKind::Descriptive, descript->LogLines().lines});
  if (tests && tests->ComplianceLbl.visible && !TrimmedText(tests->ComplianceLbl.text).empty()) {
    // The method of the decision shown: the state's code while it stands, else the
    // method the screen's result block names.
    const std::vector<std::string> lines = tests->LogLines().lines;
    // En689 is the default: it stands for code "Tu", and for any other code when no result line
    // names another decision.
    SectionKind kind = SectionKind::En689;
    if (state.MethodCode == "Le") kind = SectionKind::Leidel;
    else if (state.MethodCode == "Wi") kind = SectionKind::Wilks;
    else if (state.MethodCode != "Tu")
      for (const std::string& l : lines) {
        if (l.find("Leidel (1977) decision") != std::string::npos) kind = SectionKind::Leidel;
        if (l.find("Wilks (1941) decision") != std::string::npos) kind = SectionKind::Wilks;
      }
    out.push_back({kind, lines});
  }
  // The upper-limit screen counts only with valid limits, its frequency menu shown and code "Ap"
  // or "Ex"; "Ex" maps to Land and "Ap" to Jahr.
  if (ucl && state.LimitsOk && ucl->MenuFreqDist.visible && (state.MethodCode == "Ap" || state.MethodCode == "Ex"))
    out.push_back({state.MethodCode == "Ex" ? SectionKind::Land : SectionKind::Jahr, ucl->LogLines().lines});
  if (assess && assess->Result().ready) {
    ResultSection s{SectionKind::Assess, assess->LogLines().lines, {}};
    // Only a fitted worker model adds the worker picture.
    if (assess->Result().workers == Assessment::Workers::Fitted)
      s.pictures.push_back(recorded([assess](Canvas& c) { assess->PaintWorkers(c); }, Str(20095)));
    out.push_back(std::move(s));
  }
  if (bayes && bayes->HasResult() && bayes->Result().valid) {
    ResultSection s{SectionKind::Bayes, bayes->LogLines().lines, {}};
    const BayesResult& r = bayes->Result();
    const double threshold = bayes->RiskThreshold();
    // The lambda holds r by reference, but recorded() paints at once, so the reference is not used
    // after this call.
    s.pictures.push_back(recorded(
        [&r, threshold](Canvas& c) { DrawBayesCategories(c, r.p95Category, threshold, Str(7050)); }, Str(20096)));
    out.push_back(std::move(s));
  }
  return out;
}

LogBlock PlotResultBlock(const PlotNumbers& numbers) {
  LogBlock block;
  // A title line with the date field at column 60, then each non-empty part of the plot numbers,
  // then a blank line.
  block.add(LogLine().add(Str(86)).at(60, LogDateField()));
  for (const std::string* text : {&numbers.heading, &numbers.estimates, &numbers.range, &numbers.goodnessOfFit})
    if (!text->empty()) AddText(block, *text);
  block.add(std::string());
  return block;
}

Picture ProbabilityPicture(const AnalysisState& state, const std::string& transfCode, int w, int h,
                           bool& offScale, std::vector<std::string>* lines) {
  // The plot form works on a copy, so whatever it changes in the state does not reach the caller's
  // state.
  AnalysisState copy = state;
  ScriptedHost host;
  PlotForm form(copy, host);
  form.TransfCode = transfCode;
  form.SetSurfaceSize(w, h);
  form.PlotStatus();
  RecordingCanvas canvas(w, h);
  form.Paint(canvas);
  if (lines) *lines = PlotResultBlock(form.Numbers()).lines;
  Picture p;
  // The scale size comes from the plot form and the pixel size from the arguments.
  p.width = form.PlotWidth();
  p.height = form.PlotHeight();
  p.pixelWidth = w;
  p.pixelHeight = h;
  p.ops = std::move(canvas.ops);
  // The plot draws the OELV itself: a labelled line, or a note when it is off the scale.
  offScale = form.Picture().oelv == PlotPicture::Oelv::Above || form.Picture().oelv == PlotPicture::Oelv::Below;
  p.caption = Str(20042);
  return p;
}

Document ComposeReport(const AnalysisState& state, const ReportInput& input) {
  Document d;
  // A series given in the input wins over one rebuilt from the state.
  const Series series = input.series ? *input.series : SeriesFromState(state);
  const std::string name = TrimmedText(!series.name.empty() ? series.name : state.ExposureName);
  d.title = Str(20000);
  d.headerText = name;
  d.blocks.push_back(Heading{1, Str(20000)});
  Table head;
  // The date and time text comes from the caller.
  head.rows.push_back({Str(20001), Str(1927) + " " + VersionNumber()});
  head.rows.push_back({Str(20002), input.dateTime});
  d.blocks.push_back(head);

  identification(d, state, series);
  results(d, series, TrimmedText(state.Unit));

  auto sectionOf = [&input](SectionKind k) -> const ResultSection* {
    for (const ResultSection& s : input.sections)
      if (s.kind == k) return &s;
    return nullptr;
  };
  if (const ResultSection* s = sectionOf(SectionKind::Descriptive)) {
    d.blocks.push_back(Heading{2, Str(20040)});
    d.blocks.push_back(linesParagraph(s->lines));
  }
  // The probability plot appears only for raw data with at least three values.
  if (state.DataType == "R" && state.SampleSize > 2) {
    d.blocks.push_back(Heading{2, Str(20041)});
    bool offScale = true;
    std::vector<std::string> lines;
    Picture p = ProbabilityPicture(state, input.transfCode, kReportPictureWidth, kReportPictureHeight, offScale, &lines);
    d.blocks.push_back(std::move(p));
    // The note names the limit and unit because the plot could not place the limit line on its
    // scale.
    if (state.LimitsOk && offScale)
      d.blocks.push_back(Paragraph{replaced(Str(20044), "%1", GeneralText(state.Oelv) + " " + TrimmedText(state.Unit))});
    d.blocks.push_back(linesParagraph(lines));
  }

  d.blocks.push_back(Heading{2, Str(20050)});
  bool any = false;
  // Deciding sections appear in input order, repeats included; when none decides, a single
  // paragraph says so.
  for (const ResultSection& s : input.sections) {
    if (!decides(s.kind)) continue;
    any = true;
    d.blocks.push_back(Heading{3, SectionHeading(s.kind)});
    d.blocks.push_back(linesParagraph(s.lines));
    for (const Picture& p : s.pictures) d.blocks.push_back(p);
    d.blocks.push_back(Paragraph{Str(20051) + SectionRule(s.kind)});
  }
  if (!any) d.blocks.push_back(Paragraph{Str(20052)});

  // The methods: the estimates and the plot, the censored estimators when the
  // series has non-detects, the method of every decision reported, then the standard.
  d.blocks.push_back(Heading{2, Str(20080)});
  d.blocks.push_back(Paragraph{Str(20081)});
  bool censored = false;
  for (const Measurement& m : series.measurements) censored = censored || !IsDetected(m);
  if (censored) d.blocks.push_back(Paragraph{Str(20097)});
  std::vector<SectionKind> told;
  for (const ResultSection& s : input.sections) {
    // Each kind's method is described once, even when the kind occurs in several sections.
    if (!decides(s.kind) || std::find(told.begin(), told.end(), s.kind) != told.end()) continue;
    told.push_back(s.kind);
    if (const std::string m = SectionMethod(s.kind); !m.empty()) d.blocks.push_back(Paragraph{m});
  }
  d.blocks.push_back(Paragraph{Str(20082)});

  d.blocks.push_back(Heading{2, Str(20090)});
  // The remarks field carries the caller's text; the two fields after it are empty and set the
  // flag that the remarks field leaves false.
  d.blocks.push_back(Field{Str(20090), input.remarks, false});
  d.blocks.push_back(Field{Str(20091), {}, true});
  d.blocks.push_back(Field{Str(20092) + " / " + Str(20093), {}, true});
  return d;
}

}  // namespace qdx::report
