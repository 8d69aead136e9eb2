// The raw data file: what the reader accepts and refuses, what opening a file
// does to the analysis state (and does not do when the file is refused), and a
// save that either writes every double exactly or keeps the old file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/qdx_file.h"
#include "state/analysis_state.h"
#include "state/number.h"
#include "state/scripted_host.h"
#include "files/hostile_files.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

// The messages are compared whole, so the blank after "records" belongs to the expected text.
const char* kTooMany = "File contains more than 2000 records ";
const char* kTooFew = "File contains less than 2 records.";

class QdxFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("qdx_file_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode writes the test's bytes exactly as given, NULs and lone CRs included.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // lines(3) gives "1\r\n2\r\n3\r\n": the numbers 1 to n, each followed by eol.
  static std::string lines(int n, const std::string& eol = "\r\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + eol;
    return s;
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Lists every name left in the folder, so a leftover temporary file shows up.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir;
};

// An empty `values` means the file must be refused with `message`; otherwise it must be accepted
// with an empty message.
TEST_F(QdxFile, ReaderAcceptsAndRefuses) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<double> values;  // empty: refused
    std::string message;
  } cases[] = {
      {"crlf", "1.5\r\n2\r\n", {1.5, 2}, ""},
      {"lf", "1.5\n2\n", {1.5, 2}, ""},
      {"cr", "1.5\r2\r", {1.5, 2}, ""},
      {"no last line end", "1.5\r\n2", {1.5, 2}, ""},
      {"byte-order mark", "\xEF\xBB\xBF" "3\r\n4\r\n", {3, 4}, ""},
      {"blank lines at the end", "3\r\n4\r\n\r\n  \r\n\n", {3, 4}, ""},
      {"bounds", "1E-10\r\n1E+10\r\n", {1E-10, 1E10}, ""},
      {"exponent D", "1D-10\r\n2.5d3\r\n", {1E-10, 2500}, ""},
      {"decimal commas and units", "0,5\r\n1.234,5\r\n7 ppm\r\n", {0.5, 1234.5, 7}, ""},
      {"comma after the value", "0.5, pump A\r\n1.25, pump B\r\n", {0.5, 1.25}, ""},
      {"blanks", "  12 \t\r\n 1 234\r\n", {12, 1234}, ""},
      {"one line", "5\r\n", {}, kTooFew},
      {"empty", "", {}, kTooFew},
      {"only line ends", "\r\n\r\n", {}, kTooFew},
      // The reason and the line that refuses the file.
      {"zero", "0\r\n1\r\n", {}, "File contains values <1D-10 or >1D+10.\rLine 1: 0"},
      {"below", "2\r\n1E-11\r\n", {}, "File contains values <1D-10 or >1D+10.\rLine 2: 1E-11"},
      {"above", "2\r\n1.0001E+10\r\n", {}, "File contains values <1D-10 or >1D+10.\rLine 2: 1.0001E+10"},
      {"negative", "2\r\n-3\r\n", {}, "File contains values <1D-10 or >1D+10.\rLine 2: -3"},
      {"text", "2\r\nn.d.\r\n", {}, "File contains a line without a number.\rLine 2: n.d."},
      {"blank line inside", "2\r\n\r\n3\r\n", {}, "File contains an empty line.\rLine 2"},
      {"UTF-16", std::string("\xFF\xFE" "1\0\r\0\n\0" "2\0", 10), {},
       "The file is not plain text: it holds UTF-16 or binary data.\rLine 1: ??1?"},
      {"binary", std::string("1\r\n2\0\x01\r\n", 7), {},
       "The file is not plain text: it holds UTF-16 or binary data.\rLine 2: 2??"},
      {"too long", "1\r\n" + std::string(5000, '5') + "\r\n", {},
       "File contains a line too long to be a result.\rLine 2: " + std::string(60, '5') + "..."},
      // A CSV export of two columns: every line two values, never one number.
      {"two values", "0.5,12\r\n0.25,13\r\n0.3,14\r\n", {},
       "File contains a line with two values, or with separators that do not group thousands.\rLine 1: 0.5,12"},
      {"two values by a tab", "1\r\n0.5\t12\r\n", {},
       "File contains a line with two values, or with separators that do not group thousands.\rLine 2: 0.5?12"},
      {"2001 lines", lines(2001), {}, kTooMany},
      {"2001 lines, the last one bad", lines(2000) + "0\r\n", {}, kTooMany},
      {"3000 lines, a bad one early", lines(25) + "abc\r\n" + lines(499), {},
       "File contains a line without a number.\rLine 26: abc"},
  };
  // SCOPED_TRACE names the case in any failure, since every case reuses the same file name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QdxReadResult r = ReadQdxFile(file("case.qdx", c.bytes));
    EXPECT_EQ(r.ok, !c.values.empty());
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.message, c.message);
  }
}

