// Refused input ends a run with the program's own message on standard error and
// exit status 2; nothing is printed, and nothing reaches the series' log file.
// --log appends the screens' blocks only after a run that succeeded.

#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

class Errors : public CliTest {};

struct Refusal {
  const char* what;
  std::vector<std::string> args;  // "@name" stands for a generated file in the scratch folder
  const char* message;            // part of the text on standard error
};

// Each case runs once with its own trace label; a case passes only if the run exits 2, prints
// nothing on standard output and its standard error contains the case's message.
TEST_F(Errors, RefusedInputExitsTwoWithTheProgramsMessage) {
  std::vector<std::string> tooMany, exactly;
  // The lines "1" to "2001" are one record past the 2000 the program accepts, so the file is
  // refused for its count.
  for (int i = 1; i <= 2001; ++i) tooMany.push_back(std::to_string(i));
  Write("2001.qdx", tooMany);
  Write("one.qdx", {"5"});
  // The 0 lies below 1D-10, so the whole file is refused even though its other values are in
  // range.
  Write("zero.qdx", {"0.4", "0", "0.7"});
  // Three equal values give a GSD of exactly 1, under the 1.001 floor.
  Write("flat.qdx", {"1", "1", "1"});
  // Both values lie inside 1D-10..1D+10, but ln(20/1E-9) is about 23.7, so the log standard
  // deviation is over 11 whichever divisor is used, and the GSD is far beyond 1000.
  Write("wide.qdx", {"1E-9", "20"});
  // Two results load, but the fit plot and the --loq range both need more than two.
  Write("two.qdx", {"0.4", "0.9"});
  const std::string welding = Example("welding_fume_6.qdx");
  const std::vector<Refusal> cases = {
      {"missing file", {"describe", "@missing.qdx"}, "No such file or directory"},
      {"more than 2000 results", {"report", "@2001.qdx"}, "File contains more than 2000 records"},
      {"fewer than 2 results", {"describe", "@one.qdx"}, "File contains less than 2 records."},
      {"a zero result", {"describe", "@zero.qdx"}, "File contains values <1D-10 or >1D+10."},
      {"no variability", {"describe", "@flat.qdx"}, "The range of exposure data is too small: GSD<1.001"},
      {"range too wide", {"describe", "@wide.qdx"}, "The range of exposure data is too large: GSD>1000"},
      {"test without OELV", {"test", welding, "--method", "leidel"}, "values for the environmental factors OELV"},
      {"ucl without OELV", {"ucl", welding, "--method", "jahr"}, "values for the environmental factors OELV"},
      {"file and typed statistics", {"describe", welding, "--gm", "1", "--gsd", "2", "--m", "5"}, "not both"},
      {"typed statistics incomplete", {"describe", "--gm", "1", "--gsd", "2"}, "--m"},
      {"LOQ without raw data", {"fit", "--gm", "1", "--gsd", "2", "--m", "5", "--loq", "0.5"}, "raw data file"},
      {"equal without a reference sample", {"compare", welding, "--ref-gm", "1", "--ref-gsd", "2", "--equal", "no"},
       "--ref-m"},
      {"optimize with Leidel", {"test", welding, "--oelv", "1", "--method", "leidel", "--optimize"}, "Wilks"},
      {"OELV out of range", {"test", welding, "--oelv", "2E+10", "--method", "leidel"}, "OELV too large"},
      {"U out of range", {"test", welding, "--oelv", "1", "--u", "100", "--method", "wilks"}, "U value too large"},
      {"GSD out of range", {"describe", "--gm", "1", "--gsd", "1.0001", "--m", "5"}, "GSD value too small"},
      {"name without a letter", {"describe", "--gm", "1", "--gsd", "2", "--m", "5", "--name", "7a"},
       "Start exposure name with a letter"},
      {"EN 689 with U = 50", {"test", welding, "--oelv", "1", "--u", "50", "--method", "en689"},
       "Desired population Coverage U% in Tab Limits must be more than 50%"},
      {"Land beyond 1000 results", {"ucl", Example("dust_2000.qdx"), "--oelv", "3", "--d", "95", "--method", "land"},
       "Sample size out of range: Land needs 3<=M<=1000. Use Jahr's approximate method"},
      {"double log below unity", {"fit", welding, "--transform", "Lg(Lg(x))"}, "Double logarithmic transformation is invalid"},
      {"a plot of two results", {"fit", "@two.qdx"}, "more than 2 results"},
      {"a range on two results", {"describe", "@two.qdx", "--loq", "0.5"}, "more than 2 results"},
      {"unknown command", {"plot", welding}, "quoridex-cli: error:"},
      {"density picture of fit", {"fit", welding, "--density-svg", "d.svg"}, "quoridex-cli: error:"},
      {"one picture for two files", {"describe", welding, welding, "--density-svg", "d.svg"}, "one input"},
  };
  // No case passes "@missing.qdx" to Write, so that path resolves to a file that does not exist.
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    // Only an argument that starts with '@' is rewritten: "@one.qdx" becomes the path of one.qdx
    // in the scratch folder, and every other argument passes as typed.
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? (dir_ / a.substr(1)).string() : a);
    const CliOutput r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // On failure the whole of standard error is printed, so a changed wording can be seen.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// A picture that cannot be written: the program's message and status 2, while the
