#include "stats/land.h"

#include <cmath>
#include <limits>

#include "state/host.h"
#include "stats/land_progress.h"

namespace qdx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Parameters of the kernel for one evaluation of the distribution.
struct KernelParams {
  double nu, a, b, c;
  double half;   // (nu + 1) / 2
  double lnTop;  // ln(nu + b^2)
  double rootB;  // sqrt(nu + b^2)
};

// K(w). Where w and b lie on the same side of 0, w / sqrt(nu + w^2) - c is formed
// as nu (w - b)(w + b) / (sqrt(nu + w^2) sqrt(nu + b^2) (w sqrt(nu + b^2) + b sqrt(nu + w^2)))
// so that the difference of two numbers near -1 keeps its digits when a is large.
double kernel(const KernelParams& k, double w) {
  const double t = k.nu + w * w;
  const double rootW = std::sqrt(t);
  const double du = (w < 0) == (k.b < 0) && w != 0
                        ? k.nu * (w - k.b) * (w + k.b) / (rootW * k.rootB * (w * k.rootB + k.b * rootW))
                        : w / rootW - k.c;
  const double e = (k.nu + 1) * k.a * du + k.half * (k.lnTop - std::log(t));
  return e > -743 ? std::exp(e) : 0.0;  // also 0 for a NaN exponent
}

KernelParams makeParams(double nu, double a, double b, double c) {
  return {nu, a, b, c, 0.5 * (nu + 1), std::log(nu + b * b), std::sqrt(nu + b * b)};
}

// The width of the kernel's peak, sqrt(2 pi) times the standard deviation of the
// Gaussian with the same curvature at the mode, and at least 1: the quadrature's
// absolute tolerances are meant for a peak of unit width, and are scaled with it
// so that a wide peak is integrated to the same relative accuracy.
double peakScale(const KernelParams& k) {
  const double t = k.nu + k.b * k.b;
  const double g2 = -3 * k.a * k.nu * k.b / (t * t * std::sqrt(t)) - (k.nu - k.b * k.b) / (t * t);
  const double curvature = -(k.nu + 1) * g2;
  if (!(curvature > 0)) return 1.0;
  const double width = 2.5066282746310002 / std::sqrt(curvature);
  return width > 1 ? width : 1.0;
}

struct Pending {
  double l, r, fl, fm, fr, whole;
};

double integrate(const KernelParams& k, double lower, double upper, double scale,
                 LandWork* work) {
  if (!(upper > lower)) return upper == lower ? 0.0 : -integrate(k, upper, lower, scale, work);
  const double smallSum = 1e-11 * scale, tolerance = 1e-10 * scale;
  Pending stack[kLandStackDepth];
  int top = 0;
  long long evals = 3;
  const double fl = kernel(k, lower), fr = kernel(k, upper);
  const double fm = kernel(k, 0.5 * (lower + upper));
  stack[top++] = {lower, upper, fl, fm, fr, (fl + 4 * fm + fr) * (upper - lower) / 6};
  int maxPending = 1;
  bool exhausted = false;
  double total = 0;
  while (top > 0) {
    const Pending p = stack[--top];
    const double m = 0.5 * (p.l + p.r);
    const double h = p.r - p.l;
    const double f1 = kernel(k, 0.5 * (p.l + m)), f2 = kernel(k, 0.5 * (m + p.r));
    evals += 2;
    const double s1 = (p.fl + 4 * f1 + p.fm) * h / 12;
    const double s2 = (p.fm + 4 * f2 + p.fr) * h / 12;
    const double halves = s1 + s2;
    const bool accept = std::fabs(halves) <= smallSum || std::fabs(p.whole - halves) <= tolerance;
    if (accept || top + 2 > kLandStackDepth || evals > kLandEvaluationBudget || !(h > 0)) {
      if (!accept) exhausted = true;
      total += (16 * halves - p.whole) / 15;
      continue;
    }
    stack[top++] = {m, p.r, p.fm, f2, p.fr, s2};  // right half, processed last
    stack[top++] = {p.l, m, p.fl, f1, p.fm, s1};
    if (top > maxPending) maxPending = top;
  }
  if (work) {
    work->kernelEvaluations += evals;
    if (maxPending > work->maxPending) work->maxPending = maxPending;
    work->exhausted = work->exhausted || exhausted;
  }
  return total;
}

}  // namespace

