// Bayesian analysis of a lognormal exposure distribution by grid integration.

#include "stats/bayes_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qdx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLnSqrt2Pi = 0.91893853320467274178;  // ln sqrt(2 pi)
constexpr double kZ95 = 1.6448536269514722;             // Phi^-1(0.95)

// ln(exp(hi) - exp(lo)) for lo <= hi, without cancellation.
double LogDiffExp(double hi, double lo) {
  if (!(hi > lo)) return -kInf;
  const double d = lo - hi;
  return hi + (d > -0.6931471805599453 ? std::log(-std::expm1(d)) : std::log1p(-std::exp(d)));
}

// ln(Phi(b) - Phi(a)) for a < b, from the lower or the upper tails, whichever is small.
double LogNormalInterval(double a, double b) {
  if (a > 0) return LogDiffExp(LogNormalCdf(-a), LogNormalCdf(-b));
  return LogDiffExp(LogNormalCdf(b), LogNormalCdf(a));
}

// Results grouped: the detects by their sufficient statistics, the censored results by
// their distinct bounds with a count.
struct Group {
  double lower, upper;
  int count;
};

struct Likelihood {
  BayesPrior prior = BayesPrior::Informed;
  int detected = 0;
  double mean = 0;  // of the detects' y
  double ss = 0;    // sum of squared deviations from the mean
  std::vector<Group> groups;

  // ln of the prior density of (mu, ln sigma), without the bounds of its support.
  double LogPrior(double t) const {
    if (prior == BayesPrior::Informed) {
      const double u = (t - kBayesLnSigmaMean) / kBayesLnSigmaSd;
      return -0.5 * u * u;
    }
    return t;  // sigma ~ U(0, 2.3): density sigma on the ln sigma scale
  }

  double LogCensored(double mu, double sigma) const {
    double s = 0;
    for (const Group& g : groups) {
      double l;
      if (g.lower == -kInf) {
        l = LogNormalCdf((g.upper - mu) / sigma);
      } else if (g.upper == kInf) {
        l = LogNormalCdf((mu - g.lower) / sigma);
      } else {
        l = LogNormalInterval((g.lower - mu) / sigma, (g.upper - mu) / sigma);
      }
      s += g.count * l;
    }
    return s;
  }

  // The log posterior at a point (for the mode and its curvature).
  double LogPosterior(double mu, double t) const {
    const double sigma = std::exp(t);
    const double d = mean - mu;
    return LogPrior(t) - detected * t - (ss + detected * d * d) / (2 * sigma * sigma) +
           LogCensored(mu, sigma);
  }
};

Likelihood MakeLikelihood(const std::vector<BayesBounds>& y, BayesPrior prior) {
  Likelihood lk;
  lk.prior = prior;
  std::vector<std::pair<double, double>> cens;
  double sum = 0;
  for (const BayesBounds& b : y) {
    if (b.lower == b.upper) {
      ++lk.detected;
      sum += b.lower;
    } else {
      cens.emplace_back(b.lower, b.upper);
    }
  }
  if (lk.detected > 0) {
    lk.mean = sum / lk.detected;
    for (const BayesBounds& b : y) {
      if (b.lower == b.upper) lk.ss += (b.lower - lk.mean) * (b.lower - lk.mean);
    }
  }
  std::sort(cens.begin(), cens.end());
  for (const auto& c : cens) {
    if (!lk.groups.empty() && lk.groups.back().lower == c.first &&
        lk.groups.back().upper == c.second) {
      ++lk.groups.back().count;
    } else {
      lk.groups.push_back({c.first, c.second, 1});
    }
  }
  return lk;
}

struct Box {
  double muLo, muHi, tLo, tHi;
};

// The limits the box may reach: the support of mu; for ln sigma the vague prior's
// upper bound, and elsewhere ten prior standard deviations (informed; tail mass 2e-23)
// or sigma = 2.3 e-30 (vague; prior mass 1e-13).
Box HardLimits(BayesPrior prior) {
  if (prior == BayesPrior::Informed) {
    return {-kBayesMuBound, kBayesMuBound, kBayesLnSigmaMean - 10 * kBayesLnSigmaSd,
            kBayesLnSigmaMean + 10 * kBayesLnSigmaSd};
  }
  const double top = std::log(kBayesVagueSigmaMax);
  return {-kBayesMuBound, kBayesMuBound, top - 30, top};
}

