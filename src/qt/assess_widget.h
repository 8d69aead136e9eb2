#pragma once
// The EN 689 assessment on the desktop: the four steps as frames with their
// decision and their numbers and rule, the workers picture below them, and the
// report menu (log, workers picture, save picture).

#include <array>

#include "analyses/assess_form.h"
#include "qt/plot_widget.h"
#include "qt/screen_widget.h"

class QGroupBox;

namespace qdx {

class AssessWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit AssessWidget(AssessForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override { return {MenuReport}; }

  QLabel *IntroLbl, *CensoredNoteLbl;
  std::array<QGroupBox*, 4> StepFrame;
  std::array<QLabel*, 4> StepDecisionLbl, StepTxt;
  PictureView* PicWorkers;
  QMenu* MenuReport;
  QAction *MenuLog, *MenuWorkers, *MenuSavePicture;

 protected:
  void renderControls() override;

 private:
  AssessForm& f_;
};

}  // namespace qdx
