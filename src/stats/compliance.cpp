#include "stats/compliance.h"

#include <algorithm>
#include <cmath>

#include "stats/noncentral.h"
#include "stats/normal.h"
#include "stats/student.h"

namespace qdx {
namespace {

// Bounds of the limits that can be given: ln(1E+300) and ln(1E-300).
const double kLnMax = std::log(1E+300);
const double kLnMin = std::log(1E-300);

}  // namespace

double UrOf(double oelv, double gm, double gsd) { return std::log(oelv / gm) / std::log(gsd); }

LeidelResult Leidel(double ur, double coverU, double gm, double gsd) {
  LeidelResult r;
  r.exceedancePct = 100.0 * NormalUpperTail(ur);
  const double z = NormalUpperQuantile(1.0 - coverU / 100.0);
  r.percentile = gm * std::pow(gsd, z);
  return r;
}

namespace {
double wilksFactor(double df) { return std::sqrt(1.0 + 1.0 / (df + 1.0)); }
}  // namespace

double WilksExceedancePct(double df, double ur) { return 100.0 * StudentTUpperTail(df, ur / wilksFactor(df)); }

WilksResult Wilks(double df, double ur, double coverU, double gm, double gsd) {
  WilksResult r;
  const double c = wilksFactor(df);
  r.exceedancePct = 100.0 * StudentTUpperTail(df, ur / c);
  const double k = c * StudentTQuantile(1.0 - coverU / 100.0, df);
  const double lnUtl = std::log(gm) + k * std::log(gsd);
  if (lnUtl < -700) {
    r.kind = WilksResult::Kind::BelowRange;
    r.utl = 1E-300;
  } else if (lnUtl > 700) {
    r.kind = WilksResult::Kind::AboveRange;
    r.utl = 1E+300;
  } else {
    r.utl = std::pow(gsd, k) * gm;
  }
  return r;
}

double En689ConfidencePct(double df, double coverU, double k) {
  const double c = 100.0 * NoncentralTLowerTail(df, 1.0 - coverU / 100.0, k);
  return c > 100.0 ? 100.0 : c;
}

// The tolerance factor k solves conf(k) = D; conf rises with k. The probes
// double their distance from GM until they enclose the root (downwards as well,
// when GM itself is already above the limit), then bisection narrows the
// bracket until the limit is fixed to 1E-10 relative or 200 steps are spent.
En689UtlResult En689UtlSearch(double df, double coverU, double confidenceD, double gm, double gsd) {
  En689UtlResult r;
  if (!(gm > 0) || !(gsd > 1) || !std::isfinite(gm) || !std::isfinite(gsd)) {
    r.utl = gm;
    return r;
  }
  const double lnGm = std::log(gm), lnGsd = std::log(gsd);
  const double kMax = (kLnMax - lnGm) / lnGsd, kMin = (kLnMin - lnGm) / lnGsd;
  auto conf = [&](double k) {
    ++r.steps;
    return En689ConfidencePct(df, coverU, k);
  };
  double lo = 0, hi = 0;
  const double c0 = conf(0);
  if (c0 == confidenceD) {
    r.utl = gm;
    return r;
  }
  constexpr int kProbeCap = 200;
  bool enclosed = false;
  double step = 1;
  if (c0 > confidenceD) {
    hi = 0;
    for (int i = 0; i < kProbeCap; ++i) {
      const double k = std::max(hi - step, kMin);
      if (conf(k) > confidenceD) {
        hi = k;
        if (k == kMin) break;
        step *= 2;
      } else {
        lo = k;
        enclosed = true;
        break;
      }
    }
    if (!enclosed) {
      r.kind = En689UtlResult::Kind::BelowRange;
      r.k = kMin;
      r.utl = 1E-300;
      return r;
    }
  } else {
    lo = 0;
    for (int i = 0; i < kProbeCap; ++i) {
      const double k = std::min(lo + step, kMax);
      if (conf(k) >= confidenceD) {
        hi = k;
        enclosed = true;
        break;
      }
      lo = k;
      if (k == kMax) break;
      step *= 2;
    }
    if (!enclosed) {
      r.kind = En689UtlResult::Kind::AboveRange;
      r.k = kMax;
      r.utl = 1E+300;
      return r;
    }
  }

  for (int i = 0; i < 200; ++i) {
    if ((hi - lo) * lnGsd < 1E-10) break;
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    const double c = conf(mid);
    if (c == confidenceD) {
      lo = hi = mid;
      break;
    }
    if (c > confidenceD) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  r.k = 0.5 * (lo + hi);
  r.utl = gm * std::pow(gsd, r.k);
  return r;
}

// Bisection on the coverage u in [0, 100] from u = U; the confidence falls as u
// rises. The halving goes on past the first u whose confidence lies within
// 0.001 points of D (on the flat curves of a high D that u can lie most of a
// percentage point from the root) until the bracket holds u to 1E-10 relative,
// u no longer changes, or 100 halvings are spent (near 100 % one halving moves
// the confidence by more than 0.001).
En689CoverageResult En689CoverageSearch(double df, double coverU, double confidenceD, double ur) {
  En689CoverageResult r;
  auto conf = [&](double u) {
    ++r.steps;
    return 100.0 * NoncentralTLowerTail(df, 1.0 - u / 100.0, ur);
  };
  double lo = 0, hi = 100, u = coverU;
  double c = conf(u);
  if (c >= 99.999999999) {
    r.kind = En689CoverageResult::Kind::Hundred;
    return r;
  }
  if (c < 1E-46) {
    r.kind = En689CoverageResult::Kind::Underflow;
    return r;
  }
  for (int count = 1;; ++count) {
    const double before = u;
    if (c - confidenceD > 0) {
      lo = u;
      u = (u + hi) / 2;
    } else {
      hi = u;
      u = (u + lo) / 2;
    }
    c = conf(u);
    if (count > 100 && c >= 99.9999999) {
      r.kind = En689CoverageResult::Kind::Hundred;
      return r;
    }
    if (count > 100 && c < 1E-46) {
      r.kind = En689CoverageResult::Kind::Underflow;
      return r;
    }
    r.u = u;
    if (c == confidenceD || hi - lo <= 1E-10 * u || count > 100 || u == before) return r;
  }
}

JahrResult Jahr(double df, double amU, double gsd, double oelv, double confidenceD) {
  JahrResult r;
  const double sdLog = std::log(gsd);
  r.tFactor = StudentTQuantile(1 - confidenceD / 100, df);
  r.lnUcl = std::log(amU) + r.tFactor / std::sqrt(df) * sdLog;
  const double t = std::log(oelv / amU) / sdLog * std::sqrt(df);
  r.exceedancePct = 100 * StudentTUpperTail(df, t);
  return r;
}

}  // namespace qdx
