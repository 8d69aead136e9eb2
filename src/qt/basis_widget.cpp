/*
 * Builds the start screen for a BasisForm: the data-type choice, the identification frame with
 * name, sample size and Continue, the GM/GSD frame with its up/down buttons and Modify button, and
 * the message frame with the window number. Each user action (a click, leaving a box with its
 * text, focus entering the sample size box, an up or down step) is forwarded to the matching
 * BasisForm handler, and renderControls copies the form's control data back onto the widgets
 * afterwards. The form holds all state; the widget keeps no values of its own beyond the Qt
 * controls.
 */
#include "qt/basis_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "qt/up_down_buttons.h"

namespace qdx {

// Two equally stretched columns: the three input frames on the left, the message frame and window
// number on the right.
BasisWidget::BasisWidget(BasisForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(left, 1);
  outer->addLayout(right, 1);

  DesRawFrame = new QGroupBox(this);
  auto* dl = new QVBoxLayout(DesRawFrame);
  RawOpt = new QRadioButton(DesRawFrame);
  DesOpt = new QRadioButton(DesRawFrame);
  dl->addWidget(RawOpt);
  dl->addWidget(DesOpt);
  left->addWidget(DesRawFrame);

  IdentFrame = new QGroupBox(this);
  auto* il = new QGridLayout(IdentFrame);
  NameLbl = label(IdentFrame, "NameLbl");
  NameTxB = box(IdentFrame, "NameTxB", 24);
  SampSizLbl = label(IdentFrame, "SampSizLbl");
  SampSizTxB = box(IdentFrame, "SampSizTxB", 8);
  SampSize_UpD = new UpDownButtons(IdentFrame);
  CmdContinu = new QPushButton(IdentFrame);
  il->addWidget(NameLbl, 0, 0);
  il->addWidget(NameTxB, 0, 1, 1, 2);
  il->addWidget(SampSizLbl, 1, 0);
  il->addWidget(SampSizTxB, 1, 1);
  // The sample-size up/down buttons sit in the column next to the box, left-aligned so they keep
  // their own width.
  il->addWidget(SampSize_UpD, 1, 2, Qt::AlignLeft);
  il->addWidget(CmdContinu, 2, 1, 1, 2, Qt::AlignLeft);
  il->setColumnStretch(1, 1);
  left->addWidget(IdentFrame);

  DescriptFrame = new QGroupBox(this);
  auto* gl = new QGridLayout(DescriptFrame);
  GMLbl = label(DescriptFrame, "GMLbl");
  GMTxB = box(DescriptFrame, "GMTxB");
  GM_UpD = new UpDownButtons(DescriptFrame);
  DimLbl = label(DescriptFrame, "DimLbl");
  GSDLbl = label(DescriptFrame, "GSDLbl");
  GSDTxB = box(DescriptFrame, "GSDTxB");
  GSD_UpD = new UpDownButtons(DescriptFrame);
  DegreesTxtLbl = label(DescriptFrame, "DegreesTxtLbl");
  DegreesLbl = valueLabel(DescriptFrame, "DegreesLbl");
  OriModiCmd = new QPushButton(DescriptFrame);
  gl->addWidget(GMLbl, 0, 0);
  gl->addWidget(GMTxB, 0, 1);
  gl->addWidget(GM_UpD, 0, 2);
  gl->addWidget(DimLbl, 0, 3);
  gl->addWidget(GSDLbl, 1, 0);
  gl->addWidget(GSDTxB, 1, 1);
  gl->addWidget(GSD_UpD, 1, 2);
  gl->addWidget(DegreesTxtLbl, 2, 0);
  gl->addWidget(DegreesLbl, 2, 1);
  gl->addWidget(OriModiCmd, 3, 1, 1, 3, Qt::AlignLeft);
  // Column 0 takes the extra width, so the boxes and buttons stay at their own size.
  gl->setColumnStretch(0, 1);
  left->addWidget(DescriptFrame);
  // The stretch keeps the frames at the top of the left column when the screen is taller than they
  // need.
  left->addStretch(1);

  BoodschFrame = new QGroupBox(this);
  auto* bl = new QVBoxLayout(BoodschFrame);
  BoodschLbl = label(BoodschFrame, "BoodschLbl");
  bl->addWidget(BoodschLbl);
  bl->addStretch(1);
  right->addWidget(BoodschFrame, 1);
  WindnrLbl = label(this, "WindnrLbl");
  WindnrLbl->setAlignment(Qt::AlignRight);
  right->addWidget(WindnrLbl);

  for (auto [l, b] : {std::pair<QLabel*, QWidget*>{NameLbl, NameTxB}, {SampSizLbl, SampSizTxB}, {GMLbl, GMTxB}, {GSDLbl, GSDTxB}})
    giveBuddy(l, b);
  nameControl(RawOpt, "RawOpt");
  nameControl(DesOpt, "DesOpt");
  nameControl(NameTxB, "NameTxB");
  nameControl(SampSizTxB, "SampSizTxB");
  nameControl(GMTxB, "GMTxB");
  nameControl(GSDTxB, "GSDTxB");
  nameControl(OriModiCmd, "OriModiCmd");
  nameControl(CmdContinu, "CmdContinu");
  SampSize_UpD->setObjectName("SampSize_UpD");
  GM_UpD->setObjectName("GM_UpD");
  GSD_UpD->setObjectName("GSD_UpD");
  // Keyboard order runs name, sample size, Continue, GM, GSD, Modify; the radio buttons are not
  // placed in this chain here.
  setTabOrder(NameTxB, SampSizTxB);
  setTabOrder(SampSizTxB, CmdContinu);
  setTabOrder(CmdContinu, GMTxB);
  setTabOrder(GMTxB, GSDTxB);
  setTabOrder(GSDTxB, OriModiCmd);

  onClick(RawOpt, [this] { f_.RawOptClick(); });
  onClick(DesOpt, [this] { f_.DesOptClick(); });
  // Each box hands its text to the form when focus leaves it, so the form sees typed values only
  // after editing ends, not per keystroke.
  onLeave(NameTxB, [this](const std::string& t) { f_.NameTxBLeave(t); });
  onFocusIn(SampSizTxB, [this] { f_.SampSizTxBGotFocus(); });
  onLeave(SampSizTxB, [this](const std::string& t) { f_.SampSizTxBLeave(t); });
  onLeave(GMTxB, [this](const std::string& t) { f_.GMTxBLeave(t); });
  onLeave(GSDTxB, [this](const std::string& t) { f_.GSDTxBLeave(t); });
  // Each up/down pair takes two handlers, the first for a step up and the second for a step down.
  onSteps(SampSize_UpD, [this] { f_.SampSizeUp(); }, [this] { f_.SampSizeDown(); });
  onSteps(GM_UpD, [this] { f_.GMUp(); }, [this] { f_.GMDown(); });
  onSteps(GSD_UpD, [this] { f_.GSDUp(); }, [this] { f_.GSDDown(); });
  onClick(OriModiCmd, [this] { f_.OriModiCmdClick(); });
  onClick(CmdContinu, [this] { f_.CmdContinuClick(); });
}

void BasisWidget::renderControls() {
  qdx::render(DesRawFrame, f_.DesRawFrame);
  qdx::render(RawOpt, f_.RawOpt);
  qdx::render(DesOpt, f_.DesOpt);
  qdx::render(IdentFrame, f_.IdentFrame);
  qdx::render(NameLbl, f_.NameLbl);
  qdx::render(NameTxB, f_.NameTxB);
  qdx::render(SampSizLbl, f_.SampSizLbl);
  qdx::render(SampSizTxB, f_.SampSizTxB);
  qdx::render(SampSize_UpD, f_.SampSize_UpD);
  qdx::render(CmdContinu, f_.CmdContinu);
  qdx::render(DescriptFrame, f_.DescriptFrame);
  qdx::render(GMLbl, f_.GMLbl);
  qdx::render(GMTxB, f_.GMTxB);
  qdx::render(GSDLbl, f_.GSDLbl);
  qdx::render(GSDTxB, f_.GSDTxB);
  // The up/down buttons of GM and GSD go with their boxes.
  Control gm = f_.GMTxB, gsd = f_.GSDTxB;
  gm.enabled = gm.enabled && !gm.locked;
  gsd.enabled = gsd.enabled && !gsd.locked;
  gm.toolTip = gsd.toolTip = {};
  qdx::render(GM_UpD, gm);
  qdx::render(GSD_UpD, gsd);
  qdx::render(DegreesTxtLbl, f_.DegreesTxtLbl);
  qdx::render(DegreesLbl, f_.DegreesLbl, false);
  qdx::render(DimLbl, f_.DimLbl, false);
  qdx::render(OriModiCmd, f_.OriModiCmd);
  qdx::render(BoodschFrame, f_.BoodschFrame);
  qdx::render(BoodschLbl, f_.BoodschLbl);
  qdx::render(WindnrLbl, f_.WindnrLbl, false);
}

}  // namespace qdx
