// The cell grammar and the CSV/TSV importer of measurement series on any text:
// no fault, and a cell read as a result holds a positive finite value.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "series/cell.h"
#include "series/csv_import.h"
#include "series/series_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (qdx::DecimalMark mark : {qdx::DecimalMark::Auto, qdx::DecimalMark::Point, qdx::DecimalMark::Comma}) {
    const qdx::CellParse cell = qdx::ParseCell(text, mark);
    if (cell.status == qdx::CellStatus::Ok &&
        !(cell.measurement.value > 0 && std::isfinite(cell.measurement.value)))
      __builtin_trap();
    (void)qdx::ParseDecimalNumber(text, mark);
  }
  if (size > 4096) return 0;  // the importer's own limits are not the point here
  const qdx::ImportLayout layout = qdx::DetectLayout(text);
  (void)qdx::ImportSeries(text, layout);
  if (qdx::IsSeriesCsv(text)) (void)qdx::ReadSeriesCsv(text);
  return 0;
}