struct Mode {
  double mu, t;
  double sdMu, sdT;  // infinite where the curvature does not define one
};

// The posterior mode by Newton steps with central-difference derivatives and a halving
// line search (steepest ascent where the Hessian is not negative definite); the
// standard deviations from the inverse of the negative Hessian at the mode.
Mode FindMode(const Likelihood& lk, const Box& lim, double mu0, double t0) {
  auto clampMu = [&](double m) { return std::clamp(m, lim.muLo, lim.muHi); };
  auto clampT = [&](double t) { return std::clamp(t, lim.tLo, lim.tHi); };
  double mu = clampMu(mu0), t = clampT(t0);
  const double h = 1e-4;
  double f = lk.LogPosterior(mu, t);
  double h11 = 0, h12 = 0, h22 = 0;
  auto derivatives = [&](double& g1, double& g2) {
    const double fpm = lk.LogPosterior(mu + h, t), fmm = lk.LogPosterior(mu - h, t);
    const double fpt = lk.LogPosterior(mu, t + h), fmt = lk.LogPosterior(mu, t - h);
    g1 = (fpm - fmm) / (2 * h);
    g2 = (fpt - fmt) / (2 * h);
    h11 = (fpm - 2 * f + fmm) / (h * h);
    h22 = (fpt - 2 * f + fmt) / (h * h);
    h12 = (lk.LogPosterior(mu + h, t + h) - lk.LogPosterior(mu + h, t - h) -
           lk.LogPosterior(mu - h, t + h) + lk.LogPosterior(mu - h, t - h)) /
          (4 * h * h);
  };
  if (std::isfinite(f)) {
    for (int iter = 0; iter < 200; ++iter) {
      double g1, g2;
      derivatives(g1, g2);
      if (!std::isfinite(g1) || !std::isfinite(g2)) break;
      const double det = h11 * h22 - h12 * h12;
      double d1, d2;
      if (h11 < 0 && det > 0) {
        d1 = -(h22 * g1 - h12 * g2) / det;
        d2 = -(-h12 * g1 + h11 * g2) / det;
      } else {
        const double n = std::max(1.0, std::hypot(g1, g2));
        d1 = g1 / n;
        d2 = g2 / n;
      }
      const double len = std::hypot(d1, d2);
      if (len > 2) {
        d1 *= 2 / len;
        d2 *= 2 / len;
      }
      double a = 1;
      bool moved = false;
      while (a > 1e-12) {
        const double m2 = clampMu(mu + a * d1), t2 = clampT(t + a * d2);
        const double f2 = lk.LogPosterior(m2, t2);
        if (f2 > f) {
          moved = std::fabs(m2 - mu) + std::fabs(t2 - t) > 1e-12;
          mu = m2;
          t = t2;
          f = f2;
          break;
        }
        a /= 2;
      }
      if (!moved || a * len < 1e-10) break;
    }
    double g1, g2;
    derivatives(g1, g2);
  }
  Mode m{mu, t, kInf, kInf};
  const double det = h11 * h22 - h12 * h12;
  if (h11 < 0 && det > 0 && std::isfinite(det)) {
    m.sdMu = std::sqrt(-h22 / det);
    m.sdT = std::sqrt(-h11 / det);
  }
  return m;
}

