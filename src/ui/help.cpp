/*
 * Maps help topic numbers to pages of the book, screen keys to topics, and the Help menu commands
 * to calls on a HelpViewer. The topic table is built once and searched in order; HelpPageOf and
 * HelpTopicOfScreen read it or their own key table, and ShowHelpTopic uses HelpPageOf to refuse
 * numbers the book lacks. Every command goes through `shown`, so a viewer that fails is reported
 * to the user in one information box and the false result still reaches the caller.
 */
#include "ui/help.h"

#include "state/strings.h"
#include "ui/navigation.h"

namespace qdx {

// A function-local static, built on the first call and kept to program end. HelpPageOf returns the
// first entry with a matching number, so a repeated number would make the later entry unreachable.
const std::vector<HelpTopic>& HelpTopics() {
  static const std::vector<HelpTopic> topics = {
      {kHelpTopicContents, "index.html", "Getting started"},
      // Guidance on the statistics (numbers 100120-100149 stay free for more of it).
      {100120, "en689_procedure.html", "The EN 689 procedure"},
      {100125, "censored.html", "Results below the LOQ"},
      {100130, "reading_results.html", "How to read the results"},
      {100135, "choosing_method.html", "Choosing a method and its limits"},
      {100140, "formulas.html", "Formulas"},
      {100110, "main_window.html", "The start screen"},
      {kHelpTopicOpen, "open_file.html", "Opening a raw data file"},
      {kHelpTopicSave, "save_file.html", "Saving a raw data file"},
      {100280, "file_format.html", "The raw data file format"},
      {100300, "raw_data.html", "The raw data table"},
      {100310, "typing_pasting.html", "Typing and pasting a series"},
      {100320, "nondetects.html", "Non-detects and censored results"},
      {100350, "log_file.html", "The log file"},
      {100400, "limits.html", "Limits and test settings"},
      {100450, "descriptive.html", "Descriptive statistics"},
      {100500, "probability_plot.html", "Check distribution: the probability plot"},
      {100510, "transformations.html", "Transformations and the plots"},
      {100550, "statistical_tests.html", "Statistical tests: Leidel, Wilks and EN 689"},
      {100560, "assessment.html", "The EN 689 assessment"},
      {100600, "sample_size.html", "Sample size optimisation"},
      {100650, "mean_ucl.html", "Mean UCL: Jahr and Land"},
      {100660, "bayesian.html", "Bayesian analysis: overexposure risk and exposure categories"},
      {100690, "compare.html", "Comparison with reference data or a second sample"},
      {kHelpTopicReferenceData, "compare_reference.html", "Are reference data available?"},
      {kHelpTopicSameGsd, "compare_same_gsd.html", "GSDs from the same population?"},
      {kHelpTopicPrinting, "printing.html", "Printing, options and the about box"},
      {100850, "command_line.html", "The command line"},
      {100860, "archive.html", "The exposure archive"},
      {100900, "troubleshooting.html", "Troubleshooting"},
      {100940, "glossary.html", "Glossary"},
      {100950, "references.html", "References"},
  };
  return topics;
}

// Linear search: 100300 gives "raw_data.html"; a number not in the table gives "".
std::string HelpPageOf(int number) {
  for (const HelpTopic& t : HelpTopics())
    if (t.number == number) return t.page;
  return {};
}

// The keys are compared by text, since std::string == const char* compares contents. Any key not
// listed, including "" before the first Show, falls back to the contents.
int HelpTopicOfScreen(const std::string& screenKey) {
  struct KeyTopic {
    const char* key;
    int topic;
  };
  static const KeyTopic map[] = {{kTabStart, 100110}, {kTabRaw, 100300},      {kTabLimits, 100400},
                                 {kTabDescript, 100450}, {kTabPlot, 100500},  {kTabTests, 100550},
                                 {kTabMean, 100650},  {kTabCompare, 100690},
                                 {kTabBayes, 100660}, {kTabAssess, 100560}};
  for (const KeyTopic& k : map)
    if (screenKey == k.key) return k.topic;
  return kHelpTopicContents;
}

namespace {
// Passes `ok` through unchanged so each caller can return the viewer's own result; only a false
// result shows the failure text under the title Str(6215).
bool shown(bool ok, Host& host, const std::string& failure) {
  if (!ok) host.messageBox(failure, Str(6215), MsgButtons::Ok, MsgIcon::Information);
  return ok;
}
}  // namespace

bool MenuContentsClick(HelpViewer& viewer, Host& host) {
  return shown(viewer.showHelp(HelpView::Contents), host, Str(6210));
}

bool MenuIndexClick(HelpViewer& viewer, Host& host) {
  return shown(viewer.showHelp(HelpView::Index), host, Str(6211));
}

bool MenuSearchClick(HelpViewer& viewer, Host& host) {
  return shown(viewer.showHelp(HelpView::Search), host, Str(6212));
}

bool ShowHelpTopic(HelpViewer& viewer, Host& host, int topic) {
  const bool known = !HelpPageOf(topic).empty();
  // && short-circuits, so an unknown topic never reaches the viewer; it draws the same message
  // Str(6213) as a topic the viewer fails to show.
  return shown(known && viewer.showHelp(HelpView::Topic, topic), host, Str(6213));
}

}  // namespace qdx
