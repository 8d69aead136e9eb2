#pragma once
// The transformations of the probability plot. A transformation code names the
// function; only its first three characters choose it ("Lg(", "Log", "Sqr", "Unt",
// "x^2", "Exp", "1/x"); an empty code is read as "Log(x)".

#include <string>

#include "state/analysis_state.h"

namespace qdx {

inline const std::string kTransfDubLog = "Lg(Lg(x))";
inline const std::string kTransfLog = "Log(x)";
inline const std::string kTransfSqrt = "Sqr(x)";
inline const std::string kTransfUntransf = "Unt";
inline const std::string kTransfSqrd = "x^2";
inline const std::string kTransfExp = "Exp(x)";
inline const std::string kTransfRecip = "1/x";

// The code in force: `code`, or "Log(x)" when it is empty.
std::string EffectiveTransfCode(const std::string& code);
// Whether the code names the logarithm (its first three characters are "Log").
bool IsLogCode(const std::string& code);
bool IsUntransformedCode(const std::string& code);

// T(x) and T^-1(v) of the code; 0 for an unknown code.
double Transform(const std::string& code, double x);
double BackTransform(const std::string& code, double v);

// The transformation command: checks the precondition (double log: lowest result
// > 1; exponential: highest result <= 44), and on success fills TransValues[0..N]
// with T(RawValues) (the reciprocal keeps the array ascending), sets `transfCode`
// and returns true. A refused transformation leaves MsgTitle/MsgText with the
// reason and changes nothing else.
bool ApplyTransformation(AnalysisState& state, const std::string& code, std::string& transfCode);

// Whether TransValues holds the transformation `code` of RawValues.
bool TransValuesMatch(const AnalysisState& state, const std::string& code);

// Keeps the plot's transformation and TransValues together: when something else
// rewrote TransValues (the raw data table and the file reader write logarithms),
// the transformation in force is applied again; when it cannot be (its condition
// no longer holds), the code returns to "Log(x)". An empty code becomes "Log(x)".
void KeepTransformation(AnalysisState& state, std::string& transfCode);

}  // namespace qdx
