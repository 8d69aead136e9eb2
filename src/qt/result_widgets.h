/*
 * Declares five screen widgets, each a ScreenWidget that keeps a reference to one form object and
 * overrides renderControls to copy that form's controls into its widgets. The base render() calls
 * that override while the shared guard is raised, so anything written to these widgets is not
 * forwarded back as an event. Every widget pointer is a public member, so code outside the class
 * can reach the controls after construction. std::array members group controls that come in fixed
 * counts of four or ten.
 */
#pragma once
// The widgets of the limits screen and the result screens: each renders its
// screen class's controls and forwards its events.

#include <array>

#include "analyses/descript_form.h"
#include "analyses/grenzen_form.h"
#include "analyses/perc_ex_form.h"
#include "analyses/two_samp_comp_form.h"
#include "analyses/ucl_form.h"
#include "qt/screen_widget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qdx {

class GrenzenWidget : public ScreenWidget {
  Q_OBJECT
 public:
  // parent defaults to null, so the widget stays top-level until something reparents it; the form
  // is bound here once and cannot be rebound later, since f_ is a reference.
  explicit GrenzenWidget(GrenzenForm& form, QWidget* parent = nullptr);
  // Hands the menu bar a one-element list holding the private report_ menu; this list is the only
  // way outside code reaches that menu.
  QList<QMenu*> menus() const override { return {report_}; }

  QGroupBox *IdentFrame, *OelvFrame, *PercFrame, *BoodschFrame;
  QLineEdit *NameTxB, *SampSizTxB, *QdxValTxB, *AlphaTxb, *DeltaTxb;
  QLabel *QdxValLbl, *QdxDimLbl, *RefPerLbl, *AlphaLbl, *AlphaPctLbl, *DeltaLbl, *DeltaPctLbl, *DimLbl,
      *DurationLbl, *BoodschLbl;
  QComboBox *RefPerCmb, *DimCbo, *DurationCmB;
  // Each emits stepUp and stepDown, which the base's onSteps turns into forwarded calls.
  UpDownButtons *OelvSpin, *AlphaSpin, *DeltaSpin;
  QAction* MenuLog;

 protected:
  // Called by the base render() with the guard raised; once it returns, the base takes each
  // watched box's text as committed, so text written here is never treated as a user edit.
  void renderControls() override;

 private:
  // A reference, not a copy: the widget reads and calls into the very form the caller passed,
  // which must outlive this widget.
  GrenzenForm& f_;
  QMenu* report_;
};

class PercExWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit PercExWidget(PercExForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override;

  QLabel *IntroLbl, *CensoredNoteLbl;
  QGroupBox* DescFrame;
  QLabel *NameLbl, *SampSizeLbl, *DegreesLbl, *GMLbl, *GSDLbl, *OelvLbl;
  QLineEdit *NameTxt, *SampSizTxB, *DegreesTxB, *GMTxB, *GSDTxB, *OelvValLbl;
  QPushButton *LeidelCmb, *WilksCmb, *TuggleCmb;
  QGroupBox* UTLFrm;
  QLabel *ComplianceLbl, *CommentLbl;
  // Three arrays of exactly four, one entry per index; the count is fixed at compile time, so
  // changing it means changing the types here.
  std::array<QLabel*, 4> PercExLbl, PercExUnitLbl;
  std::array<QLineEdit*, 4> PercExTxB;
  QCheckBox* SampSizeCkb;
  QGroupBox* SampsizeFrm;
  QLabel *ComMinLbl, *DegrMinLbl, *SampMinLbl;
  QLineEdit *DegrMinTxb, *SampMinTxB;
  QMenu* MenuReport;
  QAction *MenuFreqDist, *MenuLog, *MenuPrint;

 protected:
  void renderControls() override;

 private:
  PercExForm& f_;
};

class TwoSampCompWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit TwoSampCompWidget(TwoSampCompForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override;

  QLabel* IntroLbl;
  QGroupBox *CurrentFrm, *ChoiceFrm, *MessageFrm, *DescrSecond, *GSDEqualFrm, *DescrInfFrm, *PooledFrm;
  QLabel *CurrentFrmLbl, *SampSizLbl, *DurationLbl, *GMLbl, *GMUnitLbl, *GSDLbl;
  QLineEdit *SampSizTxb, *GMTxb, *GSDTxb;
  QRadioButton *SampOpt, *PopOpt, *EqualOpt, *DifferOpt;
  QLabel *SampSizLbl2, *GMLbl2, *GMUnitLbl2, *GSDLbl2;
  QLineEdit *SampSizTxB2, *GMTxB2, *GSDTxB2;
  UpDownButtons *SampSize2Spin, *GM2Spin, *GSD2Spin;
  QPushButton* CalcCmb;
  QLabel *GSDInfLbl, *GMInfLbl;
  QLineEdit *GSDInfTxb, *GMInfTxb;
  QLabel *SampSizLbl3, *GMLbl3, *GMUnitLbl3, *GSDLbl3;
  QLineEdit *SampSizTxb3, *GMTxb3, *GSDTxb3;
  QMenu* MenuPrint;
  QAction* MenuLog;

 protected:
  void renderControls() override;

 private:
  TwoSampCompForm& f_;
};

class DescriptWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit DescriptWidget(DescriptForm& form, QWidget* parent = nullptr);
  // As in GrenzenWidget, the private report_ menu is exposed only through this one-element list.
  QList<QMenu*> menus() const override { return {report_}; }

  QGroupBox *IdentFrame, *StatFrame, *AmFrame, *SdFrame, *DetecFrame;
  QLabel *NameLbl, *SampSizLbl, *DurationLbl;
  QLineEdit *NameTxb, *SampSizTxb;
  // Ten labels in a fixed-size array; callers must index 0 to 9, because operator[] does no bounds
  // check.
  std::array<QLabel*, 10> DimLbl;
  QLabel *GMLbl, *GMULbl, *GSDLbl, *AmMlLbl, *AmULbl, *AmMmseLbl, *XmLbl, *SdULbl, *SdNLbl;
  QLineEdit *GMTxb, *GMUTxb, *GSDTxb, *AmMlTxb, *AmUTxb, *AmMmseTxb, *XmTxb, *SdUTxb, *SdNTxb;
  QLabel *DfLbl, *LoqLbl, *UlLbl, *BelowLbl, *OverLbl, *WithinLbl, *FractionLbl;
  QLineEdit *DfTxb, *LoqTxb, *UlTxb, *BelowTxb, *OverTxb, *WithinTxb, *FractionTxb;
  QPlainTextEdit* ReportTxb;
  QLabel* CensoredTxb;  // the censored-data methods side by side
  QAction *MenuReportPrint, *MenuLog, *MenuShowLog, *MenuFormPrint;
  QAction* MenuFreqDist;  // wired to the picture by the desktop

 protected:
  void renderControls() override;

 private:
  DescriptForm& f_;
  QMenu* report_;
};

class UCLWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit UCLWidget(UCLForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override;

  QLabel *IntroLbl, *CensoredNoteLbl;
  QGroupBox *DataFrm, *ResultFrm, *ConclusionFrm;
  QLabel *NameLbl, *SampSizLbl, *DfLbl, *GMLbl, *GMUnitLbl, *GSDLbl, *AmULbl, *AmUUnitLbl, *LimitLbl;
  QLineEdit *NameTxb, *SampSizTxb, *DfTxb, *GMTxb, *GSDTxb, *AmUTxb, *LimitTxb;
  QLabel *MethodLbl, *UclLbl, *UclUnitLbl, *ProbLbl, *ProbUnitLbl;
  QLineEdit *UclTxb, *ProbTxb;
  QPushButton *JahrCmb, *LandCmb;
  QMenu* MenuReport;
  QAction *MenuReportPrint, *MenuLog, *MenuFormPrint;
  QAction* MenuFreqDist;  // wired to the picture by the desktop

 protected:
  void renderControls() override;

 private:
  UCLForm& f_;
};

}  // namespace qdx
