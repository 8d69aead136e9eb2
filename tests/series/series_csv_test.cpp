// The CSV series file: written, read back to the identical series, and refused with a
// reason naming the row when damaged.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "series/csv_import.h"
#include "series/series_csv.h"

namespace qdx {
namespace {

// Built from hard cases: a name with a comma and quotes, and notes and an agent starting with #.
// It also has a worker with edge blanks, a note with CRLF, and a non-ASCII worker. Among the
// values, 0.1 + 0.2 is not exactly 0.3, and nextafter(1.0, 2.0) is the double just above 1, so it
// needs full precision to survive writing.
Series sample() {
  Series s;
  s.name = "Hall 2, \"west\"";
  s.agent = "#Manganese";
  s.unit = "mg/m3";
  auto add = [&](Qualifier q, double v, double u, std::string id, std::string worker, std::string date,
                 std::string duration, std::string note) {
    Measurement m;
    m.qualifier = q;
    m.value = v;
    m.upper = u;
    m.sampleId = std::move(id);
    m.worker = std::move(worker);
    m.date = std::move(date);
    m.duration = std::move(duration);
    m.note = std::move(note);
    s.measurements.push_back(m);
  };
  add(Qualifier::Detected, 0.1 + 0.2, 0, "S1", "W1", "2026-03-14", "480 min", "");
  add(Qualifier::Below, 0.05, 0, "S2", " W2 ", "2026-03-14T08:30", "", "line one\r\nline two, \"quoted\"");
  add(Qualifier::Above, 2.5e-7, 0, "", "", "", "", "#not a comment");
  add(Qualifier::Interval, 0.1, 0.4, "S4", "Ünal", "", "", "\t tab");
  add(Qualifier::Detected, std::nextafter(1.0, 2.0), 0, "", "", "", "", "");
  return s;
}

TEST(SeriesCsv, RoundTripIsIdentical) {
  const Series s = sample();
  const std::string text = WriteSeriesCsv(s);
  EXPECT_TRUE(IsSeriesCsv(text));
  const ImportResult r = ReadSeriesCsv(text);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : IssueText(r.errors[0]));
  EXPECT_EQ(r.series.name, s.name);
  EXPECT_EQ(r.series.agent, s.agent);
  EXPECT_EQ(r.series.unit, s.unit);
  ASSERT_EQ(r.series.measurements.size(), s.measurements.size());
  for (std::size_t i = 0; i < s.measurements.size(); ++i) {
    const Measurement &a = s.measurements[i], &b = r.series.measurements[i];
    EXPECT_EQ(a.qualifier, b.qualifier) << i;
    // Exact comparison, so the written digits must restore the same double.
    EXPECT_EQ(a.value, b.value) << i;  // bit for bit
    // Upper is expected back only for an interval; any other row must read back 0.
    EXPECT_EQ(a.qualifier == Qualifier::Interval ? a.upper : 0.0, b.upper) << i;
    EXPECT_EQ(a.sampleId, b.sampleId) << i;
    EXPECT_EQ(a.worker, b.worker) << i;
    EXPECT_EQ(a.date, b.date) << i;
    EXPECT_EQ(a.duration, b.duration) << i;
    EXPECT_EQ(a.note, b.note) << i;
  }
  // Writing what was read gives the same bytes.
  EXPECT_EQ(WriteSeriesCsv(r.series), text);
}

TEST(SeriesCsv, TheDocumentedLayout) {
  Series s;
  s.unit = "ppm";
  Measurement m;
  m.qualifier = Qualifier::Below;
  m.value = 0.05;
  m.worker = "W1";
  s.measurements.push_back(m);
  // The exact file: a prefix, a version line and name, agent and unit lines (kept even when
  // empty), all with CRLF ends. Then comes the column header, and Below is written as "<" with
  // empty fields for unset parts.
  EXPECT_EQ(WriteSeriesCsv(s),
            "\xEF\xBB\xBF#quoridex-series,1\r\n#name,\r\n#agent,\r\n#unit,ppm\r\n"
            "qualifier,value,upper,sample_id,worker,date,duration,note\r\n<,0.05,,,W1,,,\r\n");
}

TEST(SeriesCsv, DamagedFilesAreRefusedWithTheRow) {
  // The head takes rows 1 to 3, so the first data row is row 4.
  const std::string head = "#quoridex-series,1\n#unit,ppm\nqualifier,value,upper,sample_id,worker,date,duration,note\n";
  struct Case {
    std::string text;
    int row, column;
  };
  // Text without the version line is row 0, column 0, and an unknown version is row 1, column 2. A
  // data row with 6 or 9 fields reports column 0, and an interval whose upper bound lies below its
  // lower one points at column 3.
  const Case cases[] = {
      {"value\n0.1\n", 0, 0},
      {"#quoridex-series,2\n", 1, 2},
      {"#quoridex-series,1\nqualifier,value\n", 2, 1},
      {head + ",0.1,,,,,,\n<,abc,,,,,,\n", 5, 2},
      {head + "?,0.1,,,,,,\n", 4, 1},
      {head + "interval,0.4,0.1,,,,,\n", 4, 3},
      {head + ",0.1,,,,\n", 4, 0},
      {head + ",0,5,,,,,,\n", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ImportResult r = ReadSeriesCsv(c.text);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].row, c.row);
    EXPECT_EQ(r.errors[0].column, c.column);
  }
}

}  // namespace
}  // namespace qdx
