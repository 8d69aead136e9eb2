/*
 * Builds the Bayesian screen for a BayesForm: a settings row (prior, credible level, risk
 * threshold, Calculate), read-only data and result fields, the decision texts, a density picture
 * and two category frames for P95 and for the mean. Combo choices, the threshold text on leaving
 * its box, Calculate and report-menu actions are forwarded to the form; renderControls then copies
 * the form's controls onto the widgets. The three pictures are drawn on a canvas from f_.Result()
 * each time they repaint, so they show the form's last result without holding a copy of their own.
 * The pictures are shown only when the form shows the risk result.
 */
#include "qt/bayes_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "plot/bayes_picture.h"
#include "qt/plot_widget.h"
#include "state/strings.h"

namespace qdx {
namespace {

// Settings-row labels pass wrap = false so each stays on one line beside its control.
QLabel* makeLabel(QWidget* parent, const char* name, bool wrap = true) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(wrap);
  return l;
}

// Minimum width is chars times the width of a '0' in the field's font; for example, the default of
// 14 gives room for about fourteen digits.
QLineEdit* shown(QWidget* parent, const char* name, int chars = 14) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
  return e;
}

// The text is compared before rendering to know whether it changed. Read-only is set again after
// render so the field stays display-only, and the cursor goes back to position 0 only on a change,
// so a long new value shows from its start.
void renderShown(QLineEdit* e, const Control& c) {
  const bool changed = e->text() != qtText(c.text);
  qdx::render(e, c);
  e->setReadOnly(true);
  if (changed) e->setCursorPosition(0);
}

}  // namespace

