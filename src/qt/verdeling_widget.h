#pragma once
// The frequency picture on the desktop: a window of its own over the result
// screen that opened it, with "Save Picture" and "Close Image".

#include "plot/verdeling_form.h"
#include "qt/plot_widget.h"

class QMenuBar;

namespace qdx {

class VerdelingWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit VerdelingWidget(VerdelingForm& form, QWidget* parent = nullptr);

  // Activates the screen (a fresh picture from the state) and shows the window.
  void open();

  PictureView* PicVerdeling;
  QMenuBar* menuBar;
  QMenu* MenuPicture;
  QAction *MenuSavePicture, *MenuCloseImage;

 protected:
  void renderControls() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  VerdelingForm& f_;
};

}  // namespace qdx
