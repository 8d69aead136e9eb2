/*
 * Builds the probability plot screen's widgets, routes their input to the PlotForm, and mirrors
 * the form's control states back. PictureView repaints an image from its paint function on every
 * paint event and emits left clicks and size changes in pixels. PlotWidget lays that picture out
 * beside four hidden limit scroll bars, builds three menus, and wires each action and bar to a
 * form method, passing clicks and bar values through forward. renderControls copies each control's
 * state from the form field of the same name and then asks for a repaint. Every lambda reaches the
 * form through the reference f_, so the form must outlive the widget.
 */
#include "qt/plot_widget.h"

#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include "plot/transform.h"

namespace qdx {

PictureView::PictureView(PaintFunction paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(560, 360);
  setCursor(Qt::CrossCursor);
}

void PictureView::paintEvent(QPaintEvent*) {
  // The whole picture is painted again into a fresh image of the widget's current size, through
  // the same path image() uses, and drawn at the top-left corner.
  const QImage picture = image();
  QPainter painter(this);
  painter.drawImage(0, 0, picture);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  // Only the left button reports a click, in widget pixels; the base handler still runs for every
  // button.
  if (event->button() == Qt::LeftButton) emit clicked(event->position());
  QWidget::mousePressEvent(event);
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The size is emitted after the base handler has run; the constructor connects it to the form's
  // surface size.
  emit resized(size());
}

PlotWidget::PlotWidget(PlotForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  // The form draws the picture through its Paint; the save action below paints through the same
  // call.
  PicPlot = new PictureView([this](Canvas& c) { f_.Paint(c); }, this);
  PicPlot->setObjectName(QStringLiteral("PicPlot"));
  auto makeBar = [this](Qt::Orientation o, const char* name) {
    auto* bar = new QScrollBar(o, this);
    bar->setObjectName(QString::fromLatin1(name));
    // Each limit bar starts hidden with range 0..100 and page step 5; renderControls later hands
    // it to render with the form's matching field.
    bar->setRange(0, 100);
    bar->setPageStep(5);
    bar->hide();
    return bar;
  };
  VScLowLimit = makeBar(Qt::Vertical, "VScLowLimit");
  VScUplimit = makeBar(Qt::Vertical, "VScUplimit");
  HScLowLimit = makeBar(Qt::Horizontal, "HScLowLimit");
  HScUplimit = makeBar(Qt::Horizontal, "HScUplimit");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  // The picture sits at row 0, column 0, the vertical bars in columns 1 and 2 beside it, and the
  // horizontal bars in rows 1 and 2 below it; stretching only row 0 and column 0 lets the picture
  // take all the extra room.
  grid->addWidget(PicPlot, 0, 0);
  grid->addWidget(VScLowLimit, 0, 1);
  grid->addWidget(VScUplimit, 0, 2);
  grid->addWidget(HScLowLimit, 1, 0);
  grid->addWidget(HScUplimit, 2, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);

  connect(PicPlot, &PictureView::resized, this, [this](QSize s) { f_.SetSurfaceSize(s.width(), s.height()); });
  connect(PicPlot, &PictureView::clicked, this, [this](QPointF at) {
    // The surface size is set again before the click, so the form converts against the picture's
    // present size even if no resize has been reported; a click at pixel (10, 20) reaches
    // PlotClick as (10·kTwipsPerPixel, 20·kTwipsPerPixel).
    f_.SetSurfaceSize(PicPlot->width(), PicPlot->height());
    forward([this, at] { f_.PlotClick(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel); });
  });
  connectBar(VScLowLimit, LimitScrollBar::VScLowLimit);
  connectBar(VScUplimit, LimitScrollBar::VScUplimit);
  connectBar(HScLowLimit, LimitScrollBar::HScLowLimit);
  connectBar(HScUplimit, LimitScrollBar::HScUplimit);

  MenuTransf = new QMenu(this);
  // Each transformation entry is checkable, starts with an empty caption and passes its own code
  // constant to MenuTransformation.
  auto transf = [this](const std::string& code) {
    QAction* a = MenuTransf->addAction(QString());
    a->setCheckable(true);
    onTrigger(a, [this, code] { f_.MenuTransformation(code); });
    return a;
  };
  MenuDubLog = transf(kTransfDubLog);
  MenuLog = transf(kTransfLog);
  MenuSqrt = transf(kTransfSqrt);
  MenuUntransf = transf(kTransfUntransf);
  MenuSqrd = transf(kTransfSqrd);
  MenuExp = transf(kTransfExp);
  MenuRecip = transf(kTransfRecip);

  MenuDetec = new QMenu(this);
  MenuLowLim = MenuDetec->addAction(QString());
  MenuUpLim = MenuDetec->addAction(QString());
  MenuDetec->addSeparator();
  MenuRemDetec = MenuDetec->addAction(QString());
  onTrigger(MenuLowLim, [this] { f_.MenuLowLimClick(); });
  onTrigger(MenuUpLim, [this] { f_.MenuUpLimClick(); });
  onTrigger(MenuRemDetec, [this] { f_.MenuRemDetecClick(); });

  MenuPlots = new QMenu(this);
  memuQUORIplot = MenuPlots->addAction(QString());
  MemuOtherPlots = MenuPlots->addMenu(QString());
  MenuAnnexEPlot = MemuOtherPlots->addAction(QString());
  MenuInvPlot = MemuOtherPlots->addAction(QString());
  for (QAction* a : {memuQUORIplot, MenuAnnexEPlot, MenuInvPlot}) a->setCheckable(true);
  MenuPlots->addSeparator();
  MenuFreqDist = MenuPlots->addAction(QString());
  MenuDevelop = MenuPlots->addAction(QString());
  MenuDevelop->setCheckable(true);
  MenuPlots->addSeparator();
  MenuEstimator = MenuPlots->addMenu(QString());
  MenuEstRos = MenuEstimator->addAction(QString());
  MenuEstMle = MenuEstimator->addAction(QString());
  for (QAction* a : {MenuEstRos, MenuEstMle}) a->setCheckable(true);
  // The ROS entry passes an empty estimator code, and the MLE entry passes "MLE".
  onTrigger(MenuEstRos, [this] { f_.MenuEstimatorClick(""); });
  onTrigger(MenuEstMle, [this] { f_.MenuEstimatorClick("MLE"); });
  MenuPlots->addSeparator();
  MenuRedraw = MenuPlots->addAction(QString());
  MenuPrint = MenuPlots->addAction(QString());
  onTrigger(memuQUORIplot, [this] { f_.MenuPlotKind(kPlotQuoridex); });
  onTrigger(MenuAnnexEPlot, [this] { f_.MenuPlotKind(kPlotAnnexE); });
  onTrigger(MenuInvPlot, [this] { f_.MenuPlotKind(kPlotInverse); });
  onTrigger(MenuFreqDist, [this] { f_.MenuFreqDistClick(); });
  onTrigger(MenuDevelop, [this] { f_.MenuDevelopClick(); });
  onTrigger(MenuRedraw, [this] { f_.MenuRedrawClick(); });

  MenuSavePicture = new QAction(this);
  onTrigger(MenuSavePicture, [this] {
    // The form runs the save and calls back with a path and dpi; the picture is painted again at
    // PicPlot's current size, and SavePictureFile's empty string or failure text goes back to the
    // form.
    f_.MenuSavePictureClick([this](const std::string& path, int dpi) {
      return SavePictureFile(path, PicPlot->width(), PicPlot->height(), [this](Canvas& c) { f_.Paint(c); }, dpi);
    });
  });
}

void PlotWidget::connectBar(QScrollBar* bar, LimitScrollBar which) {
  // A drag proposes its limit when the slider is let go; clicks and keys at once.
  auto propose = [this, bar, which] {
    // The value is read now and captured by copy, so the forwarded call sees the value at the
    // moment of the change even if forward runs it later.
    const int v = bar->value();
    forward([this, which, v] { f_.ScrollBarChange(which, v); });
  };
  connect(bar, &QScrollBar::valueChanged, this, [bar, propose] {
    // valueChanged fires repeatedly during a drag, so it is ignored while the slider is held;
    // sliderReleased then proposes the final value once.
    if (!bar->isSliderDown()) propose();
  });
  connect(bar, &QScrollBar::sliderReleased, this, propose);
}

void PlotWidget::renderControls() {
  qdx::render(VScLowLimit, f_.VScLowLimit);
  qdx::render(VScUplimit, f_.VScUplimit);
  qdx::render(HScLowLimit, f_.HScLowLimit);
  qdx::render(HScUplimit, f_.HScUplimit);
  qdx::render(MenuTransf, f_.MenuTransf);
  qdx::render(MenuDubLog, f_.MenuDubLog);
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuSqrt, f_.MenuSqrt);
  qdx::render(MenuUntransf, f_.MenuUntransf);
  qdx::render(MenuSqrd, f_.MenuSqrd);
  qdx::render(MenuExp, f_.MenuExp);
  qdx::render(MenuRecip, f_.MenuRecip);
  qdx::render(MenuDetec, f_.MenuDetec);
  qdx::render(MenuLowLim, f_.MenuLowLim);
  qdx::render(MenuUpLim, f_.MenuUpLim);
  qdx::render(MenuRemDetec, f_.MenuRemDetec);
  qdx::render(MenuPlots, f_.MenuPlots);
  qdx::render(memuQUORIplot, f_.memuQUORIplot);
  qdx::render(MemuOtherPlots, f_.MemuOtherPlots);
  qdx::render(MenuAnnexEPlot, f_.MenuAnnexEPlot);
  qdx::render(MenuInvPlot, f_.MenuInvPlot);
  qdx::render(MenuFreqDist, f_.MenuFreqDist);
  // Whatever render set, this entry is enabled exactly when showFrequencyPicture tests true.
  MenuFreqDist->setEnabled(static_cast<bool>(f_.showFrequencyPicture));
  qdx::render(MenuDevelop, f_.MenuDevelop);
  qdx::render(MenuEstimator, f_.MenuEstimator);
  qdx::render(MenuEstRos, f_.MenuEstRos);
  qdx::render(MenuEstMle, f_.MenuEstMle);
  qdx::render(MenuRedraw, f_.MenuRedraw);
  qdx::render(MenuPrint, f_.MenuPrint);
  qdx::render(MenuSavePicture, f_.MenuSavePicture);
  // The surface size is sent again before the repaint, so the next Paint lays out for the
  // picture's current pixels.
  f_.SetSurfaceSize(PicPlot->width(), PicPlot->height());
  PicPlot->update();
}

}  // namespace qdx
