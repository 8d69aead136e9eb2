// The print commands and the print menu: what reaches the printer, the one
// message of a failed print, the quiet end of a cancelled one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/perc_ex_form.h"
#include "state/strings.h"
#include "state/version.h"
#include "ui/print_menu.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

// A printer that records its jobs and answers as told.
class RecordingPrinter : public Printer {
 public:
  // Every print call returns this value, so each test picks the outcome up front.
  PrintOutcome answer = PrintOutcome::Printed;
  int forms = 0;
  // Grid and text jobs are stored by value for later inspection; form prints are only counted, and
  // pictures are not recorded.
  std::vector<GridPrintJob> grids;
  std::vector<TextPrintJob> texts;
  PrintOutcome PrintForm() override {
    ++forms;
    return answer;
  }
  PrintOutcome PrintGrid(const GridPrintJob& job) override {
    grids.push_back(job);
    return answer;
  }
  PrintOutcome PrintText(const TextPrintJob& job) override {
    texts.push_back(job);
    return answer;
  }
  PrintOutcome PrintPicture(const PicturePrintJob&) override { return answer; }
};

// Printed and Cancelled show no message, and Failed shows one message per command.
TEST(PrintCommands, OnlyAFailureShowsTheMessage) {
  struct Case {
    PrintOutcome answer;
    std::size_t messages;
  };
  for (const Case& c : {Case{PrintOutcome::Printed, 0}, Case{PrintOutcome::Cancelled, 0}, Case{PrintOutcome::Failed, 1}}) {
    ScriptedHost host;
    RecordingPrinter printer;
    printer.answer = c.answer;
    EXPECT_EQ(FormToPrinter(printer, host), c.answer);
    EXPECT_EQ(ReportToPrinter(printer, host, "t", {"a", "b"}), c.answer);
    // Two commands run per case, so the expected count is doubled.
    ASSERT_EQ(host.messages.size(), 2 * c.messages);
    // Any message shown uses the same text and title with only an OK button.
    for (const auto& m : host.messages) {
      EXPECT_EQ(m.text, "The form can't be printed.");
      EXPECT_EQ(m.title, "Print error");
      EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
  }
}

TEST(PrintCommands, ReportLinesReachThePrinterUnchanged) {
  ScriptedHost host;
  RecordingPrinter printer;
  // The lines cover an empty line, a 60-character line and a tab, so any trimming, wrapping or tab
  // expansion by ReportToPrinter would fail the equality check.
  const std::vector<std::string> lines = {"Title", "", std::string(59, ' ') + "x", "a\tb"};
  ReportToPrinter(printer, host, "Report", lines);
  ASSERT_EQ(printer.texts.size(), 1u);
  EXPECT_EQ(printer.texts[0].lines, lines);
  EXPECT_EQ(printer.texts[0].title, "Report");
}

// The header line of every printed page: program and version, series, date; the
// printer receives it beside the report's lines.
TEST(PrintCommands, TheHeaderNamesProgramSeriesAndDate) {
  AnalysisState state;
  // Leading and trailing spaces of the series name are trimmed in the header.
  state.ExposureName = "  Welding fume, hall 2 ";
  const std::string header = PrintHeader(state, "13 Dec 2026");
  EXPECT_EQ(header, "QUORIDEX " + VersionNumber() + " - Welding fume, hall 2 - 13 Dec 2026");
  state.ExposureName.clear();
  // An empty name prints as "not set".
  EXPECT_EQ(PrintHeader(state, "1 Jan 2027"), "QUORIDEX " + VersionNumber() + " - not set - 1 Jan 2027");

  ScriptedHost host;
  RecordingPrinter printer;
  // The header goes as a separate argument and reaches the job's header field, not its lines.
  ReportToPrinter(printer, host, "Report", {"a"}, header);
  ASSERT_EQ(printer.texts.size(), 1u);
  EXPECT_EQ(printer.texts[0].header, header);
  EXPECT_EQ(printer.texts[0].lines, std::vector<std::string>{"a"});
}

// The tab width defaults to 8. For example, "a" at column 1 pads to column 8, and "12345678"
// already fills 8 columns, so its tab adds a full 8. With width 4, two tabs make 8 spaces. Width 0
// turns a tab into one space.
TEST(PrintCommands, TabsMoveToTheNextStop) {
  EXPECT_EQ(ExpandTabs("a\tb"), "a       b");
  EXPECT_EQ(ExpandTabs("12345678\tb"), "12345678        b");
  EXPECT_EQ(ExpandTabs("\t\t", 4), "        ");
  EXPECT_EQ(ExpandTabs("no tabs"), "no tabs");
  EXPECT_EQ(ExpandTabs("a\tb", 0), "a b");
}

class GridPrint : public testing::AppTest {};

// Sixty results are loaded from dust.qdx, and each must become one printed row.
TEST_F(GridPrint, EveryRowOfTheSeriesWithCaptionAndColumns) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back(std::to_string(i) + ".5");
  openSeries(lines, "dust.qdx");
  ASSERT_EQ(app->nav.CurrentKey(), kTabRaw);
  RecordingPrinter printer;
  EXPECT_EQ(GridToPrinter(printer, host, app->dataCtrl), PrintOutcome::Printed);
  ASSERT_EQ(printer.grids.size(), 1u);
  const GridPrintJob& job = printer.grids[0];
  EXPECT_EQ(job.caption, app->state.ExposureName);
  EXPECT_FALSE(job.caption.empty());
  // The column headings come from string table entries 600, 602, 604 and 606.
  EXPECT_EQ(job.columns, (std::vector<std::string>{Str(600), Str(602), Str(604), Str(606)}));
  ASSERT_EQ(job.rows.size(), 60u);
  // The job has one alignment flag per column.
  EXPECT_EQ(job.alignRight.size(), job.columns.size());
  // Column 0 is the row number counted from 1, column 2 is the result as typed, and column 3 is
  // the unit; column 1 is not checked.
  for (std::size_t r = 0; r < job.rows.size(); ++r) {
    ASSERT_EQ(job.rows[r].size(), 4u);
    EXPECT_EQ(job.rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(job.rows[r][2], std::to_string(r + 1) + ".5");
    EXPECT_EQ(job.rows[r][3], app->state.Unit);
  }
}

TEST_F(GridPrint, PrintMenuFollowsTheSeriesName) {
  AnalysisState& s = app->state;
  s.ExposureName.clear();
  PrintMenuState m = PrintMenuOpening(s);
  // An empty name disables both print and log, and the log caption shows a <name> placeholder.
  EXPECT_FALSE(m.printEnabled);
  EXPECT_FALSE(m.logEnabled);
  EXPECT_EQ(m.logCaption, "Append to text file <name>.LOG");
  s.ExposureName = "   ";
  // A name of only spaces counts as empty.
  EXPECT_FALSE(PrintMenuOpening(s).printEnabled);
  s.ExposureName = "welding";
  m = PrintMenuOpening(s);
  EXPECT_TRUE(m.printEnabled);
  EXPECT_TRUE(m.logEnabled);
  // rfind with position 0 checks that the caption starts with "To file ".
  EXPECT_EQ(m.logCaption.rfind("To file ", 0), 0u);
  EXPECT_NE(m.logCaption.find("welding.LOG"), std::string::npos);
}

TEST(PrintMenu, TheTestsScreenReportCommandHasItsCaption) {
  AnalysisState s;
  ScriptedHost host;
  PercExForm form(s, host);
  // CaptionReportCommand sets the caption of the tests screen's print command.
  CaptionReportCommand(form);
  EXPECT_EQ(form.MenuPrint.text, "Report to printer");
}

}  // namespace
}  // namespace qdx
