#include "files/series_file.h"

#include "files/qdx_file.h"
#include "series/series_csv.h"

namespace qdx {

std::string IssueLines(const std::vector<ImportIssue>& issues, std::size_t limit, const std::string& cr) {
  std::string s;
  for (std::size_t i = 0; i < issues.size() && i < limit; ++i) s += (i ? cr : "") + IssueText(issues[i]);
  if (issues.size() > limit) s += cr + "(+" + std::to_string(issues.size() - limit) + ")";
  return s;
}

SeriesFileRead ReadSeriesFile(const std::string& path, const ImportLayout* layout) {
  SeriesFileRead r;
  std::string text;
  r.message = ReadFileText(path, text);
  if (!r.message.empty()) return r;
  if (IsSeriesCsv(text)) {
    r.ownFormat = true;
    r.import = ReadSeriesCsv(text);
  } else {
    r.layout = layout ? *layout : DetectLayout(text);
    r.import = ImportSeries(text, r.layout);
  }
  r.ok = r.import.ok;
  if (!r.ok) r.message = path + "\n" + IssueLines(r.import.errors, 20, "\n");
  return r;
}

std::string WriteSeriesFile(const std::string& path, const Series& series) {
  return WriteFileAtomically(path, WriteSeriesCsv(series));
}

}  // namespace qdx