// screen's block is printed as the run produced it.
TEST_F(Errors, UnwritablePictureExitsTwo) {
  // None of these folders is created, so any attempt to save the picture must fail.
  const std::string missing = (dir_ / "no" / "such" / "folder" / "p.svg").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fit", Example("welding_fume_6.qdx"), "--svg", missing},
        std::vector<std::string>{"describe", "--gm", "1", "--gsd", "2", "--m", "5", "--density-svg", missing}}) {
    SCOPED_TRACE(args.front());
    const CliOutput r = Run(args);
    EXPECT_EQ(r.status, 2);
    // The screen's block is printed before the picture is saved, so standard output is not empty
    // even though the run fails.
    EXPECT_NE(r.out, "");
    EXPECT_NE(r.err.find("The picture cannot be saved: " + missing), std::string::npos) << r.err;
    // A failed save must leave no file, partial or empty, at the target.
    EXPECT_FALSE(fs::exists(missing));
  }
}

// Two results are enough for a report, which then omits the plot screen; the degrees of freedom
// are n - 1 = 1.
TEST_F(Errors, TwoResultsReportWithoutThePlot) {
  const json j = RunJson({"report", Write("two.qdx", {"0.4", "0.9"}), "--oelv", "1"});
  EXPECT_FALSE(j["screens"].contains("plot"));
  EXPECT_EQ(j["screens"]["descript"]["DegreesOfFreedom"], 1);
}

TEST_F(Errors, ExactlyTwoThousandResultsLoad) {
  std::vector<std::string> lines;
  // The values cycle through 0.5 to 1.46 (i = 97 gives 0.5, i = 96 gives 1.46), so none is zero
  // and the GSD stays well above 1.001.
  for (int i = 1; i <= 2000; ++i) lines.push_back(std::to_string(0.5 + (i % 97) * 0.01));
  const std::string file = Write("2000.qdx", lines);
  const json j = RunJson({"describe", file});
  EXPECT_EQ(j["screens"]["descript"]["SampleSize"], 2000);
}

TEST_F(Errors, LogOnlyAfterASuccessfulRun) {
  // The copy sits in the scratch folder, so its log is written beside it under the input's stem
  // with .LOG.
  const std::string welding = Copy("welding_fume_6.qdx");
  const fs::path log = dir_ / "welding_fume_6.LOG";

  // A value the limits screen refuses: no output, no log.
  EXPECT_EQ(Run({"report", welding, "--oelv", "1", "--u", "100", "--log"}).status, 2);
  // The refused run must not create the log, not even an empty one.
  EXPECT_FALSE(fs::exists(log));

  const CliOutput r = Run({"report", welding, "--oelv", "1", "--log"});
  // ASSERT stops the test here, because the checks below read a log that only a successful run
  // writes.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Data appended to file " + log.string()), std::string::npos) << r.err;
  ASSERT_TRUE(fs::exists(log));
  // The log holds what was printed, each line ended by CR LF.
  const std::string written = ReadAll(log);
  std::string expected;
  // The log is compared with standard output line by line, each line re-ended with CR LF.
  for (const std::string& l : Lines(r.out)) expected += l + "\r\n";
  EXPECT_EQ(written, expected);

  // A typed distribution logs to <name>.LOG in the working folder.
  ASSERT_EQ(Run({"describe", "--gm", "1", "--gsd", "2", "--m", "5", "--name", "weld", "--log"}).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "weld.LOG"));

  // A log that cannot be written: the output stands, the status says it failed.
  fs::create_directory(dir_ / "locked.LOG");
  const CliOutput locked = Run({"describe", "--gm", "1", "--gsd", "2", "--m", "5", "--name", "locked", "--log"});
  // The block is still printed, but the failed append turns the exit status into 2.
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.out, "");
  EXPECT_NE(locked.err.find("error:"), std::string::npos) << locked.err;
}

TEST_F(Errors, VersionAndHelpSucceed) {
  const CliOutput v = Run({"--version"});
  EXPECT_EQ(v.status, 0);
  // rfind with position 0 only matches at the start, so this checks that the output begins with
  // the program's name.
  EXPECT_EQ(v.out.rfind("quoridex-cli ", 0), 0u) << v.out;
  const CliOutput h = Run({"report", "--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("--oelv"), std::string::npos);
}

}  // namespace
}  // namespace qdx::cli_testing
