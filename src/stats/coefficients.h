#pragma once
// The constant tables of the statistical library. They are built into the program
// and may be overridden at start-up by the two coefficient files "QUORIDEX.COF" and
// "asr94COF.txt" of the working directory (LoadCoefficientFiles).

#include <array>
#include <string>
#include <vector>

namespace qdx {

struct CoefficientTables {
  // Expected values of the normal order statistics for N = 4..20, one N after the
  // other, largest first within each N (entries 0..97; 98..195 are loaded, unused).
  std::array<double, 196> RankitTable{};
  // c1..c24 of the rankit approximation for N >= 21 (entry 0 unused).
  std::array<double, 25> RankitApprox{};
  // A table of 57 values (entries 1..57) that no computation reads.
  std::array<double, 58> Table57{};
  // e1..e15 of NormalUpperQuantile (entry 0 unused).
  std::array<double, 16> QuantileCoef{};
  // c1..c19 of NormalUpperTailCf (entry 0 unused).
  std::array<double, 20> TailCoef{};
  // A table of 59 values (entries 1..59) that no computation reads.
  std::array<double, 60> Table59{};

  // The Shapiro-Wilk constants of AS R94: SwCoef[term][column], terms 0..6,
  // columns 1..10 (c1..c9 and g; column 0 unused).
  std::array<std::array<double, 11>, 7> SwCoef{};
  double z90 = 0, z95 = 0, z99 = 0, zm = 0, zss = 0, bf1 = 0, xx90 = 0, xx95 = 0;
  double SwKept47 = 0, SwKept48 = 0;  // kept, read by no computation
  double th = 0;                      // plotting-position offset of the coefficients
  double SwKept52 = 0;                // kept, read by no computation

  bool operator==(const CoefficientTables&) const = default;
};

// The tables in force (built-in values unless a coefficient file replaced them).
const CoefficientTables& Coefficients();
// The values built into the program.
const CoefficientTables& BuiltInCoefficients();
// Replaces the tables in force (start-up and tests).
void SetCoefficients(const CoefficientTables& tables);

// Numbers of the two files: 370 and 53.
inline constexpr int kQuoridexCofCount = 370;
inline constexpr int kAsr94CofCount = 53;

enum class CoefficientFileStatus {
  Missing,   // no file of that name
  Short,     // fewer than the numbers of the file
  Complete,  // every number read
  Refused,   // not a regular file, unreadable, too large, a line too long, an item not a number
};

// Reads the numbers of a coefficient file (items end at a comma or a line end,
// blanks around an item ignored). Only a regular file is read, of at most 1 MiB
// with items of at most 256 characters; `reason` says why a file is Refused.
CoefficientFileStatus ReadCoefficientFile(const std::string& path, int count, double* out,
                                          std::string& reason);
// True when ReadCoefficientFile reads the file Complete.
bool ReadCoefficientNumbers(const std::string& path, int count, double* out);

// Puts 370 numbers of "QUORIDEX.COF" / 53 numbers of "asr94COF.txt" into their places.
void ApplyQuoridexCof(const double* numbers, CoefficientTables& tables);
void ApplyAsr94Cof(const double* numbers, CoefficientTables& tables);
// The inverse: the numbers of each file as written from `tables`.
std::array<double, kQuoridexCofCount> QuoridexCofNumbers(const CoefficientTables& tables);
std::array<double, kAsr94CofCount> Asr94CofNumbers(const CoefficientTables& tables);

// Reads "QUORIDEX.COF" and "asr94COF.txt" from `directory` (the working directory
// when empty). A complete file is used only when every number a computation reads
// reproduces the built-in value to a relative 1E-6 (a file of zeros or of 1E+300
// would otherwise change every result); a missing or short file is passed over in
// silence, any other leaves the built-in values and is noted as refused.
void LoadCoefficientFiles(const std::string& directory = "");

// What the last LoadCoefficientFiles did with each file it found.
struct CoefficientFileNote {
  std::string path;
  bool used = false;
  std::string reason;  // why it was refused
};
const std::vector<CoefficientFileNote>& CoefficientFileNotes();
// The messages of those notes: "Coefficients read from <path>" for the files used,
// or "Coefficient file refused; ...: <path>" CR "<reason>" for the files refused.
std::vector<std::string> CoefficientFileMessages(bool used);

}  // namespace qdx