double MaxOf(double a, double b) { return a > b ? a : b; }

double SignOf(double v) { return v < 0 ? -1.0 : 1.0; }

double LandKernel(double nu, double a, double b, double c, double w) {
  return kernel(makeParams(nu, a, b, c), w);
}

double LandIntegrate(double lower, double upper, double nu, double a, double b, double c,
                     LandWork* work) {
  return integrate(makeParams(nu, a, b, c), lower, upper, 1.0, work);
}

double LandCdfWeighted(double nu, double s, double lambda, double x, LandWork* work) {
  const double m = lambda * s;
  const double q = -std::sqrt(nu + 1) * (m + x / s);
  const double a = -m * std::sqrt((nu + q * q) / (nu + 1));
  const double b = -std::sqrt((std::sqrt(4 * a * a + 1) - 1) * nu / 2);
  const double c = b / std::sqrt(nu + b * b);
  const KernelParams k = makeParams(nu, a, b, c);
  // The range starts at +-10|q| (+-1 when q = 0) and always reaches past the mode
  // b (at least 2b - 1): when the peak lies far outside +-10|q| the kernel is
  // negligible at both starting ends and the range would otherwise miss it.
  double lo = q == 0 ? -1.0 : -10 * std::fabs(q);
  double hi = q == 0 ? 1.0 : 10 * std::fabs(q);
  if (lo > 2 * b - 1) lo = 2 * b - 1;
  double kLo = kernel(k, lo), kHi = kernel(k, hi);
  while (kLo > 1e-10 && lo > -1e150) kLo = kernel(k, lo *= 10);
  while (kHi > 1e-10 && hi < 1e150) kHi = kernel(k, hi *= 10);
  const double scale = peakScale(k);
  // The range in three pieces split at the mode and at q: below, between, above.
  const double first = q < b ? q : b, second = q < b ? b : q;
  const double i1 = integrate(k, lo, first, scale, work);
  const double i2 = integrate(k, first, second, scale, work);
  const double i3 = integrate(k, second, hi, scale, work);
  // Beyond the range K falls as |w|^-(nu + 1), so the tails hold K(R) |R| / nu.
  // With few degrees of freedom that is not negligible: at nu = 2 it is of the
  // order of 1E-8, which matters for the confidences near 100 % that the Land
  // command's bisection visits.
  const double tailLo = kLo * -lo / nu, tailHi = kHi * hi / nu;
  const double below = tailLo + (q < b ? i1 : i1 + i2);
  const double p = below / (tailLo + i1 + i2 + i3 + tailHi);
  if (std::isnan(p)) return q < b ? 0.0 : 1.0;  // no mass left in doubles: the side of q
  return p < 0 ? 0.0 : (p > 1 ? 1.0 : p);
}

double LandCdf(double nu, double s, double x, LandWork* work) {
  return LandCdfWeighted(nu, s, 0.5, x, work);
}

LandRoot LandRootSearch(double nu, double s, const LandInterval& interval, double target,
                        const LandProgressSink& progress, LandWork* work, double lambda) {
  LandProgressWindow window(progress);
  LandRoot out;
  auto f = [&](double x) {
    ++out.evaluations;
    return LandCdfWeighted(nu, s, lambda, x, work) - target;
  };
  double a = interval.lower, b = interval.upper;
  double fa = interval.lowerKnown ? interval.fLower : f(a);
  double fb = interval.upperKnown ? interval.fUpper : f(b);
  out.interval = {a, b, true, true, fa, fb};
  window.initialInterval(a, b);
  window.bracket(a, b);
  window.refresh();
  if (SignOf(fa) == SignOf(fb) && fa != 0 && fb != 0) {
    out.status = static_cast<int>(SignOf(fa));
    return out;
  }
  // Dekker-Brent: b is the end H with the smaller residual, c the other end S of
  // the bracket, a the previous H.
  double c = a, fc = fa;
  double d = b - a, e = d;
  const double factorScale = std::sqrt(nu) / s;
  for (int iter = 0; iter < 500; ++iter) {
    if (SignOf(fb) == SignOf(fc) && fb != 0 && fc != 0) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b; b = c; c = a;
      fa = fb; fb = fc; fc = fa;
    }
    window.bracket(b, c);
    window.factor(factorScale * b);
    window.refresh();
    const double width = std::fabs(c - b);
    const bool bothNonZero = b != 0 && c != 0;
    const double tol = bothNonZero ? 1e-5 * MaxOf(std::fabs(b), std::fabs(c)) : 1e-8;
    if (fb == 0 || width <= tol) break;
    const double tol1 = 0.5 * tol;
    const double xm = 0.5 * (c - b);
    const char* label = "secant + bisection ......";
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double p, q;
      const double sr = fb / fa;
      const bool secant = a == c;
      if (secant) {
        p = 2 * xm * sr;
        q = 1 - sr;
      } else {
        const double qa = fa / fc, r = fb / fc;
        p = sr * (2 * xm * qa * (qa - r) - (b - a) * (r - 1));
        q = (qa - 1) * (r - 1) * (sr - 1);
      }
      if (p > 0) q = -q; else p = -p;
      const double ePrev = e;
      e = d;
      if (2 * p < 3 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * ePrev * q)) {
        d = p / q;
        label = secant ? "secant +bisection ......" : "secant + quadratic ......";
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    window.method(label);
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
    fb = f(b);
  }
  out.status = 0;
  out.root = b;
  return out;
}

