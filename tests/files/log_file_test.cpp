// The log file: its name, the column writer, the date and appending blocks.

#include "files/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/hostile_files.h"
#include "state/scripted_host.h"
#include "state/strings.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Reads in binary mode so that CRLF pairs reach the comparison unchanged.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fresh folder that is also the current folder while the test runs.
class LogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The folder is named after the test, so tests never share files. Making it the current folder
    // matters because typed names put their log in the current folder.
    dir_ = fs::temp_directory_path() /
           ("qdx_log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  // The old current folder is restored before the test folder is removed, so the process is not
  // left in a deleted folder.
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

// Only a point in the file name itself counts, and only the first one: "a.b.c" gives "a.LOG".
// Points in folder names (data.old, .cache) and a leading dot (.weld.qdx gives .weld.LOG) do not
// cut the name. Blanks around the name are dropped.
TEST(LogFileName, FirstPointOfTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* log;
  } cases[] = {
      {"/data.old/weld.qdx", "/data.old/weld.LOG"},
      {"C:\\data.old\\weld.qdx", "C:\\data.old\\weld.LOG"},
      {"a.b.c", "a.LOG"},
      {"weld", "weld.LOG"},
      {"  weld  ", "weld.LOG"},
      {"./weld.qdx", "./weld.LOG"},
      {"../series/weld.qdx", "../series/weld.LOG"},
      {"/home/u/.cache/weld.qdx", "/home/u/.cache/weld.LOG"},
      {"/data/.weld.qdx", "/data/.weld.LOG"},
      // A raw data file must never become its own log.
      {"/data/weld.LOG", "/data/weld.LOG.LOG"},
      {"/data/weld.log", "/data/weld.log.LOG"},
      {"/data/weld.log.qdx", "/data/weld.LOG"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileNameFor(c.name), c.log) << c.name;
}

TEST(LogFileName, TypedNameStaysInTheCurrentFolder) {
  EXPECT_EQ(LogFileNameForTypedName("weld"), "weld.LOG");
  EXPECT_EQ(LogFileNameForTypedName("a.b.c"), "a.LOG");
  // Typed names with folder steps, an absolute path, a drive colon or wildcards must lose every
  // "/", "\", ":", "*" and "?" and still end in LOG, so their log cannot leave the current folder.
  for (const char* typed : {"a/../x", "a\\..\\x", "/etc/passwd", "../../up", "x:y*z?"}) {
    std::string log = LogFileNameForTypedName(typed);
    EXPECT_EQ(log.find_first_of("/\\:*?"), std::string::npos) << typed << " -> " << log;
    EXPECT_THAT(log, ::testing::EndsWith("LOG")) << typed;
  }
}

TEST(LogFileName, DescriptivePathUsesTheTypedNameRule) {
  AnalysisState s;
  s.DataType = "D";
  s.ExposureName = "a/../x";
  // DataType "D" marks typed descriptive figures, and their log name must follow the typed-name
  // rule rather than the path rule.
  EXPECT_EQ(LogFileNameOf(s), LogFileNameForTypedName("a/../x"));
}

// at(column, text) places text at a 1-based print column. After "ab" the position is 3, so column
// 5 takes two blanks. After "abcde" the position is 6, past column 5, so the field moves to a new
// line padded with four blanks. A CR inside a text ends the physical line and resets the position
// to 1, and CRLF, CR and LF each split a line.
TEST(LogLine, FieldsAtPrintColumns) {
  struct Case {
    LogLine line;
    std::vector<std::string> physical;
  } cases[] = {
      {LogLine().add("ab").at(5, "c"), {"ab  c"}},
      {LogLine().at(1, "x"), {"x"}},
      // The print position after "abcd" is column 5: a field there follows directly.
      {LogLine().add("abcd").at(5, "e"), {"abcde"}},
      // A text that already reaches the column continues on the next line.
      {LogLine().add("abcde").at(5, "f"), {"abcde", "    f"}},
      {LogLine().add("M'=\r").at(4, "6"), {"M'=", "   6"}},
      {LogLine().add("a\r\nb\nc"), {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line.lines(), c.physical);
}

TEST(LogDate, DayMonthYear) {
  // The day has no leading zero and the month is an English three-letter abbreviation.
  EXPECT_THAT(LogDate(), MatchesRegex("[1-9][0-9]? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4}"));
  EXPECT_EQ(LogDateField(), "date: " + LogDate());
}

TEST_F(LogFolder, TwoAppendsGiveTwoBlocksBesideTheRawDataFile) {
  fs::create_directories(dir_ / "data.old");
  std::ofstream(dir_ / "data.old" / "weld.qdx") << "1\r\n2\r\n";
  AnalysisState s;
  s.DataType = "R";
  s.ExposureName = (dir_ / "data.old" / "weld.qdx").string();
  ScriptedHost host;
  LogBlock block;
  // A field at column 60 is preceded by 59 blanks, as the expected text shows.
  block.add(LogLine().at(60, LogDateField()));
  block.add("DataCtrlForm");

  ASSERT_TRUE(AppendLogBlock(s, host, block));
  ASSERT_TRUE(AppendLogBlock(s, host, block));

  fs::path log = dir_ / "data.old" / "weld.LOG";
  EXPECT_EQ(s.LogFileName, log.string());
  // Each physical line ends in CRLF. Two appends give the block twice, so nothing is overwritten.
  std::string once = std::string(59, ' ') + LogDateField() + "\r\nDataCtrlForm\r\n";
  EXPECT_EQ(slurp(log), once + once);
  // Each successful append shows one message; the second one names the log's full path.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].title, Str(732));
  EXPECT_EQ(host.messages[1].text, Str(733) + log.string());
}

TEST_F(LogFolder, NoNameNoLog) {
  AnalysisState s;
  s.DataType = "D";
  ScriptedHost host;
  LogBlock block;
  block.add("x");
  EXPECT_FALSE(AppendLogBlock(s, host, block));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, Str(740));
  EXPECT_EQ(host.messages[0].title, Str(735));
  // Without a name, nothing is created in the folder and LogFileName stays empty.
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(s.LogFileName.empty());
}

TEST_F(LogFolder, TypedNameWithFoldersWritesInTheCurrentFolder) {
  fs::create_directories(dir_ / "a");
  AnalysisState s;
  s.DataType = "D";
  // Read as a path, "a/../../x" would reach the test folder's parent. The log must instead land in
  // the current folder under a bare name, and nothing may appear in the parent.
  s.ExposureName = "a/../../x";
  ScriptedHost host;
  LogBlock block;
  block.add("x");
  ASSERT_TRUE(AppendLogBlock(s, host, block));
  EXPECT_EQ(fs::path(s.LogFileName).parent_path(), fs::path());
  EXPECT_TRUE(fs::exists(dir_ / s.LogFileName));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "x.LOG"));
}

