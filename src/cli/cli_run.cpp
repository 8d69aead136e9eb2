/*
 * Runs one input of the command line through the program's own screens and collects what they show
 * as text lines, a JSON document and notes. RunInput builds a Session for each input. Its
 * constructor starts an Application on a CliHost that records message boxes. Session::run then
 * loads the input (a raw data file, a series table or a typed distribution), sets the limits and
 * the regression range, and drives the screens the command names. Each screen step adds its log
 * block, its report section and its JSON entry, and keepNotes collects the shown messages after
 * it. refuse turns the shown messages into the run's error, and CheckOptions judges the options by
 * themselves before any screen is involved.
 */
#include "cli/cli_run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "analyses/bayes_form.h"
#include "analyses/assess_form.h"
#include "analyses/descript_form.h"
#include "analyses/grenzen_form.h"
#include "analyses/result_common.h"
#include "analyses/perc_ex_form.h"
#include "analyses/sample_size.h"
#include "analyses/two_samp_comp_form.h"
#include "analyses/ucl_form.h"
#include "cli/cli_host.h"
#include "files/qdx_file.h"
#include "files/series_file.h"
#include "plot/censored_series.h"
#include "plot/plot_form.h"
#include "plot/bayes_picture.h"
#include "plot/picture_strings.h"
#include "plot/svg_canvas.h"
#include "plot/transform.h"
#include "plot/verdeling_form.h"
#include "report/compose.h"
#include "series/csv_import.h"
#include "series/series_csv.h"
#include "state/file_access.h"
#include "state/number.h"
#include "state/strings.h"
#include "state/version.h"
#include "stats/coefficients.h"
#include "stats/lognormal.h"
#include "ui/application.h"

namespace qdx::cli {
namespace {

using json = nlohmann::ordered_json;

// A composed text for JSON: its "\r" line breaks become "\n".
std::string plainText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The "\n" of a "\r\n" pair is skipped so the pair gives one line break, not two. So
      // "a\r\nb\rc" becomes "a\nb\nc", and a "\n" standing alone is copied unchanged.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A shown value or caption without the blanks of its layout.
std::string shownText(const std::string& text) { return TrimText(plainText(text)); }

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A raw data file by its name: "*.qdx" in any case.
bool IsQdxName(const std::string& file) {
  // path::extension keeps the dot, so "RUN.QDX" gives ".QDX", which lowers to ".qdx" and matches.
  // A name without a dot gives an empty extension and false.
  const std::string ext = std::filesystem::path(file).extension().string();
  std::string lower;
  for (char c : ext) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".qdx";
}

// The size of the pictures --svg and --density-svg write, in pixels.
constexpr int kPictureWidth = 1280, kPictureHeight = 800;

// These orders are the order in which a report runs the methods. CheckOptions also uses both lists
// to accept or refuse each --method.
const std::vector<std::string> kTestMethods = {"leidel", "wilks", "en689"};
const std::vector<std::string> kMeanMethods = {"jahr", "land"};

// The methods a report runs: those named, or every test and Jahr (Land where it is
// available).
struct MethodChoice {
  std::vector<std::string> tests, mean;
  bool explicitChoice = false;
};

// With no --method, every test and both mean methods are chosen. With "--method wilks --method
// jahr", tests is {wilks} and mean is {jahr}. The order always follows kTestMethods and
// kMeanMethods, not the order of the options. explicitChoice tells tests() and mean() whether a
// refused method ends the run.
MethodChoice methodsOf(const Options& o) {
  MethodChoice c;
  c.explicitChoice = !o.methods.empty();
  for (const std::string& m : kTestMethods)
    if (!c.explicitChoice || contains(o.methods, m)) c.tests.push_back(m);
  for (const std::string& m : kMeanMethods)
    if (!c.explicitChoice || contains(o.methods, m)) c.mean.push_back(m);
  return c;
}

// The unbiased GM, or null where the screens show no value for it.
json gmU(const AnalysisState& s) {
  // GmUnbiasedKnown decides from the degrees of freedom and the GSD. The same rule serves
  // stateJson, descript and mean, so all three show null together.
  return GmUnbiasedKnown(s.DegreesOfFreedom, s.GSD) ? json(s.GmU) : json(nullptr);
}

// The state fields a script reads after the run, under their own names.
json stateJson(const AnalysisState& s) {
  // Called once, at the end of a successful run, so each field holds what the last screen to touch
  // it left there.
  return json{
      {"ExposureName", s.ExposureName},
      {"DataType", s.DataType},
      {"Unit", s.Unit},
      {"Oelv", s.Oelv},
      {"CoverU", s.CoverU},
      {"ConfidenceD", s.ConfidenceD},
      {"ReferencePeriod", s.ReferencePeriod},
      {"Duration", s.Duration},
      {"SampleSize", s.SampleSize},
      {"DegreesOfFreedom", s.DegreesOfFreedom},
      {"DetectionOn", s.DetectionOn},
      {"Loq", s.Loq},
      {"UpperLimit", s.UpperLimit},
      {"FirstInRange", s.FirstInRange},
      {"LastInRange", s.LastInRange},
      {"CountInRange", s.CountInRange},
      {"GM", s.GM},
      {"GSD", s.GSD},
      {"GmU", gmU(s)},
      {"AmMl", s.AmMl},
      {"AmU", s.AmU},
      {"AmMmse", s.AmMmse},
      {"SdU", s.SdU},
      {"ArithMean", s.ArithMean},
      {"ArithSd", s.ArithSd},
      {"RegressionEstimates", s.RegressionEstimates},
      {"RegressionNote", s.RegressionNote},
      {"MethodCode", s.MethodCode},
      {"ResultPct", s.ResultPct},
      {"Utl", s.Utl},
      {"UclAm", s.UclAm},
      {"GM2", s.GM2},
      {"GSD2", s.GSD2},
      {"SampleSize2", s.SampleSize2},
      {"TwoSampleKind", s.TwoSampleKind},
      {"EqualVariances", s.EqualVariances},
      {"LogFileName", s.LogFileName},
  };
}

// A number the screen shows as a whole number, or null for a text such as "infinite".
json shownWholeNumber(const std::string& text) {
  // Only a text that starts with a digit, a point or a minus is parsed. So "" and "infinite" give
  // null, "12" gives 12, and "-3" gives -3.
  const std::string t = TrimText(text);
  if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.' || t[0] == '-')) return nullptr;
  return ParseNumber(t);
}

// One run of one input. It owns the host and the Application, and it collects the output in out_.
// Each screen step adds to lines, blocks_, sections_ and screens_, which run assembles at the end.
class Session {
 public:
  Session(const Options& options, const std::string& coefficientFolder)
      : o_(options), app_(host_) {
    // Messages shown by Start go through keepNotes into out_.notes. run later resets only
    // out_.json, so these notes survive into the run's warnings.
    app_.Start(coefficientFolder);
    // A refused coefficient file is a warning of every run.
    keepNotes();
  }

  RunResult run(const std::string& file) {
    // Only the JSON is reset here. The notes the constructor kept stay in out_.notes.
    out_.json = json::object();
    out_.json["input"] = json{{"command", commandName()}};
    if (!file.empty()) out_.json["input"]["file"] = file;
    // The coefficient files in use (none in the usual case: the built-in tables).
    if (const std::vector<std::string> used = usedCoefficientFiles(); !used.empty())
      out_.json["input"]["coefficientFiles"] = used;

    file_ = file;
    // Only bayes reads a CSV or TSV through loadTable. A .qdx file for bayes takes the usual path,
    // and runScreens reaches bayes(true) from there.
    if (o_.command == Command::Bayes && !IsQdxName(file)) {
      // A CSV/TSV series with its non-detects: read by the importer, straight to the
      // Bayesian screen (the other screens take raw data files).
      out_.json["input"]["format"] = "csv";
      // loadTable sets the OELV, unit and reference period itself, so setLimits and setRange are
      // not run. bayes(false) activates the form without opening its tab.
      if (loadTable(file)) bayes(false);
    } else if (load(file) && setLimits() && setRange()) {
      runScreens();
    }
    // On a refusal the text lines are dropped, and the JSON keeps only the input and the error.
    // The notes are not copied into the JSON on this path.
    if (!out_.ok) {
      out_.lines.clear();
      out_.json = json{{"input", out_.json["input"]}, {"error", out_.error}};
      return out_;
    }
    // The "censored" entry exists only when loadSeries has read a measurement series.
    if (out_.json.contains("censored")) {
      // A non-detect whose limit lies above the OELV cannot show compliance.
      const int above = NonDetectsAboveOelv(state());
      out_.json["censored"]["nonDetectsAboveOelv"] = above;
      // The count is followed directly by the text of Str(17043).
      if (above > 0) out_.notes.push_back("warning: " + std::to_string(above) + Str(17043));
    }
    // The picture comes first so its messages join the notes before the report is composed. The
    // log is appended only here, after every screen step succeeded.
    writePicture();
    composeReport();
    if (o_.log) appendLog();
    out_.json["state"] = stateJson(app_.state);
    out_.json["screens"] = screens_;
    out_.json["warnings"] = out_.notes;
    return out_;
  }