// 2000 is the largest count accepted, with either line end, and the values keep their file order
// (the last one is 2000).
TEST_F(QdxFile, ExactlyTwoThousandLinesLoad) {
  for (const char* eol : {"\r\n", "\n"}) {
    const QdxReadResult r = ReadQdxFile(file("big.qdx", lines(2000, eol)));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.values.size(), 2000u);
    EXPECT_EQ(r.values.back(), 2000);
  }
}

TEST_F(QdxFile, FileErrorsNameTheFileAndTheReason) {
  const std::string missing = (dir / "missing.qdx").string();
  QdxReadResult r = ReadQdxFile(missing);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("The file cannot be opened:"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(missing), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("No such file or directory"), std::string::npos) << r.message;

  // A folder given as the file is refused with its path in the message.
  r = ReadQdxFile(dir.string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(dir.string()), std::string::npos) << r.message;

  // A device that never ends is refused, not read for ever.
  r = ReadQdxFile("/dev/zero");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("/dev/zero"), std::string::npos) << r.message;
}

// A FIFO (or a device) named as the raw data file is refused at once with the
// program's message; it never waits for a writer.
TEST_F(QdxFile, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = (dir / "pipe.qdx").string();
  ASSERT_TRUE(testing_files::MakeFifo(fifo));
  EXPECT_TRUE(testing_files::FinishesInChild([&] {
    const QdxReadResult r = ReadQdxFile(fifo);
    // The parts of the message are separated by CR, as in every refusal here.
    return !r.ok && r.message == "The file cannot be opened:\r" + fifo +
                                     "\rnot a regular file (a folder, device, FIFO or socket)";
  }));
}

// Reading stops at the first reason to refuse the file: a file of many more
// lines than a series may have is refused for its line 2001, not read to its end
// (it would be refused as too large then).
TEST_F(QdxFile, ReadingStopsAtTheFirstReasonToRefuse) {
  // Each 1 MiB block starts with "1\n" and is otherwise line ends, so the file passes 17 MiB. The
  // 2001st line is reached long before the end, and the count refusal must come first.
  std::string huge = lines(2001, "\n");
  while (huge.size() < 17u * 1024 * 1024) huge += std::string(1 << 20, '\n').replace(0, 2, "1\n");
  EXPECT_EQ(ReadQdxFile(file("ones.qdx", huge)).message, kTooMany);
  huge.replace(0, 2, "x\n");
  EXPECT_EQ(ReadQdxFile(file("ones.qdx", huge)).message, "File contains a line without a number.\rLine 1: x");
}

