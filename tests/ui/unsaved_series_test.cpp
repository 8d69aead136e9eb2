// Typed or edited results are never dropped without a question: close all data,
// new, open, another kind of data and exit ask Save / Discard / Cancel while the
// series differs from its file; Cancel leaves everything as it was. A name saved
// without an extension gets the one of the chosen filter.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "files/qdx_file.h"
#include "plot/svg_canvas.h"
#include "state/strings.h"
#include "ui_fixture.h"

namespace qdx {
namespace {

using ::testing::ElementsAre;

class UnsavedSeries : public testing::AppTest {
 protected:
  void openAndEdit() {
    openSeries({"0.1", "0.2", "0.3"});
    ASSERT_FALSE(SeriesUnsaved(app->state));
    app->dataCtrl.writeCell(2, "0.35");
    ASSERT_TRUE(SeriesUnsaved(app->state));
    host.messages.clear();
    host.openRequests.clear();
  }
  bool asked() const {
    return !host.messages.empty() && host.messages.front().buttons == MsgButtons::SaveDiscardCancel;
  }
};

TEST_F(UnsavedSeries, EveryCommandThatDropsTheSeriesAsksAndCancelKeepsIt) {
  const std::vector<std::pair<const char*, std::function<void(Application&)>>> commands = {
      {"close (start screen)", [](Application& a) { a.basis.MenuCloseClick(); }},
      {"close (raw data)", [](Application& a) { a.dataCtrl.MenuCloseClick(); }},
      {"new", [](Application& a) { a.basis.MenuNewQdxFilClick(); }},
      {"open", [](Application& a) { a.basis.MenuOpenClick(); }},
      {"descriptive data", [](Application& a) { a.basis.DesOptClick(); }},
      {"exit", [](Application& a) { a.nav.MenuExit(); }},
      {"window closed", [](Application& a) { a.nav.QueryClose(); }},
  };
  openAndEdit();
  for (const auto& [name, command] : commands) {
    host.messages.clear();
    host.answers.push_back(MsgAnswer::Cancel);
    command(*app);
    EXPECT_TRUE(asked()) << name;
    EXPECT_EQ(host.messages.front().answer, MsgAnswer::Cancel) << name;
    EXPECT_THAT(series(), ElementsAre(0.1, 0.2, 0.35)) << name;
    EXPECT_EQ(app->state.DataType, "R") << name;
    EXPECT_FALSE(app->nav.exitRequested) << name;
    EXPECT_TRUE(host.openRequests.empty()) << name;
  }
  // Save is the default answer; saved, the series closes without a further question.
  host.messages.clear();
  host.savePaths.push_back((std::filesystem::current_path() / "edited").string());
  app->basis.MenuCloseClick();
  EXPECT_TRUE(asked());
  EXPECT_EQ(host.messages.front().answer, MsgAnswer::Save);
  EXPECT_TRUE(app->state.DataType.empty());
  const QdxReadResult back = ReadQdxFile("edited.qdx");
  ASSERT_TRUE(back.ok) << back.message;
  EXPECT_THAT(back.values, ElementsAre(0.1, 0.2, 0.35));
}

TEST_F(UnsavedSeries, DiscardDropsAndAnUneditedSeriesAsksNothingNew) {
  openAndEdit();
  host.answers.push_back(MsgAnswer::Discard);
  app->nav.MenuExit();
  EXPECT_TRUE(asked());
  EXPECT_TRUE(app->nav.exitRequested);
  app->nav.exitRequested = false;

  // Undoing the edit returns the series to its file: nothing to ask.
  app->dataCtrl.Undo();
  EXPECT_FALSE(SeriesUnsaved(app->state));
  host.messages.clear();
  app->basis.MenuCloseClick();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(app->state.DataType.empty());

  // A new series asks once a result is typed, not before.
  app->basis.MenuNewQdxFilClick();
  app->basis.NameTxBLeave("weld");
  app->basis.SampSizTxBLeave("3");
  EXPECT_FALSE(SeriesUnsaved(app->state));
  app->basis.CmdContinuClick();
  app->dataCtrl.writeCell(0, "0.2");
  EXPECT_TRUE(SeriesUnsaved(app->state));
}

TEST(SaveDialogPath, TheChosenFilterGivesTheMissingExtension) {
  const std::string pictures = PictureFilter();
  struct Case {
    const char* typed;
    std::string filter;
    int chosen;
    const char* want;
  } cases[] = {
      {"/tmp/weld", kQdxFilter, 0, "/tmp/weld.qdx"},
      {"/tmp/weld.", kQdxFilter, 0, "/tmp/weld.qdx"},
      {"/tmp/weld.qdx", kQdxFilter, 0, "/tmp/weld.qdx"},
      {"/tmp/a.b/weld", kQdxFilter, 0, "/tmp/a.b/weld.qdx"},
      {"", kQdxFilter, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithFilterExtension(c.typed, c.filter, c.chosen), c.want) << c.typed;
  // Pictures: PNG is offered first; a known typed extension names the format.
  EXPECT_EQ(FilterExtension(pictures, 0), ".png");
  EXPECT_EQ(PicturePath("/tmp/plot", pictures, 0), "/tmp/plot.png");
  EXPECT_EQ(PicturePath("/tmp/plot", pictures, kPictureFilterPng300), "/tmp/plot.png");
  EXPECT_EQ(PicturePath("/tmp/plot", pictures, kPictureFilterSvg), "/tmp/plot.svg");
  EXPECT_EQ(PicturePath("/tmp/plot", pictures, kPictureFilterBmp), "/tmp/plot.bmp");
  EXPECT_EQ(PicturePath("/tmp/plot.SVG", pictures, 0), "/tmp/plot.SVG");
  EXPECT_EQ(PicturePath("/tmp/plot.bmp", pictures, 0), "/tmp/plot.bmp");
  EXPECT_EQ(PicturePath("/tmp/plot.v2", pictures, 0), "/tmp/plot.v2.png");
}

}  // namespace
}  // namespace qdx
