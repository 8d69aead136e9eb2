#include "state/strings.h"

#include <unordered_map>

namespace qdx {
namespace {

// One entry per numbered text. Each group of screens keeps its entries in its own
// include file so that the table is edited in one place per screen family.
const std::unordered_map<int, std::string>& table() {
  static const std::unordered_map<int, std::string> t = {
#include "state/strings_state.inc"
#include "state/strings_data.inc"
#include "state/strings_stats.inc"
#include "state/strings_plot.inc"
#include "state/strings_analyses.inc"
#include "state/strings_mean.inc"
#include "state/strings_shell.inc"
#include "state/strings_qt.inc"
#include "state/strings_pictures.inc"
#include "state/strings_print.inc"
#include "state/strings_series.inc"
#include "state/strings_assess.inc"
#include "state/strings_bayes.inc"
#include "state/strings_integrity.inc"
#include "state/strings_settings.inc"
#include "state/strings_report.inc"
#include "state/strings_archive.inc"
  };
  return t;
}

}  // namespace

const std::string& Str(int id) {
  static const std::string empty;
  auto it = table().find(id);
  return it == table().end() ? empty : it->second;
}

bool HasStr(int id) { return table().count(id) != 0; }

}  // namespace qdx
