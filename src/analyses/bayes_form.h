#pragma once
// The Bayesian screen: the posterior of the lognormal GM and GSD of the exposure group
// by grid integration (stats/bayes_grid.h), with the overexposure risk
// P(P95 > OELV) against a threshold, the exposure categories of the 95th percentile
// and of the arithmetic mean, and the prior-driven label when the detects are too few.
// The Bayesian counterpart of the UTL(95%,70%) test of EN 689.

#include <string>
#include <vector>

#include "files/log_file.h"
#include "series/measurement.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"
#include "stats/bayes_grid.h"

namespace qdx {

class BayesForm : public Screen {
 public:
  BayesForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "BayesForm"; }
  void Activate() override;

  // The series with its non-detects; without one the screen reads the raw results of
  // the state (all detected).
  void SetMeasurements(std::vector<Measurement> results);
  void ClearMeasurements();

  // Settings. Each returns false (after a message) and changes nothing on bad input.
  void SetPrior(BayesPrior prior);
  bool SetCredible(double percent);            // 70, 90 or 95
  bool SetRiskThreshold(const std::string& text);  // percent, 0 < x < 100

  // The Calculate command: false (after a message) when there is nothing to compute.
  bool PressCalculate();

  const BayesResult& Result() const { return result_; }
  BayesPrior Prior() const { return prior_; }
  double Credible() const { return credible_; }
  double RiskThreshold() const { return threshold_; }
  bool HasResult() const { return hasResult_; }
  // The group is acceptable: risk below the threshold.
  bool Acceptable() const { return hasResult_ && result_.risk < threshold_; }

  LogBlock LogLines() const;
  std::vector<std::string> ReportLines() const { return LogLines().lines; }
  bool AppendLog();
  void OpenReportMenu();

  // Warnings on the non-detects of the series (ComplianceNotes), one a line.
  Control CensoredNoteLbl;
  Control IntroLbl, NoteLbl;
  Control PriorLbl, PriorCmb, CredibleLbl, CredibleCmb, RiskLbl, RiskTxb, RiskUnitLbl, CalcCmd;
  Control DataFrm, NameTxb, CountLbl, CountTxb, DetectLbl, DetectTxb, CensLbl, CensTxb,
      IgnoredLbl, IgnoredTxb, LimitLbl, LimitTxb;
  Control ResultFrm, IntervalLbl, GmLbl, GmTxb, GsdLbl, GsdTxb, P95Lbl, P95Txb, AmLbl, AmTxb,
      ExcLbl, ExcTxb;
  Control RiskResLbl, RiskResTxb, DecisionFrm, DecisionLbl, PriorDrivenLbl;
  Control P95CatFrm, AmCatFrm, P95CatTxb[5], AmCatTxb[5], P95BestTxb, AmBestTxb, CatLbl[5];
  Control IntegrationLbl;
  Control MenuReport, MenuLog, MenuReportPrint, MenuFormPrint;

 private:
  std::vector<Measurement> series() const;
  void showData();
  void showResult();
  std::string interval(const BayesInterval& v, const std::string& unit) const;

  AnalysisState& state_;
  Host& host_;
  std::vector<Measurement> measurements_;
  bool haveMeasurements_ = false;
  BayesPrior prior_ = BayesPrior::Informed;
  double credible_ = 90;
  double threshold_ = 30;
  BayesResult result_;
  bool hasResult_ = false;
  // What the result was computed from: a result of another series or limit is not shown.
  std::vector<double> inputKey_;
  bool sameInput() const;
  std::vector<double> inputKey() const;
};

}  // namespace qdx