// The weights of the grid over the box: per row of ln sigma the detects' Gaussian
// factor integrated exactly over each cell of mu (so a row whose sigma is far below the
// cell width still gets its right mass), the prior and the censored results at the
// cell centre. Returns the log weights.
void FillGrid(const Likelihood& lk, const Box& box, BayesGrid& g) {
  const int nm = g.muCells, nt = g.lnSigmaCells;
  g.muLow = box.muLo;
  g.muStep = (box.muHi - box.muLo) / nm;
  g.lnSigmaLow = box.tLo;
  g.lnSigmaStep = (box.tHi - box.tLo) / nt;
  g.weight.assign(static_cast<size_t>(nm) * nt, 0);
  std::vector<double> edgeLo(nm + 1), edgeHi(nm + 1);
  for (int i = 0; i < nt; ++i) {
    const double t = g.lnSigmaLow + (i + 0.5) * g.lnSigmaStep;
    const double sigma = std::exp(t);
    const double rowConst = lk.LogPrior(t);
    double* w = &g.weight[static_cast<size_t>(i) * nm];
    if (lk.detected > 0) {
      // prod over detects of phi((y - mu)/sigma)/sigma
      //   = exp(-ss / 2 sigma^2) (2 pi)^(-n/2) sigma^-n exp(-n (mean - mu)^2 / 2 sigma^2);
      // the last factor's mean over a cell is
      //   sqrt(2 pi) s / h (Phi((right - mean)/s) - Phi((left - mean)/s)), s = sigma/sqrt(n).
      const double s = sigma / std::sqrt(static_cast<double>(lk.detected));
      const double c = rowConst - lk.detected * t - lk.ss / (2 * sigma * sigma) +
                       kLnSqrt2Pi + std::log(s / g.muStep);
      const double delta = g.muStep / s;  // the cell width in units of s
      if (delta < 0.05) {
        // narrow cells: the mean of exp(-z^2/2) over a cell of width delta about z is
        // exp(-z^2/2) (1 + (z^2 - 1) delta^2 / 24) to relative order delta^4 (< 1e-7)
        const double cm = c - kLnSqrt2Pi + std::log(delta);
        for (int j = 0; j < nm; ++j) {
          const double z = (g.muLow + (j + 0.5) * g.muStep - lk.mean) / s;
          w[j] = cm - 0.5 * z * z + std::log1p((z * z - 1) * delta * delta / 24);
        }
      } else {
        for (int j = 0; j <= nm; ++j) {
          const double z = (g.muLow + j * g.muStep - lk.mean) / s;
          edgeLo[j] = LogNormalCdf(z);
          edgeHi[j] = LogNormalCdf(-z);
        }
        for (int j = 0; j < nm; ++j) {
          const double zl = (g.muLow + j * g.muStep - lk.mean) / s;
          const double cell = zl > 0 ? LogDiffExp(edgeHi[j], edgeHi[j + 1])
                                     : LogDiffExp(edgeLo[j + 1], edgeLo[j]);
          w[j] = c + cell;
        }
      }
    } else {
      for (int j = 0; j < nm; ++j) w[j] = rowConst;
    }
    if (!lk.groups.empty()) {
      for (int j = 0; j < nm; ++j) {
        w[j] += lk.LogCensored(g.muLow + (j + 0.5) * g.muStep, sigma);
      }
    }
  }
}

// Normalise the log weights; false when no cell has a finite weight.
bool Normalise(BayesGrid& g) {
  double top = -kInf;
  for (double v : g.weight) {
    if (v > top) top = v;
  }
  if (!std::isfinite(top)) return false;
  double sum = 0;
  for (double& v : g.weight) {
    v = std::isnan(v) ? 0 : std::exp(v - top);
    sum += v;
  }
  for (double& v : g.weight) v /= sum;
  return true;
}

struct Edges {
  double muLo, muHi, tLo, tHi;
};

Edges EdgeMasses(const BayesGrid& g) {
  Edges e{0, 0, 0, 0};
  const int nm = g.muCells, nt = g.lnSigmaCells;
  for (int i = 0; i < nt; ++i) {
    e.muLo += g.weight[static_cast<size_t>(i) * nm];
    e.muHi += g.weight[static_cast<size_t>(i) * nm + nm - 1];
  }
  for (int j = 0; j < nm; ++j) {
    e.tLo += g.weight[j];
    e.tHi += g.weight[static_cast<size_t>(nt - 1) * nm + j];
  }
  return e;
}

void Accumulate(BayesGrid& g) {
  const int nm = g.muCells, nt = g.lnSigmaCells;
  g.rowCum.assign(static_cast<size_t>(nt) * (nm + 1), 0);
  g.rowMass.assign(nt, 0);
  for (int i = 0; i < nt; ++i) {
    double* c = &g.rowCum[static_cast<size_t>(i) * (nm + 1)];
    const double* w = &g.weight[static_cast<size_t>(i) * nm];
    for (int j = 0; j < nm; ++j) c[j + 1] = c[j] + w[j];
    g.rowMass[i] = c[nm];
  }
}