LandLimit LandUcl(double lambda, double nu, double s, double ybar, double g,
                  const LandProgressSink& progress, LandWork* work) {
  LandLimit out;
  const double gamma = g / 100;
  if (std::isnan(gamma) || std::isnan(lambda) || std::isnan(ybar)) {
    out.lnUcl = kInf;
    out.infinite = true;
    out.found = false;
    return out;
  }
  if (gamma >= 1 || !(nu >= 1) || !std::isfinite(s) || !std::isfinite(ybar) ||
      !std::isfinite(nu)) {
    out.lnUcl = kInf;
    out.infinite = true;
    out.found = gamma >= 1;
    return out;
  }
  if (gamma <= 0) {
    out.lnUcl = -kInf;
    return out;
  }
  if (!(s > 0)) {
    out.lnUcl = ybar;
    return out;
  }
  const double weight = std::fabs(lambda);
  const double target = lambda >= 0 ? 1 - gamma : gamma;
  const double rootNu = std::sqrt(nu);
  LandInterval iv;
  iv.lower = (s > 1 ? s * (-3 - 2 * s) : -7.5 * s) / rootNu;
  iv.upper = (nu <= 5 ? 10 * s * s * std::exp(6 - nu) : 10 * s * s) / rootNu;
  LandRoot r;
  for (int widen = 0;; ++widen) {
    r = LandRootSearch(nu, s, iv, target, progress, work, weight);
    if (r.status == 0) break;
    if (widen >= 60) {
      out.found = false;
      out.lnUcl = r.status > 0 ? kInf : -kInf;
      out.infinite = r.status > 0;
      return out;
    }
    if (r.status < 0) {
      iv = {10 * r.interval.lower, r.interval.lower, false, true, 0, r.interval.fLower};
    } else {
      iv = {r.interval.upper, 10 * r.interval.upper, true, false, r.interval.fUpper, 0};
    }
  }
  out.factor = rootNu * r.root / s;
  out.lnUcl = ybar + lambda * s * s + SignOf(lambda) * r.root;
  out.infinite = out.lnUcl > 701;
  return out;
}

LandMeanResult LandMeanUcl(double df, double lnGsd, double lnGm, double oelv,
                           double confidenceD, double startPct,
                           const LandProgressSink& progress, LandWork* work) {
  LandMeanResult out;
  const double lnOelv = oelv > 0 ? std::log(oelv) : -kInf;
  double c = 100 - (std::isnan(startPct) ? 50 : MaxOf(0, startPct < 100 ? startPct : 100));
  double low = 0, high = 100;
  do {
    const LandLimit l = LandUcl(0.5, df, lnGsd, lnGm, c, progress, work);
    ++out.limitCalls;
    if (l.lnUcl - lnOelv >= 0) {
      high = c;
      c = (c + low) / 2;
    } else {
      low = c;
      c = (c + high) / 2;
    }
  } while (std::fabs(low - high) >= 0.0001);
  out.limit = LandUcl(0.5, df, lnGsd, lnGm, confidenceD, progress, work);
  ++out.limitCalls;
  if (progress.host) progress.host->hideProgress();
  out.exceedancePct = 100 - c;
  return out;
}

}  // namespace qdx
