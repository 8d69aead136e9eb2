/*
 * Shows a VerdelingForm in a top-level window with a menu bar and a picture view that the form
 * paints. Size changes of the view go to the form, and the menu actions call the form's handlers
 * through forward. renderControls then copies the form's caption, menu texts and visibility onto
 * the widgets. open() passes the surface size to the form before activating it and painting.
 */
#include "qt/verdeling_widget.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "state/strings.h"

namespace qdx {

VerdelingWidget::VerdelingWidget(VerdelingForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  // A child widget turned into a window of its own, so it floats over the screen that owns it.
  setWindowFlag(Qt::Window, true);
  PicVerdeling = new PictureView([this](Canvas& c) { f_.Paint(c); }, this);
  PicVerdeling->setObjectName(QStringLiteral("PicVerdeling"));
  PicVerdeling->setCursor(Qt::ArrowCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(PicVerdeling);
  MenuPicture = menuBar->addMenu(QString());
  MenuSavePicture = MenuPicture->addAction(QString());
  MenuPicture->addSeparator();
  MenuCloseImage = MenuPicture->addAction(QString());
  connect(PicVerdeling, &PictureView::resized, this,
          [this](QSize s) { f_.SetSurfaceSize(s.width(), s.height()); });
  onTrigger(MenuSavePicture, [this] {
    f_.MenuSavePictureClick([this](const std::string& path, int dpi) {
      // The saved picture is drawn at the view's current size by the same Paint as the screen.
      return SavePictureFile(path, PicVerdeling->width(), PicVerdeling->height(), [this](Canvas& c) { f_.Paint(c); }, dpi);
    });
  });
  // The desktop redraws the screen below; this window renders itself.
  connect(MenuCloseImage, &QAction::triggered, this, [this] {
    forward([this] { f_.MenuCloseImageClick(); });
    render();
  });
  resize(1000, 680);
}

void VerdelingWidget::open() {
  f_.SetSurfaceSize(PicVerdeling->width(), PicVerdeling->height());
  f_.Activate();
  f_.visible = true;
  render();
  show();
  raise();
}

void VerdelingWidget::renderControls() {
  setWindowTitle(QString::fromStdString(f_.caption));
  MenuPicture->setTitle(qtText(Str(30)));  // "&File"
  qdx::render(MenuSavePicture, f_.MenuSavePicture);
  qdx::render(MenuCloseImage, f_.MenuCloseImage);
  // The form decides visibility: once it sets visible to false, the window hides itself here.
  if (!f_.visible && isVisible()) hide();
  PicVerdeling->update();
}

void VerdelingWidget::closeEvent(QCloseEvent* event) {
  // Closing the window is "Close Image".
  if (f_.visible) forward([this] { f_.MenuCloseImageClick(); });
  render();
  event->accept();
}

}  // namespace qdx
