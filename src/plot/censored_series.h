#pragma once
// A measurement series with non-detects onto the analysis state.
//
// - No censored result: the series loads as a raw data file does.
// - One limit L (every non-detect "<L" at the same L, no detect below it, nothing above
//   or between limits): the classic treatment of EN 689 Annex H. The non-detects stand
//   at L, the regression range's LOQ is set to L as the probability plot sets it, and
//   every number is the one the plot gives today for the same values with LOQ = L.
// - Several limits, detects below a limit: GM and GSD from regression on order
//   statistics (Helsel-Cohn) or, chosen by the user, from censored maximum likelihood;
//   results above a limit or between limits: maximum likelihood only. The degrees of
//   freedom are those of a regression range with M' = the number of detects.
// The raw values keep each non-detect at its limit (a result above a limit at that
// limit, an interval at the geometric mean of its limits) so that the table, the raw
// data file and the pictures show a value for every result.

#include <string>
#include <vector>

#include "files/log_file.h"
#include "series/measurement.h"
#include "state/analysis_state.h"
#include "state/host.h"
#include "stats/censored.h"

namespace qdx {

enum class CensoredEstimator { Auto, Ros, Mle };

enum class SeriesTreatment { Complete, SingleLimit, Ros, Mle, Refused };

struct SeriesPlan {
  SeriesTreatment treatment = SeriesTreatment::Refused;
  CensoredSummary summary;
  int messageId = 0;  // why it was refused (string table), or 0
};

// How a series is analysed under the user's choice of estimator. The single-limit case
// keeps the classic treatment unless maximum likelihood is chosen.
SeriesPlan PlanSeries(const Series& series, CensoredEstimator choice);

// "ROS", "MLE", "ros", "mle", "auto" (case-insensitive) to an estimator; false for others.
bool ParseEstimator(const std::string& text, CensoredEstimator& out);

// The estimates of every method side by side, for the descriptive texts and the
// command line's JSON.
struct CensoredMethods {
  CensoredSummary summary;
  RosResult ros;
  CensoredMleResult mle;
  KaplanMeierResult km;
};
CensoredMethods EstimateAllMethods(const std::vector<Measurement>& results);

// Opens `series` under the name `name` as opening a raw data file does (the previous
// series is closed only once the new one is accepted); then the treatment of
// PlanSeries. On refusal the host shows the reason and nothing changes. A warning
// (more than 80 % non-detects, a LOQ the range check corrected) is shown after loading.
bool LoadSeries(AnalysisState& state, Host& host, const Series& series, const std::string& name,
                CensoredEstimator choice);

// The table of the state (RawValues 1..N, ResultOperators, ResultUppers, ResultOrigins)
// sorted together in ascending order of the values, a non-detect before a detect of
// the same value; SortOrder "Ascending". Nothing happens without operators.
void SortTable(AnalysisState& state);

// Result i (1..N) of the table, and every result, as measurements (value, qualifier,
// upper limit; the table holds an interval at the geometric mean of its limits).
Measurement TableMeasurement(const AnalysisState& state, int i);
std::vector<Measurement> TableMeasurements(const AnalysisState& state);
// True when a result of the table is not a plain detect.
bool TableHasQualifiers(const AnalysisState& state);

// The estimator the user chose (state.EstimatorChoice).
CensoredEstimator EstimatorOfState(const AnalysisState& state);
// The plan of the table's results under the user's estimator.
SeriesPlan PlanTable(const AnalysisState& state);

// Applies the qualifiers of the sorted table in place, as LoadSeries does on loading:
// section E, the estimates of every method and the treatment under the user's
// estimator (one limit: the regression range's LOQ at L; otherwise the whole series,
// no regression range). An incomplete table gets no estimates. `message` holds the
// warnings to show, or the reason of a refused plan (then GM and GSD are not set).
struct TableCensoring {
  bool refused = false;
  std::string message;
};
TableCensoring ApplyTableCensoring(AnalysisState& state);

// The user chooses the estimator of a series with several limits: "" (regression on
// order statistics; one limit: the regression range at the LOQ) or "MLE". A table
// with qualifiers is estimated again at once; a choice that gives no estimate for it
// is refused with the reason and changes nothing. True when the choice changed.
bool ChooseEstimator(AnalysisState& state, Host& host, const std::string& choice);

// The raw value that stands for a result in the table and the raw data file.
double StandInValue(const Measurement& m);

// The text lines that say how the estimates of a censored series were made (estimator,
// non-detects, limits, the >80 % warning); empty for a complete or classic series.
std::vector<std::string> CensoredNoteLines(const AnalysisState& state);

// The lines of the descriptive statistics of a censored series: the note lines, then
// GM, GSD and the arithmetic mean of each method side by side ("no estimate" where a
// method declines), from the state's section E. Empty for a series without censored
// results or once a result was edited.
LogBlock CensoredMethodsBlock(const AnalysisState& state);

// The number of non-detects ("<L") of the loaded series whose limit lies above the
// OELV: such a result cannot show compliance.
int NonDetectsAboveOelv(const AnalysisState& state);

// The warnings of the screens that use the estimates against the OELV: more than 80 %
// non-detects (the estimates rest on few detects) and the non-detects whose limit lies
// above the OELV (they cannot show compliance). Empty for a series without them.
// `aboveOelv` false leaves the second out (a screen that flags it in its own words).
std::vector<std::string> ComplianceNotes(const AnalysisState& state, bool aboveOelv = true);

}  // namespace qdx
