// The built-in constant tables and the reader of the two coefficient files.

#include "stats/coefficients.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/file_access.h"
#include "state/strings.h"

namespace qdx {
namespace {

// Expected values of the normal order statistics, N = 4..20, largest first within
// each N; made by tools/rankit_table.cpp (long-double Simpson integration):
//   g++ -O2 -std=c++20 -o /tmp/rankit_table tools/rankit_table.cpp && /tmp/rankit_table
constexpr double kRankits[98] = {
    /* N= 4 */ 1.0293753730039641, 0.29701138227464532,
    /* N= 5 */ 1.1629644736405196, 0.4950189704577422,
    /* N= 6 */ 1.2672063606114713, 0.64175503878576118, 0.20154683380170425,
    /* N= 7 */ 1.3521783756069044, 0.75737427063887268, 0.35270695915298244,
    /* N= 8 */ 1.4236003060452777, 0.85222486253829091, 0.47282249494061798, 0.15251439950692319,
    /* N= 9 */ 1.485013162209237, 0.93229745673360372, 0.5719707828546961, 0.27452591911246175,
    /* N=10 */ 1.5387527308351728, 1.0013570445758144, 0.6560591053647612, 0.37576469699787754, 0.12266775228433806,
    /* N=11 */ 1.5864363519080001, 1.0619165201068997, 0.7288394046859302, 0.46197830717497721, 0.22489087918795312,
    /* N=12 */ 1.629227639871913, 1.1157321843049591, 0.79283819911660268, 0.53684302139391273, 0.31224887873710615, 0.10258967981913887,
    /* N=13 */ 1.6679901770491275, 1.1640771937453389, 0.84983463238287043, 0.60285008822904352, 0.38832712101486846, 0.19052369109268646,
    /* N=14 */ 1.7033815540999765, 1.2079022753880902, 0.90112670388883111, 0.66176370352768126, 0.45556604998244917, 0.26729704887322318, 0.08815921405197085,
    /* N=15 */ 1.7359134449410374, 1.2479350823251237, 0.94768903029737206, 0.71487739825466734, 0.51570104302846955, 0.3352960638904084, 0.16529852634744534,
    /* N=16 */ 1.765991393054788, 1.2847442232347794, 0.990271095957534, 0.76316674577000367, 0.57000935570865835, 0.39622275513205422, 0.23375157848766537, 0.077287459310019594,
    /* N=17 */ 1.7939419808826909, 1.3187819878083415, 1.0294609889330641, 0.80738492873839332, 0.61945765112273731, 0.45133344671486882, 0.29518648723022744, 0.14598742314114812,
    /* N=18 */ 1.8200318789687221, 1.3504137134201599, 1.0657281829137936, 0.84812501902941666, 0.6647946127198116, 0.50158155097034415, 0.35083723820391815, 0.20773530712871347, 0.068802568156691437,
    /* N=19 */ 1.8444815116038246, 1.3799384915368761, 1.0994530994280723, 0.88586196150430761, 0.70661148474857563, 0.54770737103927232, 0.40164227415433312, 0.26374289086034964, 0.13072487949771373,
    /* N=20 */ 1.8674750597983205, 1.4076040959084039, 1.1309480521931258, 0.92098170042610198, 0.74538300581713009, 0.59029692154291225, 0.44833175319744581, 0.31493324164569526, 0.18695736468233122, 0.061996286494292349,
};

CoefficientTables makeBuiltIn() {
  CoefficientTables t;
  for (int i = 0; i < 98; ++i) t.RankitTable[i] = kRankits[i];

  // Rankit approximation for N >= 21: the tail-area formulas of AS 177 (Royston 1982),
  // c_k = i - eps_i, gamma_i, lambda_i, delta1_i, delta2_i for the three largest, then
  // lambda = c16 - c17/(j - c18) and the fourth set for the rest. c23 and c24 (the
  // extra correction of the fourth largest for N < 40) are fitted by least squares to
  // the tail areas of the exact rankits for N = 21..39 (tools/rankit_table.cpp).
  const double approx[25] = {0,
      0.580115, 0.474798, 0.282765, 0.112063, 0.080122,          // j = 1
      1.549464, 0.469051, 0.304856, 0.121770, 0.111348,          // j = 2
      2.543064, 0.208597, 0.407708, 0.239299, 0.211867,          // j = 3
      0.414093, 0.283833, 0.106136, 0.468488, 0.259784,          // j >= 4
      0.215159, 0.115049,
      -1.60142, -0.0200358};                                     // j = 4, N < 40
  for (int i = 0; i < 25; ++i) t.RankitApprox[i] = approx[i];

  // AS 111 (Beasley and Springer 1977). e1 is the upper quantile of 1 - 2^-53.
  const double quantile[16] = {0,
      -8.20953615160139,
      1.63706781897, 3.54388924762,                                     // tail denominator
      2.32121276858, 4.85014127135, -2.29796479134, -2.78718931138,    // tail numerator
      3.13082909833, -21.06224101826, 23.08336743743, -8.47351093090,  // central denominator
      -25.44106049637, 41.39119773534, -18.61500062529, 2.50662823884};  // central numerator
  for (int i = 0; i < 16; ++i) t.QuantileCoef[i] = quantile[i];

  // AS 66 (Hill 1973): the continued fraction innermost first, its factor r, the
  // central fraction innermost first, then p and -q.
  const double tail[20] = {0,
      3.99019417011, 0.742380924027, 30.789933034, 4.8385912808, -15.1508972451,
      -0.151679116635, 5.29330324926, 3.98064794e-4, 1.98615381364, -3.8052e-8,
      1.00000615302, 0.398942280385,
      5.92885724438, 2.62433121679, 48.6959930692, 5.75885480458, -29.8213557807,
      0.398942280444, -0.399903438504};
  for (int i = 0; i < 20; ++i) t.TailCoef[i] = tail[i];

  // AS R94 (Royston 1995).
  const double c1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
  const double c2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
  const double c3[4] = {0.544, -0.39978, 0.025054, -6.714e-4};
  const double c4[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
  const double c5[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
  const double c6[3] = {-0.4803, -0.082676, 0.0030302};
  const double c7[2] = {0.164, 0.533};
  const double c8[2] = {0.1736, 0.315};
  const double c9[2] = {0.256, -0.00635};
  const double g[2] = {-2.273, 0.459};
  for (int i = 0; i < 6; ++i) t.SwCoef[i][1] = c1[i], t.SwCoef[i][2] = c2[i];
  for (int i = 0; i < 4; ++i)
    t.SwCoef[i][3] = c3[i], t.SwCoef[i][4] = c4[i], t.SwCoef[i][5] = c5[i];
  for (int i = 0; i < 3; ++i) t.SwCoef[i][6] = c6[i];
  for (int i = 0; i < 2; ++i)
    t.SwCoef[i][7] = c7[i], t.SwCoef[i][8] = c8[i], t.SwCoef[i][9] = c9[i],
    t.SwCoef[i][10] = g[i];
  t.z90 = 1.2816; t.z95 = 1.6449; t.z99 = 2.3263; t.zm = 1.7509; t.zss = 0.56268;
  t.bf1 = 0.8378; t.xx90 = 0.556; t.xx95 = 0.622;
  t.SwKept47 = 0.70711;  // sqrt(1/2) to the precision of AS R94
  t.SwKept48 = 1e-19;    // its "small"
  t.th = 0.375;
  t.SwKept52 = 0;
  return t;
}

// A coefficient file is a few hundred short numbers.
constexpr std::size_t kMaxCoefficientFileBytes = 1u << 20;
constexpr std::size_t kMaxCoefficientItemLength = 256;

CoefficientTables& current() {
  static CoefficientTables tables = BuiltInCoefficients();
  return tables;
}

// One item: blanks around it ignored; the whole remaining text must be a number.
bool parseItem(const std::string& item, double& value) {
  std::size_t b = item.find_first_not_of(" \t\r");
  if (b == std::string::npos) return false;
  std::size_t e = item.find_last_not_of(" \t\r");
  std::string text = item.substr(b, e - b + 1);
  for (char& ch : text)
    if (ch == 'D' || ch == 'd') ch = 'E';  // Fortran-style exponent
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

const CoefficientTables& BuiltInCoefficients() {
  static const CoefficientTables tables = makeBuiltIn();
  return tables;
}

const CoefficientTables& Coefficients() { return current(); }

void SetCoefficients(const CoefficientTables& tables) { current() = tables; }

CoefficientFileStatus ReadCoefficientFile(const std::string& path, int count, double* out,
                                          std::string& reason) {
  reason.clear();
  RegularFileReader in;
  if (!in.open(path, reason)) {
    if (in.lastError() == ENOENT) return CoefficientFileStatus::Missing;
    return CoefficientFileStatus::Refused;
  }
  int n = 0;
  std::string item;
  bool pending = false;
  std::size_t total = 0;
  auto flush = [&]() -> bool {
    if (n >= count) return true;
    double v;
    if (!parseItem(item, v)) {
      reason = Str(951) + std::to_string(n + 1);
      return false;
    }
    out[n++] = v;
    return true;
  };
  char buffer[4096];
  while (n < count) {
    const long got = in.read(buffer, sizeof buffer, reason);
    if (got < 0) return CoefficientFileStatus::Refused;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > kMaxCoefficientFileBytes) {
      reason = Str(949);
      return CoefficientFileStatus::Refused;
    }
    for (long i = 0; i < got && n < count; ++i) {
      const char ch = buffer[i];
      if (ch == ',' || ch == '\n') {
        // A line end after an item's comma ends nothing more; blank lines are skipped.
        const bool blank = item.find_first_not_of(" \t\r") == std::string::npos;
        if (!(blank && ch == '\n') && !flush()) return CoefficientFileStatus::Refused;
        item.clear();
        pending = false;
      } else {
        if (item.size() >= kMaxCoefficientItemLength) {
          reason = Str(950);
          return CoefficientFileStatus::Refused;
        }
        item.push_back(ch);
        pending = true;
      }
    }
  }
  if (n < count && pending && !flush()) return CoefficientFileStatus::Refused;
  return n >= count ? CoefficientFileStatus::Complete : CoefficientFileStatus::Short;
}

bool ReadCoefficientNumbers(const std::string& path, int count, double* out) {
  std::string reason;
  return ReadCoefficientFile(path, count, out, reason) == CoefficientFileStatus::Complete;
}

namespace {

// The places of the numbers of "asr94COF.txt" in SwCoef: column and count of terms.
constexpr int kSwColumnTerms[11] = {0, 6, 6, 4, 4, 4, 3, 2, 2, 2, 2};

// Visits every place of "QUORIDEX.COF" in file order.
template <typename Tables, typename F>
void forEachQuoridexPlace(Tables& t, F f) {
  for (auto& v : t.RankitTable) f(v);
  for (int i = 1; i <= 24; ++i) f(t.RankitApprox[i]);
  for (int i = 1; i <= 57; ++i) f(t.Table57[i]);
  for (int i = 1; i <= 15; ++i) f(t.QuantileCoef[i]);
  for (int i = 1; i <= 19; ++i) f(t.TailCoef[i]);
  for (int i = 1; i <= 59; ++i) f(t.Table59[i]);
}

// Visits every place of "asr94COF.txt" in file order; nullptr for a number read
// and discarded.
template <typename Tables, typename F>
void forEachAsr94Place(Tables& t, F f) {
  for (int col = 1; col <= 10; ++col)
    for (int term = 0; term < kSwColumnTerms[col]; ++term) f(&t.SwCoef[term][col]);
  f(&t.z90); f(&t.z95); f(&t.z99); f(&t.zm); f(&t.zss); f(&t.bf1); f(&t.xx90); f(&t.xx95);
  for (int i = 43; i <= 46; ++i) f(nullptr);
  f(&t.SwKept47); f(&t.SwKept48); f(&t.th);
  f(nullptr); f(nullptr);
  f(&t.SwKept52);
}

}  // namespace

void ApplyQuoridexCof(const double* numbers, CoefficientTables& tables) {
  int k = 0;
  forEachQuoridexPlace(tables, [&](double& v) { v = numbers[k++]; });
}

void ApplyAsr94Cof(const double* numbers, CoefficientTables& tables) {
  int k = 0;
  forEachAsr94Place(tables, [&](double* v) {
    if (v) *v = numbers[k];
    ++k;
  });
}

std::array<double, kQuoridexCofCount> QuoridexCofNumbers(const CoefficientTables& tables) {
  std::array<double, kQuoridexCofCount> out{};
  int k = 0;
  forEachQuoridexPlace(tables, [&](const double& v) { out[k++] = v; });
  return out;
}

std::array<double, kAsr94CofCount> Asr94CofNumbers(const CoefficientTables& tables) {
  std::array<double, kAsr94CofCount> out{};
  int k = 0;
  forEachAsr94Place(tables, [&](const double* v) {
    out[k] = v ? *v : 0.0;
    ++k;
  });
  return out;
}

namespace {

std::vector<CoefficientFileNote>& notes() {
  static std::vector<CoefficientFileNote> list;
  return list;
}

// True when `a` is `b` to a relative 1E-6 (exactly 0 for a 0).
bool agrees(double a, double b) { return std::fabs(a - b) <= 1E-6 * std::fabs(b); }

// The first number of a file (1-based) whose place a computation reads and whose
// value differs from the built-in one, or 0 when they all agree. The places no
// computation reads are not judged.
template <std::size_t N>
int firstDisagreement(const std::array<double, N>& file, const std::array<double, N>& builtIn,
                      bool (*judged)(int)) {
  for (std::size_t k = 0; k < N; ++k)
    if (judged(static_cast<int>(k)) && !agrees(file[k], builtIn[k])) return static_cast<int>(k) + 1;
  return 0;
}

// QUORIDEX.COF: the rankits of N = 4..20 (0..97), the rankit approximation
// (196..219), the quantile and tail coefficients (277..310) are read.
bool quoridexPlaceJudged(int k) { return k < 98 || (k >= 196 && k < 220) || (k >= 277 && k < 311); }
// asr94COF.txt: the constants of AS R94 (0..42) and the plotting-position offset (49).
bool asr94PlaceJudged(int k) { return k < 43 || k == 49; }

}  // namespace

const std::vector<CoefficientFileNote>& CoefficientFileNotes() { return notes(); }

void LoadCoefficientFiles(const std::string& directory) {
  std::string prefix = directory;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  CoefficientTables tables = BuiltInCoefficients();
  notes().clear();
  // One file: read, judged against the built-in values, applied when it agrees.
  auto load = [&](const std::string& name, auto numbers, const auto& builtIn, bool (*judged)(int),
                  void (*apply)(const double*, CoefficientTables&)) {
    const std::string path = prefix + name;
    std::string reason;
    const CoefficientFileStatus status =
        ReadCoefficientFile(path, static_cast<int>(numbers.size()), numbers.data(), reason);
    if (status == CoefficientFileStatus::Missing || status == CoefficientFileStatus::Short) return;
    if (status == CoefficientFileStatus::Complete) {
      if (const int k = firstDisagreement(numbers, builtIn, judged); k != 0) {
        reason = Str(948) + std::to_string(k);
      } else {
        apply(numbers.data(), tables);
        notes().push_back({path, true, {}});
        return;
      }
    }
    notes().push_back({path, false, reason});
  };
  load("QUORIDEX.COF", std::array<double, kQuoridexCofCount>{}, QuoridexCofNumbers(BuiltInCoefficients()),
       quoridexPlaceJudged, ApplyQuoridexCof);
  load("asr94COF.txt", std::array<double, kAsr94CofCount>{}, Asr94CofNumbers(BuiltInCoefficients()),
       asr94PlaceJudged, ApplyAsr94Cof);
  SetCoefficients(tables);
}

std::vector<std::string> CoefficientFileMessages(bool used) {
  std::vector<std::string> out;
  for (const CoefficientFileNote& n : CoefficientFileNotes()) {
    if (n.used != used) continue;
    out.push_back(used ? Str(947) + n.path : Str(946) + n.path + "\r" + n.reason);
  }
  return out;
}

}  // namespace qdx
