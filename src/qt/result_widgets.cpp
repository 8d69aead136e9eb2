/*
 * Builds the Qt widgets of five result screens: limits, statistical tests, comparison, descriptive
 * statistics and mean UCL. Each screen's state lives in its form object f_. Each constructor lays
 * out labels, boxes and up/down buttons in group-box grids, connects user actions (leaving a box,
 * clicks, steps, menu items) to f_'s handlers, and builds a report menu whose item texts start
 * empty. renderControls copies every Control of f_ (text, enabled, visible and so on) onto the
 * matching widget, and that call is what brings a screen up to date after its form changed.
 * Helpers in the anonymous namespace keep boxes, labels, lists and grid rows alike on every
 * screen.
 */
#include "qt/result_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "qt/up_down_buttons.h"
#include "state/strings.h"

namespace qdx {

namespace {

// A box that only shows a result: read-only, but its text can be selected and copied.
QLineEdit* out(QWidget* parent, const char* name, int chars = 12) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  // The minimum width is `chars` widths of the digit '0' in the box's font, 12 by default; the
  // layout may still make the box wider.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
  return e;
}

void renderOut(QLineEdit* e, const Control& c) {
  // Compared before render, because render replaces the text. The cursor is then moved only when
  // the value really changed, so re-rendering an unchanged box leaves the user's selection alone.
  const bool changed = e->text() != qtText(c.text);
  qdx::render(e, c);
  // Set again after the shared render call, so a result box stays read-only whatever state its
  // Control carries.
  e->setReadOnly(true);
  // A long value (a file path) shows its beginning.
  if (changed) e->setCursorPosition(0);
}

QLabel* lbl(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // Plain text keeps a value such as "<" or a tag-like string from being read as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  return l;
}

QLabel* unitLbl(QWidget* parent, const char* name) {
  auto* l = lbl(parent, name);
  // Unit labels stay on one line beside their box instead of wrapping under it.
  l->setWordWrap(false);
  return l;
}

QComboBox* list(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  // Editable with NoInsert: the user can type a value that is not in the list, but the typed text
  // is never added as a new entry. It reaches the form only when the box is left.
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumContentsLength(12);
  return c;
}

// label | box | unit | extra on one row of a grid.
void row(QGridLayout* g, int r, QWidget* label, QWidget* value, QWidget* unit = nullptr, QWidget* extra = nullptr) {
  // A box that takes typing is reached from its label with Alt+letter.
  auto* l = qobject_cast<QLabel*>(label);
  if (l && value && (qobject_cast<QLineEdit*>(value) || qobject_cast<QComboBox*>(value))) giveBuddy(l, value);
  // Grid columns are 0 label, 1 value, 2 extra (the up/down buttons) and 3 unit, so a unit sits to
  // the right of the buttons. Any of them may be null and is then skipped.
  if (label) g->addWidget(label, r, 0);
  if (value) g->addWidget(value, r, 1);
  if (extra) g->addWidget(extra, r, 2);
  if (unit) g->addWidget(unit, r, 3);
  // Label column gets three parts of spare width to the value column's one; repeated on every row
  // with the same values, so the order of calls does not matter.
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 1);
}

QGridLayout* gridIn(QGroupBox* frame) { return new QGridLayout(frame); }

// A frame whose text is the content (a message or a conclusion), wrapped.
QGroupBox* textFrame(QWidget* parent, const char* name, QLabel*& text) {
  auto* g = new QGroupBox(parent);
  g->setObjectName(QString::fromLatin1(name));
  auto* l = new QVBoxLayout(g);
  // The inner label is named after the frame plus "Text", for example "MessageFrm" gives
  // "MessageFrmText"; renderTextFrame looks it up by exactly that name, so the two must stay in
  // step.
  text = lbl(g, (std::string(name) + "Text").c_str());
  l->addWidget(text);
  return g;
}

void renderTextFrame(QGroupBox* frame, const Control& c) {
  auto* text = frame->findChild<QLabel*>(frame->objectName() + QStringLiteral("Text"));
  // One Control is split in two: the label gets the text without the tooltip, and the frame gets
  // everything but the text. The frame therefore has no title, and the tooltip is shown only once,
  // on the frame.
  Control content = c;
  content.toolTip.clear();
  // false shows "&" in the text as typed instead of as a shortcut mark, as for the other text
  // labels of these screens.
  qdx::render(text, content, false);
  Control box = c;
  box.text.clear();
  qdx::render(frame, box);
}

QMenu* reportMenu(QWidget* parent) {
  auto* m = new QMenu(parent);
  // Only the menu's title is fixed here; the item texts are empty until renderControls fills them
  // from the form.
  m->setTitle(QString::fromStdString(Str(74)));
  return m;
}

}  // namespace

// ---------------------------------------------------------------- limits