BayesWidget::BayesWidget(BayesForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  auto* outer = new QVBoxLayout(this);
  IntroLbl = makeLabel(this, "IntroLbl");
  NoteLbl = makeLabel(this, "NoteLbl");
  outer->addWidget(IntroLbl);
  outer->addWidget(NoteLbl);
  CensoredNoteLbl = makeLabel(this, "CensoredNoteLbl");
  outer->addWidget(CensoredNoteLbl);

  // Settings.
  auto* settings = new QHBoxLayout;
  PriorLbl = makeLabel(this, "PriorLbl", false);
  PriorCmb = new QComboBox(this);
  PriorCmb->setObjectName("PriorCmb");
  CredibleLbl = makeLabel(this, "CredibleLbl", false);
  CredibleCmb = new QComboBox(this);
  CredibleCmb->setObjectName("CredibleCmb");
  RiskLbl = makeLabel(this, "RiskLbl", false);
  RiskTxb = new QLineEdit(this);
  RiskTxb->setObjectName("RiskTxb");
  // Capped at about eight digits' width so the threshold box does not stretch across the settings
  // row.
  RiskTxb->setMaximumWidth(RiskTxb->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
  RiskUnitLbl = makeLabel(this, "RiskUnitLbl", false);
  CalcCmd = new QPushButton(this);
  CalcCmd->setObjectName("CalcCmd");
  for (QWidget* w : std::initializer_list<QWidget*>{PriorLbl, PriorCmb, CredibleLbl, CredibleCmb, RiskLbl,
                                                     RiskTxb, RiskUnitLbl, CalcCmd})
    settings->addWidget(w);
  settings->addStretch(1);
  outer->addLayout(settings);

  auto* middle = new QHBoxLayout;
  outer->addLayout(middle);
  auto* left = new QVBoxLayout;
  middle->addLayout(left, 3);

  DataFrm = new QGroupBox(this);
  auto* dg = new QGridLayout(DataFrm);
  NameTxb = shown(DataFrm, "NameTxb", 24);
  LimitLbl = makeLabel(DataFrm, "LimitLbl");
  LimitTxb = shown(DataFrm, "LimitTxb");
  CountLbl = makeLabel(DataFrm, "CountLbl");
  CountTxb = shown(DataFrm, "CountTxb", 6);
  DetectLbl = makeLabel(DataFrm, "DetectLbl");
  DetectTxb = shown(DataFrm, "DetectTxb", 6);
  CensLbl = makeLabel(DataFrm, "CensLbl");
  CensTxb = shown(DataFrm, "CensTxb", 6);
  dg->addWidget(NameTxb, 0, 0, 1, 2);
  // Row 0 holds the series name across both columns, so the label/field pairs start at row 1.
  int r = 1;
  for (auto [l, e] : {std::pair{LimitLbl, LimitTxb}, std::pair{CountLbl, CountTxb}, std::pair{DetectLbl, DetectTxb},
                      std::pair{CensLbl, CensTxb}}) {
    dg->addWidget(l, r, 0);
    dg->addWidget(e, r++, 1);
  }
  left->addWidget(DataFrm);

  ResultFrm = new QGroupBox(this);
  auto* rg = new QGridLayout(ResultFrm);
  IntervalLbl = makeLabel(ResultFrm, "IntervalLbl");
  rg->addWidget(IntervalLbl, 0, 0, 1, 2);
  GmLbl = makeLabel(ResultFrm, "GmLbl");
  GmTxb = shown(ResultFrm, "GmTxb", 30);
  GsdLbl = makeLabel(ResultFrm, "GsdLbl");
  GsdTxb = shown(ResultFrm, "GsdTxb", 30);
  P95Lbl = makeLabel(ResultFrm, "P95Lbl");
  P95Txb = shown(ResultFrm, "P95Txb", 30);
  AmLbl = makeLabel(ResultFrm, "AmLbl");
  AmTxb = shown(ResultFrm, "AmTxb", 30);
  ExcLbl = makeLabel(ResultFrm, "ExcLbl");
  ExcTxb = shown(ResultFrm, "ExcTxb", 30);
  RiskResLbl = makeLabel(ResultFrm, "RiskResLbl");
  RiskResTxb = shown(ResultFrm, "RiskResTxb", 20);
  // Reset to 1 because row 0 of the result frame holds the interval label across both columns.
  r = 1;
  for (auto [l, e] : {std::pair{GmLbl, GmTxb}, std::pair{GsdLbl, GsdTxb}, std::pair{P95Lbl, P95Txb},
                      std::pair{AmLbl, AmTxb}, std::pair{ExcLbl, ExcTxb}, std::pair{RiskResLbl, RiskResTxb}}) {
    rg->addWidget(l, r, 0);
    rg->addWidget(e, r++, 1);
  }
  left->addWidget(ResultFrm);

  DecisionFrm = new QGroupBox(this);
  auto* decision = new QVBoxLayout(DecisionFrm);
  DecisionLbl = makeLabel(DecisionFrm, "DecisionLbl");
  PriorDrivenLbl = makeLabel(DecisionFrm, "PriorDrivenLbl");
  IntegrationLbl = makeLabel(DecisionFrm, "IntegrationLbl");
  decision->addWidget(DecisionLbl);
  decision->addWidget(PriorDrivenLbl);
  decision->addWidget(IntegrationLbl);
  left->addWidget(DecisionFrm);

  // The pictures, drawn from the screen's last result.
  auto* right = new QVBoxLayout;
  middle->addLayout(right, 2);
  // Paints straight from the form's current result on each repaint.
  DensityView = new PictureView([this](Canvas& c) { DrawBayesDensity(c, f_.Result()); }, this);
  DensityView->setObjectName("DensityView");
  DensityView->setMinimumSize(320, 200);
  right->addWidget(DensityView, 1);

  auto* cats = new QHBoxLayout;
  outer->addLayout(cats);
  // Builds both category frames the same way: five category labels in rows 0 to 4, the
  // best-category label in row 5, and the bar picture spanning rows 0 to 5 in the stretched column
  // 1. The p95 flag, captured by value, picks the P95 or the mean categories and the picture's
  // title string.
  auto categoryFrame = [this](QGroupBox*& frame, std::array<QLabel*, 5>& rows, QLabel*& best,
                              PictureView*& view, bool p95, const char* name) {
    frame = new QGroupBox(this);
    frame->setObjectName(QString::fromLatin1(name));
    auto* g = new QGridLayout(frame);
    for (int k = 0; k < 5; ++k) {
      rows[k] = makeLabel(frame, "CategoryLbl", false);
      g->addWidget(rows[k], k, 0);
    }
    best = makeLabel(frame, "BestLbl", false);
    g->addWidget(best, 5, 0);
    view = new PictureView(
        [this, p95](Canvas& c) {
          const BayesResult& res = f_.Result();
          // The form's risk threshold is passed with the categories to the bar drawing.
          DrawBayesCategories(c, p95 ? res.p95Category : res.amCategory, f_.RiskThreshold(),
                              Str(p95 ? 7050 : 7051));
        },
        frame);
    view->setMinimumSize(280, 180);
    g->addWidget(view, 0, 1, 6, 1);
    g->setColumnStretch(1, 1);
  };
  categoryFrame(P95CatFrm, P95CatLbl, P95BestLbl, P95BarsView, true, "P95CatFrm");
  categoryFrame(AmCatFrm, AmCatLbl, AmBestLbl, AmBarsView, false, "AmCatFrm");
  cats->addWidget(P95CatFrm);
  cats->addWidget(AmCatFrm);
  outer->addStretch(1);

  // activated fires only on a user choice, not when render sets the index. Index 1 selects the
  // vague prior; any other index selects the informed one.
  connect(PriorCmb, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    forward([this, index] { f_.SetPrior(index == 1 ? BayesPrior::Vague : BayesPrior::Informed); });
  });
  // Index 0 maps to 70, index 2 to 95 and any other index, such as 1, to 90.
  connect(CredibleCmb, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    forward([this, index] { f_.SetCredible(index == 0 ? 70 : index == 2 ? 95 : 90); });
  });
  // The typed threshold goes to the form only when focus leaves the box.
  onLeave(RiskTxb, [this](const std::string& text) { f_.SetRiskThreshold(text); });
  onClick(CalcCmd, [this] { f_.PressCalculate(); });

  MenuReport = new QMenu(this);
  MenuReport->setTitle(QString::fromStdString(Str(74)));
  MenuLog = MenuReport->addAction(QString());
  MenuReport->addSeparator();
  MenuReportPrint = MenuReport->addAction(QString());
  MenuFormPrint = MenuReport->addAction(QString());
  // The form sets the report menu's items each time the menu is about to open.
  connect(MenuReport, &QMenu::aboutToShow, this, [this] { forward([this] { f_.OpenReportMenu(); }); });
  onTrigger(MenuLog, [this] { f_.AppendLog(); });
}