TEST_F(LogFolder, FailedAppendNamesFileAndReasonAndReportsNoSuccess) {
  // A folder stands where the log file should be.
  std::ofstream(dir_ / "weld.qdx") << "1\r\n2\r\n";
  // A folder named weld.LOG makes the open fail. The message must carry the path and the system's
  // reason, and must not show the success text.
  fs::create_directories(dir_ / "weld.LOG");
  AnalysisState s;
  s.DataType = "R";
  s.ExposureName = (dir_ / "weld.qdx").string();
  ScriptedHost host;
  LogBlock block;
  block.add("x");
  EXPECT_FALSE(AppendLogBlock(s, host, block));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].title, Str(735));
  EXPECT_THAT(host.messages[0].text, HasSubstr((dir_ / "weld.LOG").string()));
  EXPECT_THAT(host.messages[0].text, HasSubstr("directory"));
  EXPECT_THAT(host.messages[0].text, ::testing::Not(HasSubstr(Str(733))));
  EXPECT_TRUE(s.LogFileName.empty());
}

TEST_F(LogFolder, AppendLinesReportsEveryKindOfFailure) {
  // /dev/full opens but refuses writes, and the failure returns the same program string the FIFO
  // refusal below expects.
  EXPECT_EQ(AppendLogLines("/dev/full", {"a", "b"}), Str(936));
  EXPECT_FALSE(AppendLogLines((dir_ / "missing" / "x.LOG").string(), {"a"}).empty());
  // A failed append must not create the missing folder.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  fs::create_directories(dir_ / "folder");
  EXPECT_FALSE(AppendLogLines((dir_ / "folder").string(), {"a"}).empty());
  // Success appends, never truncates.
  EXPECT_EQ(AppendLogLines((dir_ / "ok.LOG").string(), {"a"}), "");
  EXPECT_EQ(AppendLogLines((dir_ / "ok.LOG").string(), {"b", ""}), "");
  // An empty line is written as a bare CRLF, and the second call adds to the first.
  EXPECT_EQ(slurp(dir_ / "ok.LOG"), "a\r\nb\r\n\r\n");
}