GrenzenWidget::GrenzenWidget(GrenzenForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  // Inputs go on the left and the message frame on the right, sharing the width 3:2.
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(left, 3);
  outer->addLayout(right, 2);

  IdentFrame = new QGroupBox(this);
  auto* ig = gridIn(IdentFrame);
  NameTxB = box(IdentFrame, "NameTxB", 24);
  SampSizTxB = box(IdentFrame, "SampSizTxB", 8);
  auto* nameLbl = lbl(IdentFrame, "NameLbl");
  auto* sizeLbl = lbl(IdentFrame, "SampSizLbl");
  nameLbl->setText(QString::fromStdString(Str(400)));
  sizeLbl->setText(QString::fromStdString(Str(301)));
  // Name and size are laid out by hand rather than through row(), so their label buddies are set
  // here directly.
  giveBuddy(nameLbl, NameTxB);
  giveBuddy(sizeLbl, SampSizTxB);
  ig->addWidget(nameLbl, 0, 0);
  ig->addWidget(NameTxB, 0, 1);
  ig->addWidget(sizeLbl, 1, 0);
  ig->addWidget(SampSizTxB, 1, 1);
  ig->setColumnStretch(1, 1);
  left->addWidget(IdentFrame);

  OelvFrame = new QGroupBox(this);
  auto* og = gridIn(OelvFrame);
  QdxValLbl = lbl(OelvFrame, "QdxValLbl");
  QdxValTxB = box(OelvFrame, "QdxValTxB");
  OelvSpin = new UpDownButtons(OelvFrame);
  QdxDimLbl = unitLbl(OelvFrame, "QdxDimLbl");
  RefPerLbl = lbl(OelvFrame, "RefPerLbl");
  RefPerCmb = list(OelvFrame, "RefPerCmb");
  // The spin buttons go in the extra column (2) and the unit label in column 3.
  row(og, 0, QdxValLbl, QdxValTxB, QdxDimLbl, OelvSpin);
  row(og, 1, RefPerLbl, RefPerCmb);
  left->addWidget(OelvFrame);

  PercFrame = new QGroupBox(this);
  auto* pg = gridIn(PercFrame);
  AlphaLbl = lbl(PercFrame, "AlphaLbl");
  AlphaTxb = box(PercFrame, "AlphaTxb", 8);
  AlphaSpin = new UpDownButtons(PercFrame);
  AlphaPctLbl = unitLbl(PercFrame, "AlphaPctLbl");
  DeltaLbl = lbl(PercFrame, "DeltaLbl");
  DeltaTxb = box(PercFrame, "DeltaTxb", 8);
  DeltaSpin = new UpDownButtons(PercFrame);
  DeltaPctLbl = unitLbl(PercFrame, "DeltaPctLbl");
  row(pg, 0, AlphaLbl, AlphaTxb, AlphaPctLbl, AlphaSpin);
  row(pg, 1, DeltaLbl, DeltaTxb, DeltaPctLbl, DeltaSpin);
  left->addWidget(PercFrame);

  auto* ug = new QGridLayout;
  DimLbl = lbl(this, "DimLbl");
  DimCbo = list(this, "DimCbo");
  DurationLbl = lbl(this, "DurationLbl");
  DurationCmB = list(this, "DurationCmB");
  row(ug, 0, DimLbl, DimCbo);
  row(ug, 1, DurationLbl, DurationCmB);
  left->addLayout(ug);
  left->addStretch(1);

  BoodschFrame = new QGroupBox(this);
  auto* bl = new QVBoxLayout(BoodschFrame);
  BoodschLbl = lbl(BoodschFrame, "BoodschLbl");
  bl->addWidget(BoodschLbl);
  bl->addStretch(1);
  right->addWidget(BoodschFrame);
  right->addStretch(1);

  for (auto [w, n] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {QdxValTxB, "QdxValTxB"}, {RefPerCmb, "RefPerCmb"}, {AlphaTxb, "AlphaTxb"}, {DeltaTxb, "DeltaTxb"},
           {DimCbo, "DimCbo"}, {DurationCmB, "DurationCmB"}})
    nameControl(w, n);
  // Tab moves through the six input boxes in the order the form lists them: value, reference
  // period, the two percentages, then the two lists.
  setTabOrder(QdxValTxB, RefPerCmb);
  setTabOrder(RefPerCmb, AlphaTxb);
  setTabOrder(AlphaTxb, DeltaTxb);
  setTabOrder(DeltaTxb, DimCbo);
  setTabOrder(DimCbo, DurationCmB);
  // Name and sample size are filled by the screen. NoFocus keeps them out of the tab chain, so
  // they never fire leave or focus handlers.
  NameTxB->setFocusPolicy(Qt::NoFocus);
  SampSizTxB->setFocusPolicy(Qt::NoFocus);

  // The screen reads a box's text from its control when the box is left.
  onLeave(QdxValTxB, [this](const std::string& t) { f_.QdxValTxB.text = t; f_.QdxValTxBLostFocus(); });
  onLeave(AlphaTxb, [this](const std::string& t) { f_.AlphaTxb.text = t; f_.AlphaTxbLostFocus(); });
  onLeave(DeltaTxb, [this](const std::string& t) { f_.DeltaTxb.text = t; f_.DeltaTxbLostFocus(); });
  onLeave(DimCbo, [this](const std::string& t) { f_.DimCbo.text = t; f_.DimCboLostFocus(); });
  onLeave(RefPerCmb, [this](const std::string& t) { f_.RefPerCmb.text = t; f_.RefPerCmbLostFocus(); });
  onLeave(DurationCmB, [this](const std::string& t) { f_.DurationCmB.text = t; f_.DurationCmBLostFocus(); });
  // Focus-in handlers are wired only for the three numeric boxes that have up/down buttons.
  onFocusIn(QdxValTxB, [this] { f_.QdxValTxBGotFocus(); });
  onFocusIn(AlphaTxb, [this] { f_.AlphaTxbGotFocus(); });
  onFocusIn(DeltaTxb, [this] { f_.DeltaTxbGotFocus(); });
  // Each button pair calls the form's Up or Down handler; the new value appears in the box at the
  // next renderControls.
  onSteps(OelvSpin, [this] { f_.OelvSpinUp(); }, [this] { f_.OelvSpinDown(); });
  onSteps(AlphaSpin, [this] { f_.AlphaSpinUp(); }, [this] { f_.AlphaSpinDown(); });
  onSteps(DeltaSpin, [this] { f_.DeltaSpinUp(); }, [this] { f_.DeltaSpinDown(); });

  report_ = reportMenu(this);
  // Created with no text; renderControls gives it the text and state of f_.MenuLog.
  MenuLog = report_->addAction(QString());
  onTrigger(MenuLog, [this] { f_.MenuLogClick(); });
}

void GrenzenWidget::renderControls() {
  qdx::render(IdentFrame, f_.IdentFrame);
  qdx::render(NameTxB, f_.NameTxB);
  qdx::render(SampSizTxB, f_.SampSizTxB);
  qdx::render(OelvFrame, f_.OelvFrame);
  qdx::render(QdxValLbl, f_.QdxValLbl);
  qdx::render(QdxValTxB, f_.QdxValTxB);
  // false: the unit text keeps any "&" as typed.
  qdx::render(QdxDimLbl, f_.QdxDimLbl, false);
  qdx::render(RefPerLbl, f_.RefPerLbl);
  qdx::render(RefPerCmb, f_.RefPerCmb);
  qdx::render(PercFrame, f_.PercFrame);
  qdx::render(AlphaLbl, f_.AlphaLbl);
  qdx::render(AlphaTxb, f_.AlphaTxb);
  qdx::render(AlphaPctLbl, f_.AlphaPctLbl);
  qdx::render(DeltaLbl, f_.DeltaLbl);
  qdx::render(DeltaTxb, f_.DeltaTxb);
  qdx::render(DeltaPctLbl, f_.DeltaPctLbl);
  qdx::render(DimLbl, f_.DimLbl);
  qdx::render(DimCbo, f_.DimCbo);
  qdx::render(DurationLbl, f_.DurationLbl);
  qdx::render(DurationCmB, f_.DurationCmB);
  qdx::render(BoodschFrame, f_.BoodschFrame);
  qdx::render(BoodschLbl, f_.BoodschLbl);
  qdx::render(MenuLog, f_.MenuLog);
  // The up/down buttons have no Control of their own. Each one reuses this local Control with only
  // enabled changed, and is enabled exactly when its box is enabled and not locked; a locked
  // AlphaTxb, for example, disables AlphaSpin.
  Control spin;
  spin.enabled = f_.QdxValTxB.enabled && !f_.QdxValTxB.locked;
  qdx::render(OelvSpin, spin);
  spin.enabled = f_.AlphaTxb.enabled && !f_.AlphaTxb.locked;
  qdx::render(AlphaSpin, spin);
  spin.enabled = f_.DeltaTxb.enabled && !f_.DeltaTxb.locked;
  qdx::render(DeltaSpin, spin);
}

