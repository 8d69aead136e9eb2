#pragma once
// The noncentral Student distribution and Owen's T function.

namespace qdx {

// P(T' <= Ur*sqrt(df+1)) for the noncentral t with df degrees of freedom and
// noncentrality NormalUpperQuantile(p)*sqrt(df+1).
double NoncentralTLowerTail(double df, double p, double ur);
// Owen's T function T(h, a).
double OwensT(double h, double a);

}  // namespace qdx
