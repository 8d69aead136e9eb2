// Series files on disk: read through the importer or as the CSV series file, saved
// safely, and the question before a series with non-detects goes into a raw data file.

#include <gtest/gtest.h>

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
    dir_ = fs::temp_directory_path() / ("qdx_series_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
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
  s.RawValues = {0.15, 0.05, 0.1, 0.2, 0.4};
  s.CensoredValues = s.RawValues;
  s.ResultOperators = {"", "<", "<", "=", "="};
  s.Unit = "ppm";
  return s;
}

TEST_F(SeriesFile, ReadsImportsAndOwnFilesAndSavesTheSeries) {
  const SeriesFileRead lab = ReadSeriesFile(write("lab.csv", "value;LOQ\n0,2;0,05\nND;0,05\n0,4;0,05\n"));
  ASSERT_TRUE(lab.ok) << lab.message;
  EXPECT_FALSE(lab.ownFormat);
  EXPECT_EQ(lab.import.series.measurements[1].qualifier, Qualifier::Below);

  AnalysisState state = censoredState();
  ScriptedHost host;
  host.savePaths.push_back((dir_ / "kept").string());  // no extension: .csv is added
  ASSERT_TRUE(SeriesCsvSave(state, host, lab.import.series));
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
  EXPECT_NE(bad.message.find("Row 3, column 1, \"abc\""), std::string::npos) << bad.message;
  EXPECT_FALSE(ReadSeriesFile((dir_ / "missing.csv").string()).ok);
  host.savePaths.push_back((dir_ / "no" / "such" / "x.csv").string());
  EXPECT_FALSE(SeriesCsvSave(state, host, lab.import.series));
  EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
}

TEST_F(SeriesFile, RawDataFileOfNonDetectsOnlyAfterTheQuestion) {
  const std::string path = (dir_ / "lab.qdx").string();
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    AnalysisState state = censoredState();
    ScriptedHost host;
    host.answers.push_back(answer);
    host.answers.push_back(MsgAnswer::Ok);
    host.savePaths.push_back(path);
    const bool saved = QdxSave(state, host);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_NE(host.messages[0].text.find("lost"), std::string::npos);
    EXPECT_EQ(saved, answer == MsgAnswer::Yes);
    EXPECT_EQ(fs::exists(path), answer == MsgAnswer::Yes);
  }
  // Once a result was edited the qualifiers are gone, and so is the question.
  AnalysisState edited = censoredState();
  edited.RawValues[2] = 0.11;
  ScriptedHost host;
  host.savePaths.push_back((dir_ / "edited.qdx").string());
  EXPECT_TRUE(QdxSave(edited, host));
  for (const auto& m : host.messages) EXPECT_NE(m.buttons, MsgButtons::YesNo);
  EXPECT_EQ(SeriesOfState(edited, nullptr).measurements.size(), 4u);
}

}  // namespace
}  // namespace qdx
