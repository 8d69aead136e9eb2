/*
 * Builds the print menu's opening state and the jobs handed to the Printer. Every print command
 * returns the printer's answer through one helper that warns only on Failed. The grid job copies
 * four columns of every result row from the data form. The report job wraps caller-supplied lines.
 * Both carry a page header, usually built by PrintHeader from the trimmed series name, the version
 * and a date. ExpandTabs turns tabs into blanks up to the next fixed-pitch stop.
 */
#include "ui/print_menu.h"

#include "analyses/perc_ex_form.h"
#include "files/log_file.h"
#include "state/strings.h"
#include "state/version.h"
#include "ui/data_ctrl_form.h"

namespace qdx {
namespace {

// Printed and Cancelled pass silently; the outcome is returned unchanged either way so callers can
// still act on it.
PrintOutcome reported(PrintOutcome outcome, Host& host) {
  if (outcome == PrintOutcome::Failed)
    host.messageBox(Str(760), Str(755), MsgButtons::Ok, MsgIcon::Warning);
  return outcome;
}

// An empty string also counts as blank, since find_first_not_of then returns npos.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::string ExpandTabs(const std::string& line, int tabWidth) {
  // A width below 1 would make the modulo below divide by zero; clamped to 1, each tab becomes
  // exactly one blank.
  if (tabWidth < 1) tabWidth = 1;
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '\t') {
      // Columns are counted in `out`, so earlier expansions count: with width 8, "ab\tc" appends 8
      // - 2 % 8 = 6 blanks and puts 'c' in column 8; a tab already at column 8 adds a full 8.
      out.append(static_cast<std::size_t>(tabWidth) - out.size() % static_cast<std::size_t>(tabWidth), ' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

PrintMenuState PrintMenuOpening(const AnalysisState& state) {
  PrintMenuState m;
  // A name of only blanks counts as no name and disables both entries.
  const bool named = !blank(state.ExposureName);
  m.printEnabled = m.logEnabled = named;
  m.logCaption = LogMenuCaption(state);
  return m;
}

void CaptionReportCommand(PercExForm& form) { form.MenuPrint.text = Str(5136); }

GridPrintJob GridJobOf(const DataCtrlForm& form) {
  GridPrintJob job;
  job.caption = form.DataGrid.text;
  constexpr int kColumns = 4;
  for (int c = 0; c < kColumns; ++c) job.columns.push_back(form.columnCaption(c));
  // Number and concentration stand right, the operator and the unit left.
  job.alignRight = {true, false, true, false};
  const int n = form.resultCount();
  // A negative count reserves nothing and the loop below runs zero times.
  job.rows.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int r = 0; r < n; ++r) {
    std::vector<std::string> row;
    // Every row gets exactly kColumns cells, matching `columns` and the four `alignRight` flags.
    for (int c = 0; c < kColumns; ++c) row.push_back(form.cellText(r, c));
    job.rows.push_back(std::move(row));
  }
  return job;
}

PrintOutcome FormToPrinter(Printer& printer, Host& host) { return reported(printer.PrintForm(), host); }

PrintOutcome GridToPrinter(Printer& printer, Host& host, const DataCtrlForm& form, const std::string& header) {
  GridPrintJob job = GridJobOf(form);
  job.header = header;
  return reported(printer.PrintGrid(job), host);
}

PrintOutcome ReportToPrinter(Printer& printer, Host& host, const std::string& title,
                             const std::vector<std::string>& lines, const std::string& header) {
  TextPrintJob job;
  job.title = title;
  job.header = header;
  job.lines = lines;
  return reported(printer.PrintText(job), host);
}

std::string PrintHeader(const AnalysisState& state, const std::string& date) {
  std::string name = state.ExposureName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  // Only spaces are trimmed; an empty or all-space name is replaced by the string-table fallback
  // between the dashes.
  return Str(1927) + " " + VersionNumber() + " - " + (name.empty() ? Str(20021) : name) + " - " + date;
}

}  // namespace qdx
