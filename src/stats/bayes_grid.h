#pragma once
// Bayesian analysis of a lognormal exposure distribution with censored results, by
// deterministic integration of the posterior on a grid.
//
// Model: y = ln(x / OELV) ~ N(mu, sigma^2); mu ~ U(-20, 20); on sigma either the
// informed prior ln sigma ~ N(-0.1744, sd 0.6259) (between-study GSDs of Kromhout et
// al. 1993, median GSD 2.32) or the vague prior sigma ~ U(0, 2.3). A detect adds the
// normal density of y to the likelihood, "<L" Phi((ln(L/OELV) - mu)/sigma), ">L" its
// complement, an interval [a; b] the difference; nothing is substituted.
//
// The posterior is integrated over (mu, ln sigma) by the midpoint rule on a box of
// at least mode +- 8 posterior standard deviations (from the curvature at the mode),
// clipped to the prior's support and widened until each outermost row and column of
// cells holds less than 1e-8 of the mass. Every summary is a weighted sum or a
// quantile of the cell-weighted distribution: within a row of constant sigma the
// density is taken linear across each cell, so the distribution function of any
// quantity monotone in mu is continuous and exact to third order in the cell width.
// Results are exactly reproducible (no sampling).

#include <array>
#include <vector>

#include "series/measurement.h"

namespace qdx {

enum class BayesPrior { Informed, Vague };

// The informed prior on ln sigma and the vague prior's upper bound on sigma.
inline constexpr double kBayesLnSigmaMean = -0.1744;
inline constexpr double kBayesLnSigmaSd = 0.6259;  // precision 2.5523
inline constexpr double kBayesVagueSigmaMax = 2.3;
inline constexpr double kBayesMuBound = 20;         // mu ~ U(-20, 20)
inline constexpr double kBayesEdgeMass = 1e-8;      // the most an outer row or column may hold

// ln Phi(z), the log of the standard normal distribution function, without underflow:
// erfc for z >= -30 (relative error of a few ulps), the continued fraction of Mills'
// ratio (Laplace 1805) below, so that ln Phi(-1e6) is about -5e11 and not -infinity.
double LogNormalCdf(double z);

// One result as the bounds of y = ln(x / OELV): lower -inf for "<L", upper +inf for ">L",
// equal bounds for a detect.
struct BayesBounds {
  double lower;
  double upper;
};

// The bounds of every usable result of a series relative to the OELV; a result with a
// non-positive or non-finite value, or an empty interval, is left out.
std::vector<BayesBounds> BayesBoundsOf(const std::vector<Measurement>& results, double oelv);

// The cell counts of the final grid; the refinement test doubles them.
struct BayesGridSize {
  int muCells = 240;
  int lnSigmaCells = 160;  // at least; more (up to 4 times) where ln sigma spans a wide box
};

// The weighted grid: cell centres muLow + (j + 1/2) muStep and
// lnSigmaLow + (i + 1/2) lnSigmaStep; weight[i * muCells + j] sums to 1.
struct BayesGrid {
  double muLow = 0, muStep = 0;
  int muCells = 0;
  double lnSigmaLow = 0, lnSigmaStep = 0;
  int lnSigmaCells = 0;
  std::vector<double> weight;
  std::vector<double> rowCum;  // per row: muCells + 1 partial sums of its weights
  std::vector<double> rowMass; // the marginal weight of each row
  double edgeMass = 0;  // the largest mass of an outer row or column not on a prior bound
  bool valid = false;   // false: no usable result, or the posterior could not be normalised
  bool complete = false;  // valid, and every open side holds less than kBayesEdgeMass
  int widenings = 0;      // how often the box was widened after mode +- 8 SD
};

// The grid posterior of (mu, ln sigma) given the results' bounds.
BayesGrid BayesPosteriorGrid(const std::vector<BayesBounds>& y, BayesPrior prior,
                             BayesGridSize size = {});

// The quantities summarised: GM, P95 and AM relative to the OELV, the GSD, and the
// fraction of exposures above the OELV.
enum class BayesQuantity { Gm, Gsd, P95, Am, Exceedance };

// P(quantity <= v) under the grid posterior, for v given on the quantity's own scale
// (GM, P95, AM as multiples of the OELV; the GSD; the exceedance fraction in percent).
double BayesCdf(const BayesGrid& grid, BayesQuantity q, double v);
// The p-quantile of the quantity on its own scale (inverse of BayesCdf by bisection).
double BayesQuantile(const BayesGrid& grid, BayesQuantity q, double p);
// The posterior density of ln(P95 / OELV) (or of ln of GM, AM) at each of the points
// lnV: differences of the distribution function over a small step.
std::vector<double> BayesLogDensity(const BayesGrid& grid, BayesQuantity q,
                                    const std::vector<double>& lnV);

struct BayesInterval {
  double median = 0, lower = 0, upper = 0;
};

// The exposure category bands of the 95th percentile (or the mean) relative to the
// OELV: <= 1 %, 1-10 %, 10-50 %, 50-100 %, > 100 % (categories 0 to 4).
inline constexpr std::array<double, 4> kBayesCategoryCuts = {0.01, 0.1, 0.5, 1.0};

struct BayesResult {
  bool valid = false;     // false: no usable result or the posterior failed
  bool complete = false;  // the grid holds the posterior (see BayesGrid::complete)
  int count = 0;          // usable results
  int detected = 0;
  int censored = 0;       // "<L", ">L" and intervals
  int ignored = 0;        // results left out as unusable
  bool priorDriven = false;  // no detect, or fewer than 2 with the vague prior
  double credible = 90;      // percent
  BayesInterval gm, gsd, p95, am, exceedance;  // GM, P95, AM in units of the results
  double risk = 0;                             // P(P95 > OELV), percent
  std::array<double, 5> p95Category{};         // percent
  std::array<double, 5> amCategory{};
  int p95MostProbable = 0, amMostProbable = 0;
  BayesGrid grid;
};

// The whole analysis of a series against an OELV with the given prior and credible
// level (percent, e.g. 90 for the 5 % and 95 % quantiles).
BayesResult BayesAnalysis(const std::vector<BayesBounds>& y, double oelv, BayesPrior prior,
                          double credible, BayesGridSize size = {});
BayesResult BayesAnalysis(const std::vector<Measurement>& results, double oelv,
                          BayesPrior prior, double credible, BayesGridSize size = {});

}  // namespace qdx