// The mass of a run of cells w[0..n) left of position pos (in cells from the left
// edge), the density taken linear across each cell with the slope of its neighbours.
double PartialMass(const double* w, const double* cum, int n, double pos) {
  if (!(pos > 0)) return 0;
  if (pos >= n) return cum[n];
  const int k = static_cast<int>(pos);
  const double u = pos - k;
  const double left = k > 0 ? w[k - 1] : w[k];
  const double right = k + 1 < n ? w[k + 1] : w[k];
  const double part = w[k] * u + (right - left) * (u * u - u) / 4;
  return cum[k] + std::clamp(part, 0.0, w[k]);
}

// The threshold on mu below which the quantity is at most the parameter s, in a row of
// the given sigma: GM mu <= s, P95 mu + z95 sigma <= s, AM mu + sigma^2/2 <= s, the
// exceedance fraction Phi(mu/sigma) <= Phi(s).
double MuThreshold(BayesQuantity q, double s, double sigma) {
  switch (q) {
    case BayesQuantity::Gm: return s;
    case BayesQuantity::P95: return s - kZ95 * sigma;
    case BayesQuantity::Am: return s - sigma * sigma / 2;
    case BayesQuantity::Exceedance: return s * sigma;
    case BayesQuantity::Gsd: break;
  }
  return s;
}

// P(quantity <= s) with s on the internal scale: ln of GM, P95, AM relative to the
// OELV, ln sigma for the GSD, z = Phi^-1(fraction) for the exceedance fraction.
double CdfInternal(const BayesGrid& g, BayesQuantity q, double s) {
  if (!g.valid) return 0;
  const int nm = g.muCells, nt = g.lnSigmaCells;
  if (q == BayesQuantity::Gsd) {
    std::vector<double> cum(nt + 1, 0);
    for (int i = 0; i < nt; ++i) cum[i + 1] = cum[i] + g.rowMass[i];
    return PartialMass(g.rowMass.data(), cum.data(), nt, (s - g.lnSigmaLow) / g.lnSigmaStep);
  }
  double p = 0;
  for (int i = 0; i < nt; ++i) {
    const double sigma = std::exp(g.lnSigmaLow + (i + 0.5) * g.lnSigmaStep);
    const double pos = (MuThreshold(q, s, sigma) - g.muLow) / g.muStep;
    p += PartialMass(&g.weight[static_cast<size_t>(i) * nm],
                     &g.rowCum[static_cast<size_t>(i) * (nm + 1)], nm, pos);
  }
  return std::clamp(p, 0.0, 1.0);
}

// The internal parameter of a value on the quantity's own scale, and back.
double ToInternal(BayesQuantity q, double v) {
  switch (q) {
    case BayesQuantity::Gsd: return v > 1 ? std::log(std::log(v)) : -kInf;
    case BayesQuantity::Exceedance: {
      const double p = v / 100;
      if (p <= 0) return -kInf;
      if (p >= 1) return kInf;
      // Phi^-1(p) by Newton steps on ln Phi from a logit start (monotone, converges)
      double z = std::log(p / (1 - p)) / 1.7;
      for (int k = 0; k < 100; ++k) {
        const double lp = LogNormalCdf(z);
        const double dens = std::exp(-0.5 * z * z - kLnSqrt2Pi - lp);  // phi/Phi
        const double step = (lp - std::log(p)) / dens;
        z -= std::clamp(step, -2.0, 2.0);
        if (std::fabs(step) < 1e-14 * (1 + std::fabs(z))) break;
      }
      return z;
    }
    default: return v > 0 ? std::log(v) : -kInf;
  }
}

double FromInternal(BayesQuantity q, double s) {
  switch (q) {
    case BayesQuantity::Gsd: return std::exp(std::exp(s));
    case BayesQuantity::Exceedance: return 100 * std::exp(LogNormalCdf(s));
    default: return std::exp(s);
  }
}

// A bracket [lo, hi] of the internal parameter with CDF 0 at lo and 1 at hi.
void Bracket(const BayesGrid& g, BayesQuantity q, double& lo, double& hi) {
  const double muLo = g.muLow, muHi = g.muLow + g.muCells * g.muStep;
  const double tLo = g.lnSigmaLow, tHi = g.lnSigmaLow + g.lnSigmaCells * g.lnSigmaStep;
  const double sLo = std::exp(tLo), sHi = std::exp(tHi);
  switch (q) {
    case BayesQuantity::Gm: lo = muLo; hi = muHi; break;
    case BayesQuantity::Gsd: lo = tLo; hi = tHi; break;
    case BayesQuantity::P95: lo = muLo + kZ95 * sLo; hi = muHi + kZ95 * sHi; break;
    case BayesQuantity::Am: lo = muLo + sLo * sLo / 2; hi = muHi + sHi * sHi / 2; break;
    case BayesQuantity::Exceedance:
      lo = std::min(muLo / sLo, muLo / sHi);
      hi = std::max(muHi / sLo, muHi / sHi);
      break;
  }
}

