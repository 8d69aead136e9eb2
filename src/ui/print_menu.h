#pragma once
// The print menus of the screens and the three print commands: "Form to
// printer" (every screen), "Displayed grid to printer" (the raw data table) and
// "Report to printer" (the statistical tests, descriptive statistics and mean
// UCL screens). A failed print ends in one message; a cancelled print dialog
// ends quietly. Printing never changes the analysis state.

#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/host.h"
#include "ui/printer.h"

namespace qdx {

class DataCtrlForm;
class PercExForm;

// The print menu as it opens: with a series name the screen-printing and log
// entries are enabled and the log entry reads "To file " and the log file
// name; without one the log entry reads "Append to text file <name>.LOG" and
// both entries are disabled.
struct PrintMenuState {
  std::string logCaption;
  bool printEnabled = false;
  bool logEnabled = false;
};
PrintMenuState PrintMenuOpening(const AnalysisState& state);

// The caption of the statistical tests screen's report command, which the
// screen leaves to the print menu.
void CaptionReportCommand(PercExForm& form);

// The raw data table as the printer takes it: all rows, not only those shown.
GridPrintJob GridJobOf(const DataCtrlForm& form);

// The print commands. Each returns what the printer answered; a failure has
// shown "The form can't be printed." under "Print error".
PrintOutcome FormToPrinter(Printer& printer, Host& host);
// `header` heads every printed page (see PrintHeader).
PrintOutcome GridToPrinter(Printer& printer, Host& host, const DataCtrlForm& form, const std::string& header = {});
PrintOutcome ReportToPrinter(Printer& printer, Host& host, const std::string& title,
                             const std::vector<std::string>& lines, const std::string& header = {});

// The header line of the printed reports: the program's name and version, the
// series name and the date ("QUORIDEX 1.0.0 - Welding fume - 13 Dec 2026").
std::string PrintHeader(const AnalysisState& state, const std::string& date);

}  // namespace qdx