// ---------------------------------------------------------------- statistical tests

PercExWidget::PercExWidget(PercExForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  // From top to bottom: the description frame with the three test buttons beside it, the intro and
  // censored-data notes, the result frame, then the sample-size frame.
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);

  DescFrame = new QGroupBox(this);
  auto* dg = gridIn(DescFrame);
  NameLbl = lbl(DescFrame, "NameLbl");
  NameTxt = out(DescFrame, "NameTxt", 24);
  SampSizeLbl = lbl(DescFrame, "SampSizeLbl");
  SampSizTxB = out(DescFrame, "SampSizTxB", 20);
  DegreesLbl = lbl(DescFrame, "DegreesLbl");
  DegreesTxB = out(DescFrame, "DegreesTxB");
  GMLbl = lbl(DescFrame, "GMLbl");
  GMTxB = out(DescFrame, "GMTxB", 18);
  GSDLbl = lbl(DescFrame, "GSDLbl");
  GSDTxB = out(DescFrame, "GSDTxB");
  OelvLbl = lbl(DescFrame, "OelvLbl");
  OelvValLbl = out(DescFrame, "OelvValLbl", 18);
  row(dg, 0, NameLbl, NameTxt);
  row(dg, 1, SampSizeLbl, SampSizTxB);
  row(dg, 2, DegreesLbl, DegreesTxB);
  row(dg, 3, GMLbl, GMTxB);
  row(dg, 4, GSDLbl, GSDTxB);
  row(dg, 5, OelvLbl, OelvValLbl);
  top->addWidget(DescFrame, 3);

  auto* buttons = new QVBoxLayout;
  LeidelCmb = new QPushButton(this);
  WilksCmb = new QPushButton(this);
  TuggleCmb = new QPushButton(this);
  LeidelCmb->setObjectName("LeidelCmb");
  WilksCmb->setObjectName("WilksCmb");
  TuggleCmb->setObjectName("TuggleCmb");
  for (QPushButton* b : {LeidelCmb, WilksCmb, TuggleCmb}) buttons->addWidget(b);
  buttons->addStretch(1);
  top->addLayout(buttons, 1);

  IntroLbl = lbl(this, "IntroLbl");
  outer->addWidget(IntroLbl);
  CensoredNoteLbl = lbl(this, "CensoredNoteLbl");
  outer->addWidget(CensoredNoteLbl);

  UTLFrm = new QGroupBox(this);
  auto* ug = gridIn(UTLFrm);
  // Four result rows whose widgets are numbered in their object names, for example "PercExTxB2" in
  // row 2; renderControls walks the same four indices.
  for (int i = 0; i < 4; ++i) {
    PercExLbl[size_t(i)] = lbl(UTLFrm, ("PercExLbl" + std::to_string(i)).c_str());
    PercExTxB[size_t(i)] = out(UTLFrm, ("PercExTxB" + std::to_string(i)).c_str());
    PercExUnitLbl[size_t(i)] = unitLbl(UTLFrm, ("PercExUnitLbl" + std::to_string(i)).c_str());
    row(ug, i, PercExLbl[size_t(i)], PercExTxB[size_t(i)], PercExUnitLbl[size_t(i)]);
  }
  ComplianceLbl = lbl(UTLFrm, "ComplianceLbl");
  QFont bold = ComplianceLbl->font();
  bold.setBold(true);
  ComplianceLbl->setFont(bold);
  CommentLbl = lbl(UTLFrm, "CommentLbl");
  // The compliance and comment lines span all four grid columns under the four result rows, with
  // the check box below them.
  ug->addWidget(ComplianceLbl, 4, 0, 1, 4);
  ug->addWidget(CommentLbl, 5, 0, 1, 4);
  SampSizeCkb = new QCheckBox(UTLFrm);
  SampSizeCkb->setObjectName("SampSizeCkb");
  ug->addWidget(SampSizeCkb, 6, 0, 1, 4);
  outer->addWidget(UTLFrm);

  SampsizeFrm = new QGroupBox(this);
  auto* sg = gridIn(SampsizeFrm);
  ComMinLbl = lbl(SampsizeFrm, "ComMinLbl");
  DegrMinLbl = lbl(SampsizeFrm, "DegrMinLbl");
  DegrMinTxb = out(SampsizeFrm, "DegrMinTxb");
  SampMinLbl = lbl(SampsizeFrm, "SampMinLbl");
  SampMinTxB = out(SampsizeFrm, "SampMinTxB");
  sg->addWidget(ComMinLbl, 0, 0, 1, 4);
  row(sg, 1, DegrMinLbl, DegrMinTxb);
  row(sg, 2, SampMinLbl, SampMinTxB);
  outer->addWidget(SampsizeFrm);
  outer->addStretch(1);

  onClick(LeidelCmb, [this] { f_.PressLeidel(); });
  onClick(WilksCmb, [this] { f_.PressWilks(); });
  onClick(TuggleCmb, [this] { f_.PressEn689(); });
  // clicked is emitted for user clicks only, not when render sets the check state, so rendering
  // never feeds back into the form. The new state is written into the form's control before
  // SampSizeCkbClick runs.
  connect(SampSizeCkb, &QCheckBox::clicked, this, [this] {
    const bool on = SampSizeCkb->isChecked();
    forward([this, on] {
      f_.SampSizeCkb.check = on ? CheckState::Checked : CheckState::Unchecked;
      f_.SampSizeCkbClick();
    });
  });

  MenuReport = reportMenu(this);
  MenuLog = MenuReport->addAction(QString());
  MenuPrint = MenuReport->addAction(QString());
  MenuReport->addSeparator();
  MenuFreqDist = MenuReport->addAction(QString());
  // Only the log item is connected here; the other items of this menu are set by renderControls.
  onTrigger(MenuLog, [this] { f_.MenuLogClick(); });
}