double QuantileInternal(const BayesGrid& g, BayesQuantity q, double p) {
  double lo = 0, hi = 0;
  Bracket(g, q, lo, hi);
  for (int k = 0; k < 200 && hi - lo > 1e-13 * (1 + std::fabs(lo) + std::fabs(hi)); ++k) {
    const double mid = 0.5 * (lo + hi);
    if (CdfInternal(g, q, mid) < p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

}  // namespace

// ln Phi(z): for z >= -1 as log1p of minus the upper tail, for -30 <= z < -1 as the log
// of erfc (relative error a few ulps, C library), below -30 from Mills' ratio
// R(x) = Q(x)/phi(x) = 1/(x + 1/(x + 2/(x + 3/(x + ...)))) (Laplace 1805), whose 40-level
// continued fraction is exact to double precision for x >= 30.
double LogNormalCdf(double z) {
  if (std::isnan(z)) return z;
  if (z >= -1) return std::log1p(-0.5 * std::erfc(z / 1.4142135623730950488));
  if (z >= -30) return std::log(0.5 * std::erfc(-z / 1.4142135623730950488));
  if (z == -kInf) return -kInf;
  const double x = -z;
  double r = x;
  for (int k = 40; k >= 1; --k) r = x + k / r;
  return -0.5 * x * x - kLnSqrt2Pi - std::log(r);
}

std::vector<BayesBounds> BayesBoundsOf(const std::vector<Measurement>& results, double oelv) {
  std::vector<BayesBounds> y;
  if (!(oelv > 0) || !std::isfinite(oelv)) return y;
  const double lnOelv = std::log(oelv);
  for (const Measurement& m : results) {
    const double a = LowerBound(m), b = UpperBound(m);
    if (std::isnan(a) || std::isnan(b) || !(b > 0) || a < 0 || a > b) continue;
    if (m.qualifier == Qualifier::Above && !(a > 0 && std::isfinite(a))) continue;
    if (m.qualifier == Qualifier::Detected && !std::isfinite(a)) continue;
    if (m.qualifier != Qualifier::Above && !std::isfinite(b)) continue;
    const double lo = a > 0 ? std::log(a) - lnOelv : -kInf;
    const double hi = std::isfinite(b) ? std::log(b) - lnOelv : kInf;
    y.push_back({lo, hi});
  }
  return y;
}

BayesGrid BayesPosteriorGrid(const std::vector<BayesBounds>& y, BayesPrior prior,
                             BayesGridSize size) {
  BayesGrid g;
  g.muCells = std::max(size.muCells, 8);
  g.lnSigmaCells = std::max(size.lnSigmaCells, 8);
  if (y.empty()) return g;
  const Likelihood lk = MakeLikelihood(y, prior);
  const Box lim = HardLimits(prior);

  // Start: the detects' mean and SD where there are two, else the finite bounds and
  // the prior's centre.
  double mu0 = lk.mean, t0 = prior == BayesPrior::Informed ? kBayesLnSigmaMean : 0.0;
  if (lk.detected >= 2 && lk.ss > 0) {
    t0 = std::log(std::sqrt(lk.ss / (lk.detected - 1)));
  }
  if (lk.detected == 0) {
    double s = 0;
    int n = 0;
    for (const Group& c : lk.groups) {
      const double v = std::isfinite(c.lower) && std::isfinite(c.upper)
                           ? 0.5 * (c.lower + c.upper)
                           : (std::isfinite(c.upper) ? c.upper - 1 : c.lower + 1);
      s += c.count * v;
      n += c.count;
    }
    mu0 = s / n;
  }
  const Mode m = FindMode(lk, lim, mu0, t0);
  Box box = lim;
  if (std::isfinite(m.sdMu) && m.sdMu > 0) {
    box.muLo = std::max(lim.muLo, m.mu - 8 * m.sdMu);
    box.muHi = std::min(lim.muHi, m.mu + 8 * m.sdMu);
  }
  if (std::isfinite(m.sdT) && m.sdT > 0) {
    box.tLo = std::max(lim.tLo, m.t - 8 * m.sdT);
    box.tHi = std::min(lim.tHi, m.t + 8 * m.sdT);
  }
  if (!(box.muHi > box.muLo)) box.muLo = lim.muLo, box.muHi = lim.muHi;
  if (!(box.tHi > box.tLo)) box.tLo = lim.tLo, box.tHi = lim.tHi;

  // The true bounds of the prior's support are mu = -20 and 20, and sigma = 2.3 with the
  // vague prior; the other sides are open and must hold less than kBayesEdgeMass.
  const double vagueTop = std::log(kBayesVagueSigmaMax);
  auto open = [&](const Box& bx) {
    return std::array<bool, 4>{bx.muLo > lim.muLo, bx.muHi < lim.muHi, true,
                               !(prior == BayesPrior::Vague && bx.tHi >= vagueTop)};
  };
  auto edgeOf = [&](const BayesGrid& gr, const Box& bx) {
    const Edges e = EdgeMasses(gr);
    const auto o = open(bx);
    return std::array<double, 4>{o[0] ? e.muLo : 0.0, o[1] ? e.muHi : 0.0,
                                 o[2] ? e.tLo : 0.0, o[3] ? e.tHi : 0.0};
  };
  // Widen the open sides whose outer cells hold at least `limit`; false when none.
  auto widen = [&](Box& bx, const std::array<double, 4>& e, double limit, double by) {
    const double wm = bx.muHi - bx.muLo, wt = bx.tHi - bx.tLo;
    bool any = false;
    if (e[0] >= limit && bx.muLo > lim.muLo) bx.muLo = std::max(lim.muLo, bx.muLo - by * wm), any = true;
    if (e[1] >= limit && bx.muHi < lim.muHi) bx.muHi = std::min(lim.muHi, bx.muHi + by * wm), any = true;
    if (e[2] >= limit && bx.tLo > lim.tLo) bx.tLo = std::max(lim.tLo, bx.tLo - by * wt), any = true;
    if (e[3] >= limit && bx.tHi < lim.tHi) bx.tHi = std::min(lim.tHi, bx.tHi + by * wt), any = true;
    return any;
  };

  // 1. On a coarse grid (a quarter of the cells each way, so an outer cell holds about
  // four times what a fine one holds), widen until the edges hold, then trim the open
  // sides to where the mass beyond is below 1e-11.
  BayesGrid c;
  c.muCells = std::max(8, g.muCells / 4);
  c.lnSigmaCells = std::max(8, g.lnSigmaCells / 4);
  for (int round = 0; round < 40; ++round) {
    FillGrid(lk, box, c);
    if (!Normalise(c)) return g;
    if (!widen(box, edgeOf(c, box), 4 * kBayesEdgeMass, 0.5)) break;
    ++g.widenings;
  }
  {
    const int nm = c.muCells, nt = c.lnSigmaCells;
    std::vector<double> col(nm, 0), row(nt, 0);
    for (int i = 0; i < nt; ++i) {
      for (int j = 0; j < nm; ++j) {
        col[j] += c.weight[static_cast<size_t>(i) * nm + j];
        row[i] += c.weight[static_cast<size_t>(i) * nm + j];
      }
    }
    auto cut = [](const std::vector<double>& m, bool fromLow) {
      const int n = static_cast<int>(m.size());
      double acc = 0;
      int k = 0;
      while (k < n / 2) {
        acc += m[fromLow ? k : n - 1 - k];
        if (acc >= 1e-11) break;
        ++k;
      }
      return k;
    };
    const auto o = open(box);
    Box t = box;
    if (o[0]) t.muLo = box.muLo + cut(col, true) * c.muStep;
    if (o[1]) t.muHi = box.muHi - cut(col, false) * c.muStep;
    t.tLo = box.tLo + cut(row, true) * c.lnSigmaStep;
    if (o[3]) t.tHi = box.tHi - cut(row, false) * c.lnSigmaStep;
    box = t;
  }

  // 2. The fine grid, with finer rows where the box is wide in ln sigma (a step of at
  // most 0.05, up to four times the cells asked for); widened by a quarter where its
  // edges still hold too much.
  const int baseRows = g.lnSigmaCells;
  for (int round = 0;; ++round) {
    g.lnSigmaCells = std::clamp(static_cast<int>(std::ceil((box.tHi - box.tLo) / 0.05)),
                                baseRows, 4 * baseRows);
    FillGrid(lk, box, g);
    if (!Normalise(g)) return g;
    const auto e = edgeOf(g, box);
    g.edgeMass = std::max({e[0], e[1], e[2], e[3]});
    if (round >= 20 || !widen(box, e, kBayesEdgeMass, 0.25)) break;
    ++g.widenings;
  }
  g.valid = true;
  g.complete = g.edgeMass < kBayesEdgeMass;
  Accumulate(g);
  return g;
}

double BayesCdf(const BayesGrid& grid, BayesQuantity q, double v) {
  const double s = ToInternal(q, v);
  if (s == -kInf) return 0;
  if (s == kInf) return 1;
  return CdfInternal(grid, q, s);
}

double BayesQuantile(const BayesGrid& grid, BayesQuantity q, double p) {
  if (!grid.valid) return std::numeric_limits<double>::quiet_NaN();
  return FromInternal(q, QuantileInternal(grid, q, std::clamp(p, 0.0, 1.0)));
}

std::vector<double> BayesLogDensity(const BayesGrid& grid, BayesQuantity q,
                                    const std::vector<double>& lnV) {
  std::vector<double> d(lnV.size(), 0);
  if (!grid.valid || q == BayesQuantity::Gsd || q == BayesQuantity::Exceedance) return d;
  const double h = 1e-3;
  for (size_t k = 0; k < lnV.size(); ++k) {
    d[k] = (CdfInternal(grid, q, lnV[k] + h) - CdfInternal(grid, q, lnV[k] - h)) / (2 * h);
  }
  return d;
}

BayesResult BayesAnalysis(const std::vector<BayesBounds>& y, double oelv, BayesPrior prior,
                          double credible, BayesGridSize size) {
  BayesResult r;
  r.credible = credible;
  r.count = static_cast<int>(y.size());
  for (const BayesBounds& b : y) {
    if (b.lower == b.upper) {
      ++r.detected;
    } else {
      ++r.censored;
    }
  }
  r.priorDriven = r.detected == 0 || (prior == BayesPrior::Vague && r.detected < 2);
  if (!(oelv > 0) || !std::isfinite(oelv)) return r;
  r.grid = BayesPosteriorGrid(y, prior, size);
  if (!r.grid.valid) return r;
  r.valid = true;
  r.complete = r.grid.complete;
  const double a = (1 - std::clamp(credible, 0.0, 100.0) / 100) / 2;
  auto interval = [&](BayesQuantity q, double scale) {
    return BayesInterval{scale * BayesQuantile(r.grid, q, 0.5),
                         scale * BayesQuantile(r.grid, q, a),
                         scale * BayesQuantile(r.grid, q, 1 - a)};
  };
  r.gm = interval(BayesQuantity::Gm, oelv);
  r.gsd = interval(BayesQuantity::Gsd, 1);
  r.p95 = interval(BayesQuantity::P95, oelv);
  r.am = interval(BayesQuantity::Am, oelv);
  r.exceedance = interval(BayesQuantity::Exceedance, 1);
  auto categories = [&](BayesQuantity q, std::array<double, 5>& cat, int& best) {
    double prev = 0;
    for (size_t k = 0; k < kBayesCategoryCuts.size(); ++k) {
      const double c = BayesCdf(r.grid, q, kBayesCategoryCuts[k]);
      cat[k] = 100 * std::max(0.0, c - prev);
      prev = std::max(prev, c);
    }
    cat[4] = 100 * std::max(0.0, 1 - prev);
    best = static_cast<int>(std::max_element(cat.begin(), cat.end()) - cat.begin());
  };
  categories(BayesQuantity::P95, r.p95Category, r.p95MostProbable);
  categories(BayesQuantity::Am, r.amCategory, r.amMostProbable);
  r.risk = r.p95Category[4];
  return r;
}

BayesResult BayesAnalysis(const std::vector<Measurement>& results, double oelv,
                          BayesPrior prior, double credible, BayesGridSize size) {
  const std::vector<BayesBounds> y = BayesBoundsOf(results, oelv);
  BayesResult r = BayesAnalysis(y, oelv, prior, credible, size);
  r.ignored = static_cast<int>(results.size() - y.size());
  return r;
}

}  // namespace qdx
