#pragma once
// The Shapiro-Wilk W test of normality, algorithm AS R94 (Royston 1995), for a
// complete sample or one censored outside a window of ranks.

#include <vector>

namespace qdx {

struct ShapiroWilkResult {
  double w = 0;    // W
  double pw = 1;   // upper-tail probability of W (small when the fit is poor)
  // 0 computed; 1 fewer than 3 results (in the window); 4 censoring with N < 20 or a
  // window larger than N; 5 more than 80 % censored; 6 no spread in the window.
  int fault = 0;
};

// sum_{i=0..k} x^i * SwCoef[i][column] of the AS R94 constants in force.
double PolyValue(double x, int k, int column);

// The coefficients a[1..N div 2] of AS R94 for sample size n >= 3 (a[0] = 0); kept
// for the last n asked, as the test recomputes them only when N changes.
std::vector<double> ShapiroWilkCoefficients(int n);

// W and its probability for the ascending values x[first..last] of a sample of n
// (x indexed 1..n as TransValues; element 0 is not read). Results outside the
// window count as censored: ranks below `first` at the low end, above `last` at the
// high end. Never throws; bad windows give a fault code.
ShapiroWilkResult ShapiroWilk(const std::vector<double>& x, int n, int first, int last);

}  // namespace qdx
