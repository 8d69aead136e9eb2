#pragma once
// The measurement and series model: one result of a workplace measurement as a
// laboratory reports it (a detected value, or a result known only to lie below,
// above or between limits) with the worker, date and sample it belongs to, and a
// series of such results in sampling order. Statistics that take censored data
// read the bounds of each result through LowerBound/UpperBound.

#include <limits>
#include <string>
#include <vector>

namespace qdx {

enum class Qualifier {
  Detected,  // value is the measured result
  Below,     // "<L": the result lies in (0, L]; value holds L
  Above,     // ">L": the result lies in [L, infinity); value holds L
  Interval,  // "[a;b]": the result lies in [a, b]; value holds a, upper holds b
};

struct Measurement {
  double value = 0;
  Qualifier qualifier = Qualifier::Detected;
  double upper = 0;          // the upper bound b of an interval, else unused
  std::string sampleId;      // optional
  std::string worker;        // optional worker identifier
  std::string date;          // optional, ISO 8601: "2026-03-14" or "2026-03-14T08:30"
  std::string duration;      // optional sampling duration as reported
  std::string note;          // optional
};

inline bool IsDetected(const Measurement& m) { return m.qualifier == Qualifier::Detected; }

// The bounds within which the true result lies: [x, x] for a detect, (0, L] below a
// limit, [L, inf) above one, [a, b] for an interval.
inline double LowerBound(const Measurement& m) {
  return m.qualifier == Qualifier::Below ? 0.0 : m.value;
}
inline double UpperBound(const Measurement& m) {
  switch (m.qualifier) {
    case Qualifier::Detected: return m.value;
    case Qualifier::Below: return m.value;
    case Qualifier::Above: return std::numeric_limits<double>::infinity();
    case Qualifier::Interval: return m.upper;
  }
  return m.value;
}

struct Series {
  std::string name;
  std::string agent;
  std::string unit;
  std::vector<Measurement> measurements;  // in sampling order
};

}  // namespace qdx
