/*
 * Wraps Boost.Math distributions as plain double functions for the statistical tests to compare
 * against. The upper tails and upper quantiles go through complement, which keeps precision where
 * one minus a lower tail would cancel to zero. The policy macros have to be seen before any
 * Boost.Math header, because the policies take hold when the headers are first included.
 */
#pragma once
// Boost.Math as the independent reference of the statistical tests. Its error
// policies are set to return values instead of throwing, so that far tails give 0.

#define BOOST_MATH_OVERFLOW_ERROR_POLICY ignore_error
// With ignore_error, underflow returns zero instead of throwing, so far tails compare as 0.
#define BOOST_MATH_UNDERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_DENORM_ERROR_POLICY ignore_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY ignore_error

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/owens_t.hpp>

namespace ref {

namespace bm = boost::math;

inline double normalUpper(double x) { return bm::cdf(bm::complement(bm::normal(), x)); }
inline double normalUpperQuantile(double p) {
  return bm::quantile(bm::complement(bm::normal(), p));
}
inline double studentUpper(double df, double t) {
  return bm::cdf(bm::complement(bm::students_t(df), t));
}
inline double studentUpperQuantile(double p, double df) {
  return bm::quantile(bm::complement(bm::students_t(df), p));
}
inline double chiSquareUpper(double df, double x2) {
  return bm::cdf(bm::complement(bm::chi_squared(df), x2));
}
inline double fUpper(double v1, double v2, double f) {
  return bm::cdf(bm::complement(bm::fisher_f(v1, v2), f));
}
// Lower tail at t of the non-central t with f degrees of freedom and noncentrality delta.
inline double noncentralTLower(double f, double delta, double t) {
  return bm::cdf(bm::non_central_t(f, delta), t);
}
inline double owensT(double h, double a) { return bm::owens_t(h, a); }

}  // namespace ref
