#pragma once
// The one record of state that every screen of the program reads and writes.
// Field names follow the program's documentation of the state record; the
// application object owns the single instance and hands it to every screen.

#include <cstdint>
#include <string>
#include <vector>

namespace qdx {

struct AnalysisState {
  // A. Mode and status
  std::string DataType;          // "R" raw data, "D" descriptive statistics, "" none
  bool DataIncomplete = false;   // the raw data table holds a result <= 0
  bool IdentOk = false;          // name set and 1 < SampleSize <= 2000
  bool DescStatOk = false;       // IdentOk and GM, GSD in range
  bool LimitsOk = false;         // 1E-10 <= Oelv <= 1E+10
  bool ModifyMode = false;       // the main window's Modify command is active
  bool DetectionOn = false;      // a detection range restricts the estimation
  bool RegressionEstimates = false;  // GM/GSD hold the probability-plot regression estimates
  std::string SortOrder;         // "Ascending" or "Onbekend"
  std::string MethodCode;        // "Ap", "Ex", "Le", "Wi", "Tu" or ""
  std::string PlotKind;          // "QUORIDEX", "EN689AnnexE", "InvPlot" or ""
  std::int16_t EntryState = 0;   // result code of the last validator
  std::string ActiveScreen;      // caption of the screen last activated

  // B. Identification and test settings
  std::string ExposureName;
  double SampleSize = 0;         // N, a whole number held as real
  std::string Unit;
  double Oelv = 0;
  double CoverU = 0;             // percent
  double ConfidenceD = 0;        // percent
  std::string ReferencePeriod;
  std::string Duration;
  // The results as last read from or written to the raw data file (their
  // round-trip texts, ascending); empty for a series never saved.
  std::string SavedSeries;

  // C. Results and raw data
  std::vector<double> RawValues = std::vector<double>(1, 0.0);    // 0..N, element 0 the median
  std::vector<double> TransValues = std::vector<double>(1, 0.0);  // 0..N, transformed results
  std::vector<std::vector<std::string>> GridRows = std::vector<std::vector<std::string>>(1, std::vector<std::string>(4));
  double MedianPosition = 0;
  double Loq = 0;
  double UpperLimit = 0;
  std::int16_t FirstInRange = 0;
  std::int16_t LastInRange = 0;
  std::int16_t CountInRange = 0;
  double DegreesOfFreedom = 0;
  double GM = 0, GSD = 0;
  double LnGM = 0, LnGSD = 0;
  double ArithMean = 0, ArithSd = 0;
  double AmMl = 0, AmU = 0, AmMmse = 0, GmU = 0, SdU = 0;
  std::string RegressionNote;
  double ResultPct = 0, Utl = 0, UclAm = 0;
  double GM2 = 0, GSD2 = 0, SampleSize2 = 0;
  std::string TwoSampleKind, EqualVariances;
  double DegreesOfFreedom2 = 0;

  // D. Working and presentation values
  std::string MsgText, MsgTitle;
  std::int16_t DisplayWidth = 0;
  std::string Cr = "\r";
  std::string VersionText;
  std::string LogFileName;
  std::string BackColour;
  std::int16_t LoopIndex = 0;

  // E. Censored results: a series with non-detects ("<L"), results above a limit or
  // between limits, loaded from a CSV/TSV file or the CSV series file. RawValues hold
  // each such result at its limit (an interval at the geometric mean of its limits).
  std::string EstimatorCode;             // "" (classic), "ROS" or "MLE": who gives GM and GSD
  std::vector<double> CensoredValues;    // RawValues as loaded: the estimates hold while they agree
  std::vector<std::string> ResultOperators;  // "=", "<", ">", "[]" for RawValues 1..N (element 0 "")
  std::vector<double> ResultLowers, ResultUppers;  // the limits of each "[]" result (0 for the others)
  // Which result of the series opened last each row of the table is (its index in
  // sampling order), -1 for a result typed or pasted since; empty when the table holds
  // no series (a raw data file, a typed series without qualifiers).
  std::vector<int> ResultOrigins;
  bool SeriesDetails = false;            // the series brings sample ids, workers, dates or notes
  double CensoredGM = 0, CensoredGSD = 0;    // the estimates of EstimatorCode
  std::int16_t CensoredDetects = 0;      // M': the detected results
  std::string CensoredLimits;            // the distinct limits of the non-detects, as shown
  bool MostlyCensored = false;           // more than 80 % of the results are not detects
  // Every method's estimates side by side (0: the method gives none).
  double RosGM = 0, RosGSD = 0, RosMean = 0;  // regression on order statistics
  double MleGM = 0, MleGSD = 0, MleMean = 0;  // censored maximum likelihood
  double KmMean = 0;                          // Kaplan-Meier mean
  // The user's estimator for a series with several limits: "" (regression on order
  // statistics; one limit: the regression range at the LOQ) or "MLE". An option: it
  // outlives the series.
  std::string EstimatorChoice;
};

}  // namespace qdx
