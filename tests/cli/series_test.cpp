// The command line reads measurement series (CSV/TSV with non-detects), reports the
// censored estimates, writes the CSV series file that reads back identically, and
// refuses bad cells with the row, the column and the text.

#include <gtest/gtest.h>

#include "cli/cli_fixture.h"

namespace qdx::cli_testing {
namespace {

using Json = nlohmann::json;

// Each test builds its input files in the fixture's folder and checks the command's JSON, its
// output files and its exit status together.
class SeriesCli : public CliTest {};

TEST_F(SeriesCli, LaboratoryExportWithSeveralLimits) {
  // Semicolons separate the cells and commas are decimal points. Four rows are non-detects, each
  // written a different way: S2 as "ND" with a LOQ, S5 as an empty result with the "<" qualifier,
  // and S7 and S9 as "<" followed by the limit. S8 is a detect that carries a "J" qualifier.
  const std::string lab = Write("lab.csv", {
      "Sample;Worker;Date;Result;Qualifier;LOQ;Unit",
      "S1;W1;14.03.2026;0,031;;0,02;ppm", "S2;W1;15.03.2026;ND;;0,05;ppm", "S3;W2;16.03.2026;0,048;;0,02;ppm",
      "S4;W2;17.03.2026;0,062;;0,05;ppm", "S5;W3;18.03.2026;;<;0,1;ppm",  "S6;W3;19.03.2026;0,075;;0,05;ppm",
      "S7;W1;20.03.2026;<0,05;;;ppm",     "S8;W2;21.03.2026;0,11;J;0,05;ppm", "S9;W3;22.03.2026;<0,2;;;ppm",
      "S10;W1;23.03.2026;0,093;;;ppm",    "S11;W2;24.03.2026;0,15;;;ppm",   "S12;W3;25.03.2026;0,34;;;ppm",
  });
  const Json j = RunJson({"report", lab, "--oelv", "1"});
  const Json& c = j["censored"];
  EXPECT_EQ(c["treatment"], "ROS");
  EXPECT_EQ(c["estimator"], "ROS");
  EXPECT_EQ(c["results"], 12);
  EXPECT_EQ(c["nonDetects"], 4);
  // These are the distinct limits of the four non-detects, sorted and without duplicates: 0.05
  // from S2 and S7, 0.1 from S5 and 0.2 from S9. The LOQ cells of detected rows do not add a
  // limit.
  EXPECT_EQ(c["limits"], Json::array({0.05, 0.1, 0.2}));
  EXPECT_EQ(j["state"]["Unit"], "ppm");
  // The descriptive screen's GM must be exactly the ROS GM, so the screen shows the regression
  // estimate and not a mean of the raw cells.
  EXPECT_DOUBLE_EQ(j["screens"]["descript"]["GM"].get<double>(), c["methods"]["ROS"]["GM"].get<double>());
  EXPECT_TRUE(j["screens"]["descript"]["RegressionEstimates"].get<bool>());

  EXPECT_EQ(c["nonDetectsAboveOelv"], 0);
  // An OELV of 0.08 lies between the limits 0.05 and 0.1, so only the 0.1 and 0.2 non-detects are
  // above it.
  const Json low = RunJson({"describe", lab, "--oelv", "0.08"});
  EXPECT_EQ(low["censored"]["nonDetectsAboveOelv"], 2);  // "<0.1" and "<0.2"
  EXPECT_NE(low["warnings"].dump().find("cannot show compliance"), std::string::npos);

  // Maximum likelihood on request.
  const Json m = RunJson({"describe", lab, "--estimator", "mle"});
  EXPECT_EQ(m["censored"]["estimator"], "MLE");
  EXPECT_DOUBLE_EQ(m["screens"]["descript"]["GM"].get<double>(), m["censored"]["methods"]["MLE"]["GM"].get<double>());

  // Saved as the CSV series file, reopened: the same numbers, and saved again the same bytes.
  const CliOutput saved = Run({"describe", lab, "--save-csv", "kept.csv"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string first = ReadAll(dir_ / "kept.csv");
  // The header is searched with the CRLF before it, so it must be a line of its own that something
  // precedes, and every line must end in CRLF.
  EXPECT_NE(first.find("\r\nqualifier,value,upper,sample_id,worker,date,duration,note\r\n"), std::string::npos);
  // S5's empty result becomes value 0.1 with qualifier "<", the date 18.03.2026 is written as
  // 2026-03-18, and the missing duration and note stay empty cells.
  EXPECT_NE(first.find("<,0.1,,S5,W3,2026-03-18,,\r\n"), std::string::npos);
  Json again = RunJson({"report", (dir_ / "kept.csv").string(), "--oelv", "1", "--save-csv", "kept2.csv"});
  EXPECT_EQ(again["censored"]["format"], "series");
  Json screens = j["screens"];
  // The plot heading names the input file (lab.csv or kept.csv), so it is removed from both before
  // comparing. `screens` is a copy because `j` is const.
  for (Json* x : {&again["screens"], &screens}) (*x)["plot"].erase("heading");  // names the file
  EXPECT_EQ(again["screens"], screens);
  // Saving the reread file must give the same bytes, so a round trip changes no number and no
  // field.
  EXPECT_EQ(ReadAll(dir_ / "kept2.csv"), first);

  // The report lists each result with its qualifier and worker.
  const CliOutput html = Run({"report", lab, "--oelv", "1", "--html", (dir_ / "r.html").string()});
  ASSERT_EQ(html.status, 0) << html.err;
  const std::string page = ReadAll(dir_ / "r.html");
  // The page escapes "<" as an entity, so S9's "<0.2" is looked for as "&lt;0.2".
  EXPECT_NE(page.find("&lt;0.2"), std::string::npos);
  EXPECT_NE(page.find("W3"), std::string::npos);
}

TEST_F(SeriesCli, OneLimitGivesTheNumbersOfTheRegressionRange) {
  // The solvent example with its seven results at 0.05 written as "<0,05".
  const std::string qdx = Copy("solvent_near_loq_20.qdx");
  // Builds a one-column TSV from the .qdx lines. Each line loses its CR, the value 0.05 becomes
  // "<0.05", and every point becomes a comma, so the input file ends up with seven "<0,05" cells.
  std::vector<std::string> rows = {"Konzentration"};
  for (const std::string& line : Lines(ReadAll(qdx))) {
    std::string v = line.substr(0, line.find('\r'));
    if (v.empty()) continue;
    if (v == "0.05") v = "<0.05";
    for (char& ch : v)
      if (ch == '.') ch = ',';
    rows.push_back(v);
  }
  const std::string tsv = Write("solvent.tsv", rows);
  Json a = RunJson({"report", tsv, "--oelv", "1"});
  Json b = RunJson({"report", qdx, "--oelv", "1", "--loq", "0.05"});
  EXPECT_EQ(a["censored"]["treatment"], "single LOQ");
  EXPECT_EQ(a["censored"]["nonDetects"], 7);
  // Everything but the name is the same.
  for (Json* x : {&a, &b}) {
    x->erase("input");
    x->erase("censored");
    (*x)["state"].erase("ExposureName");
    (*x)["state"].erase("LogFileName");
    (*x)["screens"]["plot"].erase("heading");
  }
  EXPECT_EQ(a, b);
}

TEST_F(SeriesCli, BadInputIsRefusedWithRowColumnAndText) {
  // Rows are counted from the header as row 1. "ND;" with no limit is row 4 and "abc" is row 5,
  // and both must appear in the same error output.
  const std::string bad = Write("bad.csv", {"value;loq", "0,1;0,05", "0,2;0,05", "ND;", "abc;0,05"});
  const CliOutput r = Run({"report", bad, "--oelv", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Row 4, column 1, \"ND\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Row 5, column 1, \"abc\": not a number"), std::string::npos) << r.err;

  // Without any detected result there is nothing to estimate from, so the run is refused with
  // status 2.
  const std::string allNd = Write("nd.csv", {"<0.1", "<0.2", "<0.1"});
  const CliOutput n = Run({"describe", allNd});
  EXPECT_EQ(n.status, 2);
  EXPECT_NE(n.err.find("Every result is a non-detect"), std::string::npos) << n.err;

  const std::string roles = Write("roles.csv", {"a,b", "x,0.1", "y,0.2", "z,0.3"});
  // --columns gives the columns their roles by position. An unknown role name is refused with
  // status 2.
  EXPECT_EQ(Run({"describe", roles, "--columns", "worker,value"}).status, 0);
  EXPECT_EQ(Run({"describe", roles, "--columns", "worker,nonsense"}).status, 2);
  // Writing a CSV series file is refused when the input is a .qdx file.
  EXPECT_EQ(Run({"describe", Copy("welding_fume_6.qdx"), "--save-csv", "x.csv"}).status, 2);
}

}  // namespace
}  // namespace qdx::cli_testing