// Writing: a device is written through, a FIFO, folder, dangling link or link
// loop is refused and left as it is, a link to a file writes that file, and no
// file of a predictable temporary name is touched.
TEST_F(QdxFile, SpecialTargetsOfTheWriter) {
  const std::string device = (dir / "null").string();
  // Making a device node needs the right to do so; without it this part is skipped. A device is
  // written through and stays a character device, not replaced by a file.
  if (testing_files::MakeNullDevice(device)) {
    EXPECT_EQ(WriteQdxFile(device, {1, 2}), "");
    EXPECT_TRUE(testing_files::IsCharDevice(device));
  }
  const std::string fifo = (dir / "pipe.qdx").string();
  ASSERT_TRUE(testing_files::MakeFifo(fifo));
  EXPECT_TRUE(testing_files::FinishesInChild(
      [&] { return WriteQdxFile(fifo, {1, 2}) == "not a regular file (a folder, device, FIFO or socket)"; }));
  EXPECT_TRUE(testing_files::IsFifo(fifo));

  const fs::path dangling = dir / "dangling.qdx", loop = dir / "loop.qdx";
  fs::create_symlink(dir / "nowhere" / "x.qdx", dangling);
  // The link points to itself, so following it can never reach a file.
  fs::create_symlink(loop, loop);
  EXPECT_EQ(WriteQdxFile(dangling.string(), {1, 2}), "a symbolic link to a file that does not exist");
  EXPECT_NE(WriteQdxFile(loop.string(), {1, 2}), "");
  // Refused links are left as they were, still symbolic links.
  EXPECT_TRUE(fs::is_symlink(dangling) && fs::is_symlink(loop));

  const std::string real = file("real.qdx", "old\r\n");
  const fs::path link = dir / "link.qdx";
  // Writing through a link to a regular file changes the target's contents and leaves the link in
  // place.
  fs::create_symlink(real, link);
  EXPECT_EQ(WriteQdxFile(link.string(), {3, 4}), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(real), "3\r\n4\r\n");

  // Files named like a temporary file of the target are never opened.
  const std::string target = (dir / "series.qdx").string();
  const std::string decoy = file("decoy", "keep");
  file("series.qdx.tmp~", "keep too");
  fs::create_symlink(decoy, target + ".tmp");
  EXPECT_EQ(WriteQdxFile(target, {5, 6}), "");
  EXPECT_EQ(contents(decoy), "keep");
  EXPECT_EQ(contents(target + ".tmp~"), "keep too");
  EXPECT_EQ(contents(target), "5\r\n6\r\n");
}

// A descending series checks that opening sorts the values and fills the derived fields. It also
// checks that the limit settings typed before opening survive the open.
TEST_F(QdxFile, OpenLoadsSortsAndSetsTheDefaults) {
  const std::string path = file("descending.qdx", "40\r\n30\r\n20\r\n10\r\n");
  AnalysisState s;
  s.Oelv = 5;
  s.CoverU = 90;
  s.ConfidenceD = 95;
  s.DataType = "R";
  ScriptedHost host;
  // Blanks around the chosen path are dropped; ExposureName holds the path without them.
  host.openPaths.push_back("  " + path + " ");
  ASSERT_TRUE(QdxOpen(s, host));

  ASSERT_EQ(host.openRequests.size(), 1u);
  EXPECT_EQ(host.openRequests[0].filter, "Quoridex Files (*.qdx)|*.qdx");
  EXPECT_EQ(host.openRequests[0].helpTopic, 100170);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(host.busy);

  EXPECT_EQ(s.ExposureName, path);
  EXPECT_EQ(s.SampleSize, 4);
  EXPECT_EQ(s.DataType, "R");
  // Index 0 holds the median and indices 1 to 4 the sorted values. For 10, 20, 30, 40 the median
  // is (20 + 30) / 2 = 25.
  EXPECT_EQ(s.RawValues, (std::vector<double>{25, 10, 20, 30, 40}));
  EXPECT_EQ(s.MedianPosition, 2);
  EXPECT_EQ(s.SortOrder, "Ascending");
  ASSERT_EQ(s.TransValues.size(), 5u);
  // The log is also taken of the median at index 0.
  for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(s.TransValues[i], std::log(s.RawValues[i]));
  // 9.5 is 5% below the smallest value, 10, and the upper limit 42 is 5% above the largest, 40.
  EXPECT_DOUBLE_EQ(s.Loq, 9.5);
  EXPECT_DOUBLE_EQ(s.UpperLimit, 42);
  EXPECT_EQ(s.FirstInRange, 1);
  EXPECT_EQ(s.LastInRange, 4);
  EXPECT_EQ(s.CountInRange, 4);
  // With all four values in range, the degrees of freedom are 4 - 1 = 3.
  EXPECT_EQ(s.DegreesOfFreedom, 3);
  EXPECT_TRUE(s.IdentOk && s.DescStatOk);
  EXPECT_FALSE(s.DataIncomplete || s.DetectionOn || s.RegressionEstimates);
  EXPECT_EQ(s.GridRows.size(), 4u);
  EXPECT_EQ(s.Oelv, 5);
  EXPECT_EQ(s.CoverU, 90);
  EXPECT_EQ(s.ConfidenceD, 95);

  // Odd count: the middle value.
  ASSERT_TRUE(QdxOpenPath(s, host, file("odd.qdx", "9\n1\n5\n")));
  // 9, 1, 5 sort to 1, 5, 9, and the median is the middle value, 5.
  EXPECT_EQ(s.RawValues, (std::vector<double>{5, 1, 5, 9}));
  EXPECT_EQ(s.MedianPosition, 2);
}