 private:
  AnalysisState& state() { return app_.state; }

  // Only files actually in use are listed. Unused notes are skipped.
  static std::vector<std::string> usedCoefficientFiles() {
    std::vector<std::string> paths;
    for (const CoefficientFileNote& n : CoefficientFileNotes())
      if (n.used) paths.push_back(n.path);
    return paths;
  }

  // These are the names written as "command" in the input JSON.
  std::string commandName() const {
    switch (o_.command) {
      case Command::Describe: return "describe";
      case Command::Fit: return "fit";
      case Command::Test: return "test";
      case Command::Ucl: return "ucl";
      case Command::Compare: return "compare";
      case Command::Report: return "report";
      case Command::Bayes: return "bayes";
      case Command::Assess: return "assess";
    }
    return {};
  }

  // The messages shown since the last step, as notes of a run that goes on.
  void keepNotes() {
    // Warning and Critical boxes get the "warning: " prefix. A text equal to the last note is not
    // added again, so a box shown twice in a row gives one note, while repeats further apart are
    // each kept.
    for (const ShownMessage& m : host_.take()) {
      std::string text = MessageText(m.title, m.text);
      if (m.icon == MsgIcon::Warning || m.icon == MsgIcon::Critical) text = "warning: " + text;
      if (out_.notes.empty() || out_.notes.back() != text) out_.notes.push_back(text);
    }
  }

  // Ends the run: the message the program showed for the refusal, or `fallback`.
  bool refuse(const std::string& fallback) {
    // Every message shown since the last take is joined with "\n". The fallback is used only when
    // nothing was shown. It always returns false, so callers can write return refuse(...).
    std::vector<ShownMessage> shown = host_.take();
    std::string error;
    for (const ShownMessage& m : shown) {
      if (!error.empty()) error += "\n";
      error += MessageText(m.title, m.text);
    }
    out_.ok = false;
    out_.error = error.empty() ? fallback : error;
    return false;
  }

  // After a validator: its refusal or correction ends the run with its message.
  bool accepted() {
    // Callers set EntryState to 0 before each validator, so any non-zero value here comes from
    // that validator. The state's own MsgTitle and MsgText serve as the fallback when no box was
    // shown.
    if (state().EntryState == 0) {
      keepNotes();
      return true;
    }
    return refuse(MessageText(state().MsgTitle, state().MsgText));
  }

  // Opens the screen of `key` by its tab (activating it again when it is the current one).
  bool show(const std::string& key) {
    Navigator& nav = app_.nav;
    // The current tab is shown again rather than clicked. For any other tab, ClickTab must succeed
    // and the navigator must really be on that key. A tab that refuses to open leaves another key
    // current and gives false.
    if (nav.CurrentKey() == key) return nav.Show(key);
    return nav.ClickTab(key) && nav.CurrentKey() == key;
  }

  // A measurement series file: read, shown warnings kept as notes, opened with the
  // treatment of its non-detects.
  bool loadSeries(const std::string& file) {
    // A layout is built here only when an option overrides detection. Otherwise given stays null
    // and ReadSeriesFile detects the layout itself.
    AnalysisState& s = state();
    ImportLayout layout;
    const ImportLayout* given = nullptr;
    if (o_.columns.given || o_.decimal != "auto" || o_.workerColumn.given) {
      std::string text;
      const std::string failure = ReadFileText(file, text);
      if (!failure.empty()) return refuse(plainText(failure));
      layout = DetectLayout(text);
      if (o_.columns.given) {
        layout.roles.clear();
        std::string name;
        // The loop runs one step past the end so the name after the last comma is handled too.
        // "a,b" yields the names "a" and "b". Each name is trimmed and matched against RoleName of
        // every role.
        for (std::size_t i = 0; i <= o_.columns.text.size(); ++i) {
          if (i < o_.columns.text.size() && o_.columns.text[i] != ',') {
            name += o_.columns.text[i];
            continue;
          }
          ColumnRole role = ColumnRole::Ignore;
          bool known = false;
          for (ColumnRole r : {ColumnRole::Ignore, ColumnRole::Value, ColumnRole::Qualifier, ColumnRole::Loq,
                               ColumnRole::Worker, ColumnRole::Date, ColumnRole::SampleId, ColumnRole::Duration,
                               ColumnRole::Unit, ColumnRole::Note})
            if (TrimText(name) == RoleName(r)) role = r, known = true;
          // Any name that matches no role ends the run, even if the other names are good.
          if (!known) return refuse("--columns: not a column role: " + name);
          layout.roles.push_back(role);
          name.clear();
        }
      }
      if (o_.workerColumn.given) {
        // The program's series file names its worker column itself.
        if (IsSeriesCsv(text)) {
          if (lowerText(TrimText(o_.workerColumn.text)) != "worker")
            return refuse("--worker-column: the series file " + file + " names its worker column \"worker\"");
        } else if (!chooseWorkerColumn(text, layout)) {
          return false;
        }
      }
      // "auto" leaves the decimal mark that DetectLayout found.
      if (o_.decimal == "point") layout.decimal = DecimalMark::Point;
      if (o_.decimal == "comma") layout.decimal = DecimalMark::Comma;
      given = &layout;
    }
    const SeriesFileRead read = ReadSeriesFile(file, given);
    if (!read.ok) return refuse(read.message);
    for (const ImportIssue& w : read.import.warnings) out_.notes.push_back("warning: " + IssueText(w));
    // CheckOptions admits only auto, ros and mle, and Auto is the starting value.
    CensoredEstimator estimator = CensoredEstimator::Auto;
    ParseEstimator(o_.estimator, estimator);
    // The basis screen is switched to raw data before the series opens.
    app_.basis.RawOptClick();
    if (!app_.basis.OpenSeries(read.import.series, file, estimator)) return refuse(Str(902));
    // These are the same conditions load() requires of a .qdx file: the raw tab is current, the
    // data type is "R", there are at least two results, the data is complete, and the descriptive
    // statistics are valid.
    const bool loaded = app_.nav.CurrentKey() == kTabRaw && s.DataType == "R" && s.SampleSize >= 2 &&
                        !s.DataIncomplete && s.DescStatOk;
    if (!loaded) return refuse(Str(902));
    keepNotes();
    series_ = read.import.series;
    // Every censored method is estimated for the JSON, whichever estimator the screens use.
    methods_ = EstimateAllMethods(series_.measurements);
    const SeriesPlan plan = PlanSeries(series_, estimator);
    // Only a series with one limit of quantification sets seriesLoq_. setRange then enters that
    // limit as the LOQ of the regression range.
    if (plan.treatment == SeriesTreatment::SingleLimit) seriesLoq_ = plan.summary.limits.front();
    // The estimator falls back to "LOQ" only for a single-limit series when the state names no
    // estimator. In every other case it falls back to "".
    json c{
        {"format", read.ownFormat ? "series" : "import"},
        {"treatment", plan.treatment == SeriesTreatment::Complete      ? "complete"
                      : plan.treatment == SeriesTreatment::SingleLimit ? "single LOQ"
                      : plan.treatment == SeriesTreatment::Ros         ? "ROS"
                                                                       : "MLE"},
        {"estimator", s.EstimatorCode.empty() ? (plan.treatment == SeriesTreatment::SingleLimit ? "LOQ" : "")
                                              : s.EstimatorCode},
        {"results", plan.summary.count},
        {"detects", plan.summary.detects},
        {"nonDetects", plan.summary.below},
        {"above", plan.summary.above},
        {"intervals", plan.summary.intervals},
        {"limits", plan.summary.limits},
        {"censoredFraction", plan.summary.censoredFraction},
        {"mostlyCensored", plan.summary.mostlyCensored},
    };
    json m = json::object();
    // A method that refused the series is left out of "methods" rather than shown with empty
    // numbers.
    if (methods_.ros.refusal == CensoredRefusal::None)
      m["ROS"] = json{{"GM", methods_.ros.gm}, {"GSD", methods_.ros.gsd}, {"mean", methods_.ros.mean},
                      {"sd", methods_.ros.sd}, {"detects", methods_.ros.detects}};
    if (methods_.mle.refusal == CensoredRefusal::None)
      m["MLE"] = json{{"GM", methods_.mle.gm}, {"GSD", methods_.mle.gsd}, {"mu", methods_.mle.mu},
                      {"sigma", methods_.mle.sigma}, {"seMu", methods_.mle.seMu}, {"seSigma", methods_.mle.seSigma},
                      {"mean", methods_.mle.mean}};
    if (methods_.km.refusal == CensoredRefusal::None)
      m["KaplanMeier"] = json{{"mean", methods_.km.mean}, {"sd", methods_.km.sd},
                              {"massAtLowestDetect", methods_.km.massAtLowest}};
    c["methods"] = m;
    out_.json["censored"] = c;
    // Every result that is not Detected counts as censored: below a limit, above one, or an
    // interval.
    int censoredCount = 0;
    for (const Measurement& m : series_.measurements)
      if (m.qualifier != Qualifier::Detected) ++censoredCount;
    out_.json["input"]["series"] = json{{"results", series_.measurements.size()}, {"censored", censoredCount}};
    // --save-csv writes the series as read, after it opened. A failed write ends the run.
    if (o_.saveCsv.given) {
      const std::string failure = WriteSeriesFile(o_.saveCsv.text, series_);
      if (!failure.empty()) return refuse(o_.saveCsv.text + ": " + failure);
    }
    return true;
  }

