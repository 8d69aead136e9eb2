// Fuzz target: the cell grammar, the CSV/TSV importer with its detected layout, and the
// CSV series file reader. Any input must end without a crash, a hang or a sanitizer
// report; a cell read as a result holds a positive finite value; a series file that
// reads must write back to the same series.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "series/cell.h"
#include "series/csv_import.h"
#include "series/series_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (qdx::DecimalMark mark : {qdx::DecimalMark::Auto, qdx::DecimalMark::Point, qdx::DecimalMark::Comma}) {
    const qdx::CellParse cell = qdx::ParseCell(text.substr(0, 200), mark);
    if (cell.status == qdx::CellStatus::Ok &&
        !(cell.measurement.value > 0 && std::isfinite(cell.measurement.value)))
      __builtin_trap();
    (void)qdx::ParseDecimalNumber(text.substr(0, 200), mark);
    (void)qdx::ParseQualifierCell(text.substr(0, 50));
  }
  if (size > 4096) return 0;  // the importer's own limits are not the point here
  const qdx::ImportLayout layout = qdx::DetectLayout(text);
  const qdx::ImportResult imported = qdx::ImportSeries(text, layout);
  for (const auto& issue : imported.errors) (void)qdx::IssueText(issue);
  (void)qdx::IsSeriesCsv(text);
  const qdx::ImportResult own = qdx::ReadSeriesCsv(text);
  if (own.ok) {
    const std::string written = qdx::WriteSeriesCsv(own.series);
    const qdx::ImportResult back = qdx::ReadSeriesCsv(written);
    if (!back.ok || qdx::WriteSeriesCsv(back.series) != written) __builtin_trap();
  }
  return 0;
}