// A log file name held by a FIFO is refused at once, by the writer and by the viewer.
TEST_F(LogFolder, AFifoNamedLikeTheLogIsRefused) {
  const std::string fifo = (dir_ / "weld.LOG").string();
  ASSERT_TRUE(testing_files::MakeFifo(fifo));
  // The child is ended by its alarm if opening the FIFO waits for a writer, so a wait fails the
  // test instead of hanging it. Afterwards the FIFO must still be a FIFO and not be replaced by a
  // file.
  EXPECT_TRUE(testing_files::FinishesInChild([&] { return AppendLogLines(fifo, {"a"}) == Str(936); }));
  EXPECT_TRUE(testing_files::FinishesInChild([&] {
    std::string text, error;
    return !ReadLogText(fifo, text, error) && error == Str(936);
  }));
  EXPECT_TRUE(testing_files::IsFifo(fifo));
}

// An append that fails part-way (the file size limit stands in for a full disk)
// leaves the log exactly as it was.
TEST_F(LogFolder, AFailedAppendTakesBackWhatReachedTheFile) {
  const fs::path log = dir_ / "w.LOG";
  const std::string before(1000, 'o');
  std::ofstream(log, std::ios::binary) << before;
  // 100 lines of 99 characters plus CRLF add 10,100 bytes to the 1,000 already there, far past the
  // 4,096-byte limit set below.
  std::vector<std::string> lines(100, std::string(99, 'x'));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that passing the limit makes the write return an error instead of ending
  // the process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string reason = AppendLogLines(log.string(), lines);
  // The limit and the handler are restored before any EXPECT, so later tests run without them.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_NE(reason, "");
  EXPECT_EQ(slurp(log), before);
}

TEST_F(LogFolder, ReadLogTextForTheViewer) {
  std::string text, error;
  EXPECT_FALSE(ReadLogText((dir_ / "none.LOG").string(), text, error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(AppendLogLines((dir_ / "w.LOG").string(), {"line"}), "");
  EXPECT_TRUE(ReadLogText((dir_ / "w.LOG").string(), text, error));
  // The viewer gets the file's text as stored, with CRLF kept.
  EXPECT_EQ(text, "line\r\n");
}

TEST(LogMenu, CaptionFollowsTheName) {
  AnalysisState s;
  // Before any series is loaded the caption is a plain string. Once a name is typed, the caption
  // ends with that name's log file name.
  EXPECT_EQ(LogMenuCaption(s), Str(62));
  s.DataType = "D";
  s.ExposureName = "weld";
  EXPECT_EQ(LogMenuCaption(s), Str(745) + "weld.LOG");
}

}  // namespace
}  // namespace qdx
