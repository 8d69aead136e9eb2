#pragma once
// The chi-square and F distributions.

namespace qdx {

// P(chi-square with df degrees of freedom > x*x), x >= 0.
double ChiSquareUpperTail(double df, double x);
// P(F with v1, v2 degrees of freedom > f).
double FUpperTail(double v1, double v2, double f);
// The regularised incomplete beta function I_x(a, b) for a, b > 0, with y = 1 - x
// passed separately so that neither end loses digits.
double IncompleteBeta(double a, double b, double x, double y);

}  // namespace qdx
