#pragma once
// The widget of the Bayesian screen: settings, results, decision and the two pictures
// (posterior density of P95/OELV, category bars of P95 and of the mean), all drawn
// from the screen class's data on the shared canvas.

#include <array>

#include "analyses/bayes_form.h"
#include "qt/screen_widget.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qdx {

class PictureView;

class BayesWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit BayesWidget(BayesForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override { return {MenuReport}; }

  QLabel *IntroLbl, *NoteLbl, *CensoredNoteLbl;
  QLabel *PriorLbl, *CredibleLbl, *RiskLbl, *RiskUnitLbl;
  QComboBox *PriorCmb, *CredibleCmb;
  QLineEdit* RiskTxb;
  QPushButton* CalcCmd;
  QGroupBox *DataFrm, *ResultFrm, *DecisionFrm, *P95CatFrm, *AmCatFrm;
  QLabel *LimitLbl, *CountLbl, *DetectLbl, *CensLbl, *IntervalLbl;
  QLineEdit *NameTxb, *LimitTxb, *CountTxb, *DetectTxb, *CensTxb;
  QLabel *GmLbl, *GsdLbl, *P95Lbl, *AmLbl, *ExcLbl, *RiskResLbl;
  QLineEdit *GmTxb, *GsdTxb, *P95Txb, *AmTxb, *ExcTxb, *RiskResTxb;
  QLabel *DecisionLbl, *PriorDrivenLbl, *IntegrationLbl, *P95BestLbl, *AmBestLbl;
  std::array<QLabel*, 5> P95CatLbl, AmCatLbl;
  PictureView *DensityView, *P95BarsView, *AmBarsView;
  QMenu* MenuReport;
  QAction *MenuLog, *MenuReportPrint, *MenuFormPrint;

 protected:
  void renderControls() override;

 private:
  BayesForm& f_;
};

}  // namespace qdx