// The report menu is the single menu this screen offers to its host.
QList<QMenu*> PercExWidget::menus() const { return {MenuReport}; }

void PercExWidget::renderControls() {
  qdx::render(IntroLbl, f_.IntroLbl, false);  // a text, not a caption: "&" shows as typed
  qdx::render(CensoredNoteLbl, f_.CensoredNoteLbl, false);
  qdx::render(DescFrame, f_.DescFrame);
  qdx::render(NameLbl, f_.NameLbl);
  // Result boxes go through renderOut so a long value shows its beginning and stays read-only.
  renderOut(NameTxt, f_.NameTxt);
  qdx::render(SampSizeLbl, f_.SampSizeLbl);
  renderOut(SampSizTxB, f_.SampSizTxB);
  qdx::render(DegreesLbl, f_.DegreesLbl);
  renderOut(DegreesTxB, f_.DegreesTxB);
  qdx::render(GMLbl, f_.GMLbl);
  renderOut(GMTxB, f_.GMTxB);
  qdx::render(GSDLbl, f_.GSDLbl);
  renderOut(GSDTxB, f_.GSDTxB);
  qdx::render(OelvLbl, f_.OelvLbl);
  renderOut(OelvValLbl, f_.OelvValLbl);
  qdx::render(LeidelCmb, f_.LeidelCmb);
  qdx::render(WilksCmb, f_.WilksCmb);
  qdx::render(TuggleCmb, f_.TuggleCmb);
  qdx::render(UTLFrm, f_.UTLFrm);
  qdx::render(ComplianceLbl, f_.ComplianceLbl, false);
  qdx::render(CommentLbl, f_.CommentLbl, false);
  // Same four indices as the constructor; each row renders label, value and unit from the form's
  // arrays.
  for (size_t i = 0; i < 4; ++i) {
    qdx::render(PercExLbl[i], f_.PercExLbl[i]);
    renderOut(PercExTxB[i], f_.PercExTxB[i]);
    qdx::render(PercExUnitLbl[i], f_.PercExUnitLbl[i], false);
  }
  qdx::render(SampSizeCkb, f_.SampSizeCkb);
  qdx::render(SampsizeFrm, f_.SampsizeFrm);
  qdx::render(ComMinLbl, f_.ComMinLbl, false);
  qdx::render(DegrMinLbl, f_.DegrMinLbl);
  renderOut(DegrMinTxb, f_.DegrMinTxb);
  qdx::render(SampMinLbl, f_.SampMinLbl);
  renderOut(SampMinTxB, f_.SampMinTxB);
  qdx::render(MenuReport, f_.MenuReport);
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuPrint, f_.MenuPrint);
  qdx::render(MenuFreqDist, f_.MenuFreqDist);
}

// ---------------------------------------------------------------- comparison

