#pragma once
// The start screen (BasisForm): data type, identification, GM/GSD with Modify
// and Reset, the message area.

#include "qt/screen_widget.h"
#include "ui/basis_form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qdx {

class BasisWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit BasisWidget(BasisForm& form, QWidget* parent = nullptr);

  QGroupBox *DesRawFrame, *IdentFrame, *DescriptFrame, *BoodschFrame;
  QRadioButton *RawOpt, *DesOpt;
  QLabel *NameLbl, *SampSizLbl, *GMLbl, *GSDLbl, *DegreesTxtLbl, *DegreesLbl, *DimLbl, *BoodschLbl, *WindnrLbl;
  QLineEdit *NameTxB, *SampSizTxB, *GMTxB, *GSDTxB;
  UpDownButtons *SampSize_UpD, *GM_UpD, *GSD_UpD;
  QPushButton *OriModiCmd, *CmdContinu;

 protected:
  void renderControls() override;

 private:
  BasisForm& f_;
};

}  // namespace qdx
