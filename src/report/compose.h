#pragma once
// The composer of the assessment report: the series, its results, the descriptive
// statistics, the probability plot with the OELV, every decision that has been
// computed with the rule that decided, the methods, and the assessor's fields.
// The front ends hand over what their screens have computed (the lines of the
// screens' result blocks, by kind); the composer adds nothing that was not computed.

#include <optional>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "plot/regression.h"
#include "report/document.h"
#include "series/measurement.h"
#include "state/analysis_state.h"

namespace qdx {
class DescriptForm;
class PercExForm;
class UCLForm;
class AssessForm;
class BayesForm;
}  // namespace qdx

namespace qdx::report {

enum class SectionKind { Limits, RawData, Descriptive, Plot, Leidel, Wilks, En689, Jahr, Land, Assess, Bayes, Compare };

// One screen's computed result: the lines of its result block, and the pictures
// that go with it (the workers of the assessment, the Bayesian categories).
struct ResultSection {
  SectionKind kind;
  std::vector<std::string> lines;
  std::vector<Picture> pictures = {};
};

struct ReportInput {
  std::optional<Series> series;   // the series with qualifiers, workers and dates; else the raw results of the state
  std::string dateTime;           // "2026-12-13 06:00"
  std::string transfCode;         // the probability plot's transformation ("" the logarithm)
  std::vector<ResultSection> sections;
  std::string remarks;            // the assessor's remarks, may be empty
};

// The report of the series in `state`. The state is read only (the probability
// plot is recomputed on a copy).
Document ComposeReport(const AnalysisState& state, const ReportInput& input);

// The sections of the desktop's screens that hold a computed result now: the
// descriptive statistics of a series that has them, the statistical test and the
// mean UCL last computed, the EN 689 assessment (with individual compliance and
// the reassessment interval when computed, and the workers picture), the
// Bayesian analysis (with its categories). A screen passed as nullptr is left out.
std::vector<ResultSection> ScreenSections(const AnalysisState& state, const DescriptForm* descript,
                                          const PercExForm* tests, const UCLForm* ucl, const AssessForm* assess,
                                          const BayesForm* bayes = nullptr);

// The method of a section kind with its published source ("" for none).
std::string SectionMethod(SectionKind kind);

// The size in pixels the report's pictures are recorded at: 600 across the text
// width of the page, so that their smallest texts print at 8.6 points.
inline constexpr int kReportPictureWidth = 600;
inline constexpr int kReportPictureHeight = 400;

// The probability plot's result texts as a block: its name and the date, then the
// heading, the estimates, the range and the goodness-of-fit labels.
LogBlock PlotResultBlock(const PlotNumbers& numbers);

// The heading of a section kind and the rule that decides it in plain words
// ("" for the kinds that decide nothing).
std::string SectionHeading(SectionKind kind);
std::string SectionRule(SectionKind kind);

// The probability plot of the state with the OELV as a labelled horizontal line,
// recorded for a picture of w x h pixels; `offScale` says the OELV lay outside;
// `lines` receives the plot's result block.
Picture ProbabilityPicture(const AnalysisState& state, const std::string& transfCode, int w, int h,
                           bool& offScale, std::vector<std::string>* lines = nullptr);

}  // namespace qdx::report