TwoSampCompWidget::TwoSampCompWidget(TwoSampCompForm& form, QWidget* parent)
    : ScreenWidget(form, parent), f_(form) {
  auto* outer = new QVBoxLayout(this);
  // The intro spans the top, with two equal columns below: current data on the left, the second
  // sample and the results on the right.
  IntroLbl = lbl(this, "IntroLbl");
  outer->addWidget(IntroLbl);
  auto* cols = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  cols->addLayout(left, 1);
  cols->addLayout(right, 1);
  outer->addLayout(cols);

  // The caption of the current data names the series and its unit: it wraps
  // above the frame instead of widening it.
  CurrentFrmLbl = lbl(this, "CurrentFrmLbl");
  left->addWidget(CurrentFrmLbl);
  CurrentFrm = new QGroupBox(this);
  CurrentFrm->setObjectName("CurrentFrm");
  auto* cg = gridIn(CurrentFrm);
  SampSizLbl = lbl(CurrentFrm, "SampSizLbl");
  SampSizTxb = out(CurrentFrm, "SampSizTxb");
  DurationLbl = lbl(CurrentFrm, "DurationLbl");
  GMLbl = lbl(CurrentFrm, "GMLbl");
  GMTxb = out(CurrentFrm, "GMTxb");
  GMUnitLbl = unitLbl(CurrentFrm, "GMUnitLbl");
  GSDLbl = lbl(CurrentFrm, "GSDLbl");
  GSDTxb = out(CurrentFrm, "GSDTxb");
  row(cg, 0, SampSizLbl, SampSizTxb);
  // The duration line spans all four columns rather than taking a label and box cell.
  cg->addWidget(DurationLbl, 1, 0, 1, 4);
  row(cg, 2, GMLbl, GMTxb, GMUnitLbl);
  row(cg, 3, GSDLbl, GSDTxb);
  left->addWidget(CurrentFrm);

  ChoiceFrm = new QGroupBox(this);
  auto* chl = new QVBoxLayout(ChoiceFrm);
  SampOpt = new QRadioButton(ChoiceFrm);
  PopOpt = new QRadioButton(ChoiceFrm);
  SampOpt->setObjectName("SampOpt");
  PopOpt->setObjectName("PopOpt");
  chl->addWidget(SampOpt);
  chl->addWidget(PopOpt);
  left->addWidget(ChoiceFrm);
  // The label pointer is not kept; renderTextFrame finds it again by its name.
  QLabel* messageText = nullptr;
  MessageFrm = textFrame(this, "MessageFrm", messageText);
  left->addWidget(MessageFrm);
  left->addStretch(1);

  DescrSecond = new QGroupBox(this);
  DescrSecond->setObjectName("DescrSecond");
  auto* sg = gridIn(DescrSecond);
  SampSizLbl2 = lbl(DescrSecond, "SampSizLbl2");
  SampSizTxB2 = box(DescrSecond, "SampSizTxB2", 8);
  SampSize2Spin = new UpDownButtons(DescrSecond);
  GMLbl2 = lbl(DescrSecond, "GMLbl2");
  GMTxB2 = box(DescrSecond, "GMTxB2");
  GM2Spin = new UpDownButtons(DescrSecond);
  GMUnitLbl2 = unitLbl(DescrSecond, "GMUnitLbl2");
  GSDLbl2 = lbl(DescrSecond, "GSDLbl2");
  GSDTxB2 = box(DescrSecond, "GSDTxB2");
  GSD2Spin = new UpDownButtons(DescrSecond);
  // Sample size has no unit, so only the up/down buttons fill the extra column.
  row(sg, 0, SampSizLbl2, SampSizTxB2, nullptr, SampSize2Spin);
  row(sg, 1, GMLbl2, GMTxB2, GMUnitLbl2, GM2Spin);
  row(sg, 2, GSDLbl2, GSDTxB2, nullptr, GSD2Spin);
  right->addWidget(DescrSecond);

  GSDEqualFrm = new QGroupBox(this);
  auto* el = new QHBoxLayout(GSDEqualFrm);
  EqualOpt = new QRadioButton(GSDEqualFrm);
  DifferOpt = new QRadioButton(GSDEqualFrm);
  EqualOpt->setObjectName("EqualOpt");
  DifferOpt->setObjectName("DifferOpt");
  el->addWidget(EqualOpt);
  el->addWidget(DifferOpt);
  right->addWidget(GSDEqualFrm);
  CalcCmb = new QPushButton(this);
  CalcCmb->setObjectName("CalcCmb");
  // Aligned left, so the button keeps its natural width instead of stretching across the column.
  right->addWidget(CalcCmb, 0, Qt::AlignLeft);

  DescrInfFrm = new QGroupBox(this);
  auto* ig = gridIn(DescrInfFrm);
  GSDInfLbl = lbl(DescrInfFrm, "GSDInfLbl");
  GSDInfTxb = out(DescrInfFrm, "GSDInfTxb");
  GMInfLbl = lbl(DescrInfFrm, "GMInfLbl");
  GMInfTxb = out(DescrInfFrm, "GMInfTxb");
  row(ig, 0, GSDInfLbl, GSDInfTxb);
  row(ig, 1, GMInfLbl, GMInfTxb);
  right->addWidget(DescrInfFrm);

  PooledFrm = new QGroupBox(this);
  auto* pg = gridIn(PooledFrm);
  SampSizLbl3 = lbl(PooledFrm, "SampSizLbl3");
  SampSizTxb3 = out(PooledFrm, "SampSizTxb3");
  GMLbl3 = lbl(PooledFrm, "GMLbl3");
  GMTxb3 = out(PooledFrm, "GMTxb3");
  GMUnitLbl3 = unitLbl(PooledFrm, "GMUnitLbl3");
  GSDLbl3 = lbl(PooledFrm, "GSDLbl3");
  GSDTxb3 = out(PooledFrm, "GSDTxb3");
  row(pg, 0, SampSizLbl3, SampSizTxb3);
  row(pg, 1, GMLbl3, GMTxb3, GMUnitLbl3);
  row(pg, 2, GSDLbl3, GSDTxb3);
  right->addWidget(PooledFrm);
  right->addStretch(1);

  nameControl(SampOpt, "SampOpt");
  nameControl(PopOpt, "PopOpt");
  nameControl(EqualOpt, "EqualOpt");
  nameControl(DifferOpt, "DifferOpt");
  nameControl(CalcCmb, "CalcCmb");
  nameControl(SampSizTxB2, "SampSizTxB2");
  nameControl(GMTxB2, "GMTxB2");
  nameControl(GSDTxB2, "GSDTxB2");
  // Tab goes through the editable second-sample boxes, then the equal/different choice, then the
  // calculate button.
  setTabOrder(SampSizTxB2, GMTxB2);
  setTabOrder(GMTxB2, GSDTxB2);
  setTabOrder(GSDTxB2, EqualOpt);
  setTabOrder(EqualOpt, DifferOpt);
  setTabOrder(DifferOpt, CalcCmb);

  onClick(SampOpt, [this] { f_.SampOptClick(); });
  onClick(PopOpt, [this] { f_.PopOptClick(); });
  onClick(EqualOpt, [this] { f_.EqualOptClick(); });
  onClick(DifferOpt, [this] { f_.DifferOptClick(); });
  onClick(CalcCmb, [this] { f_.CalcCmbClick(); });
  // Here the typed text is handed to the LostFocus handler as an argument instead of being stored
  // in the control first, as the limits screen does.
  onLeave(SampSizTxB2, [this](const std::string& t) { f_.SampSizTxB2LostFocus(t); });
  onLeave(GMTxB2, [this](const std::string& t) { f_.GMTxB2LostFocus(t); });
  onLeave(GSDTxB2, [this](const std::string& t) { f_.GSDTxB2LostFocus(t); });
  onSteps(SampSize2Spin, [this] { f_.SampSize2Up(); }, [this] { f_.SampSize2Down(); });
  onSteps(GM2Spin, [this] { f_.GM2Up(); }, [this] { f_.GM2Down(); });
  onSteps(GSD2Spin, [this] { f_.GSD2Up(); }, [this] { f_.GSD2Down(); });

  MenuPrint = reportMenu(this);
  MenuLog = MenuPrint->addAction(QString());
  // The form is told each time just before the menu opens, so it can set up the menu's items
  // first.
  connect(MenuPrint, &QMenu::aboutToShow, this, [this] { forward([this] { f_.OpenPrintMenu(); }); });
  onTrigger(MenuLog, [this] { f_.AppendLog(); });
}

QList<QMenu*> TwoSampCompWidget::menus() const { return {MenuPrint}; }