  bool load(const std::string& file) {
    AnalysisState& s = state();
    BasisForm& basis = app_.basis;
    // IsSeriesInput treats every name not ending in ".qdx" as a series, including names shorter
    // than four characters.
    if (!file.empty() && IsSeriesInput(file)) return loadSeries(file);
    if (!file.empty()) {
      basis.RawOptClick();
      // The path is queued so that the open dialog MenuOpenClick shows returns it, just as a
      // user's choice would.
      host_.openPaths.push_back(file);
      basis.MenuOpenClick();
      const bool loaded = app_.nav.CurrentKey() == kTabRaw && s.DataType == "R" &&
                          s.SampleSize >= 2 && !s.DataIncomplete && s.DescStatOk;
      if (!loaded) {
        // A series whose GM or GSD lies outside the range of the statistics loads
        // into the table, but no screen takes it: say why.
        if (app_.nav.CurrentKey() == kTabRaw && s.DataType == "R" && s.SampleSize >= 2 && !s.DataIncomplete &&
            !s.DescStatOk)
          return refuse(Str(902) + "\n" + estimatesOutOfRange());
        return refuse(Str(902));
      }
      keepNotes();
      return true;
    }
    // A typed distribution: the name, m, GM and GSD each go through their field's leave handler,
    // in that order. Without --name the name "descriptive" is used.
    basis.DesOptClick();
    const std::string name = o_.name.given ? o_.name.text : std::string("descriptive");
    // EntryState is reset before each handler so that accepted() judges only that handler.
    s.EntryState = 0;
    basis.NameTxBLeave(name);
    if (!accepted()) return false;
    s.EntryState = 0;
    basis.SampSizTxBLeave(o_.m.text);
    if (!accepted()) return false;
    s.EntryState = 0;
    basis.GMTxBLeave(o_.gm.text);
    if (!accepted()) return false;
    s.EntryState = 0;
    basis.GSDTxBLeave(o_.gsd.text);
    if (!accepted()) return false;
    // Every field was accepted one by one, but together they still leave no valid statistics.
    if (!s.DescStatOk) return refuse(Str(245));
    out_.json["input"]["name"] = s.ExposureName;
    out_.json["input"]["gm"] = s.GM;
    out_.json["input"]["gsd"] = s.GSD;
    out_.json["input"]["m"] = s.SampleSize;
    return true;
  }

  // --worker-column: the column of that header (case and blanks aside) or of that
  // number (1 for the first) names the worker; no other column does.
  bool chooseWorkerColumn(const std::string& text, ImportLayout& layout) {
    // A header name is tried first. A number is tried only when no header matched, and only if it
    // is all digits and under six characters, which keeps stol within range. With five columns,
    // "3" picks index 2, and "6" matches nothing.
    const std::string wanted = lowerText(TrimText(o_.workerColumn.text));
    const auto rows = SplitDelimited(text, layout.separator);
    std::size_t columns = 0;
    for (const auto& r : rows) columns = std::max(columns, r.size());
    // The roles are widened to the widest row so that any chosen index falls inside them. The new
    // columns are ignored.
    layout.roles.resize(std::max(layout.roles.size(), columns), ColumnRole::Ignore);
    long chosen = -1;
    if (layout.headerRow && !rows.empty())
      for (std::size_t c = 0; c < rows.front().size(); ++c)
        if (lowerText(TrimText(rows.front()[c])) == wanted) chosen = static_cast<long>(c);
    if (chosen < 0 && !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
        wanted.size() < 6) {
      const long n = std::stol(wanted);
      if (n >= 1 && static_cast<std::size_t>(n) <= columns) chosen = n - 1;
    }
    if (chosen < 0) return refuse("--worker-column: no column \"" + o_.workerColumn.text + "\" in the series");
    // The column holding the results cannot also be the worker column.
    if (layout.roles[static_cast<std::size_t>(chosen)] == ColumnRole::Value)
      return refuse("--worker-column: column \"" + o_.workerColumn.text + "\" holds the results");
    // Any column the detected layout had marked as Worker loses that role, so exactly one column
    // names the worker.
    for (ColumnRole& r : layout.roles)
      if (r == ColumnRole::Worker) r = ColumnRole::Ignore;
    layout.roles[static_cast<std::size_t>(chosen)] = ColumnRole::Worker;
    return true;
  }

