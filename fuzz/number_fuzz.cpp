// The number parser and the display rule on any text: no fault, a text that
// holds two values reads as no number, normalising a text does not change its
// value, and the round-trip text of any value reads back to the same double.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "state/number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double v = qdx::ParseNumber(text);
  if (std::isnan(v)) __builtin_trap();
  if (qdx::HoldsTwoValues(text)) {
    if (v != 0) __builtin_trap();
  } else {
    const std::string normal = qdx::NormalizeDecimal(text);
    if (qdx::HoldsTwoValues(normal)) __builtin_trap();
    const double again = qdx::ParseNumber(normal);
    if (!(again == v || (std::isnan(again) && std::isnan(v)))) __builtin_trap();
  }
  if (std::isfinite(v)) {
    if (qdx::ParseNumber(qdx::RoundTripText(v)) != v) __builtin_trap();
    (void)qdx::DisplayNumber(v, 6);
    (void)qdx::GeneralText(v);
  }
  // Eight bytes as a double: every value has a display text.
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    for (int width = 1; width <= 15; width += 7) (void)qdx::DisplayNumber(d, width);
    if (std::isfinite(d) && qdx::ParseNumber(qdx::RoundTripText(d)) != d) __builtin_trap();
  }
  return 0;
}