void TwoSampCompWidget::renderControls() {
  qdx::render(IntroLbl, f_.IntroLbl, false);  // a text, not a caption: "&" shows as typed
  // The frame's caption is drawn on the wrapping label above it. The frame itself is then rendered
  // without text, so the caption is not shown twice and cannot widen the frame.
  qdx::render(CurrentFrmLbl, f_.CurrentFrm, false);
  Control frame = f_.CurrentFrm;
  frame.text.clear();
  qdx::render(CurrentFrm, frame);
  qdx::render(SampSizLbl, f_.SampSizLbl);
  renderOut(SampSizTxb, f_.SampSizTxb);
  qdx::render(DurationLbl, f_.DurationLbl, false);
  qdx::render(GMLbl, f_.GMLbl);
  renderOut(GMTxb, f_.GMTxb);
  qdx::render(GMUnitLbl, f_.GMUnitLbl, false);
  qdx::render(GSDLbl, f_.GSDLbl);
  renderOut(GSDTxb, f_.GSDTxb);
  qdx::render(ChoiceFrm, f_.ChoiceFrm);
  qdx::render(SampOpt, f_.SampOpt);
  qdx::render(PopOpt, f_.PopOpt);
  renderTextFrame(MessageFrm, f_.MessageFrm);
  qdx::render(DescrSecond, f_.DescrSecond);
  qdx::render(SampSizLbl2, f_.SampSizLbl2);
  qdx::render(SampSizTxB2, f_.SampSizTxB2);
  qdx::render(GMLbl2, f_.GMLbl2);
  qdx::render(GMTxB2, f_.GMTxB2);
  qdx::render(GMUnitLbl2, f_.GMUnitLbl2, false);
  qdx::render(GSDLbl2, f_.GSDLbl2);
  qdx::render(GSDTxB2, f_.GSDTxB2);
  // Each up/down pair follows its box: hidden with it, and enabled only when the box is enabled
  // and not locked.
  for (auto [spin, boxCtl] : {std::pair{SampSize2Spin, &f_.SampSizTxB2}, std::pair{GM2Spin, &f_.GMTxB2},
                              std::pair{GSD2Spin, &f_.GSDTxB2}}) {
    Control c;
    c.visible = boxCtl->visible;
    c.enabled = boxCtl->enabled && !boxCtl->locked;
    qdx::render(spin, c);
  }
  qdx::render(GSDEqualFrm, f_.GSDEqualFrm);
  qdx::render(EqualOpt, f_.EqualOpt);
  qdx::render(DifferOpt, f_.DifferOpt);
  qdx::render(CalcCmb, f_.CalcCmb);
  qdx::render(DescrInfFrm, f_.DescrInfFrm);
  qdx::render(GSDInfLbl, f_.GSDInfLbl);
  renderOut(GSDInfTxb, f_.GSDInfTxb);
  qdx::render(GMInfLbl, f_.GMInfLbl);
  renderOut(GMInfTxb, f_.GMInfTxb);
  qdx::render(PooledFrm, f_.PooledFrm);
  qdx::render(SampSizLbl3, f_.SampSizLbl3);
  renderOut(SampSizTxb3, f_.SampSizTxb3);
  qdx::render(GMLbl3, f_.GMLbl3);
  renderOut(GMTxb3, f_.GMTxb3);
  qdx::render(GMUnitLbl3, f_.GMUnitLbl3, false);
  qdx::render(GSDLbl3, f_.GSDLbl3);
  renderOut(GSDTxb3, f_.GSDTxb3);
  // The menu action is rendered from the form's control, and its text is then reset to the fixed
  // title. In the other order the render would overwrite the title.
  qdx::render(MenuPrint->menuAction(), f_.MenuPrint);
  MenuPrint->menuAction()->setText(QString::fromStdString(Str(74)));
  qdx::render(MenuLog, f_.MenuLog);
}

// ---------------------------------------------------------------- descriptive statistics

DescriptWidget::DescriptWidget(DescriptForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(left, 1);
  outer->addLayout(right, 1);
  // DimLbl is filled first because rows in several frames below take its entries: 0 in the ident
  // frame, 1–2 in statistics, 3–6 in the mean frame, 7–8 in the deviation frame, and 9 in the
  // detection frame.
  for (size_t i = 0; i < DimLbl.size(); ++i) DimLbl[i] = unitLbl(this, ("DimLbl" + std::to_string(i)).c_str());

  IdentFrame = new QGroupBox(this);
  auto* ig = gridIn(IdentFrame);
  NameLbl = lbl(IdentFrame, "NameLbl");
  NameTxb = out(IdentFrame, "NameTxb", 24);
  SampSizLbl = lbl(IdentFrame, "SampSizLbl");
  SampSizTxb = out(IdentFrame, "SampSizTxb");
  DurationLbl = lbl(IdentFrame, "DurationLbl");
  row(ig, 0, NameLbl, NameTxb);
  row(ig, 1, SampSizLbl, SampSizTxb);
  // Duration and the first dimension line each span all four columns under the name and size rows.
  ig->addWidget(DurationLbl, 2, 0, 1, 4);
  ig->addWidget(DimLbl[0], 3, 0, 1, 4);
  left->addWidget(IdentFrame);

  StatFrame = new QGroupBox(this);
  auto* sg = gridIn(StatFrame);
  GMLbl = lbl(StatFrame, "GMLbl");
  GMTxb = out(StatFrame, "GMTxb");
  GMULbl = lbl(StatFrame, "GMULbl");
  GMUTxb = out(StatFrame, "GMUTxb");
  GSDLbl = lbl(StatFrame, "GSDLbl");
  GSDTxb = out(StatFrame, "GSDTxb");
  row(sg, 0, GMLbl, GMTxb, DimLbl[1]);
  row(sg, 1, GMULbl, GMUTxb, DimLbl[2]);
  row(sg, 2, GSDLbl, GSDTxb);
  left->addWidget(StatFrame);

  AmFrame = new QGroupBox(this);
  auto* ag = gridIn(AmFrame);
  AmMlLbl = lbl(AmFrame, "AmMlLbl");
  AmMlTxb = out(AmFrame, "AmMlTxb");
  AmULbl = lbl(AmFrame, "AmULbl");
  AmUTxb = out(AmFrame, "AmUTxb");
  AmMmseLbl = lbl(AmFrame, "AmMmseLbl");
  AmMmseTxb = out(AmFrame, "AmMmseTxb");
  XmLbl = lbl(AmFrame, "XmLbl");
  XmTxb = out(AmFrame, "XmTxb");
  row(ag, 0, AmMlLbl, AmMlTxb, DimLbl[3]);
  row(ag, 1, AmULbl, AmUTxb, DimLbl[4]);
  row(ag, 2, AmMmseLbl, AmMmseTxb, DimLbl[5]);
  row(ag, 3, XmLbl, XmTxb, DimLbl[6]);
  left->addWidget(AmFrame);

  SdFrame = new QGroupBox(this);
  auto* dg = gridIn(SdFrame);
  SdULbl = lbl(SdFrame, "SdULbl");
  SdUTxb = out(SdFrame, "SdUTxb");
  SdNLbl = lbl(SdFrame, "SdNLbl");
  SdNTxb = out(SdFrame, "SdNTxb");
  row(dg, 0, SdULbl, SdUTxb, DimLbl[7]);
  row(dg, 1, SdNLbl, SdNTxb, DimLbl[8]);
  left->addWidget(SdFrame);
  left->addStretch(1);

  DetecFrame = new QGroupBox(this);
  auto* eg = gridIn(DetecFrame);
  DfLbl = lbl(DetecFrame, "DfLbl");
  DfTxb = out(DetecFrame, "DfTxb");
  LoqLbl = lbl(DetecFrame, "LoqLbl");
  LoqTxb = out(DetecFrame, "LoqTxb");
  UlLbl = lbl(DetecFrame, "UlLbl");
  UlTxb = out(DetecFrame, "UlTxb");
  BelowLbl = lbl(DetecFrame, "BelowLbl");
  BelowTxb = out(DetecFrame, "BelowTxb");
  OverLbl = lbl(DetecFrame, "OverLbl");
  OverTxb = out(DetecFrame, "OverTxb");
  WithinLbl = lbl(DetecFrame, "WithinLbl");
  WithinTxb = out(DetecFrame, "WithinTxb");
  FractionLbl = lbl(DetecFrame, "FractionLbl");
  FractionTxb = out(DetecFrame, "FractionTxb");
  row(eg, 0, DfLbl, DfTxb);
  row(eg, 1, LoqLbl, LoqTxb, DimLbl[9]);
  row(eg, 2, UlLbl, UlTxb);
  row(eg, 3, BelowLbl, BelowTxb);
  row(eg, 4, OverLbl, OverTxb);
  row(eg, 5, WithinLbl, WithinTxb);
  row(eg, 6, FractionLbl, FractionTxb);
  right->addWidget(DetecFrame);
  // A label in the fixed-width system font, so the column layout of its text lines up. The mouse
  // can select the text, but it cannot be edited.
  CensoredTxb = new QLabel(this);
  CensoredTxb->setObjectName("CensoredTxb");
  CensoredTxb->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  CensoredTxb->setTextInteractionFlags(Qt::TextSelectableByMouse);
  right->addWidget(CensoredTxb);
  // Read-only, unwrapped and fixed-width, so the lines of the log keep their columns; stretch 1
  // gives it the rest of the column's height.
  ReportTxb = new QPlainTextEdit(this);
  ReportTxb->setObjectName("ReportTxb");
  ReportTxb->setReadOnly(true);
  ReportTxb->setLineWrapMode(QPlainTextEdit::NoWrap);
  ReportTxb->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  right->addWidget(ReportTxb, 1);
  right->addStretch(0);

  report_ = reportMenu(this);
  MenuLog = report_->addAction(QString());
  MenuShowLog = report_->addAction(QString());
  report_->addSeparator();
  MenuReportPrint = report_->addAction(QString());
  MenuFormPrint = report_->addAction(QString());
  report_->addSeparator();
  MenuFreqDist = report_->addAction(QString());
  // The form is told before the menu opens, so it can update the state of the print and log items
  // first.
  connect(report_, &QMenu::aboutToShow, this, [this] { forward([this] { f_.OpenReportMenu(); }); });
  onTrigger(MenuLog, [this] { f_.AppendLog(); });
  onTrigger(MenuShowLog, [this] { f_.ShowCloseLog(); });
}

