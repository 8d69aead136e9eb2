// The EN 689:2018 procedure around its statistical test.

#include "stats/en689_procedure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "stats/chi_square.h"
#include "stats/normal.h"

namespace qdx {
namespace {

// The relative tolerance of comparisons of x/OELV with a threshold: a decimal
// ratio typed as the threshold itself (0.3 against 3) is equal to it, not below.
constexpr double kRelTol = 1e-12;

bool below(double r, double t) { return r < t * (1 - kRelTol); }
bool atMost(double r, double t) { return r <= t * (1 + kRelTol); }
bool above(double r, double t) { return r > t * (1 + kRelTol); }
bool atLeast(double r, double t) { return r >= t * (1 - kRelTol); }

}  // namespace

double PreliminaryThreshold(int n) {
  switch (n) {
    case 3: return 0.1;
    case 4: return 0.15;
    case 5: return 0.2;
    default: return 0;
  }
}

PreliminaryResult PreliminaryTest(const std::vector<Measurement>& results, double oelv) {
  PreliminaryResult r;
  r.n = static_cast<int>(results.size());
  r.threshold = PreliminaryThreshold(r.n);
  const double t = r.threshold;
  for (const Measurement& m : results) {
    const double lo = m.value / oelv;
    const double hi = (m.qualifier == Qualifier::Interval ? m.upper : m.value) / oelv;
    if (hi > r.largestRatio) r.largestRatio = hi;
    bool isBelow = false, isAbove = false;
    switch (m.qualifier) {
      case Qualifier::Detected:
        isBelow = below(lo, t);
        isAbove = above(lo, 1);
        break;
      case Qualifier::Below:
        isBelow = atMost(lo, t);
        if (above(lo, 1)) ++r.loqAboveOelv;
        break;
      case Qualifier::Above:
        isAbove = atLeast(lo, 1);
        break;
      case Qualifier::Interval:
        isBelow = below(hi, t);
        isAbove = above(lo, 1);
        break;
    }
    if (isBelow && t > 0) ++r.belowThreshold;
    if (isAbove) ++r.aboveOelv;
  }
  if (r.n < 3) {
    r.decision = PreliminaryDecision::TooFew;
  } else if (r.n >= 6) {
    r.decision = PreliminaryDecision::StatisticalTest;
  } else if (r.aboveOelv > 0) {
    r.decision = PreliminaryDecision::NonCompliance;
  } else if (r.loqAboveOelv > 0) {
    r.decision = PreliminaryDecision::NoDecision;
  } else if (r.belowThreshold == r.n) {
    r.decision = PreliminaryDecision::Compliance;
  } else {
    r.decision = PreliminaryDecision::NoDecision;
  }
  return r;
}

namespace {

// The sufficient statistics of the one-way model on ln x: per worker the count and
// the mean, and the pooled within-worker sum of squares.
struct Groups {
  std::vector<double> n, mean;
  double ssw = 0;
  int total = 0;
};

// -2 log restricted likelihood of the one-way random-effects model with sigma_w^2
// profiled out, up to the constant (N - 1)(1 + ln 2 pi), as a function of
// gamma = sigma_b^2 / sigma_w^2 (Harville 1977; Searle, Casella and McCulloch 1992,
// ch. 6), and its derivative in gamma. With w_i = n_i / (1 + n_i gamma):
//   Q = SSW + sum w_i (ybar_i - mu)^2,  mu = sum w_i ybar_i / sum w_i,
//   f = (N - 1) ln(Q / (N - 1)) + sum ln(1 + n_i gamma) + ln sum w_i,
//   f' = sum w_i - sum w_i^2 / sum w_i - (N - 1) sum w_i^2 (ybar_i - mu)^2 / Q.
struct Criterion {
  double f = 0, slope = 0, mu = 0, q = 0;
};

// The scan needs only the slope; the logarithms are taken when withValue is set.
Criterion evaluate(const Groups& g, double gamma, bool withValue = true) {
  const size_t k = g.n.size();
  double sw = 0, swy = 0, sw2 = 0, logDet = 0;
  for (size_t i = 0; i < k; ++i) {
    const double w = g.n[i] / (1 + g.n[i] * gamma);
    sw += w;
    swy += w * g.mean[i];
    sw2 += w * w;
    if (withValue) logDet += std::log1p(g.n[i] * gamma);
  }
  Criterion c;
  c.mu = swy / sw;
  double between = 0, between2 = 0;
  for (size_t i = 0; i < k; ++i) {
    const double w = g.n[i] / (1 + g.n[i] * gamma);
    const double d = g.mean[i] - c.mu;
    between += w * d * d;
    between2 += w * w * d * d;
  }
  const double dfr = g.total - 1;
  c.q = g.ssw + between;
  if (withValue) c.f = dfr * std::log(c.q / dfr) + logDet + std::log(sw);
  c.slope = sw - sw2 / sw - dfr * between2 / c.q;
  return c;
}

// Brent's (1973) zero finder on [a, b] where slope(a) < 0 < slope(b): inverse
// quadratic interpolation safeguarded by bisection, to full double precision.
template <class F>
double brentZero(F slope, double a, double b, double fa, double fb, int& evaluations) {
  double c = a, fc = fa, d = b - a, e = d;
  for (int iter = 0; iter < 200; ++iter) {
    if ((fb > 0) == (fc > 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b; b = c; c = a;
      fa = fb; fb = fc; fc = fa;
    }
    const double tol = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 1e-300;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      if (a == c) {
        p = 2 * m * s;
        q = 1 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q; else p = -p;
      if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m;
        e = m;
      }
    } else {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = slope(b);
    ++evaluations;
  }
  return b;
}

}  // namespace

BetweenWorkerResult BetweenWorkerAnalysis(const std::vector<std::string>& worker,
                                          const std::vector<double>& x, double oelv) {
  BetweenWorkerResult r;
  if (worker.size() != x.size()) return r;
  // Group ln x by worker in order of first appearance.
  std::unordered_map<std::string, int> index;
  std::vector<std::vector<double>> logs;
  for (size_t j = 0; j < x.size(); ++j) {
    if (!(x[j] > 0) || !std::isfinite(x[j])) return r;
    auto [it, inserted] = index.emplace(worker[j], static_cast<int>(logs.size()));
    if (inserted) {
      logs.emplace_back();
      r.workers.push_back({worker[j], 0, 0, 0});
    }
    logs[it->second].push_back(std::log(x[j]));
  }
  Groups g;
  double grand = 0;
  for (size_t i = 0; i < logs.size(); ++i) {
    double s = 0;
    for (double y : logs[i]) s += y;
    const double mean = s / logs[i].size();
    double ss = 0;
    for (double y : logs[i]) ss += (y - mean) * (y - mean);
    g.n.push_back(static_cast<double>(logs[i].size()));
    g.mean.push_back(mean);
    g.ssw += ss;
    g.total += static_cast<int>(logs[i].size());
    grand += s;
    r.workers[i].n = static_cast<int>(logs[i].size());
    r.workers[i].meanLog = mean;
    r.workers[i].gm = std::exp(mean);
  }
  r.n = g.total;
  r.k = static_cast<int>(g.n.size());
  if (r.k < 2 || r.n <= r.k || !(g.ssw > 0)) return r;

  // The one-way ANOVA F test of equal worker means.
  grand /= r.n;
  for (size_t i = 0; i < g.n.size(); ++i) r.ssb += g.n[i] * (g.mean[i] - grand) * (g.mean[i] - grand);
  r.ssw = g.ssw;
  r.df1 = r.k - 1;
  r.df2 = r.n - r.k;
  r.f = (r.ssb / r.df1) / (r.ssw / r.df2);
  r.pValue = ClampProbability(FUpperTail(r.df1, r.df2, r.f));

  // The REML estimate of gamma: every local minimum of the criterion lies where its
  // slope turns from negative to positive, or at gamma = 0 when the slope there is
  // not negative. A scan over gamma = 0 and 2^-30 ... 2^40 (extended while the
  // slope stays negative) brackets each turn; Brent's method finds it; the lowest
  // criterion among them is the estimate.
  auto slope = [&](double gamma) { return evaluate(g, gamma, false).slope; };
  Criterion at0 = evaluate(g, 0);
  int evaluations = 1;
  double bestGamma = 0;
  double bestF = std::numeric_limits<double>::infinity();
  if (at0.slope >= 0) bestF = at0.f;
  double prevGamma = 0, prevSlope = at0.slope;
  for (int e = -30;; ++e) {
    const double gamma = std::ldexp(1.0, e);
    const Criterion c = evaluate(g, gamma, false);
    ++evaluations;
    if (prevSlope < 0 && c.slope >= 0) {
      const double root = c.slope == 0 ? gamma
                                       : brentZero(slope, prevGamma, gamma, prevSlope, c.slope,
                                                   evaluations);
      const Criterion cr = evaluate(g, root);
      ++evaluations;
      if (cr.f < bestF) {
        bestF = cr.f;
        bestGamma = root;
      }
    }
    prevGamma = gamma;
    prevSlope = c.slope;
    if (e >= 40 && (c.slope >= 0 || e >= 1000)) {
      if (c.slope < 0) {  // no turn found: the far end is the best answer
        const double f = evaluate(g, gamma).f;
        if (f < bestF) {
          bestF = f;
          bestGamma = gamma;
        }
      }
      break;
    }
  }
  r.evaluations = evaluations;
  r.gamma = bestGamma;
  r.boundary = bestGamma == 0;
  const Criterion best = evaluate(g, bestGamma);
  r.mu = best.mu;
  r.sigmaW2 = best.q / (r.n - 1);
  r.sigmaB2 = bestGamma * r.sigmaW2;
  r.remlCriterion = best.f + (r.n - 1) * (1 + std::log(2 * 3.141592653589793));
  const double sw = std::sqrt(r.sigmaW2), sb = std::sqrt(r.sigmaB2);
  r.gm = std::exp(r.mu);
  r.gsdW = std::exp(sw);
  r.gsdB = std::exp(sb);
  r.rho = r.sigmaB2 / (r.sigmaB2 + r.sigmaW2);
  r.r95 = std::exp(3.92 * sb);

  // The probabilities that a random worker's mean, or own 95th percentile, exceed the
  // OELV (Rappaport, Lyles and Kupper): the worker's mean ln x is normal with
  // mean mu and standard deviation sigma_b.
  if (oelv > 0) {
    const double lo = std::log(oelv) - r.mu;
    auto exceed = [&](double a) {
      if (sb > 0) return ClampProbability(NormalUpperTail(a / sb));
      return a < 0 ? 1.0 : 0.0;
    };
    r.thetaAM = exceed(lo - r.sigmaW2 / 2);
    r.thetaP95 = exceed(lo - 1.645 * sw);
  }
  r.ok = true;
  return r;
}

ReassessmentInterval ReassessmentIntervalOf(double gm, double oelv) {
  ReassessmentInterval r;
  r.ratio = gm / oelv;
  if (atMost(r.ratio, 0.1)) {
    r.band = 0;
    r.months = 36;
  } else if (atMost(r.ratio, 0.25)) {
    r.band = 1;
    r.months = 24;
  } else if (atMost(r.ratio, 0.5)) {
    r.band = 2;
    r.months = 18;
  } else {
    r.band = 3;
    r.months = 12;
  }
  return r;
}

std::string AddMonths(const std::string& isoDate, int months) {
  if (isoDate.size() < 10 || (isoDate.size() > 10 && isoDate[10] != 'T' && isoDate[10] != ' '))
    return "";
  for (int i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? isoDate[i] != '-' : !(isoDate[i] >= '0' && isoDate[i] <= '9')) return "";
  }
  const int year = std::stoi(isoDate.substr(0, 4));
  const int month = std::stoi(isoDate.substr(5, 2));
  const int day = std::stoi(isoDate.substr(8, 2));
  auto daysIn = [](int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return "";
  const int total = year * 12 + (month - 1) + months;
  const int y = total / 12, m = total % 12 + 1;
  if (y < 0 || y > 9999) return "";
  const int d = std::min(day, daysIn(y, m));
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

}  // namespace qdx
