// The entry validators on any typed text: each ends with a code from its table,
// a message exactly when the code is not 0, and an accepted value inside its range.

#include <cmath>
#include <cstdint>
#include <string>

#include "state/analysis_state.h"
#include "state/scripted_host.h"
#include "state/validators.h"

namespace {

using Validator = void (*)(qdx::AnalysisState&, qdx::Host&, const std::string&, double&);

struct Range {
  Validator validate;
  double low, high;
};

const Range kRanges[] = {
    {qdx::ValidateCoverU, 0.01, 99.99},      {qdx::ValidateConfidenceD, 0.01, 99.99},
    {qdx::ValidateGM, 0.0001, 10000},        {qdx::ValidateGSD, 1.001, 1000},
    {qdx::ValidateOelv, 1E-10, 1E+10},       {qdx::ValidateSampleSize, 2, 2000},
    {qdx::ValidateSampleSize2, 2, 30000},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Range& r : kRanges) {
    qdx::AnalysisState state;
    qdx::ScriptedHost host;
    double value = 3;
    r.validate(state, host, text, value);
    if (state.EntryState < 0 || state.EntryState > 4) __builtin_trap();
    if ((state.EntryState != 0) != !host.messages.empty()) __builtin_trap();
    if (state.EntryState == 0 && !(value >= r.low && value <= r.high)) __builtin_trap();
  }
  qdx::AnalysisState state;
  qdx::ScriptedHost host;
  std::string name = "before";
  qdx::ValidateName(state, host, text, name);
  return 0;
}
