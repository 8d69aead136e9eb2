#pragma once
// Rankits: the expected values of the order statistics of N standard normal
// variables, and the plotting positions of the probability plot built from them.

#include <vector>

namespace qdx {

// s[0..N div 2]: s[j] is the expected value of the j-th largest of N standard normal
// variables (s[1] the largest, all positive; s[0] = 0). Exact for N = 3, the rankit
// table for N = 4..20, the tail-area approximation of AS 177 (Royston 1982) through
// NormalUpperQuantile for N = 21..2000; all zero for other N. The last result is
// kept, so asking again for the same N (and the same coefficient tables) is cheap.
std::vector<double> Rankits(int n);

// Plotting position z_i of rank i (1..n, ascending) from the rankits s of n:
// -s[i] in the lower half, 0 for the middle rank of an odd n, s[n + 1 - i] above.
// 0 outside 1..n.
double PlottingPosition(const std::vector<double>& s, int n, int i);

}  // namespace qdx
