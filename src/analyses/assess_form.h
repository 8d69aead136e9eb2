#pragma once
// The EN 689 assessment screen: one guided walk through the procedure of
// EN 689:2018 around its statistical test. Step 1 counts the results and says which
// test applies; step 2 is the preliminary test (3 to 5 results) or the statistical
// test of Annex F (6 or more, the statistical tests screen's numbers); step 3 the
// between-worker analysis when the results carry worker identifiers; step 4 the
// interval until the next periodic measurement after a compliance decision. Every
// step shows its decision, the numbers it used and its rule; the log block holds
// the same.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analyses/perc_ex_form.h"
#include "files/log_file.h"
#include "plot/canvas.h"
#include "plot/svg_canvas.h"
#include "plot/worker_plot.h"
#include "series/measurement.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "stats/en689_procedure.h"

namespace qdx {

// What the assessment decided, by name: the screen, the log and the command
// line's JSON read it.
struct Assessment {
  bool ready = false;          // false: refusal holds why nothing was assessed
  std::string refusal;
  double oelv = 0;
  // Step 1.
  int n = 0, detected = 0, below = 0, otherCensored = 0;
  enum class Test { None, Preliminary, Statistical };
  Test test = Test::None;
  // Step 2.
  PreliminaryResult preliminary;
  double gm = 0, gsd = 0, df = 0, coverU = 0, confidenceD = 0;
  double utl = 0;
  En689UtlResult::Kind utlKind = En689UtlResult::Kind::Value;
  bool regressionEstimates = false;
  bool statisticalDecided = false;
  int groupVerdict = 0;        // +1 compliance, -1 non-compliance, 0 no decision
  // Step 3.
  enum class Workers { None, Partial, Censored, TooFew, NoVariation, Fitted };
  Workers workers = Workers::None;
  BetweenWorkerResult between;
  bool individualCompliance = false;
  bool rhoHigh = false, fSignificant = false, homogeneous = false;
  // Step 4.
  bool intervalSet = false;
  ReassessmentInterval interval;
  std::string lastDate, nextDate;  // "" without dates
};

// Runs every step on the results of `series` with the OELV, GM, GSD, degrees of
// freedom, U and D of `state` (the statistical test is the one of the statistical
// tests screen, on the same estimates).
Assessment RunAssessment(const Series& series, const AnalysisState& state);

// The results of the raw data table as a series of detected results (no workers,
// no dates): what a raw data file holds.
Series SeriesFromState(const AnalysisState& state);

// The workers picture's data of an assessment whose between-worker analysis was made.
WorkerPictureData WorkerPictureOf(const Assessment& a, const Series& series, const std::string& unit);

class AssessForm : public Screen {
 public:
  AssessForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "AssessForm"; }
  // Activation runs the assessment.
  void Activate() override;
  // Runs every step on the series (the one set, else the raw data table) and fills
  // the controls; a refusal (no results, no OELV) is shown in a message box.
  void Assess();

  // The results with workers and dates, as an imported series brings them; without
  // one the screen assesses the raw data table. A series whose number of results
  // differs from the loaded sample size is dropped at the next assessment.
  void SetSeries(const Series& series);
  void ClearSeries();
  bool HasSeries() const { return hasSeries_; }

  const Assessment& Result() const { return result_; }

  // The report menu: print and log for a named series.
  void OpenReportMenu();
  void MenuLogClick();
  LogBlock LogLines() const;
  std::vector<std::string> ReportLines() const { return LogLines().lines; }

  // "Workers picture" <-> "Close Image"; the picture exists after the between-worker
  // analysis only.
  void MenuWorkersClick();
  bool PictureShown() const { return pictureShown_; }
  void PaintWorkers(Canvas& canvas) const;
  // "Save Picture": the save dialog and `writer` (SVG without one).
  std::string MenuSavePictureClick(const PictureWriter& writer = {});
  // The workers picture written as SVG; "" or the reason of a failure.
  std::string WriteWorkersSvg(const std::string& path, int w = 1280, int h = 800) const;

  // Controls: the introduction, and per step its frame caption, decision and text
  // (numbers and rule, "\r"-separated lines).
  // Warnings on the non-detects of the series (ComplianceNotes), one a line.
  Control CensoredNoteLbl;
  Control IntroLbl;
  std::array<Control, 4> StepFrame, StepDecisionLbl, StepTxt;
  Control MenuPrint, MenuLog, MenuWorkers, MenuSavePicture;

  // One step as composed: the lines of numbers (label, value) and of notes.
  struct Step {
    std::string title, decision;
    int verdict = 0;
    std::vector<std::pair<std::string, std::string>> numbers;
    std::vector<std::string> notes;
  };
  const std::array<Step, 4>& Steps() const { return steps_; }

 private:
  void compose();
  std::string num(double v) const;
  std::string pct(double p) const;

  AnalysisState& state_;
  Host& host_;
  Series series_;
  bool hasSeries_ = false;
  bool pictureShown_ = false;
  Assessment result_;
  std::array<Step, 4> steps_;
};

}  // namespace qdx
