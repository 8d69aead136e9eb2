// The built-in tables, the coefficient-file reader and the shipped files.

#include "stats/coefficients.h"

#include <gtest/gtest.h>

#include "stats/boost_reference.h"  // first: it sets Boost's error policies

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qdx {
namespace {

namespace fs = std::filesystem;

// A scratch directory of its own per test, removed afterwards; the built-in tables
// are restored so that no test sees another's files.
class CoefficientFiles : public ::testing::Test {
 protected:
  // Names the directory after the current test, so no two tests share files.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qdx_cof_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  // LoadCoefficientFiles changes the tables that Coefficients() returns, so the built-in values
  // are put back before the next test runs.
  void TearDown() override {
    SetCoefficients(BuiltInCoefficients());
    fs::remove_all(dir_);
  }
  // Binary mode writes "\r\n" and any other bytes unchanged.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // count numbers, each its position (0, 1, 2, ...), with the given separator.
  static std::string positions(int count, const std::string& separator = "\n") {
    // For example positions(3, ",") gives "0,1,2,".
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(i) + separator;
    return s;
  }
  fs::path dir_;
};

// The shipped data files must reproduce the built-in tables, both as raw numbers and once applied
// to a zeroed table.
TEST_F(CoefficientFiles, ShippedFilesEqualTheBuiltInValues) {
  std::array<double, kQuoridexCofCount> cof{};
  std::array<double, kAsr94CofCount> sw{};
  ASSERT_TRUE(ReadCoefficientNumbers(QDX_SOURCE_DIR "/data/QUORIDEX.COF", kQuoridexCofCount, cof.data()));
  ASSERT_TRUE(ReadCoefficientNumbers(QDX_SOURCE_DIR "/data/asr94COF.txt", kAsr94CofCount, sw.data()));
  EXPECT_EQ(cof, QuoridexCofNumbers(BuiltInCoefficients()));
  EXPECT_EQ(sw, Asr94CofNumbers(BuiltInCoefficients()));
  CoefficientTables fromFiles;  // all zero: the files must fill every place
  ApplyQuoridexCof(cof.data(), fromFiles);
  ApplyAsr94Cof(sw.data(), fromFiles);
  EXPECT_TRUE(fromFiles == BuiltInCoefficients());
  // Loading the real data directory must leave the tables as they were.
  LoadCoefficientFiles(QDX_SOURCE_DIR "/data");
  EXPECT_TRUE(Coefficients() == BuiltInCoefficients());
}

TEST_F(CoefficientFiles, EveryPositionLandsInItsPlace) {
  // Each number equals its position, so every table place shows which position of its file it came
  // from. The second file mixes blanks, commas and CRLF line ends.
  write("QUORIDEX.COF", positions(kQuoridexCofCount, ","));
  write("asr94COF.txt", positions(kAsr94CofCount, " ,\r\n"));
  std::array<double, kQuoridexCofCount> cof{};
  std::array<double, kAsr94CofCount> sw{};
  ASSERT_TRUE(ReadCoefficientNumbers((dir_ / "QUORIDEX.COF").string(), kQuoridexCofCount, cof.data()));
  ASSERT_TRUE(ReadCoefficientNumbers((dir_ / "asr94COF.txt").string(), kAsr94CofCount, sw.data()));
  CoefficientTables t;
  ApplyQuoridexCof(cof.data(), t);
  ApplyAsr94Cof(sw.data(), t);
  // Each row gives a place, the value it got and the position it should have come from.
  // RankitTable takes positions 0 to 195, so RankitApprox[1] gets 196. SwCoef is indexed
  // [term][column].
  const struct { const char* place; double value, position; } rows[] = {
      {"RankitTable[0]", t.RankitTable[0], 0},       {"RankitTable[195]", t.RankitTable[195], 195},
      {"RankitApprox[1]", t.RankitApprox[1], 196},   {"RankitApprox[24]", t.RankitApprox[24], 219},
      {"Table57[1]", t.Table57[1], 220},             {"QuantileCoef[1]", t.QuantileCoef[1], 277},
      {"QuantileCoef[15]", t.QuantileCoef[15], 291}, {"TailCoef[1]", t.TailCoef[1], 292},
      {"TailCoef[19]", t.TailCoef[19], 310},         {"Table59[1]", t.Table59[1], 311},
      {"Table59[59]", t.Table59[59], 369},           {"SwCoef c1 term 0", t.SwCoef[0][1], 0},
      {"SwCoef c1 term 5", t.SwCoef[5][1], 5},       {"SwCoef c2 term 0", t.SwCoef[0][2], 6},
      {"SwCoef c3 term 3", t.SwCoef[3][3], 15},      {"SwCoef c4 term 0", t.SwCoef[0][4], 16},
      {"SwCoef c5 term 0", t.SwCoef[0][5], 20},      {"SwCoef c6 term 2", t.SwCoef[2][6], 26},
      {"SwCoef c7 term 0", t.SwCoef[0][7], 27},      {"SwCoef c9 term 1", t.SwCoef[1][9], 32},
      {"SwCoef g term 0", t.SwCoef[0][10], 33},      {"SwCoef g term 1", t.SwCoef[1][10], 34},
      {"z90", t.z90, 35},   {"z99", t.z99, 37},     {"zss", t.zss, 39},   {"bf1", t.bf1, 40},
      {"xx95", t.xx95, 42}, {"kept 47", t.SwKept47, 47}, {"th", t.th, 49}, {"kept 52", t.SwKept52, 52},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.position) << row.place;
  // Index 0 of these two tables is not filled from the file and keeps its zero.
  EXPECT_EQ(t.RankitApprox[0], 0);
  EXPECT_EQ(t.QuantileCoef[0], 0);
}

TEST_F(CoefficientFiles, IncompleteOrMissingFilesKeepTheBuiltInValues) {
  // Each row is one defect; an empty text means that file is not written at all.
  const struct { const char* what; std::string cof, sw; } rows[] = {
      {"missing files", "", ""},
      {"one number short", positions(kQuoridexCofCount - 1), positions(kAsr94CofCount - 1)},
      {"an item that is not a number", "1,2,x3\n" + positions(kQuoridexCofCount),
       "abc\n" + positions(kAsr94CofCount)},
      {"an empty item", ",,\n" + positions(kQuoridexCofCount), "1,,2\n" + positions(kAsr94CofCount)},
  };
  for (const auto& row : rows) {
    // Recreating the directory removes the files left by the previous row.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!row.cof.empty()) write("QUORIDEX.COF", row.cof);
    if (!row.sw.empty()) write("asr94COF.txt", row.sw);
    LoadCoefficientFiles(dir_.string());
    EXPECT_TRUE(Coefficients() == BuiltInCoefficients()) << row.what;
  }
}

// The numbers of a file as written from the built-in tables, with `change` applied.
template <std::size_t N>
std::string fileText(std::array<double, N> numbers, void (*change)(std::array<double, N>&)) {
  // A null change leaves the numbers as given. %.17g round-trips a double exactly, so an unchanged
  // file reproduces the built-in values bit for bit.
  if (change) change(numbers);
  std::string s;
  char buf[40];
  for (double v : numbers) {
    std::snprintf(buf, sizeof buf, "%.17g\n", v);
    s += buf;
  }
  return s;
}

TEST_F(CoefficientFiles, EachCompleteFileIsAppliedOnItsOwn) {
  // th within 1E-6 of its built-in value: used, and named.
  write("asr94COF.txt", fileText<kAsr94CofCount>(Asr94CofNumbers(BuiltInCoefficients()),
                                                 [](auto& n) { n[49] = 0.3750001; }));
  // Only the second file is present, so only th (its position 49) changes, while TailCoef, which
  // comes from the first file, stays built-in.
  LoadCoefficientFiles(dir_.string());
  EXPECT_EQ(Coefficients().th, 0.3750001);
  EXPECT_EQ(Coefficients().TailCoef, BuiltInCoefficients().TailCoef);
  // One note, because only one file was found, and it is marked as used.
  ASSERT_EQ(CoefficientFileNotes().size(), 1u);
  EXPECT_TRUE(CoefficientFileNotes()[0].used);
  EXPECT_EQ(CoefficientFileMessages(true), std::vector<std::string>{"Coefficients read from " +
                                                                     (dir_ / "asr94COF.txt").string()});
}

// A file of zeros, of 1E+300, or one that changes a single constant beyond 1E-6 is
// refused and named with its reason; so is a FIFO, an endless device or a line
// without end. The built-in values stay in force every time.
TEST_F(CoefficientFiles, FilesThatDoNotReproduceTheBuiltInValuesAreRefused) {
  const std::string cofPath = (dir_ / "QUORIDEX.COF").string();
  const struct {
    const char* what;
    std::string text;
    std::string reason;
  } rows[] = {
      {"zeros", std::string(kQuoridexCofCount * 2, '0').replace(1, std::string::npos, [] {
         std::string z;
         for (int i = 1; i < kQuoridexCofCount; ++i) z += "\n0";
         return z + "\n";
       }()),
       "its numbers differ from the built-in values by more than 1E-6 (relative) at number 1"},
      {"1E+300", [] {
         std::string z;
         for (int i = 0; i < kQuoridexCofCount; ++i) z += "1E+300\n";
         return z;
       }(),
       "its numbers differ from the built-in values by more than 1E-6 (relative) at number 1"},
      {"one tail coefficient off", fileText<kQuoridexCofCount>(QuoridexCofNumbers(BuiltInCoefficients()),
                                                               [](auto& n) { n[300] *= 1.00001; }),
       "its numbers differ from the built-in values by more than 1E-6 (relative) at number 301"},
      {"an endless line", std::string(300000, '1'), "a line is too long"},
      {"too large", std::string(2u << 20, '\n'), "the file is too large to be a coefficient file"},
      {"not a number", "x\n", "an item is not a number: number 1"},
  };
  for (const auto& row : rows) {
    write("QUORIDEX.COF", row.text);
    LoadCoefficientFiles(dir_.string());
    EXPECT_TRUE(Coefficients() == BuiltInCoefficients()) << row.what;
    // A refusal is reported in the false list as the file's path and its reason, separated by
    // "\r".
    EXPECT_EQ(CoefficientFileMessages(false),
              std::vector<std::string>{"Coefficient file refused; the built-in values are used: " + cofPath +
                                       "\r" + row.reason})
        << row.what;
    // A refused file must not also be reported as read.
    EXPECT_TRUE(CoefficientFileMessages(true).empty());
  }
  // Unused places (the two tables no computation reads) may hold anything.
  write("QUORIDEX.COF", fileText<kQuoridexCofCount>(QuoridexCofNumbers(BuiltInCoefficients()),
                                                    [](auto& n) { n[250] = 1E300; }));
  LoadCoefficientFiles(dir_.string());
  EXPECT_TRUE(CoefficientFileMessages(false).empty());
  EXPECT_EQ(CoefficientFileMessages(true).size(), 1u);

  // A FIFO is refused without waiting for a writer.
  fs::remove(cofPath);
  // The FIFO sits at the coefficient file's path, and the load runs in a child process, so an open
  // that blocks can hang only the child.
  ASSERT_EQ(::mkfifo(cofPath.c_str(), 0644), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);
    // After alarm(30), a child that is still blocked dies by signal, and the WIFEXITED check below
    // then fails.
    LoadCoefficientFiles(dir_.string());
    ::_exit(CoefficientFileMessages(false).size() == 1 && Coefficients() == BuiltInCoefficients() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CoefficientFiles, ReaderAcceptsBlanksLineEndsAndExponents) {
  // Covers leading blanks, a blank line, CRLF, a trailing comma and a D exponent: 3D2 reads as
  // 300.
  write("n.txt", "  1.5 ,-2e-3\r\n\n3D2,\n 4 \n");
  double v[4] = {};
  ASSERT_TRUE(ReadCoefficientNumbers((dir_ / "n.txt").string(), 4, v));
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], -2e-3);
  EXPECT_EQ(v[2], 300);
  EXPECT_EQ(v[3], 4);
}

// For each N from 4 to 20 and each r up to N/2, integrates x times the density of the r-th largest
// of N normals over [-12, 12]. Here c = N!/((r-1)!(N-r)!), down is Phi(x) and up is 1 - Phi(x).
TEST(RankitTable, HoldsTheExpectedNormalOrderStatistics) {
  // E(X_(r:N)), r = 1 the largest, by Gauss-Kronrod quadrature over the real line.
  const auto& table = BuiltInCoefficients().RankitTable;
  int k = 0;
  for (int n = 4; n <= 20; ++n) {
    for (int r = 1; r <= n / 2; ++r, ++k) {
      const double c = std::exp(std::lgamma(n + 1.0) - std::lgamma(double(r)) - std::lgamma(n - r + 1.0));
      auto f = [&](double x) {
        const double up = ref::normalUpper(x), down = ref::normalUpper(-x);
        return c * x * std::exp(-x * x / 2) / std::sqrt(2 * M_PI) * std::pow(down, n - r) *
               std::pow(up, r - 1);
      };
      const double expected = boost::math::quadrature::gauss_kronrod<double, 61>::integrate(
          f, -12.0, 12.0, 15, 1e-13);
      // Each table entry must match its quadrature value to 1e-12, in order of N and then r.
      EXPECT_NEAR(table[k], expected, 1e-12) << "N=" << n << " r=" << r;
    }
  }
  // The sum of N/2 for N = 4 to 20 is 98, the number of entries checked.
  EXPECT_EQ(k, 98);
}

}  // namespace
}  // namespace qdx