void BayesWidget::renderControls() {
  qdx::render(IntroLbl, f_.IntroLbl, false);
  qdx::render(CensoredNoteLbl, f_.CensoredNoteLbl, false);
  qdx::render(NoteLbl, f_.NoteLbl, false);
  qdx::render(PriorLbl, f_.PriorLbl, false);
  qdx::render(PriorCmb, f_.PriorCmb);
  qdx::render(CredibleLbl, f_.CredibleLbl, false);
  qdx::render(CredibleCmb, f_.CredibleCmb);
  qdx::render(RiskLbl, f_.RiskLbl, false);
  qdx::render(RiskTxb, f_.RiskTxb);
  qdx::render(RiskUnitLbl, f_.RiskUnitLbl, false);
  qdx::render(CalcCmd, f_.CalcCmd);
  qdx::render(DataFrm, f_.DataFrm);
  renderShown(NameTxb, f_.NameTxb);
  qdx::render(LimitLbl, f_.LimitLbl, false);
  renderShown(LimitTxb, f_.LimitTxb);
  qdx::render(CountLbl, f_.CountLbl, false);
  renderShown(CountTxb, f_.CountTxb);
  qdx::render(DetectLbl, f_.DetectLbl, false);
  renderShown(DetectTxb, f_.DetectTxb);
  qdx::render(CensLbl, f_.CensLbl, false);
  renderShown(CensTxb, f_.CensTxb);
  qdx::render(ResultFrm, f_.ResultFrm);
  qdx::render(IntervalLbl, f_.IntervalLbl, false);
  qdx::render(GmLbl, f_.GmLbl, false);
  renderShown(GmTxb, f_.GmTxb);
  qdx::render(GsdLbl, f_.GsdLbl, false);
  renderShown(GsdTxb, f_.GsdTxb);
  qdx::render(P95Lbl, f_.P95Lbl, false);
  renderShown(P95Txb, f_.P95Txb);
  qdx::render(AmLbl, f_.AmLbl, false);
  renderShown(AmTxb, f_.AmTxb);
  qdx::render(ExcLbl, f_.ExcLbl, false);
  renderShown(ExcTxb, f_.ExcTxb);
  qdx::render(RiskResLbl, f_.RiskResLbl, false);
  renderShown(RiskResTxb, f_.RiskResTxb);
  qdx::render(DecisionFrm, f_.DecisionFrm);
  qdx::render(DecisionLbl, f_.DecisionLbl, false);
  qdx::render(PriorDrivenLbl, f_.PriorDrivenLbl, false);
  qdx::render(IntegrationLbl, f_.IntegrationLbl, false);
  qdx::render(P95CatFrm, f_.P95CatFrm);
  qdx::render(AmCatFrm, f_.AmCatFrm);
  for (int k = 0; k < 5; ++k) {
    // Both rows start from the same shared category caption, and each gets its own value appended
    // after three spaces; for example, caption "A" with P95 value "12 %" renders as "A   12 %".
    Control p = f_.CatLbl[k], a = f_.CatLbl[k];
    p.text += "   " + f_.P95CatTxb[k].text;
    a.text += "   " + f_.AmCatTxb[k].text;
    qdx::render(P95CatLbl[k], p, false);
    qdx::render(AmCatLbl[k], a, false);
  }
  qdx::render(P95BestLbl, f_.P95BestTxb, false);
  qdx::render(AmBestLbl, f_.AmBestTxb, false);
  // The risk result field's visibility serves as the sign that a result exists, so the three
  // pictures are shown together only with it.
  const bool pictures = f_.RiskResTxb.visible;
  DensityView->setVisible(pictures);
  P95BarsView->setVisible(pictures);
  AmBarsView->setVisible(pictures);
  // Repaints are requested only while the pictures are shown.
  if (pictures) {
    DensityView->update();
    P95BarsView->update();
    AmBarsView->update();
  }
  // The menu's state comes from the form's control, but its caption is then reset to the fixed
  // report-menu string, whatever text the control holds.
  qdx::render(MenuReport->menuAction(), f_.MenuReport);
  MenuReport->menuAction()->setText(QString::fromStdString(Str(74)));
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuReportPrint, f_.MenuReportPrint);
  qdx::render(MenuFormPrint, f_.MenuFormPrint);
}

}  // namespace qdx
