#pragma once
// The central Student t distribution: upper tail and upper quantile.

namespace qdx {

// P(T > t) with df degrees of freedom (exact finite sums up to 30000).
double StudentTUpperTail(double df, double t);
// The Cornish-Fisher approximation of the t with P(T > t) = p.
double StudentTQuantileApprox(double p, double df);
// The t with P(T > t) = p.
double StudentTQuantile(double p, double df);

}  // namespace qdx
