#pragma once
// One run of the command line for one input: the same screen classes as the
// desktop program, driven through a scripted Host. The input is opened as
// "&Open *.QDX File" opens it (or typed on the main window's descriptive
// statistics path), the limits are typed on the limits screen, a regression
// range is set on the probability plot, and the screens the command names are
// activated and their commands pressed. What they show comes back as the lines
// of their log blocks and as JSON values.

#include <nlohmann/json.hpp>

#include <optional>

#include <string>
#include <vector>

#include "report/document.h"
#include "series/measurement.h"

namespace qdx::cli {

enum class Command { Describe, Fit, Test, Ucl, Compare, Report, Assess, Bayes };

// A typed value of an option: the text as given, and whether it was given at all.
struct Typed {
  std::string text;
  bool given = false;
};

struct Options {
  Command command = Command::Report;
  std::vector<std::string> files;        // raw data files; empty for GM/GSD/M
  Typed gm, gsd, m, name;                // a lognormal distribution by its statistics
  Typed oelv, u, d, unit, refPeriod, duration;
  Typed loq, urr;                        // a regression range (probability plot)
  std::string transform;                 // the plot's transformation code, "" = "Log(x)"
  std::vector<std::string> methods;      // leidel, wilks, en689, jahr, land
  bool optimize = false;                 // the sample size optimisation (Wilks)
  Typed refGm, refGsd, refM;             // reference data of the comparison
  std::string equal = "auto";            // yes, no or auto: the equal-dispersion question
  bool json = false;
  bool log = false;
  Typed svg;                             // fit: the probability plot; assess: the workers picture (SVG)
  Typed densitySvg;                      // test, ucl, describe: the frequency picture as SVG
  std::string prior = "informed";        // bayes: informed or vague
  Typed credible, risk;                  // bayes: credible level (70, 90, 95), risk threshold (%)
  Typed categorySvg;                     // bayes: the category chart of the P95 as SVG
  Typed workerColumn;                    // assess: the column of an imported series that names the worker
  Typed pdf, html;                       // report: the assessment report as PDF or HTML
  Typed paper;                           // report: the page size of --pdf, a4 (default) or letter
  // Measurement series files (any input not named *.qdx): CSV/TSV with non-detects.
  std::string estimator = "auto";        // auto, ros or mle: GM and GSD of a censored series
  Typed columns;                         // the role of each column, "value,qualifier,loq,..."
  std::string decimal = "auto";          // auto, point or comma
  Typed saveCsv;                         // writes the series read as the CSV series file
};

// True when `file` is read as a measurement series (CSV/TSV) rather than a raw data file.
bool IsSeriesInput(const std::string& file);

// The transformation codes of the plot's menu.
const std::vector<std::string>& TransformationCodes();

// Judges the options as a whole before any input is read: the text of the
// refusal, or "" when they fit together.
std::string CheckOptions(const Options& options);

struct RunResult {
  bool ok = true;                      // false: the input was refused (error holds why)
  bool logFailed = false;              // --log: a block could not be appended
  bool pictureFailed = false;          // --svg, --density-svg: the picture could not be written
  std::string error;                   // the program's message of the refusal
  std::vector<std::string> notes;      // messages shown during the run (warnings, log notes)
  std::vector<std::string> lines;      // the screens' blocks, line by line
  nlohmann::ordered_json json;               // {"input", "state", "screens", "warnings"} or {"input", "error"}
  std::optional<report::Document> document;  // --pdf, --html: the assessment report of the run
};

// Runs the command on one input: `file` names a raw data file; "" runs the
// typed GM, GSD and M of the options. The coefficient files are read from
// `coefficientFolder` ("" for the working folder), as the desktop program does.
RunResult RunInput(const Options& options, const std::string& file,
                   const std::string& coefficientFolder = "");

// Runs the command on a series held in memory (a group of the archive) as on a series
// file named `name`. The coefficient files are the ones read last; nothing is read
// from disk, so that several threads may run series side by side.
RunResult RunSeries(const Options& options, const Series& series, const std::string& name);

// A message of the program as one text for standard error: its title (when it
// says more than the text), a colon and the text, line breaks kept.
std::string MessageText(const std::string& title, const std::string& text);

}  // namespace qdx::cli
