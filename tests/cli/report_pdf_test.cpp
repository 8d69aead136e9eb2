// quoridex-cli report --pdf / --html: the assessment report read back with
// pdftotext (poppler-utils) holds every part in order, with the page header and
// "page x of y" on every page; the text output of the run is unchanged; bad
// options and unwritable paths are refused.

// GCC 12 reports false maybe-uninitialized uses inside <regex> when built with the
// sanitizers (std::function moved within the regex automaton); nothing of ours is involved.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "cli_fixture.h"
#include "state/strings.h"

namespace qdx::cli_testing {
namespace {

// A path in single quotes for the shell.
std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class ReportPdf : public CliTest {
 protected:
  // The text of a PDF, page by page (pdftotext ends every page with a form feed).
  std::vector<std::string> pages(const fs::path& pdf) const {
    const fs::path txt = dir_ / "report.txt";
    const std::string cmd = "pdftotext -enc UTF-8 " + shellQuoted(pdf.string()) + " " + shellQuoted(txt.string());
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> out;
    // The PDF's fonts set "fi" and "fl" as ligatures, which pdftotext gives as one character.
    std::string all = std::regex_replace(std::regex_replace(ReadAll(txt), std::regex("\xEF\xAC\x81"), "fi"),
                                         std::regex("\xEF\xAC\x82"), "fl"),
                page;
    for (char c : all) {
      if (c == '\f') {
        out.push_back(page);
        page.clear();
      } else {
        page += c;
      }
    }
    return out;
  }
  std::string pageSize(const fs::path& pdf) const {
    const fs::path info = dir_ / "info.txt";
    EXPECT_EQ(std::system(("pdfinfo " + shellQuoted(pdf.string()) + " > " + shellQuoted(info.string())).c_str()), 0);
    std::smatch m;
    const std::string text = ReadAll(info);
    return std::regex_search(text, m, std::regex("Page size: +([0-9.]+ x [0-9.]+) pts")) ? m[1].str() : "";
  }
};

TEST_F(ReportPdf, HoldsEveryPartInOrderOnNumberedPages) {
  const std::string file = Example("welding_fume_6.qdx");
  const CliOutput plain = Run({"report", file, "--oelv", "0.5"});
  const CliOutput r = Run({"report", file, "--oelv", "0.5", "--pdf", "r.pdf", "--html", "r.html"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);  // the text report is the same with or without the files
  const std::vector<std::string> p = pages(dir_ / "r.pdf");
  ASSERT_GE(p.size(), 2u);
  std::string all;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The series name heads every page; "page x of y" foots it.
    EXPECT_NE(p[i].find("welding_fume_6.qdx"), std::string::npos) << "page " << i + 1;
    EXPECT_NE(p[i].find("page " + std::to_string(i + 1) + " of " + std::to_string(p.size())), std::string::npos)
        << "page " << i + 1;
    all += p[i];
  }
  std::size_t at = 0;
  for (const std::string& part : std::vector<std::string>{
           Str(20000), "QUORIDEX", Str(20002), Str(20010), "0.5 mg/m3", "8 hours", Str(20030), "0.085", "0.56",
           Str(20040), "Geometric Mean GM=", Str(20041), "OELV = 0.5 mg/m3", Str(20050), Str(20062),
           "Leidel (1977) decision", "Rule:", Str(20063), Str(20064), "EN 689 Annex F decision", Str(20065),
           Str(20080), Str(20081).substr(0, 30), Str(20083).substr(0, 30), Str(20084).substr(0, 30),
           Str(20085).substr(0, 30), Str(20086).substr(0, 30), Str(20082).substr(0, 30), Str(20090), Str(20091)}) {
    const std::size_t i = all.find(part, at);
    ASSERT_NE(i, std::string::npos) << "missing or out of order: " << part;
    at = i + part.size();
  }
  EXPECT_EQ(pageSize(dir_ / "r.pdf"), "595 x 842");  // A4 by default

  // The HTML holds the same parts.
  const std::string html = ReadAll(dir_ / "r.html");
  for (const std::string& part : {Str(20000), Str(20041), Str(20064), Str(20091), std::string("<svg")})
    EXPECT_NE(html.find(part), std::string::npos) << part;
}

// Every text of the PDF is at least 8 points high, pictures included, and none
// runs past the right margin (long result lines continue on the next line). The
// size of a word of three or more characters is the smaller side of its box (the
// box of a turned word is as wide as its font is high), at least 1.1 times the
// font's size in the fonts used.
TEST_F(ReportPdf, EveryTextIsLegibleAndInsideThePage) {
  const std::string file = Example("solvent_near_loq_20.qdx");
  ASSERT_EQ(Run({"report", file, "--oelv", "0.5", "--pdf", "s.pdf"}).status, 0);
  const fs::path xml = dir_ / "words.html";
  ASSERT_EQ(std::system(("pdftotext -bbox " + shellQuoted((dir_ / "s.pdf").string()) + " " +
                         shellQuoted(xml.string())).c_str()),
            0);
  const std::string all = ReadAll(xml);
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  int words = 0;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);
    ++words;
    EXPECT_LE(x1, 595 - 56.6) << m[5] << " runs past the right margin";
    // Characters, with the markup's entities as one each.
    const std::string text = std::regex_replace(m[5].str(), std::regex("&[a-z]+;"), "e");
    if (text.size() < 3) continue;
    EXPECT_GE(std::min(x1 - x0, y1 - y0), 8 * 1.1) << "\"" << m[5] << "\" is smaller than 8 points";
  }
  EXPECT_GT(words, 300);
}

TEST_F(ReportPdf, LetterPaperAndRefusals) {
  const std::string file = Example("welding_fume_6.qdx");
  ASSERT_EQ(Run({"report", file, "--oelv", "0.5", "--pdf", "l.pdf", "--paper", "letter"}).status, 0);
  EXPECT_EQ(pageSize(dir_ / "l.pdf"), "612 x 792");

  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {{"report", file, "--pdf", "x.pdf", "--paper", "a5"}, "--paper"},
           {{"report", file, "--paper", "letter"}, "--paper"},
           {{"describe", file, "--pdf", "x.pdf"}, "--pdf"},
           {{"report", file, file, "--pdf", "x.pdf"}, "one input"},
       }) {
    const CliOutput r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.pdf"));
  }
  // A folder that does not exist: a clear message, the text report still printed.
  const CliOutput r = Run({"report", file, "--pdf", "no/such/folder/r.pdf", "--html", "no/such/r.html"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--pdf: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--html: "), std::string::npos) << r.err;
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace qdx::cli_testing
