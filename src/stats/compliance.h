#pragma once
// The compliance statistics of a lognormal exposure distribution, compared with an
// occupational exposure limit value (OELV): the exceedance fractions and upper
// tolerance limits of Leidel, Busch and Lynch (1977), of Wilks (1941) and of the
// EN 689:2018 Annex F test, the ratio Ur they share, and Jahr's (1974) upper
// confidence limit of the arithmetic mean. Free functions on doubles; percentages
// in percent. They never throw: an argument outside a method's range gives the
// method's end value (a limit clamped to 1E-300 or 1E+300, a kind that says so).
//
// Accuracy is that of the distributions they use: the normal tail and quantile
// (normal.h: absolute error below 1e-15 for the tail, AS 111 with a correction
// step for the quantile), the central Student tail and quantile (student.h) and
// the noncentral Student lower tail after Owen (1968) (noncentral.h). The two
// EN 689 searches stop at the tolerances stated beside them.

namespace qdx {

// Ur = ln(OELV / GM) / ln(GSD): how many log-GSDs the limit lies above the GM.
double UrOf(double oelv, double gm, double gsd);

// Leidel, Busch and Lynch (1977), the distribution taken as known: the percentage
// above the OELV, 100 Q(Ur), and the U-th percentile GM * GSD^z with Q(z) = 1 - U/100.
struct LeidelResult {
  double exceedancePct = 0;
  double percentile = 0;
};
LeidelResult Leidel(double ur, double coverU, double gm, double gsd);

// Wilks (1941), the distribution estimated from df + 1 results: the probability
// (percent) that one more result exceeds the OELV, 100 P(T_df > Ur / c) with
// c = sqrt(1 + 1/(df + 1)), and the upper limit GM * GSD^k, k = c t_df(U). A limit
// whose logarithm lies below -700 or above 700 is given as 1E-300 or 1E+300.
struct WilksResult {
  enum class Kind { Value, BelowRange, AboveRange };
  double exceedancePct = 0;
  Kind kind = Kind::Value;
  double utl = 0;
};
// The exceedance alone (the sample size optimisation reads it for every df).
double WilksExceedancePct(double df, double ur);
WilksResult Wilks(double df, double ur, double coverU, double gm, double gsd);

// EN 689 Annex F: the confidence (percent, at most 100) that less than 100 - U
// percent of the distribution exceeds GM * GSD^k, from the noncentral Student
// distribution with df degrees of freedom (k = Ur gives the test's confidence).
double En689ConfidencePct(double df, double coverU, double k);

// The upper tolerance limit of the EN 689 test: the x for which the confidence
// that less than 100 - U percent of the distribution exceeds x equals D.
struct En689UtlResult {
  enum class Kind { Value, AboveRange, BelowRange };
  Kind kind = Kind::Value;
  double utl = 0;   // the limit (also set, beyond the bounds, for AboveRange/BelowRange)
  double k = 0;     // its tolerance factor: utl = GM * GSD^k
  int steps = 0;    // confidence evaluations spent
};
// coverU and confidenceD in percent; gm > 0, gsd > 1. The limit is fixed to 1E-10
// relative (or 200 bisection steps are spent).
En689UtlResult En689UtlSearch(double df, double coverU, double confidenceD, double gm, double gsd);

// The coverage u (percent) for which the confidence that less than 100 - u
// percent exceeds the OELV equals D.
struct En689CoverageResult {
  enum class Kind { Value, Hundred, Underflow };
  Kind kind = Kind::Value;
  double u = 0;
  int steps = 0;
};
En689CoverageResult En689CoverageSearch(double df, double coverU, double confidenceD, double ur);

// Jahr (1974): the upper confidence limit at D percent of the arithmetic mean of
// a lognormal distribution from its unbiased estimate AmU, as a logarithm:
// ln AmU + t_df(D) ln(GSD) / sqrt(df); and the probability (percent) that the mean
// exceeds the OELV, 100 P(T_df > sqrt(df) ln(OELV / AmU) / ln GSD).
struct JahrResult {
  double tFactor = 0;        // the Student quantile t_df with upper tail 1 - D/100
  double lnUcl = 0;
  double exceedancePct = 0;
};
JahrResult Jahr(double df, double amU, double gsd, double oelv, double confidenceD);

}  // namespace qdx
