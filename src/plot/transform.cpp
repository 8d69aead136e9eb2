// The transformations of the probability plot.

#include "plot/transform.h"

#include <cmath>

#include "plot/regression_range.h"
#include "state/strings.h"
#include "plot/plot_strings.h"

namespace qdx {
namespace {

enum class Kind { None, DubLog, Log, Sqrt, Unt, Sqrd, Exp, Recip };

// The kind is chosen by the first three characters of the code, with an empty code taken as the
// logarithm. Any other head gives None.
Kind kindOf(const std::string& code) {
  const std::string head = EffectiveTransfCode(code).substr(0, 3);
  if (head == "Lg(") return Kind::DubLog;
  if (head == "Log") return Kind::Log;
  if (head == "Sqr") return Kind::Sqrt;
  if (head == "Unt") return Kind::Unt;
  if (head == "x^2") return Kind::Sqrd;
  if (head == "Exp") return Kind::Exp;
  if (head == "1/x") return Kind::Recip;
  return Kind::None;
}

// The transformed array of the series: element i = T(RawValues[i]); the reciprocal
// reverses the order so that the array stays ascending (element 0 untouched).
bool transformedValues(const AnalysisState& state, Kind kind, const std::string& code,
                       std::vector<double>& out) {
  // The output starts as a copy of TransValues resized to N + 1, so entries beyond N are dropped
  // and missing ones are zero.
  const int n = SeriesCount(state);
  if (n < 1) return false;
  out = state.TransValues;
  out.resize(static_cast<std::size_t>(n + 1), 0.0);
  const auto& raw = state.RawValues;
  if (kind == Kind::Recip) {
    // Example for N = 5: out[1] = 1/raw[5], out[5] = 1/raw[1], out[2] = 1/raw[4], out[4] =
    // 1/raw[2]. The middle element out[3] = 1/raw[3] is set after the loop.
    for (int i = 1; i <= n / 2; ++i) {
      out[i] = 1 / raw[n + 1 - i];
      out[n + 1 - i] = 1 / raw[i];
    }
    if (n % 2 == 1) out[n / 2 + 1] = 1 / raw[n / 2 + 1];
  } else {
    // Element 0 is transformed here too, unlike in the reciprocal branch.
    for (int i = 0; i <= n; ++i) out[i] = Transform(code, raw[i]);
  }
  return true;
}

}  // namespace

std::string EffectiveTransfCode(const std::string& code) {
  return code.empty() ? kTransfLog : code;
}

bool IsLogCode(const std::string& code) { return kindOf(code) == Kind::Log; }
bool IsUntransformedCode(const std::string& code) { return kindOf(code) == Kind::Unt; }

// Transform() and BackTransform() undo each other for every kind. None gives 0 in both.
double Transform(const std::string& code, double x) {
  switch (kindOf(code)) {
    case Kind::DubLog: return std::log(std::log(x));
    case Kind::Log: return std::log(x);
    case Kind::Sqrt: return std::sqrt(x);
    case Kind::Unt: return x;
    case Kind::Sqrd: return x * x;
    case Kind::Exp: return std::exp(x);
    case Kind::Recip: return 1 / x;
    case Kind::None: break;
  }
  return 0;
}

double BackTransform(const std::string& code, double v) {
  switch (kindOf(code)) {
    case Kind::DubLog: return std::exp(std::exp(v));
    case Kind::Log: return std::exp(v);
    case Kind::Sqrt: return v * v;
    case Kind::Unt: return v;
    case Kind::Sqrd: return std::sqrt(v);
    case Kind::Exp: return std::log(v);
    case Kind::Recip: return 1 / v;
    case Kind::None: break;
  }
  return 0;
}

bool ApplyTransformation(AnalysisState& state, const std::string& code, std::string& transfCode) {
  const Kind kind = kindOf(code);
  const int n = SeriesCount(state);
  if (kind == Kind::None || n < 1) return false;
  // The conditions are written negated, so a NaN lowest or highest result is refused as well. On
  // refusal TransValues and transfCode stay unchanged, and only the message is set.
  if (kind == Kind::DubLog && !(state.RawValues[1] > 1)) {
    state.MsgTitle = Str(kStrInvalidTransformation);
    state.MsgText = Str(kStrLessThanUnity) + state.Cr + Str(kStrDubLogInvalid);
    return false;
  }
  if (kind == Kind::Exp && !(state.RawValues[n] <= 44)) {
    state.MsgTitle = Str(kStrInvalidTransformation);
    state.MsgText = Str(kStrMoreThan44) + state.Cr + Str(kStrExpImpossible);
    return false;
  }
  std::vector<double> values;
  if (!transformedValues(state, kind, code, values)) return false;
  state.TransValues = std::move(values);
  transfCode = code;
  return true;
}

bool TransValuesMatch(const AnalysisState& state, const std::string& code) {
  const int n = SeriesCount(state);
  if (n < 1) return true;
  const Kind kind = kindOf(code);
  // A None code or an array shorter than N + 1 never matches. Results whose transform is NaN on
  // both sides count as equal, so they do not force a recomputation.
  if (kind == Kind::None || static_cast<int>(state.TransValues.size()) < n + 1) return false;
  std::vector<double> expected;
  transformedValues(state, kind, code, expected);
  for (int i = 1; i <= n; ++i) {
    const double a = expected[i], b = state.TransValues[i];
    if (!(a == b) && !(std::isnan(a) && std::isnan(b))) return false;
  }
  return true;
}

void KeepTransformation(AnalysisState& state, std::string& transfCode) {
  if (transfCode.empty() || kindOf(transfCode) == Kind::None) transfCode = kTransfLog;
  if (SeriesCount(state) < 1 || TransValuesMatch(state, transfCode)) return;
  // The messages are saved so that a refusal from ApplyTransformation leaves no warning behind.
  // The fallback to the logarithm then replaces transfCode, and its own result is not checked.
  const std::string msgTitle = state.MsgTitle, msgText = state.MsgText;
  if (!ApplyTransformation(state, transfCode, transfCode)) {
    // The condition of the transformation no longer holds: back to the logarithm.
    state.MsgTitle = msgTitle;
    state.MsgText = msgText;
    ApplyTransformation(state, kTransfLog, transfCode);
  }
}

}  // namespace qdx
