// The command line under hostile conditions: two values on a line, FIFOs and
// devices where files are expected, coefficient files that would change every
// result, a log that fills the disk half-way, misleading or missing messages,
// and commands that do not exist. Every run that could hang runs under
// "timeout", so that a hang fails the test instead of stopping it.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

using nlohmann::json;

class Hostile : public CliTest {
 protected:
  const std::string kTimeout = "timeout 60";
  bool fifo(const std::string& name) const { return ::mkfifo((dir_ / name).c_str(), 0644) == 0; }
  static bool isFifo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }
};

// A CSV export of two columns is refused with the file, the line and its text,
// never read as 3.14, 5.12 and 25.13.
TEST_F(Hostile, TwoValuesOnALineAreRefused) {
  const std::string csv = Write("export.qdx", {"0.5,12", "0.25,13", "0.3,14"});
  const CliOutput r = Run({"report", csv});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(csv), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("two values"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Line 1: 0.5,12"), std::string::npos) << r.err;
  const std::string tabs = Write("tabs.qdx", {"0.5", "0.5\t12"});
  EXPECT_NE(Run({"describe", tabs}).err.find("Line 2: 0.5?12"), std::string::npos);
  // Grouped thousands are one value each.
  const json j = RunJson({"describe", Write("grouped.qdx", {"1.234,5", "1 500", "2,345.25"})});
  EXPECT_EQ(j["screens"]["descript"]["SampleSize"], 3);
}

// Refused files name their reason and line; a series whose GM lies outside the
// statistics' range names that; --json prints the error object for one input too.
TEST_F(Hostile, MessagesSayWhy) {
  const struct {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"1E-6", "2E-6", "3E-6"}, "GM value too small"},
      {{"2E+4", "3E+4", "5E+4"}, "GM value too large"},
      {{"1", "", "2"}, "File contains an empty line.\nLine 2"},
      {{"1", "n.d."}, "File contains a line without a number.\nLine 2: n.d."},
  };
  for (const auto& c : cases) {
    const std::string file = Write("case.qdx", c.lines);
    const CliOutput r = Run({"describe", file, "--json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["input"]["file"], file);
    EXPECT_NE(j["error"].get<std::string>().find(c.message), std::string::npos) << j.dump();
  }
  std::ofstream(dir_ / "utf16.qdx", std::ios::binary) << std::string("\xFF\xFE" "1\0\r\0\n\0" "2\0", 10);
  EXPECT_NE(Run({"describe", (dir_ / "utf16.qdx").string()}).err.find("UTF-16"), std::string::npos);
}

// A file name that is not UTF-8 keeps its bytes in JSON, escaped and marked.
TEST_F(Hostile, NonUtf8FileNamesStayRecoverable) {
  const std::string name = "w\xE9ld\\1.qdx";
  fs::copy_file(Example("welding_fume_6.qdx"), dir_ / name);
  const json j = RunJson({"describe", name});
  EXPECT_EQ(j["input"]["file"], "w\\xE9ld\\x5C1.qdx");
  EXPECT_EQ(j["input"]["fileEscaped"], true);
  const json plain = RunJson({"describe", Example("welding_fume_6.qdx")});
  EXPECT_FALSE(plain["input"].contains("fileEscaped"));
}

// FIFOs as the input, as the log or as a coefficient file never hang a run; a
// FIFO, a dangling link or a predictable temporary name as a picture's target
// are refused or left alone; a device is written through and stays a device.
TEST_F(Hostile, SpecialFilesNeverHangOrGetReplaced) {
  ASSERT_TRUE(fifo("pipe.qdx"));
  CliOutput r = Run({"describe", "pipe.qdx"}, kTimeout);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;

  ASSERT_TRUE(fifo("pipe.csv"));
  r = Run({"assess", "pipe.csv", "--oelv", "1"}, kTimeout);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;

  const std::string welding = Copy("welding_fume_6.qdx");
  ASSERT_TRUE(fifo("welding_fume_6.LOG"));
  r = Run({"describe", welding, "--log"}, kTimeout);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("No data appended to Log file"), std::string::npos) << r.err;
  EXPECT_TRUE(isFifo(dir_ / "welding_fume_6.LOG"));

  ASSERT_TRUE(fifo("QUORIDEX.COF"));
  r = Run({"describe", welding}, kTimeout);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Coefficient file refused"), std::string::npos) << r.err;
  fs::remove(dir_ / "QUORIDEX.COF");

  ASSERT_TRUE(fifo("plot.svg"));
  r = Run({"fit", welding, "--svg", "plot.svg"}, kTimeout);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(isFifo(dir_ / "plot.svg"));

  std::ofstream(dir_ / "victim.txt") << "precious";
  fs::create_symlink(dir_ / "victim.txt", dir_ / "d.svg.tmp~");
  EXPECT_EQ(Run({"describe", welding, "--density-svg", "d.svg"}).status, 0);
  EXPECT_EQ(ReadAll(dir_ / "victim.txt"), "precious");
  EXPECT_NE(ReadAll(dir_ / "d.svg").find("<svg"), std::string::npos);

  fs::create_symlink(dir_ / "nowhere" / "x.svg", dir_ / "dangling.svg");
  EXPECT_EQ(Run({"fit", welding, "--svg", "dangling.svg"}).status, 2);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.svg"));

  if (::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_EQ(Run({"fit", welding, "--svg", "null"}).status, 0);
    EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
  }
}