TEST_F(QdxFile, RefusedFileLeavesTheLoadedSeries) {
  AnalysisState s;
  ScriptedHost host;
  const std::string good = file("good.qdx", "3\r\n1\r\n2\r\n");
  ASSERT_TRUE(QdxOpenPath(s, host, good));
  s.Unit = "ppm";
  s.DetectionOn = true;
  s.Loq = 1.5;
  // A full copy is taken so that every refusal below can be compared with the state before it.
  const AnalysisState before = s;

  const std::string bad[] = {file("few.qdx", "5\r\n"), file("bad.qdx", lines(10) + "0\r\n"),
                             file("many.qdx", lines(2001)), (dir / "missing.qdx").string()};
  for (const auto& path : bad) {
    host.openPaths.push_back(path);
    EXPECT_FALSE(QdxOpen(s, host));
    ASSERT_FALSE(host.messages.empty());
    // The title keeps the two blanks as the program writes it.
    EXPECT_EQ(host.messages.back().title, "Loading  the *.QDX file " + path);
    EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(s.ExposureName, before.ExposureName);
    EXPECT_EQ(s.SampleSize, before.SampleSize);
    EXPECT_EQ(s.RawValues, before.RawValues);
    EXPECT_EQ(s.TransValues, before.TransValues);
    EXPECT_EQ(s.GridRows.size(), before.GridRows.size());
    EXPECT_EQ(s.Unit, "ppm");
    EXPECT_TRUE(s.DetectionOn);
    EXPECT_EQ(s.Loq, 1.5);
    EXPECT_EQ(s.DegreesOfFreedom, before.DegreesOfFreedom);
  }

  // A cancelled dialog: message 902 under title 904, the series stays.
  const std::size_t shown = host.messages.size();
  EXPECT_FALSE(QdxOpen(s, host));
  ASSERT_EQ(host.messages.size(), shown + 1);
  EXPECT_EQ(host.messages.back().text, "No file loaded!");
  EXPECT_EQ(host.messages.back().title, "Open a *. QDX file from disk");
  EXPECT_EQ(s.ExposureName, good);
  EXPECT_EQ(s.RawValues, before.RawValues);

  // An accepted file replaces the series and closes the previous one's settings.
  ASSERT_TRUE(QdxOpenPath(s, host, file("next.qdx", "7\n8\n")));
  EXPECT_EQ(s.SampleSize, 2);
  EXPECT_FALSE(s.DetectionOn);
  EXPECT_EQ(s.Unit, "");
}

