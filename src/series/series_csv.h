#pragma once
// The program's CSV series file: a measurement series as a spreadsheet opens it and as
// this program reads it back to the identical series.
//
//   #quoridex-series,1
//   #name,Welding fume hall 2
//   #agent,Manganese
//   #unit,mg/m3
//   qualifier,value,upper,sample_id,worker,date,duration,note
//   ,0.12,,S-001,W1,2026-03-14,480 min,
//   <,0.05,,S-002,W2,2026-03-14T08:30,,"below the LOQ, new filter"
//   >,2.5,,,,,,
//   interval,0.1,0.4,,,,,
//
// UTF-8 with a byte order mark, comma separator, point decimal, one measurement per
// row in sampling order, CR LF line ends. qualifier: empty (detected), "<" (below the
// limit in value), ">" (above the limit in value), "interval" (between value and upper).
// Numbers are written with the fewest digits that read back to the same double. Cells
// holding a comma, a quote, a line end, a leading or trailing blank or a leading "#"
// are quoted ("" for a quote inside).

#include <string>
#include <string_view>
#include <vector>

#include "series/csv_import.h"
#include "series/measurement.h"

namespace qdx {

std::string WriteSeriesCsv(const Series& series);

// Reads a series file; the errors name row, column and text (csv_import.h).
ImportResult ReadSeriesCsv(std::string_view text);

}  // namespace qdx
