#pragma once
// The chi-square and F distributions.

namespace qdx {

// P(chi-square with df degrees of freedom > x*x), x >= 0.
double ChiSquareUpperTail(double df, double x);
// P(F with v1, v2 degrees of freedom > f).
double FUpperTail(double v1, double v2, double f);

}  // namespace qdx