TEST_F(QdxFile, SaveThenOpenReproducesEveryDouble) {
  std::vector<double> values = {1E-10, 0.1 + 0.2, 1.0 / 3, 2.0 / 3 * 1E-7, 5E-5,
                                std::nextafter(1.0, 2.0), 123456.78901234567, 9999999999.999998, 1E10};
  // A fixed seed makes the random values the same on every run.
  std::mt19937_64 gen(1975);
  std::uniform_real_distribution<double> logMag(-10, 10);
  for (int i = 0; i < 1991; ++i) values.push_back(std::pow(10.0, logMag(gen)));
  // Sorted because opening sorts, so the values read back can be compared index by index.
  std::sort(values.begin(), values.end());

  AnalysisState s;
  s.SampleSize = static_cast<double>(values.size());
  // 12345 stands at index 0, where the median is kept, and must not appear in the file.
  s.RawValues = {12345};  // the median is not written
  s.RawValues.insert(s.RawValues.end(), values.begin(), values.end());
  s.ExposureName = "proposed.qdx";
  ScriptedHost host;
  const std::string path = (dir / "series.qdx").string();
  host.savePaths.push_back(path);
  ASSERT_TRUE(QdxSave(s, host)) << host.lastText();
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].filter, "Quoridex Files (*.qdx)|*.qdx");
  EXPECT_EQ(host.saveRequests[0].helpTopic, 100260);
  EXPECT_EQ(host.saveRequests[0].initialPath, "proposed.qdx");
  EXPECT_EQ(s.ExposureName, path);

  const std::string text = contents(path);
  std::string expected;
  // Each value must be written as RoundTripText gives it, ending in CRLF.
  for (double v : values) expected += RoundTripText(v) + "\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.find("12345\r\n"), std::string::npos);

  AnalysisState back;
  ASSERT_TRUE(QdxOpenPath(back, host, path)) << host.lastText();
  ASSERT_EQ(back.RawValues.size(), values.size() + 1);
  // Exact equality: any double that does not read back bit for bit fails.
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(back.RawValues[i + 1], values[i]) << i;
  // Only the series file remains, so no temporary file is left behind.
  EXPECT_EQ(leftovers(), std::vector<std::string>{"series.qdx"});
}

