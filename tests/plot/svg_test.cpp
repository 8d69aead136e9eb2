// The SVG canvas and the picture-saving command: safe text, a document an SVG
// reader accepts, files replaced only when the new one is complete.

#include "plot/svg_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "files/hostile_files.h"
#include "state/scripted_host.h"

namespace qdx {
namespace {

namespace fs = std::filesystem;

// Binary mode lets the checks see the bytes exactly as written.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // Searching again from at + 1 counts overlapping matches too.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(XmlText, EscapesMarkupAndReplacesWhatIsNotText) {
  // The four markup characters become entities.
  EXPECT_EQ(XmlText("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
  EXPECT_EQ(XmlText("m\xC2\xB3 \xE2\x80\x94 ok"), "m\xC2\xB3 \xE2\x80\x94 ok");  // UTF-8 kept
  EXPECT_EQ(XmlText("bad\xFF\xC3(\x01"), "bad?" "?(?");                          // stray bytes, control
  // One "?" for each byte of the unfinished sequence.
  EXPECT_EQ(XmlText("cut\xE2\x80"), "cut??");                                   // sequence cut short
}

TEST(SvgCanvas, DocumentSpansTheDeviceInUserUnits) {
  // 640 × 400 are the document's width and height; setScale makes 9600 × 6000 the viewBox, so
  // drawing calls use user units.
  SvgCanvas c(640, 400);
  c.setScale(9600, 6000);
  c.clear(kWhite);
  c.line(0, 0, 9600, 6000, kBlue, 2);
  // filledBox(100, 200, 40, 80) is written as x 40, y 80, width 60, height 120: the box starts
  // from its smaller corner whichever order the corners come in.
  c.filledBox(100, 200, 40, 80, kBlack);
  TextStyle t;
  t.vertical = true;
  c.text(10, 20, "Toluene <&>", t);
  c.point(5, 5, kRed);
  const std::string s = c.str();
  EXPECT_NE(s.find("width=\"640\" height=\"400\" viewBox=\"0 0 9600.0 6000.0\""), std::string::npos);
  EXPECT_NE(s.find("stroke=\"#0000FF\""), std::string::npos);
  EXPECT_NE(s.find("x=\"40.0\" y=\"80.0\" width=\"60.0\" height=\"120.0\""), std::string::npos);  // corners ordered
  EXPECT_NE(s.find("Toluene &lt;&amp;&gt;"), std::string::npos);
  EXPECT_NE(s.find("rotate(-90"), std::string::npos);
  // Every text element is closed.
  EXPECT_EQ(count(s, "<text"), count(s, "</text>"));
  // Clearing starts the picture again.
  c.clear(kWhite);
  EXPECT_EQ(c.str().find("Toluene"), std::string::npos);
}

TEST(SvgCanvas, NonFiniteCoordinatesStayNumbers) {
  SvgCanvas c(10, 10);
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and both infinities are written as some number; the test checks only that no nan or inf
  // text appears.
  c.line(std::nan(""), inf, -inf, 0, kBlack);
  const std::string s = c.str();
  EXPECT_EQ(s.find("nan"), std::string::npos);
  EXPECT_EQ(s.find("inf"), std::string::npos);
}

TEST(WriteWholeFile, ReplacesOnlyOnSuccess) {
  // A fixed folder under the temporary directory, removed at the end.
  const fs::path dir = fs::temp_directory_path() / "qdx_svg_test";
  fs::create_directories(dir);
  const fs::path file = dir / "picture.svg";
  // An empty string means success; the second write replaces the first whole.
  EXPECT_EQ(WriteWholeFile(file.string(), "first"), "");
  EXPECT_EQ(readAll(file), "first");
  EXPECT_EQ(WriteWholeFile(file.string(), "second"), "");
  EXPECT_EQ(readAll(file), "second");
  // A folder in the way: a reason naming the file, and no temporary left behind.
  const fs::path blocked = dir / "folder";
  fs::create_directories(blocked);
  // A target that is a directory fails with a reason naming it, stays a directory and leaves no
  // <target>.tmp~ behind.
  const std::string reason = WriteWholeFile(blocked.string(), "x");
  EXPECT_NE(reason.find("folder"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_FALSE(fs::exists(dir / "folder.tmp~"));
  // A missing parent folder also gives a reason.
  EXPECT_NE(WriteWholeFile((dir / "missing" / "p.svg").string(), "x"), "");
  fs::remove_all(dir);
}

// A picture never goes through a predictable temporary name: a file or a link of
// the name "<target>.tmp~" is left alone. A device is written through, a FIFO or
// a dangling link is refused and stays as it was.
TEST(WriteWholeFile, HostileTargets) {
  // The process id keeps concurrent runs apart, and remove_all clears a folder left by an earlier
  // run.
  const fs::path dir = fs::temp_directory_path() / ("qdx_svg_hostile_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "picture.svg", victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  // Decoys: a file, and a link to victim.txt, under the names a predictable temporary would take,
  // plus a copy of the file for the second part.
  std::ofstream(dir / "other.svg.tmp~") << "mine";
  fs::create_symlink(victim, dir / "picture.svg.tmp~");
  fs::copy_file(dir / "other.svg.tmp~", dir / "keep.tmp~");
  EXPECT_EQ(WriteWholeFile(target.string(), "<svg/>"), "");
  EXPECT_EQ(readAll(target), "<svg/>");
  // The file behind the link still holds its text and the link remains a link.
  EXPECT_EQ(readAll(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(dir / "picture.svg.tmp~"));
  std::ofstream(dir / "other.svg") << "old";
  // other.svg now exists with other.svg.tmp~ beside it; replacing other.svg must leave that file's
  // content as it was.
  fs::rename(dir / "keep.tmp~", dir / "other.svg.tmp~");
  EXPECT_EQ(WriteWholeFile((dir / "other.svg").string(), "new"), "");
  EXPECT_EQ(readAll(dir / "other.svg.tmp~"), "mine");

  const std::string device = (dir / "null").string();
  // Making a device node may fail without privileges, so that check runs only when the node was
  // made; writing through it succeeds and it remains a character device.
  if (testing_files::MakeNullDevice(device)) {
    EXPECT_EQ(WriteWholeFile(device, "<svg/>"), "");
    EXPECT_TRUE(testing_files::IsCharDevice(device));
  }
  const std::string fifo = (dir / "pipe.svg").string();
  ASSERT_TRUE(testing_files::MakeFifo(fifo));
  // A write to a FIFO with no reader must end with a reason, run through FinishesInChild, and the
  // FIFO stays a FIFO.
  EXPECT_TRUE(testing_files::FinishesInChild([&] { return WriteWholeFile(fifo, "<svg/>") != ""; }));
  EXPECT_TRUE(testing_files::IsFifo(fifo));
  const fs::path dangling = dir / "dangling.svg";
  // A link to a path under a missing folder is refused; the link stays and the folder is not
  // created.
  fs::create_symlink(dir / "nowhere" / "p.svg", dangling);
  EXPECT_NE(WriteWholeFile(dangling.string(), "<svg/>"), "");
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  fs::remove_all(dir);
}

TEST(SavePictureCommand, CancelWriteAndFailure) {
  ScriptedHost host;
  int writes = 0;
  int lastDpi = 0;
  // The writer counts calls, records the dots per inch and checks that the host shows busy while
  // it runs.
  PictureWriter writer = [&](const std::string&, int dpi) {
    ++writes;
    lastDpi = dpi;
    EXPECT_TRUE(host.busy);
    return std::string();
  };
  // With no save paths scripted the dialog is cancelled: empty result, no write, and one request
  // carrying the filter and title.
  EXPECT_EQ(SavePictureCommand(host, writer), "");  // cancelled
  EXPECT_EQ(writes, 0);
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].filter,
            "PNG pictures (*.png)|*.png|PNG pictures, 300 dpi (*.png)|*.png|SVG pictures (*.svg)|*.svg|"
            "Quoridex Files (*.bmp)|*.bmp");
  EXPECT_EQ(host.saveRequests[0].title, "Save Picture");
  // Only the first scripted path is taken; a .bmp name is written at screen resolution and busy is
  // cleared afterwards.
  host.savePaths = {"a.bmp", "b.png"};
  EXPECT_EQ(SavePictureCommand(host, writer), "a.bmp");
  EXPECT_EQ(lastDpi, kScreenDpi);
  EXPECT_FALSE(host.busy);
  // The second PNG entry asks for 300 dots per inch.
  host.savePaths = {"c"};
  host.savedFilter = kPictureFilterPng300;
  EXPECT_EQ(SavePictureCommand(host, writer), "c.png");
  EXPECT_EQ(lastDpi, kPrintDpi);
  host.savedFilter = 0;
  host.savePaths = {"b.png"};
  // A writer's reason turns into an empty result and one warning with the reason after a fixed
  // lead; busy is still cleared.
  EXPECT_EQ(SavePictureCommand(host, [](const std::string&, int) { return std::string("b.png: Permission denied"); }),
            "");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The picture cannot be saved: b.png: Permission denied");
  EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
  EXPECT_FALSE(host.busy);
}

}  // namespace
}  // namespace qdx
