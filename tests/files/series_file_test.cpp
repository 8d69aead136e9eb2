// Series files on disk: read through the importer or as the CSV series file, saved
// safely, and the question before a series with non-detects goes into a raw data file.

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "files/qdx_file.h"
#include "files/series_file.h"
#include "state/scripted_host.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

class SeriesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the directory after the running test keeps the tests from sharing files, and clearing
    // it first removes anything left by an earlier run that stopped before TearDown.
    dir_ = fs::temp_directory_path() / ("qdx_series_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned; binary mode keeps each "\n" as written.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

// A state as a series with two non-detects leaves it.
AnalysisState censoredState() {
  AnalysisState s;
  s.ExposureName = "lab";
  s.DataType = "R";
  s.SampleSize = 4;
  // Five entries for a sample size of four: slot 0 carries an empty operator and entries 1 to 4
  // are the results, two of them "<" at 0.05 and 0.1.
  s.RawValues = {0.15, 0.05, 0.1, 0.2, 0.4};
  s.CensoredValues = s.RawValues;
  s.ResultOperators = {"", "<", "<", "=", "="};
  s.Unit = "ppm";
  return s;
}

TEST_F(SeriesFile, ReadsImportsAndOwnFilesAndSavesTheSeries) {
  // Semicolon-separated with decimal commas; the "ND" row must come back as a Below qualifier, and
  // ownFormat is false because this header is an import.
  const SeriesFileRead lab = ReadSeriesFile(write("lab.csv", "value;LOQ\n0,2;0,05\nND;0,05\n0,4;0,05\n"));
  ASSERT_TRUE(lab.ok) << lab.message;
  EXPECT_FALSE(lab.ownFormat);
  EXPECT_EQ(lab.import.series.measurements[1].qualifier, Qualifier::Below);

  AnalysisState state = censoredState();
  ScriptedHost host;
  // The first queued answer to the save dialog; the saved file is then read back as kept.csv.
  host.savePaths.push_back((dir_ / "kept").string());  // no extension: .csv is added
  ASSERT_TRUE(SeriesCsvSave(state, host, lab.import.series));
  // The dialog proposes the imported file's name, not the full path.
  EXPECT_EQ(host.saveRequests[0].initialPath, "lab.csv");
  const SeriesFileRead own = ReadSeriesFile((dir_ / "kept.csv").string());
  ASSERT_TRUE(own.ok) << own.message;
  EXPECT_TRUE(own.ownFormat);
  ASSERT_EQ(own.import.series.measurements.size(), 3u);
  EXPECT_EQ(own.import.series.measurements[1].qualifier, Qualifier::Below);
  EXPECT_EQ(own.import.series.measurements[1].value, 0.05);

  // A refused file and a missing file say why; an unwritable path leaves a message.
  const SeriesFileRead bad = ReadSeriesFile(write("bad.csv", "value\n0,1\nabc\n"));
  EXPECT_FALSE(bad.ok);
  // The header counts as row 1, so "abc" on the third line is reported as row 3.
  EXPECT_NE(bad.message.find("Row 3, column 1, \"abc\""), std::string::npos) << bad.message;
  EXPECT_FALSE(ReadSeriesFile((dir_ / "missing.csv").string()).ok);
  // A path inside directories that do not exist, so the second save fails and leaves a warning.
  host.savePaths.push_back((dir_ / "no" / "such" / "x.csv").string());
  EXPECT_FALSE(SeriesCsvSave(state, host, lab.import.series));
  EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
}

TEST_F(SeriesFile, RawDataFileOfNonDetectsOnlyAfterTheQuestion) {
  const std::string path = (dir_ / "lab.qdx").string();
  // No runs before Yes, so a file written by the Yes run cannot hide that the No run wrote nothing
  // to the shared path.
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    AnalysisState state = censoredState();
    ScriptedHost host;
    host.answers.push_back(answer);
    // Queued for any message that follows the question.
    host.answers.push_back(MsgAnswer::Ok);
    host.savePaths.push_back(path);
    const bool saved = QdxSave(state, host);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_NE(host.messages[0].text.find("lost"), std::string::npos);
    EXPECT_EQ(saved, answer == MsgAnswer::Yes);
    EXPECT_EQ(fs::exists(path), answer == MsgAnswer::Yes);
  }
  // Detects only, with workers and dates: the question too; without them none.
  for (bool details : {true, false}) {
    AnalysisState plain = censoredState();
    // Every "<" becomes "=", so only detects remain.
    for (std::string& op : plain.ResultOperators)
      if (!op.empty()) op = "=";
    plain.ResultOrigins.assign(plain.RawValues.size(), 0);
    plain.SeriesDetails = details;
    ScriptedHost host;
    host.answers.push_back(MsgAnswer::Yes);
    host.savePaths.push_back((dir_ / "plain.qdx").string());
    EXPECT_TRUE(QdxSave(plain, host));
    // The question appears only when the series carries details.
    EXPECT_EQ(!host.messages.empty() && host.messages[0].buttons == MsgButtons::YesNo, details);
  }
}

TEST_F(SeriesFile, SeriesOfTheTableKeepsSamplingOrderDetailsAndTypedResults) {
  Series loaded;
  for (const char* w : {"A", "B", "C"}) {
    Measurement m;
    m.worker = w;
    loaded.measurements.push_back(m);
  }
  AnalysisState state;
  state.ExposureName = "weld";
  state.SampleSize = 4;
  // The sorted table: 0.05 (B, "<"), 0.1 (typed), 0.2 (C), [0.3;0.5] (A).
  state.RawValues = {0, 0.05, 0.1, 0.2, std::sqrt(0.15)};
  state.ResultOperators = {"", "<", "=", "=", "[]"};
  state.ResultLowers = {0, 0, 0, 0, 0.3};
  state.ResultUppers = {0, 0, 0, 0, 0.5};
  // Each table row points at its loaded measurement, or -1 for a typed one: row 4 is A (0), row 1
  // is B (1), row 3 is C (2), and row 2 was typed.
  state.ResultOrigins = {-1, 1, -1, 2, 0};
  const Series s = SeriesOfState(state, &loaded);
  ASSERT_EQ(s.measurements.size(), 4u);
  // Loaded measurements come back in sampling order A, B, C, and the typed result follows with no
  // worker.
  const char* workers[] = {"A", "B", "C", ""};
  const Qualifier qualifiers[] = {Qualifier::Interval, Qualifier::Below, Qualifier::Detected, Qualifier::Detected};
  // The interval reads back as its lower bound 0.3, with 0.5 as its upper bound.
  const double values[] = {0.3, 0.05, 0.2, 0.1};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.measurements[i].worker, workers[i]) << i;
    EXPECT_EQ(s.measurements[i].qualifier, qualifiers[i]) << i;
    EXPECT_EQ(s.measurements[i].value, values[i]) << i;
  }
  EXPECT_EQ(s.measurements[0].upper, 0.5);
  EXPECT_EQ(s.name, "weld");
}

}  // namespace
}  // namespace qdx