TEST_F(QdxFile, CancelledSaveWritesNothingAndKeepsTheName) {
  AnalysisState s;
  s.SampleSize = 2;
  s.RawValues = {0, 1, 2};
  s.ExposureName = "series.qdx";
  ScriptedHost host;
  // No save path is queued, so the dialog is cancelled.
  EXPECT_FALSE(QdxSave(s, host));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Save the raw data as a *.QDX delimited file");
  EXPECT_EQ(host.messages[0].title, "No file saved!");
  EXPECT_EQ(s.ExposureName, "series.qdx");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(QdxFile, FailedSaveReportsAndKeepsTheOldFile) {
  AnalysisState s;
  s.SampleSize = 3;
  s.RawValues = {0, 1, 2, 3};
  s.ExposureName = "before.qdx";
  const std::string plain = file("plain", "not a folder");
  // The three targets are a missing folder, a path below a regular file, and the test folder
  // itself. Each must fail with a message naming the target, and ExposureName must keep its old
  // value.
  const std::string targets[] = {(dir / "no such folder" / "x.qdx").string(), plain + "/x.qdx", dir.string()};
  for (const auto& target : targets) {
    ScriptedHost host;
    host.savePaths.push_back(target);
    EXPECT_FALSE(QdxSave(s, host)) << target;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "No file saved!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_NE(host.messages[0].text.find(target), std::string::npos) << host.messages[0].text;
    EXPECT_NE(host.messages[0].text.find("The file cannot be written:"), std::string::npos);
    EXPECT_EQ(s.ExposureName, "before.qdx");
  }
  // The regular file used as a folder must be left unchanged.
  EXPECT_EQ(contents(plain), "not a folder");

  if (fs::exists("/dev/full")) {
    EXPECT_NE(WriteQdxFile("/dev/full", {1, 2, 3}), "");
    // /dev/full must stay a character device after the failed write.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

// The write itself fails half-way (the file size limit stands in for a full
// disk): the previous copy is untouched and no temporary file is left behind.
TEST_F(QdxFile, WriteFailingHalfWayKeepsThePreviousCopy) {
  const std::string path = file("series.qdx", "1\r\n2\r\n");
  // 5000 values of 1/3 written in full take far more than the 4,096 bytes allowed below, so the
  // write fails part-way.
  std::vector<double> many(5000, 1.0 / 3);

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string reason = WriteQdxFile(path, many);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_NE(reason, "");
  EXPECT_EQ(contents(path), "1\r\n2\r\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{"series.qdx"});
}

TEST_F(QdxFile, SaveReplacesAnExistingFileAndKeepsItsPermissions) {
  const std::string path = file("series.qdx", "old contents");
  // The permissions rw-r----- must survive replacing the file.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteQdxFile(path, {0.5, 2}), "");
  EXPECT_EQ(contents(path), "0.5\r\n2\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(QdxFile, SampleSeriesLoad) {
  const struct {
    const char* name;
    double n;
  } cases[] = {{"welding_fume_6.qdx", 6}, {"solvent_near_loq_20.qdx", 20}, {"dust_2000.qdx", 2000}};
  for (const auto& c : cases) {
    AnalysisState s;
    ScriptedHost host;
    // QDX_SOURCE_DIR comes from the build and locates the bundled example files.
    EXPECT_TRUE(QdxOpenPath(s, host, std::string(QDX_SOURCE_DIR) + "/examples/" + c.name)) << host.lastText();
    EXPECT_EQ(s.SampleSize, c.n) << c.name;
  }
}

// Any byte sequence given as a raw data file ends in a series or a refusal,
// never in a fault, and an accepted series is always a valid one.
TEST_F(QdxFile, HostileBytesNeverBreakTheReader) {
  // Fixed seed. The alphabet keeps close to number syntax: digits, separators, signs, exponent
  // letters, blanks, line ends and byte-order-mark bytes.
  std::mt19937 gen(42);
  const std::string alphabet = "0123456789.,-+eEdD&HhOo \t\r\n\xEF\xBB\xBF";
  std::vector<std::string> inputs = {
      std::string(1 << 20, '9'),
      "1E" + std::string(5000, '9') + "\r\n2\r\n",
      "&H" + std::string(2000, 'F') + "\r\n2\r\n",
      std::string(3000, '\r'),
      std::string(3000, '\n') + "1\n2",
      std::string("\0\0\0\r\n\0", 6),
      "\xEF\xBB\xBF",
      "\xEF\xBB",
      std::string(100000, ','),
      "1.2.3.4,5,6,7,8\r\n9,9,9.9.9\r\n",
  };
  for (int i = 0; i < 300; ++i) {
    std::string s(gen() % 600, '\0');
    // Odd rounds use random bytes and even rounds use the alphabet, with lengths from 0 to 599.
    for (auto& c : s) c = (i % 2) ? static_cast<char>(gen() & 0xFF) : alphabet[gen() % alphabet.size()];
    inputs.push_back(s);
  }
  for (const auto& bytes : inputs) {
    const QdxReadResult r = ReadQdxFile(file("hostile.qdx", bytes));
    // An accepted file must hold 2 to 2000 values, each within 1E-10 to 1E10.
    if (r.ok) {
      EXPECT_GE(r.values.size(), 2u);
      EXPECT_LE(r.values.size(), 2000u);
      for (double v : r.values) EXPECT_TRUE(v >= 1E-10 && v <= 1E10) << v;
    } else {
      EXPECT_NE(r.message, "");
    }
  }
  // And through the whole open command.
  AnalysisState s;
  ScriptedHost host;
  // Every seventh input goes through the open command with the same state, so a refusal leaves the
  // last accepted series in place. After each accepted open, index 0 holds the median and the rest
  // are the sorted values, one per sample.
  for (std::size_t i = 0; i < inputs.size(); i += 7) {
    if (QdxOpenPath(s, host, file("hostile.qdx", inputs[i]))) {
      EXPECT_EQ(s.RawValues.size(), static_cast<std::size_t>(s.SampleSize) + 1);
      EXPECT_TRUE(std::is_sorted(s.RawValues.begin() + 1, s.RawValues.end()));
    }
  }
}

}  // namespace
}  // namespace qdx