// A coefficient file in the working folder that does not reproduce the built-in
// values is refused with a warning and changes no number; a faithful one is used
// and named in the JSON and in the log.
TEST_F(Hostile, CoefficientFiles) {
  const std::string welding = Copy("welding_fume_6.qdx");
  const std::vector<std::string> args = {"test", welding, "--oelv", "1", "--method", "en689"};
  const json clean = RunJson(args);
  std::string zeros;
  for (int i = 0; i < 370; ++i) zeros += "0\r\n";
  std::ofstream(dir_ / "QUORIDEX.COF", std::ios::binary) << zeros;
  json j = RunJson(args);
  EXPECT_EQ(j["state"]["ResultPct"], clean["state"]["ResultPct"]);
  EXPECT_EQ(j["state"]["UclAm"], clean["state"]["UclAm"]);
  ASSERT_FALSE(j["warnings"].empty());
  EXPECT_NE(j["warnings"][0].get<std::string>().find("Coefficient file refused"), std::string::npos);
  EXPECT_FALSE(j["input"].contains("coefficientFiles"));

  fs::copy_file(fs::path(QDX_SOURCE_DIR) / "data" / "QUORIDEX.COF", dir_ / "QUORIDEX.COF",
                fs::copy_options::overwrite_existing);
  j = RunJson({"describe", welding, "--log"});
  EXPECT_EQ(j["input"]["coefficientFiles"], json::array({"QUORIDEX.COF"}));
  EXPECT_NE(ReadAll(dir_ / "welding_fume_6.LOG").find("Coefficients read from QUORIDEX.COF"), std::string::npos);
}

// A log that fills the disk half-way (the file size limit stands in for it) keeps
// nothing of the run, and the run says exactly that, once.
TEST_F(Hostile, ALogAppendIsAllOrNothing) {
  const std::string welding = Copy("welding_fume_6.qdx");
  const fs::path log = dir_ / "welding_fume_6.LOG";
  const std::string before(100 * 1024, 'o');
  std::ofstream(log, std::ios::binary) << before;
  // 110 blocks of 1024 bytes: room for a block or two of the run, not for all; the
  // signal of the limit is ignored, so that the write fails as on a full disk.
  const CliOutput r = Run({"report", welding, "--oelv", "1", "--log", "--json"}, "trap '' XFSZ; ulimit -f 110 &&");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(ReadAll(log), before);
  const json j = json::parse(r.out);
  const std::string warnings = j["warnings"].dump();
  EXPECT_NE(warnings.find("No data appended to Log file"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Data appended to file"), std::string::npos) << warnings;
}

// The unbiased GM beyond the range of its series is null, never a silent 0.
TEST_F(Hostile, UnbiasedGmWithoutAValueIsNull) {
  const json j = RunJson({"report", "--gm", "987.78", "--gsd", "69.56", "--m", "2", "--oelv", "1000"});
  EXPECT_TRUE(j["state"]["GmU"].is_null());
  EXPECT_TRUE(j["screens"]["descript"]["GmU"].is_null());
  EXPECT_TRUE(j["screens"]["mean"]["GmU"].is_null());
  const json k = RunJson({"describe", "--gm", "987.78", "--gsd", "2", "--m", "2"});
  EXPECT_GT(k["screens"]["descript"]["GmU"].get<double>(), 0);
}

// An unknown command exits 2 and names itself and the closest command, also
// before --help.
TEST_F(Hostile, UnknownCommandsAreNamed) {
  CliOutput r = Run({"reprot", "x.qdx"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown command \"reprot\"; the closest command is \"report\""), std::string::npos)
      << r.err;
  r = Run({"warehouse", "--help"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("unknown command \"warehouse\""), std::string::npos) << r.err;
  EXPECT_EQ(Run({"archive", "--help"}).status, 0);
  EXPECT_EQ(Run({"--help"}).status, 0);
}

}  // namespace
}  // namespace qdx::cli_testing