void DescriptWidget::renderControls() {
  qdx::render(IdentFrame, f_.IdentFrame);
  qdx::render(NameLbl, f_.NameLbl);
  renderOut(NameTxb, f_.NameTxb);
  qdx::render(SampSizLbl, f_.SampSizLbl);
  renderOut(SampSizTxb, f_.SampSizTxb);
  qdx::render(DurationLbl, f_.DurationLbl, false);
  for (size_t i = 0; i < DimLbl.size(); ++i) qdx::render(DimLbl[i], f_.DimLbl[i], false);
  qdx::render(StatFrame, f_.StatFrame);
  qdx::render(GMLbl, f_.GMLbl);
  renderOut(GMTxb, f_.GMTxb);
  qdx::render(GMULbl, f_.GMULbl);
  renderOut(GMUTxb, f_.GMUTxb);
  qdx::render(GSDLbl, f_.GSDLbl);
  renderOut(GSDTxb, f_.GSDTxb);
  qdx::render(AmFrame, f_.AmFrame);
  qdx::render(AmMlLbl, f_.AmMlLbl);
  renderOut(AmMlTxb, f_.AmMlTxb);
  qdx::render(AmULbl, f_.AmULbl);
  renderOut(AmUTxb, f_.AmUTxb);
  qdx::render(AmMmseLbl, f_.AmMmseLbl);
  renderOut(AmMmseTxb, f_.AmMmseTxb);
  qdx::render(XmLbl, f_.XmLbl);
  renderOut(XmTxb, f_.XmTxb);
  qdx::render(SdFrame, f_.SdFrame);
  qdx::render(SdULbl, f_.SdULbl);
  renderOut(SdUTxb, f_.SdUTxb);
  qdx::render(SdNLbl, f_.SdNLbl);
  renderOut(SdNTxb, f_.SdNTxb);
  qdx::render(DetecFrame, f_.DetecFrame);
  // Each tuple pairs a label and a result box with their form controls, so all seven detection
  // rows render the same way.
  for (auto [l, lc, t, tc] : {std::tuple{DfLbl, &f_.DfLbl, DfTxb, &f_.DfTxb}, std::tuple{LoqLbl, &f_.LoqLbl, LoqTxb, &f_.LoqTxb},
                              std::tuple{UlLbl, &f_.UlLbl, UlTxb, &f_.UlTxb}, std::tuple{BelowLbl, &f_.BelowLbl, BelowTxb, &f_.BelowTxb},
                              std::tuple{OverLbl, &f_.OverLbl, OverTxb, &f_.OverTxb},
                              std::tuple{WithinLbl, &f_.WithinLbl, WithinTxb, &f_.WithinTxb},
                              std::tuple{FractionLbl, &f_.FractionLbl, FractionTxb, &f_.FractionTxb}}) {
    qdx::render(l, *lc);
    renderOut(t, *tc);
  }
  // Set directly rather than through render: trimmed text and the form's visibility only.
  CensoredTxb->setText(qtText(f_.CensoredTxb.text).trimmed());
  CensoredTxb->setVisible(f_.CensoredTxb.visible);
  const QString log = qtText(f_.ReportTxb.text);
  // Only replaced when different, because setPlainText resets the document and would throw away
  // the user's scroll position and selection on every render.
  if (ReportTxb->toPlainText() != log) ReportTxb->setPlainText(log);
  renderCommon(ReportTxb, f_.ReportTxb);
  qdx::render(MenuReportPrint, f_.MenuReportPrint);
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuShowLog, f_.MenuShowLog);
  qdx::render(MenuFormPrint, f_.MenuFormPrint);
  qdx::render(MenuFreqDist, f_.MenuFreqDist);
}

// ---------------------------------------------------------------- mean UCL

