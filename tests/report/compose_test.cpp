// The assessment report's document: what the composer puts in, in which order,
// the OELV line of the probability plot, and the HTML writer.

#include "report/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plot/plot_form.h"
#include "plot/svg_canvas.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx::report {
namespace {

AnalysisState stateOf(std::vector<double> x, double oelv) {
  std::sort(x.begin(), x.end());
  AnalysisState s;
  s.DataType = "R";
  s.ExposureName = "welding fume";
  s.Unit = "mg/m3";
  s.ReferencePeriod = "8 hours";
  s.Duration = "8 hours";
  s.SortOrder = "Ascending";
  s.SampleSize = static_cast<double>(x.size());
  s.RawValues = {0};
  s.TransValues = {0};
  double sum = 0, sum2 = 0;
  for (double v : x) {
    s.RawValues.push_back(v);
    s.TransValues.push_back(std::log(v));
    sum += std::log(v);
  }
  const double mean = sum / x.size();
  for (double v : x) sum2 += (std::log(v) - mean) * (std::log(v) - mean);
  s.GM = std::exp(mean);
  s.GSD = std::exp(std::sqrt(sum2 / (x.size() - 1)));
  s.DegreesOfFreedom = static_cast<double>(x.size()) - 1;
  s.Oelv = oelv;
  s.LimitsOk = oelv > 0;
  s.DescStatOk = s.IdentOk = true;
  s.CoverU = 95;
  s.ConfidenceD = 70;
  s.DisplayWidth = 10;
  s.FirstInRange = 1;
  s.LastInRange = static_cast<std::int16_t>(x.size());
  s.CountInRange = s.LastInRange;
  return s;
}

Measurement result(double v, const std::string& worker, const std::string& date, Qualifier q = Qualifier::Detected) {
  Measurement m;
  m.value = v;
  m.worker = worker;
  m.date = date;
  m.qualifier = q;
  return m;
}

const std::vector<double> kValues{0.085, 0.12, 0.18, 0.22, 0.31, 0.56};

// Every block's text, one entry per block, in order.
std::vector<std::string> texts(const Document& d) {
  std::vector<std::string> out;
  for (const Block& b : d.blocks) {
    if (const auto* h = std::get_if<Heading>(&b)) out.push_back(h->text);
    else if (const auto* p = std::get_if<Paragraph>(&b)) out.push_back(p->text);
    else if (const auto* t = std::get_if<Table>(&b)) {
      std::string all;
      for (const std::string& c : t->header) all += c + "|";
      for (const auto& r : t->rows)
        for (const std::string& c : r) all += c + "|";
      out.push_back(all);
    } else if (const auto* pic = std::get_if<Picture>(&b)) out.push_back("picture:" + pic->caption);
    else if (const auto* f = std::get_if<Field>(&b)) out.push_back("field:" + f->label);
  }
  return out;
}

// The index of the first block from `from` on that contains `needle`, or -1.
int find(const std::vector<std::string>& t, const std::string& needle, int from = 0) {
  for (int i = from; i < static_cast<int>(t.size()); ++i)
    if (t[static_cast<std::size_t>(i)].find(needle) != std::string::npos) return i;
  return -1;
}

TEST(ComposeReport, HoldsEveryPartInOrder) {
  const AnalysisState s = stateOf(kValues, 1.0);
  ReportInput in;
  Series series;
  series.name = "welding fume";
  series.agent = "manganese";
  series.unit = "mg/m3";
  series.measurements = {result(0.31, "W1", "2026-03-02"), result(0.05, "W2", "2026-03-01", Qualifier::Below),
                         result(0.56, "W1", "2026-03-05")};
  in.series = series;
  in.dateTime = "2026-12-13 06:00";
  in.remarks = "Ventilation checked.";
  in.sections = {{SectionKind::Descriptive, {"Geometric Mean GM=   0.20307", ""}},
                 {SectionKind::En689, {"", "UTL = 0.9", "compliance   "}},
                 {SectionKind::Leidel, {"exceedance 0.1%"}}};
  const Document d = ComposeReport(s, in);
  EXPECT_EQ(d.headerText, "welding fume");
  const std::vector<std::string> t = texts(d);
  int at = 0;
  for (const std::string& part : std::vector<std::string>
       {Str(20000), Str(1927), "2026-12-13 06:00", Str(20010), "manganese", "1 mg/m3", "8 hours",
        "0.05", "2026-03-01 to 2026-03-05", Str(20030), "<0.05|" + Str(20037) + "|W2|2026-03-01",
        Str(20040), "Geometric Mean GM=   0.20307", Str(20041), "picture:", Str(20050), Str(20064),
        "UTL = 0.9\ncompliance", Str(20051) + Str(20072), Str(20062), Str(20051) + Str(20070), Str(20080),
        Str(20090), "field:" + Str(20090), "field:" + Str(20091)}) {
    const int i = find(t, part, at);
    ASSERT_GE(i, 0) << "missing or out of order: " << part;
    at = i;
  }
  // The result lines are kept as they are, without the blank lines and blanks at their ends.
  EXPECT_EQ(t[static_cast<std::size_t>(find(t, "UTL = 0.9"))], "UTL = 0.9\ncompliance");
  // Only what was computed: no Wilks, Jahr or Bayesian section.
  for (int id : {20063, 20065, 20066, 20068}) EXPECT_EQ(find(t, Str(id)), -1) << Str(id);
}

// The Bayesian section with its categories picture, the assessment with the
// individual compliance and interval lines it was given; the methods name the
// source of every decision reported (each once) and the censored estimators for
// a series with non-detects.
TEST(ComposeReport, BayesAndAssessmentSectionsAndTheirMethods) {
  const AnalysisState s = stateOf(kValues, 1.0);
  ReportInput in;
  Series series;
  series.name = "welding fume";
  series.measurements = {result(0.31, "W1", ""), result(0.05, "W2", "", Qualifier::Below), result(0.56, "W1", "")};
  in.series = series;
  Picture bars;
  bars.caption = Str(20096);
  in.sections = {{SectionKind::Assess, {"Individual compliance", "Next measurement within 24 months"}, {}},
                 {SectionKind::Bayes, {"Risk P(P95 > OELV) = 12.5 %"}, {bars}},
                 {SectionKind::Leidel, {"exceedance 0.1%"}, {}},
                 {SectionKind::Leidel, {"exceedance 0.2%"}, {}}};
  const std::vector<std::string> t = texts(ComposeReport(s, in));
  int at = 0;
  for (const std::string& part : std::vector<std::string>{
           Str(20050), Str(20067), "Individual compliance\nNext measurement within 24 months", Str(20051) + Str(20075),
           Str(20068), "Risk P(P95 > OELV) = 12.5 %", "picture:" + Str(20096), Str(20051) + Str(20076), Str(20062),
           Str(20080), Str(20081), Str(20097), Str(20088), Str(20089), Str(20083), Str(20082), Str(20090)}) {
    const int i = find(t, part, at);
    ASSERT_GE(i, 0) << "missing or out of order: " << part;
    at = i;
  }
  EXPECT_EQ(std::count(t.begin(), t.end(), Str(20083)), 1);
  // Without non-detects the censored estimators are not named.
  EXPECT_EQ(find(texts(ComposeReport(s, {})), Str(20097)), -1);
}

TEST(ComposeReport, SaysWhenNothingWasDecided) {
  const Document d = ComposeReport(stateOf(kValues, 1.0), {});
  const std::vector<std::string> t = texts(d);
  EXPECT_GE(find(t, Str(20052)), 0);
  // Without a series the raw results of the state are listed.
  EXPECT_GE(find(t, "0.085|"), 0);
}

// The OELV line lies at the height where the fitted probability scale puts the OELV:
// between the dots of the results just below and above it.
TEST(ProbabilityPicture, DrawsTheOelvBetweenTheResultsAroundIt) {
  bool off = true;
  const Picture p = ProbabilityPicture(stateOf(kValues, 0.2), "", 1280, 800, off);
  EXPECT_FALSE(off);
  RecordingCanvas rec;
  rec.ops = p.ops;
  std::vector<RecordingCanvas::Op> red = rec.of(RecordingCanvas::Kind::Line, kRed, false);
  ASSERT_FALSE(red.empty());
  const RecordingCanvas::Op line = red.back();
  EXPECT_DOUBLE_EQ(line.y1, line.y2);
  // The same mapping as the plot's dots: value 0.18 lies below (larger y), 0.22 above.
  AnalysisState s = stateOf(kValues, 0.2);
  ScriptedHost host;
  PlotForm form(s, host);
  form.PlotStatus();
  EXPECT_LT(line.y1, form.HeightOfValue(std::log(0.18)));
  EXPECT_GT(line.y1, form.HeightOfValue(std::log(0.22)));
  const RecordingCanvas::Op* label = rec.findText(Str(20043) + " = 0.2 mg/m3");
  ASSERT_NE(label, nullptr);

  // An OELV far above the data is said in words, not drawn.
  const Picture far = ProbabilityPicture(stateOf(kValues, 5000), "", 1280, 800, off);
  EXPECT_TRUE(off);
  const Document d = ComposeReport(stateOf(kValues, 5000), {});
  EXPECT_GE(find(texts(d), "OELV = 5000 mg/m3"), 0);
}

TEST(WriteHtml, EscapesTextAndKeepsTheOrder) {
  Document d;
  d.title = "T";
  d.headerText = "a<b & \"c\"";
  d.blocks = {Heading{1, "Title"}, Paragraph{"x < y", true}, Table{{"h"}, {{"1&2"}}},
              Field{"Remarks", "", false}, Field{"Sign", "", true}};
  const std::string h = WriteHtml(d);
  EXPECT_NE(h.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos);
  EXPECT_EQ(h.find("a<b"), std::string::npos);
  const std::size_t h1 = h.find("<h1>Title</h1>"), pre = h.find("<pre>x &lt; y</pre>"),
                    td = h.find("<td>1&amp;2</td>"), sign = h.find("Sign");
  ASSERT_NE(h1, std::string::npos);
  EXPECT_LT(h1, pre);
  EXPECT_LT(pre, td);
  EXPECT_LT(td, sign);
  EXPECT_NE(h.find("</html>"), std::string::npos);
}

TEST(PageNumberText, FillsBothNumbers) { EXPECT_EQ(PageNumberText(2, 7), "page 2 of 7"); }

}  // namespace
}  // namespace qdx::report
