#include "stats/censored.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/normal.h"

namespace qdx {
namespace {

constexpr double kLnSqrt2Pi = 0.91893853320467274178;  // ln sqrt(2 pi)
constexpr double kInf = std::numeric_limits<double>::infinity();

// ln Phi(z): erfc while it does not underflow, then the asymptotic series
// ln Q(x) = -x^2/2 - ln(x sqrt(2 pi)) + ln(1 - 1/x^2 + 3/x^4 - 15/x^6 + 105/x^8)
// (relative error below 1e-13 for x > 37).
double logPhi(double z) {
  if (z > -37) return std::log(0.5 * std::erfc(-z / std::sqrt(2.0)));
  const double x = -z, r = 1 / (x * x);
  return -0.5 * x * x - std::log(x) - kLnSqrt2Pi + std::log1p(r * (-1 + r * (3 + r * (-15 + r * 105))));
}

double logDensity(double z) { return -0.5 * z * z - kLnSqrt2Pi; }

// ln(Phi(b) - Phi(a)) for a < b, taken on the side of the tail the interval lies in.
double logPhiDiff(double a, double b) {
  if (a == -kInf) return logPhi(b);
  if (b == kInf) return logPhi(-a);
  if (a > 0) {  // Phi(b) - Phi(a) = Phi(-a) - Phi(-b)
    const double hi = logPhi(-a), lo = logPhi(-b);
    return hi + std::log1p(-std::exp(lo - hi));
  }
  const double hi = logPhi(b), lo = logPhi(a);
  return hi + std::log1p(-std::exp(lo - hi));
}

bool leftCensoredOnly(const CensoredSummary& s) { return s.above == 0 && s.intervals == 0; }

// A result on the log scale: a detect y, or the bounds (a, b) of a censored one
// (-inf / +inf for an open side).
struct LogResult {
  bool detected;
  double a, b;
};

std::vector<LogResult> logResults(const std::vector<Measurement>& results) {
  std::vector<LogResult> v;
  v.reserve(results.size());
  for (const Measurement& m : results) {
    switch (m.qualifier) {
      case Qualifier::Detected: v.push_back({true, std::log(m.value), 0}); break;
      case Qualifier::Below: v.push_back({false, -kInf, std::log(m.value)}); break;
      case Qualifier::Above: v.push_back({false, std::log(m.value), kInf}); break;
      case Qualifier::Interval: v.push_back({false, std::log(m.value), std::log(m.upper)}); break;
    }
  }
  return v;
}

struct Sums {
  double ll = 0, gMu = 0, gSigma = 0, hMuMu = 0, hMuSigma = 0, hSigmaSigma = 0;
};

// The log likelihood in ln x and its first and second derivatives in (mu, sigma).
// A censored result with standardized limits za < zb contributes ln D, D = Phi(zb) - Phi(za);
// with U = phi(zb) - phi(za), V = zb phi(zb) - za phi(za), W = zb^2 phi(zb) - za^2 phi(za),
// X = zb^3 phi(zb) - za^3 phi(za) (each divided by D):
//   l_mu = -U / sigma, l_sigma = -V / sigma,
//   l_mumu = -(V + U^2) / sigma^2, l_musigma = -(W - U + U V) / sigma^2,
//   l_sigmasigma = -(X - 2 V + V^2) / sigma^2.
Sums likelihood(const std::vector<LogResult>& results, double mu, double sigma, bool derivatives) {
  Sums s;
  const double s2 = sigma * sigma, logSigma = std::log(sigma);
  double U = 0, V = 0, W = 0, X = 0;
  for (const LogResult& m : results) {
    if (m.detected) {
      const double z = (m.a - mu) / sigma;
      s.ll += logDensity(z) - logSigma;
      if (derivatives) {
        s.gMu += z / sigma;
        s.gSigma += (z * z - 1) / sigma;
        s.hMuMu += -1 / s2;
        s.hMuSigma += -2 * z / s2;
        s.hSigmaSigma += (1 - 3 * z * z) / s2;
      }
      continue;
    }
    const double za = (m.a - mu) / sigma, zb = (m.b - mu) / sigma;
    const double logD = logPhiDiff(za, zb);
    s.ll += logD;
    if (!derivatives) continue;
    U = V = W = X = 0;
    if (std::isfinite(zb)) {
      const double r = std::exp(logDensity(zb) - logD);
      U += r, V += zb * r, W += zb * zb * r, X += zb * zb * zb * r;
    }
    if (std::isfinite(za)) {
      const double r = std::exp(logDensity(za) - logD);
      U -= r, V -= za * r, W -= za * za * r, X -= za * za * za * r;
    }
    s.gMu += -U / sigma;
    s.gSigma += -V / sigma;
    s.hMuMu += -(V + U * U) / s2;
    s.hMuSigma += -(W - U + U * V) / s2;
    s.hSigmaSigma += -(X - 2 * V + V * V) / s2;
  }
  return s;
}

}  // namespace

CensoredSummary SummarizeCensored(const std::vector<Measurement>& results) {
  CensoredSummary s;
  s.count = static_cast<int>(results.size());
  std::vector<double> detects;
  for (const Measurement& m : results) {
    switch (m.qualifier) {
      case Qualifier::Detected: detects.push_back(m.value); break;
      case Qualifier::Below: ++s.below; s.limits.push_back(m.value); break;
      case Qualifier::Above: ++s.above; break;
      case Qualifier::Interval: ++s.intervals; break;
    }
  }
  s.detects = static_cast<int>(detects.size());
  std::sort(detects.begin(), detects.end());
  s.distinctDetects = static_cast<int>(std::unique(detects.begin(), detects.end()) - detects.begin());
  std::sort(s.limits.begin(), s.limits.end());
  s.limits.erase(std::unique(s.limits.begin(), s.limits.end()), s.limits.end());
  s.detectBelowLimit = !s.limits.empty() && !detects.empty() && detects.front() < s.limits.back();
  s.singleLimit = s.limits.size() == 1 && !s.detectBelowLimit && s.above == 0 && s.intervals == 0;
  if (s.count > 0) s.censoredFraction = static_cast<double>(s.count - s.detects) / s.count;
  s.mostlyCensored = s.count > 0 && (s.count - s.detects) * 5 > s.count * 4;
  if (s.count == 0) s.refusal = CensoredRefusal::NoResults;
  else if (s.detects == 0) s.refusal = CensoredRefusal::AllCensored;
  else if (s.distinctDetects < 2) s.refusal = CensoredRefusal::TooFewDetects;
  return s;
}

namespace {

// A series of detects and "<L" results only, refused as the summary says, split into
// its detects and its non-detects' limits, each in ascending order.
struct LeftCensoredSplit {
  CensoredRefusal refusal = CensoredRefusal::None;
  CensoredSummary summary;
  std::vector<double> detects, limits;
};

LeftCensoredSplit splitLeftCensored(const std::vector<Measurement>& results) {
  LeftCensoredSplit s;
  s.summary = SummarizeCensored(results);
  s.refusal = s.summary.refusal;
  if (s.refusal == CensoredRefusal::None && !leftCensoredOnly(s.summary)) s.refusal = CensoredRefusal::NotLeftCensored;
  if (s.refusal != CensoredRefusal::None) return s;
  for (const Measurement& m : results)
    (m.qualifier == Qualifier::Detected ? s.detects : s.limits).push_back(m.value);
  std::sort(s.detects.begin(), s.detects.end());
  std::sort(s.limits.begin(), s.limits.end());
  return s;
}

}  // namespace

RosResult RosEstimate(const std::vector<Measurement>& results) {
  RosResult r;
  LeftCensoredSplit split = splitLeftCensored(results);
  r.refusal = split.refusal;
  if (r.refusal != CensoredRefusal::None) return r;
  const CensoredSummary& sum = split.summary;
  std::vector<double>& det = split.detects;
  std::vector<double>& nd = split.limits;
  std::vector<double> L = sum.limits;
  if (L.empty() || det.front() < L.front()) L.insert(L.begin(), 0.0);
  const std::size_t m = L.size();
  std::vector<double> A(m), B(m), C(m), P(m + 1, 0.0);
  for (std::size_t j = 0; j < m; ++j) {
    const double hi = j + 1 < m ? L[j + 1] : kInf;
    A[j] = static_cast<double>(std::lower_bound(det.begin(), det.end(), hi) - std::lower_bound(det.begin(), det.end(), L[j]));
    B[j] = static_cast<double>(std::lower_bound(det.begin(), det.end(), L[j]) - det.begin()) +
           static_cast<double>(std::upper_bound(nd.begin(), nd.end(), L[j]) - nd.begin());
    C[j] = static_cast<double>(std::upper_bound(nd.begin(), nd.end(), L[j]) - std::lower_bound(nd.begin(), nd.end(), L[j]));
  }
  for (std::size_t j = m; j-- > 0;) {
    const double f = A[j] + B[j] > 0 ? A[j] / (A[j] + B[j]) : 0.0;
    P[j] = P[j + 1] + f * (1 - P[j + 1]);
  }
  auto quantile = [](double p) { return -NormalUpperQuantile(p); };
  std::size_t d = 0;
  for (std::size_t j = 0; j < m; ++j)
    for (int k = 1; k <= static_cast<int>(A[j]); ++k, ++d) {
      RosPoint pt;
      pt.value = det[d];
      pt.position = (1 - P[j]) + (P[j] - P[j + 1]) * k / (A[j] + 1);
      pt.z = quantile(pt.position);
      pt.detected = true;
      r.points.push_back(pt);
    }
  for (std::size_t j = 0; j < m; ++j)
    for (int k = 1; k <= static_cast<int>(C[j]); ++k) {
      RosPoint pt;
      pt.value = L[j];
      pt.position = (1 - P[j]) * k / (C[j] + 1);
      pt.z = quantile(pt.position);
      r.points.push_back(pt);
    }
  // Least squares of ln(detect) on z.
  double sz = 0, sy = 0;
  r.detects = static_cast<int>(det.size());
  for (const RosPoint& p : r.points)
    if (p.detected) {
      sz += p.z;
      sy += std::log(p.value);
    }
  const double mz = sz / r.detects, my = sy / r.detects;
  double szz = 0, szy = 0;
  for (const RosPoint& p : r.points)
    if (p.detected) {
      szz += (p.z - mz) * (p.z - mz);
      szy += (p.z - mz) * (std::log(p.value) - my);
    }
  r.slope = szz > 0 ? szy / szz : 0;
  r.intercept = my - r.slope * mz;
  r.gm = std::exp(r.intercept);
  r.gsd = std::exp(r.slope);
  // Robust ROS: detects as measured, non-detects from the line.
  double s1 = 0;
  std::vector<double> x;
  x.reserve(r.points.size());
  for (const RosPoint& p : r.points) x.push_back(p.detected ? p.value : std::exp(r.intercept + r.slope * p.z));
  for (double v : x) s1 += v;
  r.mean = s1 / static_cast<double>(x.size());
  double ss = 0;
  for (double v : x) ss += (v - r.mean) * (v - r.mean);
  r.sd = x.size() > 1 ? std::sqrt(ss / static_cast<double>(x.size() - 1)) : 0;
  return r;
}

CensoredMleResult CensoredLognormalMle(const std::vector<Measurement>& results) {
  CensoredMleResult r;
  const CensoredSummary sum = SummarizeCensored(results);
  r.refusal = sum.refusal;
  if (r.refusal != CensoredRefusal::None) return r;
  const std::vector<LogResult> logs = logResults(results);

  // Start: mean and standard deviation of ln x over the detects.
  double s1 = 0, s2 = 0;
  int n = 0;
  for (const Measurement& m : results)
    if (m.qualifier == Qualifier::Detected) {
      const double y = std::log(m.value);
      s1 += y;
      s2 += y * y;
      ++n;
    }
  double mu = s1 / n;
  double sigma = std::sqrt(std::max((s2 - s1 * s1 / n) / std::max(n - 1, 1), 1e-6));
  Sums cur = likelihood(logs, mu, sigma, true);
  bool done = false;
  for (int it = 1; it <= 200 && !done; ++it) {
    r.iterations = it;
    // Newton step on the 2x2 system H d = -g; when H is not negative definite, a
    // gradient step scaled by sigma^2 / count.
    const double a = cur.hMuMu, b = cur.hMuSigma, c = cur.hSigmaSigma;
    const double det = a * c - b * b;
    double dMu, dSigma;
    if (a < 0 && det > 0) {
      dMu = -(c * cur.gMu - b * cur.gSigma) / det;
      dSigma = -(-b * cur.gMu + a * cur.gSigma) / det;
    } else {
      const double k = sigma * sigma / std::max<std::size_t>(results.size(), 1);
      dMu = k * cur.gMu;
      dSigma = k * cur.gSigma;
    }
    // Step halving: keep sigma positive and the likelihood from falling.
    double t = 1;
    Sums next;
    bool accepted = false;
    for (int h = 0; h < 60; ++h, t *= 0.5) {
      const double nm = mu + t * dMu, ns = sigma + t * dSigma;
      if (!(ns > 0.25 * sigma)) continue;
      next = likelihood(logs, nm, ns, false);
      if (std::isfinite(next.ll) && next.ll >= cur.ll - 1e-12 * std::fabs(cur.ll)) {
        const double stepMu = t * dMu, stepSigma = t * dSigma;
        mu = nm;
        sigma = ns;
        accepted = true;
        done = std::fabs(stepMu) <= 1e-12 * std::max(1.0, std::fabs(mu)) && std::fabs(stepSigma) <= 1e-12 * sigma;
        break;
      }
    }
    cur = likelihood(logs, mu, sigma, true);
    if (!accepted) done = true;
    // A vanishing gradient ends the iteration too.
    if (std::fabs(cur.gMu) * sigma < 1e-11 * results.size() && std::fabs(cur.gSigma) * sigma < 1e-11 * results.size() && it > 1)
      done = true;
  }
  const double a = -cur.hMuMu, b = -cur.hMuSigma, c = -cur.hSigmaSigma;  // observed information
  const double det = a * c - b * b;
  if (!(a > 0 && det > 0) || !std::isfinite(mu) || !std::isfinite(sigma)) {
    r.refusal = CensoredRefusal::NoConvergence;
    return r;
  }
  r.mu = mu;
  r.sigma = sigma;
  r.seMu = std::sqrt(c / det);
  r.seSigma = std::sqrt(a / det);
  r.seLogSigma = r.seSigma / sigma;
  r.covMuSigma = -b / det;
  r.gm = std::exp(mu);
  r.gsd = std::exp(sigma);
  r.mean = std::exp(mu + 0.5 * sigma * sigma);
  double jacobian = 0;
  for (const Measurement& m : results)
    if (m.qualifier == Qualifier::Detected) jacobian += std::log(m.value);
  r.logLikelihood = cur.ll - jacobian;
  return r;
}

KaplanMeierResult KaplanMeierMean(const std::vector<Measurement>& results) {
  KaplanMeierResult r;
  LeftCensoredSplit split = splitLeftCensored(results);
  r.refusal = split.refusal;
  if (r.refusal != CensoredRefusal::None) return r;
  std::vector<double>& det = split.detects;
  std::vector<double>& nd = split.limits;
  // From the highest detect down: F(x_i-) = F(x_i) (1 - d_i / n_i); the jump at x_i is
  // F(x_i) d_i / n_i.
  double F = 1, sx = 0, sxx = 0;
  std::size_t i = det.size();
  while (i > 0) {
    const double x = det[i - 1];
    std::size_t j = i;
    while (j > 0 && det[j - 1] == x) --j;
    const double d = static_cast<double>(i - j);
    const double atRisk = static_cast<double>(i) + static_cast<double>(std::upper_bound(nd.begin(), nd.end(), x) - nd.begin());
    const double jump = F * d / atRisk;
    sx += jump * x;
    sxx += jump * x * x;
    F -= jump;
    i = j;
  }
  r.lowestDetect = det.front();
  r.massAtLowest = std::max(F, 0.0);
  sx += r.massAtLowest * r.lowestDetect;
  sxx += r.massAtLowest * r.lowestDetect * r.lowestDetect;
  r.mean = sx;
  r.sd = std::sqrt(std::max(sxx - sx * sx, 0.0));
  return r;
}

}  // namespace qdx