UCLWidget::UCLWidget(UCLForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  // From top to bottom: intro and censored note, the data frame with the two buttons beside it,
  // the limit row, the result frame and the conclusion frame.
  auto* outer = new QVBoxLayout(this);
  IntroLbl = lbl(this, "IntroLbl");
  outer->addWidget(IntroLbl);
  CensoredNoteLbl = lbl(this, "CensoredNoteLbl");
  outer->addWidget(CensoredNoteLbl);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  DataFrm = new QGroupBox(this);
  auto* dg = gridIn(DataFrm);
  NameLbl = lbl(DataFrm, "NameLbl");
  NameTxb = out(DataFrm, "NameTxb", 24);
  SampSizLbl = lbl(DataFrm, "SampSizLbl");
  SampSizTxb = out(DataFrm, "SampSizTxb");
  DfLbl = lbl(DataFrm, "DfLbl");
  DfTxb = out(DataFrm, "DfTxb");
  GMLbl = lbl(DataFrm, "GMLbl");
  GMTxb = out(DataFrm, "GMTxb");
  GMUnitLbl = unitLbl(DataFrm, "GMUnitLbl");
  GSDLbl = lbl(DataFrm, "GSDLbl");
  GSDTxb = out(DataFrm, "GSDTxb");
  AmULbl = lbl(DataFrm, "AmULbl");
  AmUTxb = out(DataFrm, "AmUTxb");
  AmUUnitLbl = unitLbl(DataFrm, "AmUUnitLbl");
  row(dg, 0, NameLbl, NameTxb);
  row(dg, 1, SampSizLbl, SampSizTxb);
  row(dg, 2, DfLbl, DfTxb);
  row(dg, 3, GMLbl, GMTxb, GMUnitLbl);
  row(dg, 4, GSDLbl, GSDTxb);
  row(dg, 5, AmULbl, AmUTxb, AmUUnitLbl);
  top->addWidget(DataFrm, 3);
  auto* buttons = new QVBoxLayout;
  JahrCmb = new QPushButton(this);
  LandCmb = new QPushButton(this);
  JahrCmb->setObjectName("JahrCmb");
  LandCmb->setObjectName("LandCmb");
  buttons->addWidget(JahrCmb);
  buttons->addWidget(LandCmb);
  buttons->addStretch(1);
  top->addLayout(buttons, 1);

  // The limit row has a grid of its own, outside any frame, laid out with the same column scheme
  // as the frames.
  auto* lg = new QGridLayout;
  LimitLbl = lbl(this, "LimitLbl");
  LimitTxb = out(this, "LimitTxb", 20);
  row(lg, 0, LimitLbl, LimitTxb);
  outer->addLayout(lg);

  ResultFrm = new QGroupBox(this);
  auto* rg = gridIn(ResultFrm);
  MethodLbl = lbl(ResultFrm, "MethodLbl");
  UclLbl = lbl(ResultFrm, "UclLbl");
  UclTxb = out(ResultFrm, "UclTxb");
  UclUnitLbl = unitLbl(ResultFrm, "UclUnitLbl");
  ProbLbl = lbl(ResultFrm, "ProbLbl");
  ProbTxb = out(ResultFrm, "ProbTxb");
  ProbUnitLbl = unitLbl(ResultFrm, "ProbUnitLbl");
  // The method line spans all four columns above the UCL and probability rows.
  rg->addWidget(MethodLbl, 0, 0, 1, 4);
  row(rg, 1, UclLbl, UclTxb, UclUnitLbl);
  row(rg, 2, ProbLbl, ProbTxb, ProbUnitLbl);
  outer->addWidget(ResultFrm);
  // As on the comparison screen, the conclusion label is found again by name when rendering.
  QLabel* conclusion = nullptr;
  ConclusionFrm = textFrame(this, "ConclusionFrm", conclusion);
  outer->addWidget(ConclusionFrm);
  outer->addStretch(1);

  onClick(JahrCmb, [this] { f_.PressJahr(); });
  onClick(LandCmb, [this] { f_.PressLand(); });

  MenuReport = reportMenu(this);
  MenuLog = MenuReport->addAction(QString());
  MenuReport->addSeparator();
  MenuReportPrint = MenuReport->addAction(QString());
  MenuFormPrint = MenuReport->addAction(QString());
  MenuReport->addSeparator();
  MenuFreqDist = MenuReport->addAction(QString());
  connect(MenuReport, &QMenu::aboutToShow, this, [this] { forward([this] { f_.OpenReportMenu(); }); });
  onTrigger(MenuLog, [this] { f_.AppendLog(); });
}

QList<QMenu*> UCLWidget::menus() const { return {MenuReport}; }

void UCLWidget::renderControls() {
  qdx::render(IntroLbl, f_.IntroLbl, false);  // a text, not a caption: "&" shows as typed
  qdx::render(CensoredNoteLbl, f_.CensoredNoteLbl, false);
  qdx::render(DataFrm, f_.DataFrm);
  qdx::render(NameLbl, f_.NameLbl);
  renderOut(NameTxb, f_.NameTxb);
  qdx::render(SampSizLbl, f_.SampSizLbl);
  renderOut(SampSizTxb, f_.SampSizTxb);
  qdx::render(DfLbl, f_.DfLbl);
  renderOut(DfTxb, f_.DfTxb);
  qdx::render(GMLbl, f_.GMLbl);
  renderOut(GMTxb, f_.GMTxb);
  qdx::render(GMUnitLbl, f_.GMUnitLbl, false);
  qdx::render(GSDLbl, f_.GSDLbl);
  renderOut(GSDTxb, f_.GSDTxb);
  qdx::render(AmULbl, f_.AmULbl);
  renderOut(AmUTxb, f_.AmUTxb);
  qdx::render(AmUUnitLbl, f_.AmUUnitLbl, false);
  qdx::render(LimitLbl, f_.LimitLbl);
  renderOut(LimitTxb, f_.LimitTxb);
  qdx::render(ResultFrm, f_.ResultFrm);
  qdx::render(MethodLbl, f_.MethodLbl, false);
  qdx::render(UclLbl, f_.UclLbl);
  renderOut(UclTxb, f_.UclTxb);
  qdx::render(UclUnitLbl, f_.UclUnitLbl, false);
  qdx::render(ProbLbl, f_.ProbLbl);
  renderOut(ProbTxb, f_.ProbTxb);
  qdx::render(ProbUnitLbl, f_.ProbUnitLbl, false);
  renderTextFrame(ConclusionFrm, f_.ConclusionFrm);
  qdx::render(JahrCmb, f_.JahrCmb);
  qdx::render(LandCmb, f_.LandCmb);
  // Render first, then restore the fixed title; the same order as on the comparison screen, for
  // the same reason.
  qdx::render(MenuReport->menuAction(), f_.MenuReport);
  MenuReport->menuAction()->setText(QString::fromStdString(Str(74)));
  qdx::render(MenuReportPrint, f_.MenuReportPrint);
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuFormPrint, f_.MenuFormPrint);
  qdx::render(MenuFreqDist, f_.MenuFreqDist);
}

}  // namespace qdx
