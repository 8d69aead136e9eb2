#pragma once
// The standard normal distribution: upper tail and upper quantile.

namespace qdx {

// Q(x) = P(Z > x): power series for |x| <= 5, continued fraction up to 37.
double NormalUpperTail(double x);
// Q(x) by the rational and continued-fraction forms of AS 66 (Hill 1973).
double NormalUpperTailCf(double x);
// The z with Q(z) = p: AS 111 (Beasley and Springer 1977) and one third-order
// correction step.
double NormalUpperQuantile(double p);

// A probability clamped to [0, 1]; a NaN becomes 0.
inline double ClampProbability(double q) { return q >= 0 ? (q > 1 ? 1 : q) : 0; }

}  // namespace qdx
