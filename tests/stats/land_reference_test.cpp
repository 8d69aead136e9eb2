// Land's limit checked along two routes that share nothing with the program's
// kernel, quadrature or search:
//  1. Coverage: the probability, over the chi-square distribution of the sample
//     variance and the normal distribution of the sample mean, that the limit
//     covers mu + lambda sigma^2. Land's limit is exact, so it equals gamma.
//  2. Factors: the limit as the inversion of the uniformly most powerful unbiased
//     test of theta = theta0, which conditions on W = sum (y_i - theta0)^2. On
//     the sphere sum z_i^2 = W the statistic u = sum z_i / sqrt(nW) = -cos t has
//     density proportional to sin^(n-2) t exp(lambda sqrt(nW) cos t), t in [0, pi];
//     the upper limit is the theta0 at which P(U <= u_obs | W) = 1 - gamma.
//     Integrated in the angle t by Gauss-Kronrod (Boost.Math), solved by TOMS 748.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/roots.hpp>
#include <gtest/gtest.h>

#include "stats/land.h"

namespace {

using boost::math::quadrature::gauss_kronrod;

// P(U <= u_obs | W) for the data summary ybar = 0, standard deviation s on n - 1
// degrees of freedom, at the hypothesised value theta0 of mu + lambda sigma^2.
double conditionalTail(double n, double lambda, double s, double theta0) {
  const double nu = n - 1, d = -theta0;
  const double ss = nu * s * s;  // sum of squares about the mean
  const double w = ss + n * d * d;
  const double kappa = lambda * std::sqrt(n * w);
  const double tObs = std::atan2(std::sqrt(ss), -std::sqrt(n) * d);
  const double A = n - 2;
  const double R = std::sqrt(A * A + 4 * kappa * kappa);
  const double tMode = kappa > 0 ? std::atan2(std::sqrt(2 * A * (A + R)), 2 * kappa) : M_PI / 2;
  auto psi = [&](double t) {
    return (A > 0 ? A * std::log(std::sin(t)) : 0.0) + kappa * std::cos(t);
  };
  const double top = psi(tMode);
  auto f = [&](double t) { return std::exp(psi(t) - top); };
  // The range outside which the density is below e^-700 of its peak (psi is
  // unimodal), found in steps from the mode that double from the peak's width.
  const double curv = A / std::pow(std::sin(tMode), 2) + kappa * std::cos(tMode);
  const double width = curv > 0 ? 1 / std::sqrt(curv) : 1.0;
  auto reach = [&](double dir, double bound) {
    for (double step = width;; step *= 2) {
      const double t = tMode + dir * step;
      if (dir * (t - bound) >= 0) return bound;
      if (psi(t) - top < -700) return t;
    }
  };
  const double tLo = reach(-1, 0.0), tHi = reach(+1, M_PI);
  auto integral = [&](double lo, double hi) {
    return hi > lo ? gauss_kronrod<double, 61>::integrate(f, lo, hi, 15, 1e-13) : 0.0;
  };
  const double left = integral(tLo, tMode), right = integral(tMode, tHi);
  const double below = tObs <= tMode ? integral(tLo, tObs) : left + integral(tMode, std::min(tObs, tHi));
  return below / (left + right);
}

// Land's factor C = sqrt(nu) (ln UCL - ybar - lambda s^2) / s along route 2 (lambda > 0).
double referenceFactor(double nu, double s, double gamma, double lambda = 0.5) {
  const double n = nu + 1, target = 1 - gamma;
  auto g = [&](double x) { return conditionalTail(n, lambda, s, lambda * s * s + x) - target; };
  double lo = -s, hi = s;
  while (g(lo) < 0) lo *= 2;
  while (g(hi) > 0) hi *= 2;
  std::uintmax_t iters = 200;
  const auto r = boost::math::tools::toms748_solve(
      g, lo, hi, boost::math::tools::eps_tolerance<double>(45), iters);
  return std::sqrt(nu) * 0.5 * (r.first + r.second) / s;
}

// Route 1: P(mu + lambda sigma^2 <= ln UCL) for n results with true sigma.
double coverage(double n, double sigma, double gammaPct, double lambda) {
  const double nu = n - 1;
  const boost::math::chi_squared chi(nu);
  const boost::math::normal z;
  auto integrand = [&](double v) {
    const double s = sigma * std::sqrt(v / nu);
    const qdx::LandLimit l = qdx::LandUcl(lambda, nu, s, 0.0, gammaPct);
    const double arg = (l.lnUcl - lambda * sigma * sigma) * std::sqrt(n) / sigma;
    return boost::math::cdf(z, arg) * boost::math::pdf(chi, v);
  };
  const double lo = boost::math::quantile(chi, 1e-12);
  const double hi = boost::math::quantile(boost::math::complement(chi, 1e-12));
  return gauss_kronrod<double, 61>::integrate(integrand, lo, hi, 3, 1e-7);
}

TEST(LandReference, LimitCoversTheMeanWithTheClaimedConfidence) {
  struct Case { double n, sigma, gammaPct, lambda; };
  const Case cases[] = {
      {3, 1.0, 95, 0.5},    {10, 0.5, 95, 0.5},  {10, 2.0, 99.75, 0.5},
      {50, 1.5, 95, 0.5},   {5, 3.0, 99, 0.5},   {4, 0.8, 90, 1.0},
      {6, 1.2, 95, -0.5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(coverage(c.n, c.sigma, c.gammaPct, c.lambda), c.gammaPct / 100, 1e-4)
        << "N=" << c.n << " sigma=" << c.sigma << " gamma=" << c.gammaPct
        << " lambda=" << c.lambda;
  }
}

// The generator of the factor table below: prints the rows along route 2.
// Run: test_stats_land_reference --gtest_also_run_disabled_tests --gtest_filter=*PrintFactorTable
TEST(LandReference, DISABLED_PrintFactorTable) {
  for (double nu : {2.0, 4.0, 9.0, 29.0, 99.0, 999.0}) {
    for (double s : {0.01, 0.25, 0.5, 1.0, 2.0, 4.0, 6.9}) {
      for (double gamma : {0.05, 0.95, 0.9975, 0.999999}) {
        const double ref = referenceFactor(nu, s, gamma);
        const double got = qdx::LandUcl(0.5, nu, s, 0.0, gamma * 100).factor;
        std::printf("      {%g, %g, %g, %.10g},  // %.2e\n", nu, s, gamma, ref, got / ref - 1);
        std::fflush(stdout);
      }
    }
  }
}

// Land's factors C along route 2 (the generator above), {nu, s, gamma, C}.
TEST(LandReference, FactorsAgreeWithTheConditionalTest) {
  struct Row { double nu, s, gamma, factor; };
  const Row rows[] = {
      {2, 0.01, 0.05, -2.354553863},
      {2, 0.01, 0.95, 2.414860819},
      {2, 0.01, 0.9975, 12.2596794},
      {2, 0.01, 0.999999, 7071.057158},
      {2, 0.25, 0.05, -1.877073291},
      {2, 0.25, 0.95, 3.663418264},
      {2, 0.25, 0.9975, 70.44075625},
      {2, 0.25, 0.999999, 176776.4301},
      {2, 0.5, 0.05, -1.643603064},
      {2, 0.5, 0.95, 6.495369592},
      {2, 0.5, 0.9975, 140.8885924},
      {2, 0.5, 0.999999, 353552.8603},
      {2, 1, 0.05, -1.489956723},
      {2, 1, 0.95, 13.05427321},
      {2, 1, 0.9975, 281.7807248},
      {2, 1, 0.999999, 707105.7205},
      {2, 2, 0.05, -1.598223057},
      {2, 2, 0.95, 26.14481625},
      {2, 2, 0.9975, 563.5632196},
      {2, 2, 0.999999, 1414211.441},
      {2, 4, 0.05, -2.237189038},
      {2, 4, 0.95, 52.30776742},
      {2, 4, 0.9975, 1127.127324},
      {2, 4, 0.999999, 2828422.882},
      {2, 6.9, 0.05, -3.455041216},
      {2, 6.9, 0.95, 90.23782205},
      {2, 6.9, 0.9975, 1944.294972},
      {2, 6.9, 0.999999, 4879029.471},
      {4, 0.01, 0.05, -1.895558871},
      {4, 0.01, 0.95, 1.918284639},
      {4, 0.01, 0.9975, 5.086493416},
      {4, 0.01, 0.999999, 42.13079433},
      {4, 0.25, 0.05, -1.696897113},
      {4, 0.25, 0.95, 2.294458691},
      {4, 0.25, 0.9975, 8.300697554},
      {4, 0.25, 0.999999, 354.7380578},
      {4, 0.5, 0.05, -1.593935971},
      {4, 0.5, 0.95, 2.947305617},
      {4, 0.5, 0.9975, 14.0726377},
      {4, 0.5, 0.999999, 707.0727104},
      {4, 1, 0.05, -1.561799372},
      {4, 1, 0.95, 4.905023888},
      {4, 1, 0.9975, 26.9856916},
      {4, 1, 0.999999, 1412.946268},
      {4, 2, 0.05, -1.799147996},
      {4, 2, 0.95, 9.387473858},
      {4, 2, 0.9975, 53.40901967},
      {4, 2, 0.999999, 2825.29328},
      {4, 4, 0.05, -2.67228435},
      {4, 4, 0.95, 18.57705082},
      {4, 4, 0.9975, 106.5390412},
      {4, 4, 0.999999, 5650.286971},
      {4, 6.9, 0.05, -4.204794584},
      {4, 6.9, 0.95, 31.97112252},
      {4, 6.9, 0.9975, 183.6735385},
      {4, 6.9, 0.999999, 9746.630656},
      {9, 0.01, 0.05, -1.733512523},
      {9, 0.01, 0.95, 1.744714042},
      {9, 0.01, 0.9975, 3.523268456},
      {9, 0.01, 0.999999, 10.36572228},
      {9, 0.25, 0.05, -1.638626463},
      {9, 0.25, 0.95, 1.926397388},
      {9, 0.25, 0.9975, 4.250362647},
      {9, 0.25, 0.999999, 18.19126674},
      {9, 0.5, 0.05, -1.602780858},
      {9, 0.5, 0.95, 2.219786906},
      {9, 0.5, 0.9975, 5.41625537},
      {9, 0.5, 0.999999, 30.80563709},
      {9, 1, 0.05, -1.657595649},
      {9, 1, 0.95, 3.102574869},
      {9, 1, 0.9975, 8.626331903},
      {9, 1, 0.999999, 58.62274658},
      {9, 2, 0.05, -2.029701445},
      {9, 2, 0.95, 5.395846155},
      {9, 2, 0.9975, 16.03334966},
      {9, 2, 0.999999, 115.7289149},
      {9, 4, 0.05, -3.161152099},
      {9, 4, 0.95, 10.37793785},
      {9, 4, 0.9975, 31.44558131},
      {9, 4, 0.999999, 230.6968921},
      {9, 6.9, 0.05, -5.055965977},
      {9, 6.9, 0.95, 17.74399363},
      {9, 6.9, 0.9975, 54.00558852},
      {9, 6.9, 0.999999, 397.6613974},
      {29, 0.01, 0.05, -1.667935901},
      {29, 0.01, 0.95, 1.673297164},
      {29, 0.01, 0.9975, 2.995656872},
      {29, 0.01, 0.999999, 5.850498322},
      {29, 0.25, 0.05, -1.632202853},
      {29, 0.25, 0.95, 1.768925083},
      {29, 0.25, 0.9975, 3.269333988},
      {29, 0.25, 0.999999, 6.860738672},
      {29, 0.5, 0.05, -1.644346025},
      {29, 0.5, 0.95, 1.932185903},
      {29, 0.5, 0.9975, 3.694832377},
      {29, 0.5, 0.999999, 8.396220359},
      {29, 1, 0.05, -1.780583957},
      {29, 1, 0.95, 2.434100666},
      {29, 1, 0.9975, 4.922031102},
      {29, 1, 0.999999, 12.56960601},
      {29, 2, 0.05, -2.311259697},
      {29, 2, 0.95, 3.834563671},
      {29, 2, 0.9975, 8.136957596},
      {29, 2, 0.999999, 22.5233557},
      {29, 4, 0.05, -3.763774857},
      {29, 4, 0.95, 7.074080594},
      {29, 4, 0.9975, 15.31440065},
      {29, 4, 0.999999, 43.65084725},
      {29, 6.9, 0.05, -6.117438216},
      {29, 6.9, 0.95, 11.96713721},
      {29, 6.9, 0.9975, 26.0395083},
      {29, 6.9, 0.999999, 74.75594611},
      {99, 0.01, 0.05, -1.650726},
      {99, 0.01, 0.95, 1.653496871},
      {99, 0.01, 0.9975, 2.86113666},
      {99, 0.01, 0.999999, 5.039636927},
      {99, 0.25, 0.05, -1.643538019},
      {99, 0.25, 0.95, 1.714072966},
      {99, 0.25, 0.9975, 3.010662329},
      {99, 0.25, 0.999999, 5.451312281},
      {99, 0.5, 0.05, -1.682843175},
      {99, 0.5, 0.95, 1.830664545},
      {99, 0.5, 0.9975, 3.265312881},
      {99, 0.5, 0.999999, 6.089167528},
      {99, 1, 0.05, -1.87379186},
      {99, 1, 0.95, 2.206404084},
      {99, 1, 0.9975, 4.038325206},
      {99, 1, 0.999999, 7.916951716},
      {99, 2, 0.05, -2.524112366},
      {99, 2, 0.95, 3.297901427},
      {99, 2, 0.9975, 6.196416806},
      {99, 2, 0.999999, 12.75305418},
      {99, 4, 0.05, -4.22533325},
      {99, 4, 0.95, 5.913874877},
      {99, 4, 0.9975, 11.25855766},
      {99, 4, 0.999999, 23.71097613},
      {99, 6.9, 0.05, -6.93486864},
      {99, 6.9, 0.95, 9.924156409},
      {99, 6.9, 0.9975, 18.96224065},
      {99, 6.9, 0.999999, 40.18494612},
      {999, 0.01, 0.05, -1.645169456},
      {999, 0.01, 0.95, 1.646027067},
      {999, 0.01, 0.9975, 2.813200145},
      {999, 0.01, 0.999999, 4.78298496},
      {999, 0.25, 0.05, -1.660270656},
      {999, 0.25, 0.95, 1.6820884},
      {999, 0.25, 0.9975, 2.887588103},
      {999, 0.25, 0.999999, 4.946597418},
      {999, 0.5, 0.05, -1.722982649},
      {999, 0.5, 0.95, 1.768634763},
      {999, 0.5, 0.9975, 3.049598521},
      {999, 0.5, 0.999999, 5.264496868},
      {999, 1, 0.05, -1.965808092},
      {999, 1, 0.95, 2.068199146},
      {999, 1, 0.9975, 3.592461411},
      {999, 1, 0.999999, 6.284564763},
      {999, 2, 0.05, -2.736005275},
      {999, 2, 0.95, 2.97397888},
      {999, 2, 0.9975, 5.207580236},
      {999, 2, 0.999999, 9.248040747},
      {999, 4, 0.05, -4.687659217},
      {999, 4, 0.95, 5.207745129},
      {999, 4, 0.9975, 9.160798777},
      {999, 4, 0.999999, 16.40971298},
      {999, 6.9, 0.05, -7.754556362},
      {999, 6.9, 0.95, 8.675932354},
      {999, 6.9, 0.9975, 15.28245166},
      {999, 6.9, 0.999999, 27.44633422},
  };
  for (const Row& r : rows) {
    const double c = qdx::LandUcl(0.5, r.nu, r.s, 0.0, r.gamma * 100).factor;
    EXPECT_NEAR(c / r.factor, 1.0, 1e-5)  // relative
        << "nu=" << r.nu << " s=" << r.s << " gamma=" << r.gamma;
  }
}

}  // namespace
