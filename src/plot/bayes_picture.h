#pragma once
// The pictures of the Bayesian screen on the toolkit-free canvas, shared by the
// desktop, the SVG/PNG export and the printed report: the posterior density of the
// 95th percentile relative to the OELV, and a bar chart of the exposure categories
// with the risk threshold marked.

#include <array>
#include <string>

#include "plot/canvas.h"
#include "stats/bayes_grid.h"

namespace qdx {

// The density of ln(P95 / OELV) over the central 99.8 % of the posterior, on a
// logarithmic axis of P95 / OELV, with the OELV (1) marked and the area above it shaded.
void DrawBayesDensity(Canvas& canvas, const BayesResult& result);

// Five bars, the posterior probability (%) of categories 0 to 4, with a horizontal line
// at the risk threshold (%); the bar of category 4 of the 95th percentile is the risk.
void DrawBayesCategories(Canvas& canvas, const std::array<double, 5>& percent,
                         double threshold, const std::string& title);

}  // namespace qdx