  static std::string lowerText(const std::string& t) {
    std::string out = t;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

  // 16 << 20 is 16,777,216 bytes. This is the largest series table loadTable reads.
  static constexpr std::uintmax_t kMaxSeriesBytes = 16u << 20;

  // Each given value is written into its control's text, then that control's lost-focus handler
  // runs. Only the OELV, U and D handlers are judged by accepted(). Messages from unit, reference
  // period and duration reach the notes through keepNotes at the end.
  bool setLimits() {
    // Visited on every run: it also gives the unit its default, as on the desktop.
    if (!show(kTabLimits)) return refuse(Str(2170));
    AnalysisState& s = state();
    GrenzenForm& l = app_.limits;
    if (o_.oelv.given) {
      // A blank --oelv is refused here with the limits screen's own words, before any handler
      // runs.
      if (TrimText(o_.oelv.text).empty()) return refuse(MessageText(Str(810), Str(825)));
      l.QdxValTxB.text = o_.oelv.text;
      s.EntryState = 0;
      l.QdxValTxBLostFocus();
      if (!accepted()) return false;
    }
    if (o_.u.given) {
      l.AlphaTxb.text = o_.u.text;
      s.EntryState = 0;
      l.AlphaTxbLostFocus();
      if (!accepted()) return false;
    }
    if (o_.d.given) {
      l.DeltaTxb.text = o_.d.text;
      s.EntryState = 0;
      l.DeltaTxbLostFocus();
      if (!accepted()) return false;
    }
    if (o_.unit.given) {
      l.DimCbo.text = o_.unit.text;
      l.DimCboLostFocus();
    }
    if (o_.refPeriod.given) {
      l.RefPerCmb.text = o_.refPeriod.text;
      l.RefPerCmbLostFocus();
    }
    if (o_.duration.given) {
      l.DurationCmB.text = o_.duration.text;
      l.DurationCmBLostFocus();
    }
    // BasisStatus runs once, after all fields are set, so it sees their final values.
    l.BasisStatus();
    keepNotes();
    return true;
  }

  // The transformation and the regression range, set on the probability plot.
  bool setRange() {
    // The plot screen is opened only when something sets it: --loq, --urr, --transform, or a
    // series with one LOQ.
    if (!o_.loq.given && !o_.urr.given && o_.transform.empty() && !(seriesLoq_ > 0)) return true;
    if (!show(kTabPlot)) return refuse(noPlot());
    keepNotes();
    PlotForm& plot = app_.plot;
    // The transformation is applied before the LOQ and URR. An explicit --loq overrides the
    // series' own LOQ.
    if (!o_.transform.empty() && !plot.MenuTransformation(o_.transform))
      return refuse(MessageText(state().MsgTitle, state().MsgText));
    // A series with one limit of quantification: its LOQ is the regression range's.
    if (o_.loq.given) plot.EnterLoq(ParseNumber(o_.loq.text));
    else if (seriesLoq_ > 0) plot.EnterLoq(seriesLoq_);
    if (o_.urr.given) plot.EnterUrr(ParseNumber(o_.urr.text));
    keepNotes();
    // Regression estimates outside the range of a lognormal distribution leave
    // nothing for the other screens to work on.
    const AnalysisState& s = state();
    // A GM outside 0.0001 to 10000 is reported first, with text 775 below the range and 780 above
    // it. Otherwise the GSD is at fault: with GM 0.5 and GSD 1.0005, the message uses 795.
    if (!s.DescStatOk) {
      if (!(s.GM >= 0.0001 && s.GM <= 10000)) return refuse(MessageText(Str(770), Str(s.GM < 0.0001 ? 775 : 780)));
      return refuse(MessageText(Str(790), Str(s.GSD < 1.001 ? 795 : 800)));
    }
    return true;
  }

  // Why a GM or GSD leaves nothing for the screens: the limits screen's words.
  std::string estimatesOutOfRange() {
    // The same choice as in setRange, with the offending value appended, for a .qdx file that
    // loaded but gives no statistics.
    const AnalysisState& s = state();
    if (!(s.GM >= 0.0001 && s.GM <= 10000))
      return MessageText(Str(770), Str(s.GM < 0.0001 ? 775 : 780)) + " (GM=" + GeneralText(s.GM) + ")";
    return MessageText(Str(790), Str(s.GSD < 1.001 ? 795 : 800)) + " (GSD=" + GeneralText(s.GSD) + ")";
  }

  // The plot tab opens only for a raw series of more than two results.
  static std::string noPlot() { return Str(86) + ": the probability plot needs more than 2 results"; }

  // The lines go straight into the run's output, and the block is also kept for appendLog.
  void add(const LogBlock& block) {
    out_.lines.insert(out_.lines.end(), block.lines.begin(), block.lines.end());
    blocks_.push_back(block);
  }
  // A block that also makes a section of the assessment report.
  void add(const LogBlock& block, report::SectionKind kind) {
    // A section carries the block's lines under its kind. composeReport gives all sections, in run
    // order, to the report.
    add(block);
    sections_.push_back({kind, block.lines});
  }

  // --pdf, --html: the assessment report of what the run has computed.
  void composeReport() {
    // Without --pdf or --html no report is composed.
    if (!o_.pdf.given && !o_.html.given) return;
    report::ReportInput input;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    // The stamp has the form "YYYY-MM-DD HH:MM", 16 characters. It stays "" if localtime fails.
    if (const std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", t);
    input.dateTime = stamp;
    input.transfCode = app_.plot.TransfCode;
    input.sections = sections_;
    // The composed document is left in out_.document for the caller of RunInput.
    out_.document = report::ComposeReport(state(), input);
  }

  bool runScreens() {
    const AnalysisState& s = state();
    const bool raw = s.DataType == "R";
    const MethodChoice methods = methodsOf(o_);
    // Single-screen commands return from the switch. Only Report falls through to the chain below.
    switch (o_.command) {
      case Command::Describe: return descript();
      case Command::Fit: return plot();
      // CheckOptions has required exactly one method for test and ucl, so front() exists. named is
      // true, so a refused method ends the run.
      case Command::Test: return tests({o_.methods.front()}, true);
      case Command::Ucl: return mean({o_.methods.front()}, true);
      case Command::Compare: return compare();
      case Command::Bayes: return bayes(true);
      case Command::Assess: return assess(file_);
      case Command::Report: break;
    }
    // A report runs these steps in order. The raw data and plot steps run only for raw data, and
    // the plot only with more than two results. The limits, test and mean steps need --oelv, and
    // the comparison needs --ref-gm.
    if (raw && !rawData()) return false;
    if (o_.oelv.given && !limitsBlock()) return false;
    if (!descript()) return false;
    if (raw && s.SampleSize > 2 && !plot()) return false;
    if (o_.oelv.given && !methods.tests.empty() && !tests(methods.tests, methods.explicitChoice))
      return false;
    if (o_.oelv.given && !methods.mean.empty() && !mean(methods.mean, methods.explicitChoice))
      return false;
    if (o_.refGm.given && !compare()) return false;
    return true;
  }

  bool rawData() {
    if (!show(kTabRaw)) return refuse(Str(82));
    // The data controller's block becomes the raw data section of the report.
    add(app_.dataCtrl.LogLines(), report::SectionKind::RawData);
    keepNotes();
    return true;
  }

  bool limitsBlock() {
    if (!show(kTabLimits)) return refuse(Str(2170));
    add(app_.limits.LogLines(), report::SectionKind::Limits);
    keepNotes();
    return true;
  }

  bool descript() {
    // AmMmse is null when the degrees of freedom are 3 or fewer.
    if (!show(kTabDescript)) return refuse(Str(84));
    const AnalysisState& s = state();
    const DescriptForm& f = app_.descript;
    add(f.LogLines(), report::SectionKind::Descriptive);
    json j{
        {"SampleSize", s.SampleSize},
        {"DegreesOfFreedom", s.DegreesOfFreedom},
        {"GM", s.GM},
        {"GSD", s.GSD},
        {"GmU", gmU(s)},
        {"AmMl", s.AmMl},
        {"AmU", s.AmU},
        {"AmMmse", s.DegreesOfFreedom > 3 ? json(s.AmMmse) : json(nullptr)},
        {"SdU", s.SdU},
        {"ArithMean", s.ArithMean},
        {"ArithSd", s.ArithSd},
        {"RegressionEstimates", s.RegressionEstimates},
        {"DetectionOn", s.DetectionOn},
        {"frame", shownText(f.StatFrame.text)},
    };
    if (s.DetectionOn) {
      const double n = s.SampleSize;
      j["Loq"] = s.Loq;
      j["UpperLimit"] = s.UpperLimit;
      j["FirstInRange"] = s.FirstInRange;
      j["LastInRange"] = s.LastInRange;
      j["CountInRange"] = s.CountInRange;
      // These counts follow from the regression range. With n = 10, FirstInRange = 3, LastInRange
      // = 9 and CountInRange = 7: belowLoq is 2, overUl is 1 and fractionPct is 70.
      j["belowLoq"] = s.FirstInRange - 1;
      j["overUl"] = n - s.LastInRange;
      j["fractionPct"] = n > 0 ? s.CountInRange / n * 100 : 0.0;
      j["RegressionNote"] = s.RegressionNote;
    }
    screens_["descript"] = j;
    keepNotes();
    return true;
  }

  bool plot() {
    if (!show(kTabPlot)) return refuse(noPlot());
    const AnalysisState& s = state();
    // The plot's numbers are read from the same screen whose log block is added below.
    const PlotNumbers& p = app_.plot.Numbers();
    add(app_.plot.LogLines(), report::SectionKind::Plot);
    screens_["plot"] = json{
        {"transformation", p.transfCode},
        {"intercept", p.fit.intercept},
        {"slope", p.fit.slope},
        {"fitOk", p.fit.ok},
        {"RegrLineStart", p.RegrLineStart},
        {"RegrLineEnd", p.RegrLineEnd},
        {"W", p.shapiroWilk.w},
        {"pw", p.shapiroWilk.pw},
        {"fault", p.shapiroWilk.fault},
        {"SampleSize", s.SampleSize},
        {"DetectionOn", s.DetectionOn},
        {"Loq", s.Loq},
        {"UpperLimit", s.UpperLimit},
        {"FirstInRange", s.FirstInRange},
        {"LastInRange", s.LastInRange},
        {"CountInRange", s.CountInRange},
        {"DegreesOfFreedom", s.DegreesOfFreedom},
        {"GM", s.GM},
        {"GSD", s.GSD},
        {"RegressionEstimates", s.RegressionEstimates},
        {"RegressionNote", s.RegressionNote},
        {"heading", plainText(p.heading)},
        {"estimates", plainText(p.estimates)},
        {"range", plainText(p.range)},
        {"goodnessOfFit", plainText(p.goodnessOfFit)},
    };
    keepNotes();
    return true;
  }

  // The statistical tests screen, one method after the other. A method that the
  // screen refuses (EN 689 with U <= 50) ends the run when it was asked for by
  // name; in a report of every method it is left out with its warning.
  bool tests(const std::vector<std::string>& methods, bool named) {
    json screen = json::object(), byMethod = json::object();
    for (const std::string& m : methods) {
      // Any name other than leidel or wilks opens the EN 689 menu. Both lists only allow these
      // three names.
      const char* menu = m == "leidel" ? "MenuLeid" : m == "wilks" ? "MenuWilks" : "MenuTugg";
      if (!app_.nav.MethodMenu(menu)) return refuse(Str(2170) + "\n" + Str(2175));
      AnalysisState& s = state();
      PercExForm& f = app_.tests;
      // EN 689 is refused when U is 50 or less. If it was named, the run ends. In a report, only
      // its notes are kept and the next method runs.
      if (m == "en689" && !(s.CoverU > 50)) {
        if (named) return refuse(Str(2714));
        keepNotes();
        continue;
      }
      // The optimisation leaves its own last probability in ResultPct.
      const double resultPct = s.ResultPct;
      const bool optimize = o_.optimize && m == "wilks";
      if (optimize) {
        // Ticking the checkbox and running its click handler starts the sample-size optimisation
        // for Wilks.
        f.SampSizeCkb.check = CheckState::Checked;
        f.SampSizeCkbClick();
      }
      add(f.LogLines(), m == "leidel"  ? report::SectionKind::Leidel
                        : m == "wilks" ? report::SectionKind::Wilks
                                       : report::SectionKind::En689);
      // Ur is overwritten by each method, so the screen entry holds the last method's value.
      screen["Ur"] = f.Ur();
      json j{
          {"MethodCode", s.MethodCode},
          {"ResultPct", resultPct},
          {"Utl", s.Utl},
          {"frame", shownText(f.UTLFrm.text)},
          {"comment", shownText(f.CommentLbl.text)},
      };
      json rows = json::array();
      // Only the first three rows are result rows. Row 3 belongs to the sample-size frame read
      // below.
      for (int i = 0; i < 3; ++i) {
        if (!f.PercExTxB[i].visible) continue;
        rows.push_back({{"caption", shownText(f.PercExLbl[i].text)},
                        {"text", shownText(f.PercExTxB[i].text)},
                        {"unit", shownText(f.PercExUnitLbl[i].text)}});
      }
      j["rows"] = rows;
      if (f.ComplianceLbl.visible && !f.ComplianceLbl.text.empty()) {
        j["decision"] = shownText(f.ComplianceLbl.text);
        // Compliance is read from the label's colour: dark green gives true, any other colour
        // false.
        j["compliance"] = f.ComplianceLbl.foreColour == kDarkGreen;
      } else {
        j["decision"] = nullptr;
        j["compliance"] = nullptr;
      }
      if (m == "en689") {
        const En689CoverageResult c =
            En689CoverageSearch(s.DegreesOfFreedom, s.CoverU, s.ConfidenceD, f.Ur());
        // A coverage search that reaches 100 or underflows is shown as 100 or 0. Otherwise its u
        // is used.
        j["coverage"] = c.kind == En689CoverageResult::Kind::Hundred     ? 100.0
                        : c.kind == En689CoverageResult::Kind::Underflow ? 0.0
                                                                         : c.u;
      }
      if (optimize) {
        // The optimisation leaves the state as it found it; run again, it gives
        // the sample size the frame shows.
        const SampleSizeResult r = OptimizeSampleSize(s);
        // An Mopt of zero or less is shown as null.
        j["Mopt"] = r.mopt > 0 ? json(r.mopt) : json(nullptr);
        j["dfShown"] = shownWholeNumber(f.DegrMinTxb.text);
        j["sampleSize"] = json{
            {"comment", shownText(f.ComMinLbl.text)},
            {"rows", json::array({
                         {{"caption", shownText(f.DegrMinLbl.text)}, {"text", shownText(f.DegrMinTxb.text)}},
                         {{"caption", shownText(f.PercExLbl[3].text)}, {"text", shownText(f.PercExTxB[3].text)}},
                         {{"caption", shownText(f.SampMinLbl.text)}, {"text", shownText(f.SampMinTxB.text)}},
                     })},
            {"ResultPct", s.ResultPct},
        };
      }
      // The screen shows the method last run; every method keeps its own entry.
      for (auto it = j.begin(); it != j.end(); ++it) screen[it.key()] = it.value();
      byMethod[m] = j;
      keepNotes();
    }
    // When every method was skipped, there is no extrapolation entry at all.
    if (!byMethod.empty()) {
      screen["methods"] = byMethod;
      screens_["extrapolation"] = screen;
    }
    return true;
  }

  // The mean UCL screen: Jahr, then Land. Land outside its ranges is refused
  // (the screen clears the method) and ends the run.
  bool mean(const std::vector<std::string>& methods, bool named) {
    json screen = json::object(), byMethod = json::object();
    for (const std::string& m : methods) {
      const bool land = m == "land";
      // In a report of every method, Land is left out silently when the screen cannot offer it. A
      // named Land is always tried.
      if (land && !named && !app_.ucl.LandAvailable()) continue;
      if (!app_.nav.MethodMenu(land ? "MenuLand" : "MenuJahr"))
        return refuse(Str(2170) + "\n" + Str(2175));
      AnalysisState& s = state();
      UCLForm& f = app_.ucl;
      // An empty method code after the menu means the screen refused the method.
      if (s.MethodCode.empty()) return refuse(Str(5220));
      add(f.LogLines(), land ? report::SectionKind::Land : report::SectionKind::Jahr);
      // UclAm is used as a logarithm, since ucl is exp(UclAm). It is turned back only below 701,
      // well under where exp overflows a double, and only when finite. UclAm = 2 gives ucl ≈
      // 7.389.
      const bool shown = s.UclAm < 701 && std::isfinite(s.UclAm);
      json j{
          {"MethodCode", s.MethodCode},
          {"UclAm", s.UclAm},
          {"ucl", shown ? json(std::exp(s.UclAm)) : json(nullptr)},
          {"probability", s.ResultPct},
          {"ResultPct", s.ResultPct},
          {"method", shownText(f.MethodLbl.text)},
          {"uclText", shownText(f.UclTxb.text)},
          {"probabilityText", shownText(f.ProbTxb.text)},
      };
      // Only Jahr has a t factor.
      if (!land) j["TFactor"] = f.TFactor;
      screen["GmU"] = gmU(s);
      screen["AmU"] = s.AmU;
      screen["DegreesOfFreedom"] = s.DegreesOfFreedom;
      screen["LandAvailable"] = f.LandAvailable();
      for (auto it = j.begin(); it != j.end(); ++it) screen[it.key()] = it.value();
      byMethod[m] = j;
      keepNotes();
    }
    if (!byMethod.empty()) {
      screen["methods"] = byMethod;
      screens_["mean"] = screen;
    }
    return true;
  }

  bool compare() {
    AnalysisState& s = state();
    // "Are reference data available ?" Yes; then the equal-dispersion question.
    host_.answers.clear();
    host_.answers.push_back(MsgAnswer::Yes);
    host_.answers.push_back(o_.equal == "yes" ? MsgAnswer::Yes
                            : o_.equal == "no" ? MsgAnswer::No
                                               : MsgAnswer::Cancel);
    if (!show(kTabCompare)) return refuse(Str(2850));
    TwoSampCompForm& f = app_.compare;
    // An empty TwoSampleKind means the screen took no reference data.
    if (s.TwoSampleKind.empty()) return refuse(Str(2820));
    // --ref-m makes the reference a sample of that size. Without it, the reference is a
    // population.
    if (o_.refM.given) {
      f.SampOptClick();
      s.EntryState = 0;
      f.SampSizTxB2LostFocus(o_.refM.text);
      if (!accepted()) return false;
    } else {
      f.PopOptClick();
    }
    s.EntryState = 0;
    f.GMTxB2LostFocus(o_.refGm.text);
    if (!accepted()) return false;
    s.EntryState = 0;
    f.GSDTxB2LostFocus(o_.refGsd.text);
    if (!accepted()) return false;
    f.CalcCmbClick();
    add(f.LogLines(), report::SectionKind::Compare);
    // Only a sample reference adds its size, the variance choice and the combined estimates.
    const bool sample = s.TwoSampleKind == "S";
    const TwoSampleResult& r = f.result;
    json j{
        {"TwoSampleKind", s.TwoSampleKind},
        {"GM2", s.GM2},
        {"GSD2", s.GSD2},
        {"GSDInf", r.dispersionPct},
        {"GMInf", r.locationPct},
        {"t", r.t},
        {"nu", r.nu},
    };
    if (sample) {
      j["SampleSize2"] = s.SampleSize2;
      j["EqualVariances"] = s.EqualVariances;
      j["GMcomb"] = r.gmComb;
      j["GSDcomb"] = r.gsdComb;
    }
    screens_["Compare"] = j;
    keepNotes();
    return true;
  }

  // The Bayesian screen: the prior, the credible level and the risk threshold set as
  // the screen's settings, then its Calculate command.
  bool bayes(bool navigate = true) {
    // A table input (navigate false) has no raw data behind the tab, so the form is activated
    // directly.
    if (navigate && !show(kTabBayes)) return refuse(Str(7073));
    BayesForm& f = app_.bayes;
    if (!navigate) f.Activate();
    keepNotes();
    // Any prior other than "vague" is treated as informed.
    f.SetPrior(o_.prior == "vague" ? BayesPrior::Vague : BayesPrior::Informed);
    if (o_.credible.given) {
      const std::string t = TrimText(o_.credible.text);
      const double v = ParseNumber(t);
      // Only digits and points pass, so "-5" and "95%" are refused before SetCredible, which can
      // refuse a value as well.
      if (t.find_first_not_of("0123456789.") != std::string::npos || !f.SetCredible(v))
        return refuse(MessageText(Str(7070), Str(7072)));
    }
    if (o_.risk.given && !f.SetRiskThreshold(o_.risk.text)) return refuse(Str(7071));
    if (!f.PressCalculate()) return refuse(Str(7073));
    // No section kind is given, so the Bayesian block reaches the text output and the log but not
    // the assessment report.
    add(f.LogLines());
    const BayesResult& r = f.Result();
    auto interval = [](const BayesInterval& v) {
      return json{{"median", v.median}, {"lower", v.lower}, {"upper", v.upper}};
    };
    // Each category array holds exactly five probabilities.
    auto categories = [](const std::array<double, 5>& c) {
      return json::array({c[0], c[1], c[2], c[3], c[4]});
    };
    screens_["bayes"] = json{
        {"prior", o_.prior},
        {"credible", f.Credible()},
        {"riskThreshold", f.RiskThreshold()},
        {"count", r.count},
        {"detected", r.detected},
        {"censored", r.censored},
        {"ignored", r.ignored},
        {"priorDriven", r.priorDriven},
        {"gm", interval(r.gm)},
        {"gsd", interval(r.gsd)},
        {"p95", interval(r.p95)},
        {"am", interval(r.am)},
        {"exceedancePct", interval(r.exceedance)},
        {"risk", r.risk},
        {"acceptable", f.Acceptable()},
        {"decision", shownText(f.DecisionLbl.text)},
        {"p95Categories", categories(r.p95Category)},
        {"p95MostProbable", r.p95MostProbable},
        {"amCategories", categories(r.amCategory)},
        {"amMostProbable", r.amMostProbable},
        {"grid", json{{"muCells", r.grid.muCells},
                      {"lnSigmaCells", r.grid.lnSigmaCells},
                      {"edgeMass", r.grid.edgeMass},
                      {"widenings", r.grid.widenings}}},
    };
    keepNotes();
    return true;
  }

  // A series table (the program's series CSV, or a laboratory CSV/TSV export whose
  // layout the importer recognises): its results with "<L", ">L" and intervals go to the
  // Bayesian screen; the OELV is judged as the limits screen judges it.
  bool loadTable(const std::string& file) {
    // Only a regular file is read (judged on the opened file: a FIFO never blocks).
    std::string t, reason;
    // Each of the four outcomes is handled. Every outcome except Ok ends the run with its own
    // message.
    switch (ReadRegularFile(file, kMaxSeriesBytes, t, reason)) {
      case FileReadOutcome::Ok: break;
      case FileReadOutcome::TooLarge: return refuse(file + ": the file is too large for a series");
      case FileReadOutcome::CannotOpen: return refuse(file + ": not a readable file: " + reason);
      case FileReadOutcome::CannotRead: return refuse(file + ": the file cannot be read: " + reason);
    }
    // The program's own series CSV is read as such. Any other table is imported with the layout
    // DetectLayout finds.
    const ImportResult r = IsSeriesCsv(t) ? ReadSeriesCsv(t) : ImportSeries(t, DetectLayout(t));
    if (!r.ok) {
      std::string why;
      // At most five import errors are joined, one per line.
      for (std::size_t i = 0; i < r.errors.size() && i < 5; ++i) why += (i ? "\n" : "") + IssueText(r.errors[i]);
      return refuse(file + ": " + (why.empty() ? std::string("no results") : why));
    }
    for (const ImportIssue& w : r.warnings) out_.notes.push_back("warning: " + IssueText(w));
    const std::size_t n = r.series.measurements.size();
    if (n == 0) return refuse(file + ": no results");
    // A table may hold between 1 and 2000 results.
    if (n > 2000) return refuse(file + ": more than 2000 results");
    const double oelv = ParseNumber(o_.oelv.text);
    // Written as !(in range) so that a value that does not parse also fails. CheckOptions has
    // already required --oelv for bayes.
    if (!(oelv >= 1e-10 && oelv <= 1e10)) return refuse("--oelv: not a limit value from 1E-10 to 1E+10: " + o_.oelv.text);
    AnalysisState& s = state();
    // The series' own name is used if it has one, else the file path. The unit comes from --unit,
    // then the series' unit, then "mg/m3".
    s.ExposureName = r.series.name.empty() ? file : r.series.name;
    s.Unit = o_.unit.given ? o_.unit.text : r.series.unit.empty() ? std::string("mg/m3") : r.series.unit;
    s.Oelv = oelv;
    if (o_.refPeriod.given) s.ReferencePeriod = o_.refPeriod.text;
    // The display width as the raw data table sets it: the widest result's digits.
    int width = 0;
    for (const Measurement& m : r.series.measurements) {
      // An interval also counts its upper bound. Other results count their value twice, which
      // changes nothing.
      for (double x : {m.value, m.qualifier == Qualifier::Interval ? m.upper : m.value}) {
        const std::string g = GeneralText(x);
        const std::size_t e = g.find_first_of("ED");
        // When GeneralText writes an exponent, the width counts up to and including its letter.
        // "12.5" gives 4, and "1.5E-05" gives 4 as well (e = 3).
        width = std::max(width, static_cast<int>(e == std::string::npos ? g.size() : e + 1));
      }
    }
    s.DisplayWidth = static_cast<std::int16_t>(width);
    app_.bayes.SetMeasurements(r.series.measurements);
    out_.json["input"]["results"] = n;
    return true;
  }

  // The EN 689 assessment of a raw data file (no workers, no dates) or of an
  // imported series (loadSeries), whose workers and dates AssessForm takes.
  bool assess(const std::string& file) {
    // series_ holds results only after loadSeries. A .qdx input leaves it empty.
    if (!series_.measurements.empty()) {
      // An imported series brings its workers and dates to the assessment.
      app_.assess.SetSeries(series_);
    } else if (o_.workerColumn.given)
      return refuse("--worker-column: " + file + " is a raw data file (*.qdx), which holds no worker identifiers; "
                    "give the series as a CSV or TSV file");
    if (!app_.nav.MenuAssess()) return refuse(Str(18003));
    AssessForm& f = app_.assess;
    const Assessment& a = f.Result();
    // A result that is not ready ends the run with the assessment's own refusal.
    if (!a.ready) return refuse(a.refusal);
    host_.take();  // the screen has shown nothing else
    add(f.LogLines(), report::SectionKind::Assess);
    screens_["assess"] = assessJson(f);
    keepNotes();
    return true;
  }

  static json verdictJson(int v) {
    // Positive means compliance and negative means non-compliance. Zero means no verdict and
    // becomes null.
    return v > 0 ? json("compliance") : v < 0 ? json("non-compliance") : json(nullptr);
  }

  static json assessJson(const AssessForm& f) {
    const Assessment& a = f.Result();
    const char* test = a.test == Assessment::Test::None          ? "none"
                       : a.test == Assessment::Test::Preliminary ? "preliminary"
                                                                 : "statistical";
    const PreliminaryResult& p = a.preliminary;
    const char* prelim = "";
    switch (p.decision) {
      case PreliminaryDecision::TooFew: prelim = "too few results"; break;
      case PreliminaryDecision::Compliance: prelim = "compliance"; break;
      case PreliminaryDecision::NonCompliance: prelim = "non-compliance"; break;
      case PreliminaryDecision::NoDecision: prelim = "no decision"; break;
      case PreliminaryDecision::StatisticalTest: prelim = "statistical test"; break;
    }
    json j{
        {"Oelv", a.oelv},
        {"results", a.n},
        {"detected", a.detected},
        {"below", a.below},
        {"otherCensored", a.otherCensored},
        {"test", test},
        {"preliminary",
         {{"decision", prelim},
          {"threshold", p.threshold},
          {"belowThreshold", p.belowThreshold},
          {"aboveOelv", p.aboveOelv},
          {"loqAboveOelv", p.loqAboveOelv},
          {"largestRatio", p.largestRatio}}},
        {"statistical",
         {{"GM", a.gm},
          {"GSD", a.gsd},
          {"DegreesOfFreedom", a.df},
          {"CoverU", a.coverU},
          {"ConfidenceD", a.confidenceD},
          {"RegressionEstimates", a.regressionEstimates},
          {"decided", a.statisticalDecided},
          {"Utl", a.statisticalDecided ? json(a.utl) : json(nullptr)}}},
        {"groupDecision", verdictJson(a.groupVerdict)},
    };
    const char* workers = "";
    switch (a.workers) {
      case Assessment::Workers::None: workers = "no worker identifiers"; break;
      case Assessment::Workers::Partial: workers = "not every result has a worker"; break;
      case Assessment::Workers::Censored: workers = "censored results"; break;
      case Assessment::Workers::TooFew: workers = "too few workers or repeats"; break;
      case Assessment::Workers::NoVariation: workers = "no variation within workers"; break;
      case Assessment::Workers::Fitted: workers = "fitted"; break;
    }
    json w{{"state", workers}};
    // Only a fitted between-worker model has numbers. Every other state gives just its
    // description.
    if (a.workers == Assessment::Workers::Fitted) {
      const BetweenWorkerResult& b = a.between;
      json list = json::array();
      for (const WorkerSummary& s : b.workers) list.push_back({{"worker", s.worker}, {"n", s.n}, {"GM", s.gm}});
      w["results"] = b.n;
      w["workers"] = b.k;
      w["mu"] = b.mu;
      w["sigmaW2"] = b.sigmaW2;
      w["sigmaB2"] = b.sigmaB2;
      w["gamma"] = b.gamma;
      w["boundary"] = b.boundary;
      w["GM"] = b.gm;
      w["GSDw"] = b.gsdW;
      w["GSDb"] = b.gsdB;
      w["rho"] = b.rho;
      w["R95"] = b.r95;
      w["F"] = b.f;
      w["df1"] = b.df1;
      w["df2"] = b.df2;
      w["p"] = b.pValue;
      w["thetaAM"] = b.thetaAM;
      w["thetaP95"] = b.thetaP95;
      w["individualCompliance"] = a.individualCompliance;
      w["rhoAbove20Pct"] = a.rhoHigh;
      w["fSignificant"] = a.fSignificant;
      w["homogeneous"] = a.homogeneous;
      w["byWorker"] = list;
    }
    j["betweenWorker"] = w;
    json i{{"set", a.intervalSet}};
    // The interval numbers appear only when an interval was set. A missing date is shown as null.
    if (a.intervalSet) {
      i["ratio"] = a.interval.ratio;
      i["months"] = a.interval.months;
      i["lastDate"] = a.lastDate.empty() ? json(nullptr) : json(a.lastDate);
      i["nextDate"] = a.nextDate.empty() ? json(nullptr) : json(a.nextDate);
    }
    j["interval"] = i;
    json steps = json::array();
    // Each step's numbers become label/value objects, kept in the step's own order.
    for (const AssessForm::Step& s : f.Steps()) {
      json numbers = json::array();
      for (const auto& [label, value] : s.numbers) numbers.push_back({{"label", label}, {"value", value}});
      steps.push_back({{"title", s.title},
                       {"decision", s.decision},
                       {"verdict", verdictJson(s.verdict)},
                       {"numbers", numbers},
                       {"notes", s.notes}});
    }
    j["steps"] = steps;
    return j;
  }

  // --svg and --density-svg: the picture of the screen that has just run, written
  // as "Save Picture" writes it; a failure is the program's message and leaves the
  // run's blocks as they are.
  void writePicture() {
    // Each Bayesian picture is written at 800 × 500 on its own. A failure of one is noted, and the
    // other is still tried.
    if (o_.command == Command::Bayes) {
      // --svg: the posterior density of P95/OELV; --category-svg: the category chart.
      const BayesResult& r = app_.bayes.Result();
      const double threshold = app_.bayes.RiskThreshold();
      for (const Typed* t : {&o_.svg, &o_.categorySvg}) {
        if (!t->given) continue;
        const std::string failure =
            t == &o_.svg ? SavePictureSvg(t->text, 800, 500, [&](Canvas& c) { DrawBayesDensity(c, r); })
                         : SavePictureSvg(t->text, 800, 500, [&](Canvas& c) {
                             DrawBayesCategories(c, r.p95Category, threshold, Str(7050));
                           });
        if (failure.empty()) continue;
        out_.pictureFailed = true;
        out_.notes.push_back("error: " + MessageText(Str(kStrSavePicture), Str(kStrPicNotSaved) + failure));
      }
      return;
    }
    // fit and assess write --svg, and the other commands --density-svg. CheckOptions allows
    // --density-svg only for test, ucl and describe, so a report returns here.
    const Typed& target = o_.command == Command::Fit || o_.command == Command::Assess ? o_.svg : o_.densitySvg;
    if (!target.given) return;
    std::string failure;
    if (o_.command == Command::Fit) {
      failure = app_.plot.WriteSvg(target.text);
    } else if (o_.command == Command::Assess) {
      failure = app_.assess.WriteWorkersSvg(target.text);
    } else {
      // The frequency picture of the screen that has just run, at the size it is saved in.
      app_.verdeling.SetSurfaceSize(kPictureWidth, kPictureHeight);
      app_.verdeling.Activate();
      failure = app_.verdeling.WriteSvg(target.text);
    }
    // Drawing the picture again shows what the screen has shown already.
    for (const ShownMessage& m : host_.take()) {
      const std::string text = MessageText(m.title, m.text);
      if (!contains(out_.notes, text) && !contains(out_.notes, "warning: " + text)) out_.notes.push_back(text);
    }
    // A failure only marks the picture and adds an error note. out_.ok and the screen results stay
    // as they are.
    if (failure.empty()) return;
    out_.pictureFailed = true;
    out_.notes.push_back("error: " + MessageText(Str(kStrSavePicture), Str(kStrPicNotSaved) + failure));
  }

  // --log: the blocks of the run, appended only after the whole run succeeded, as
  // one text: either every block reaches the log file or none does, and one
  // message says which.
  void appendLog() {
    LogBlock run;
    // All blocks are joined into one so that AppendLogBlock writes them in a single append.
    for (const LogBlock& block : blocks_) run.lines.insert(run.lines.end(), block.lines.begin(), block.lines.end());
    if (!AppendLogBlock(state(), host_, run)) {
      out_.logFailed = true;
      // On a failed append, every shown message becomes an "error: " note instead of a plain one.
      for (const ShownMessage& m : host_.take()) out_.notes.push_back("error: " + MessageText(m.title, m.text));
      return;
    }
    keepNotes();
  }

  // A reference: the Options must outlive the Session. RunInput keeps the Session inside its own
  // call.
  const Options& o_;
  // Members are built in declaration order. host_ comes before app_, so it already exists when the
  // constructor hands it to app_.
  CliHost host_;
  Application app_;
  std::string file_;
  RunResult out_;
  Series series_;                 // a measurement series input, as read
  CensoredMethods methods_;       // its estimates by every method
  double seriesLoq_ = 0;          // its one limit of quantification, or 0
  // Keyed by screen: descript, plot, extrapolation, mean, Compare, bayes, assess. Only the screens
  // that ran appear.
  json screens_ = json::object();
  std::vector<LogBlock> blocks_;
  std::vector<report::ResultSection> sections_;
};

}  // namespace

const std::vector<std::string>& TransformationCodes() {
  // Built once, on the first call, and shared by every later call.
  static const std::vector<std::string> codes = {kTransfDubLog, kTransfLog,  kTransfSqrt,
                                                 kTransfUntransf, kTransfSqrd, kTransfExp,
                                                 kTransfRecip};
  return codes;
}

std::string MessageText(const std::string& title, const std::string& text) {
  // Blanks and line breaks around a text are layout, not message.
  auto trimmed = [](const std::string& t) {
    const std::size_t b = t.find_first_not_of(" \n");
    if (b == std::string::npos) return std::string();
    return t.substr(b, t.find_last_not_of(" \n") - b + 1);
  };
  const std::string t = trimmed(plainText(title));
  const std::string body = trimmed(plainText(text));
  // An empty title, or a title equal to the body, gives the body alone. An empty body gives the
  // title alone. Otherwise the result is "title: body". A title "Limits" with text " Value
  // missing\r\n" gives "Limits: Value missing".
  if (t.empty() || t == body) return body;
  if (body.empty()) return t;
  return t + ": " + body;
}

bool IsSeriesInput(const std::string& file) {
  // A name shorter than four characters cannot end in ".qdx", so it is taken as a series.
  if (file.size() < 4) return true;
  std::string ext = file.substr(file.size() - 4);
  // Only ASCII letters are lowered. "RUN.QDX" gives false and "a.csv" gives true.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext != ".qdx";
}

// Returns the message of the first check that fails, or "" when the options are accepted. The
// order of the checks decides which message a user sees.
std::string CheckOptions(const Options& o) {
  // Typed values and files exclude each other. A typed distribution needs all three of --gm, --gsd
  // and --m.
  const bool typed = o.gm.given || o.gsd.given || o.m.given;
  if (typed && !o.files.empty()) return "give either raw data files or --gm, --gsd and --m, not both";
  if (!typed && o.files.empty()) return "no input: give a raw data file (*.qdx) or --gm, --gsd and --m";
  if (typed && !(o.gm.given && o.gsd.given && o.m.given))
    return "a lognormal distribution needs all of --gm, --gsd and --m";
  if (o.name.given && !typed) return "--name names a typed distribution; a raw data file is named by its path";
  if ((o.loq.given || o.urr.given) && o.files.empty())
    return "--loq and --urr set the regression range of a raw data file";
  if (!o.transform.empty() && o.files.empty()) return "--transform applies to the probability plot of a raw data file";
  if (!o.transform.empty() && !contains(TransformationCodes(), o.transform))
    return "--transform: not a transformation of the probability plot: " + o.transform;
  for (const Typed* t : {&o.loq, &o.urr}) {
    // !(x > 0) also refuses a text that does not parse.
    if (t->given && !(ParseNumber(t->text) > 0))
      return std::string(t == &o.loq ? "--loq" : "--urr") + ": not a positive number: " + t->text;
  }
  // The limits screen's own message when the tests lack their limit value.
  const std::string noOelv = Str(2170) + "\n" + Str(2175) + " (--oelv)";
  // Each command's own requirements come before the general checks below.
  switch (o.command) {
    case Command::Fit:
      if (o.files.empty()) return "fit draws the probability plot of a raw data file";
      break;
    case Command::Test:
      if (!o.oelv.given) return noOelv;
      if (o.methods.size() != 1 || !contains(kTestMethods, o.methods.front()))
        return "test needs one --method: leidel, wilks or en689";
      break;
    case Command::Ucl:
      if (!o.oelv.given) return noOelv;
      if (o.methods.size() != 1 || !contains(kMeanMethods, o.methods.front()))
        return "ucl needs one --method: jahr or land";
      break;
    case Command::Compare:
      if (!o.refGm.given || !o.refGsd.given) return "compare needs the reference --ref-gm and --ref-gsd";
      break;
    case Command::Bayes:
      if (!o.oelv.given) return noOelv;
      if (o.files.empty()) return "bayes needs the results themselves: give a raw data file";
      break;
    case Command::Assess:
      if (!o.oelv.given) return noOelv;
      if (o.files.empty()) return "assess needs the individual results: give a raw data file";
      break;
    case Command::Describe:
    case Command::Report:
      break;
  }
  for (const std::string& m : o.methods) {
    if (!contains(kTestMethods, m) && !contains(kMeanMethods, m))
      return "--method: not a method: " + m;
  }
  if (o.optimize) {
    // For test, front() exists because the Test case above required exactly one method. A report
    // qualifies with no --method at all, or when wilks is among the methods.
    const bool wilks = o.command == Command::Test ? o.methods.front() == "wilks"
                       : o.command == Command::Report
                           ? (o.methods.empty() || contains(o.methods, "wilks"))
                           : false;
    if (!wilks) return "--optimize belongs to the Wilks method (--method wilks)";
  }
  const bool reference = o.refGm.given || o.refGsd.given || o.refM.given;
  // Reference options are refused outside compare and report. A reference needs both its GM and
  // its GSD.
  if (reference && o.command != Command::Compare && o.command != Command::Report)
    return "--ref-gm, --ref-gsd and --ref-m belong to compare and report";
  if (reference && !(o.refGm.given && o.refGsd.given))
    return "the reference data need both --ref-gm and --ref-gsd";
  if (o.equal != "auto" && !o.refM.given)
    return "--equal answers the question of a reference sample (--ref-m)";
  if (o.equal != "auto" && o.equal != "yes" && o.equal != "no")
    return "--equal: yes, no or auto";
  // A report given --method without --oelv would run no test or mean, so it is refused with the
  // limits message.
  if (o.command == Command::Report && o.oelv.given == false && !o.methods.empty())
    return noOelv;
  if (o.svg.given && o.command != Command::Fit && o.command != Command::Assess && o.command != Command::Bayes)
    return "--svg writes the probability plot of fit, the workers picture of assess or the posterior density of bayes";
  if (o.workerColumn.given && o.command != Command::Assess) return "--worker-column belongs to assess";
  if (o.densitySvg.given && o.command != Command::Test && o.command != Command::Ucl &&
      o.command != Command::Describe)
    return "--density-svg writes the frequency picture of test, ucl and describe";
  if (o.categorySvg.given && o.files.size() > 1) return "--category-svg writes the picture of one input: give one file";
  if ((o.pdf.given || o.html.given || o.paper.given) && o.command != Command::Report)
    return "--pdf, --html and --paper belong to report";
  if ((o.pdf.given || o.html.given) && o.files.size() > 1)
    return std::string(o.pdf.given ? "--pdf" : "--html") + " writes the report of one input: give one file";
  if (o.paper.given && !o.pdf.given) return "--paper sets the page size of --pdf";
  // Only these four spellings of the two paper sizes are accepted.
  if (o.paper.given && o.paper.text != "a4" && o.paper.text != "A4" && o.paper.text != "letter" &&
      o.paper.text != "Letter")
    return "--paper: a4 or letter";
  bool seriesInput = false;
  // One series file among the inputs is enough to admit --columns, --decimal and --save-csv.
  for (const std::string& f : o.files) seriesInput = seriesInput || IsSeriesInput(f);
  if ((o.columns.given || o.decimal != "auto" || o.saveCsv.given) && !seriesInput)
    return "--columns, --decimal and --save-csv belong to a series file (*.csv, *.tsv, *.txt)";
  if (o.saveCsv.given && o.files.size() > 1) return "--save-csv writes the series of one input: give one file";
  if (o.estimator != "auto" && o.estimator != "ros" && o.estimator != "mle") return "--estimator: auto, ros or mle";
  if (o.decimal != "auto" && o.decimal != "point" && o.decimal != "comma") return "--decimal: auto, point or comma";
  if ((o.svg.given || o.densitySvg.given) && o.files.size() > 1)
    return std::string(o.svg.given ? "--svg" : "--density-svg") + " writes the picture of one input: give one file";
  return {};
}

RunResult RunInput(const Options& options, const std::string& file,
                   const std::string& coefficientFolder) {
  // A new Session for each input, so no state, note or queued answer carries over from one input
  // to the next.
  Session session(options, coefficientFolder);
  return session.run(file);
}

}  // namespace qdx::cli
