#pragma once
// The probability plot screen on the desktop: the picture painted from the
// screen's Canvas calls, the LOQ/URR scroll bars of the plot kind, clicks that
// set a limit, and the screen's menus (transformations, limits, plot kinds,
// redraw, print, save picture, frequency picture).

#include <QWidget>
#include <functional>

#include "plot/plot_form.h"
#include "qt/qt_canvas.h"
#include "qt/screen_widget.h"

class QScrollBar;

namespace qdx {

// A picture that fills its widget: painted in paintEvent from `paint` onto an
// image of the widget's size; reports clicks and size changes in pixels.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(PaintFunction paint, QWidget* parent = nullptr);
  // The picture as it is on the screen now.
  QImage image() const { return PaintedImage(width(), height(), paint_); }

 signals:
  void clicked(QPointF pixel);
  void resized(QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  PaintFunction paint_;
};

class PlotWidget : public ScreenWidget {
  Q_OBJECT
 public:
  explicit PlotWidget(PlotForm& form, QWidget* parent = nullptr);
  QList<QMenu*> menus() const override { return {MenuTransf, MenuDetec, MenuPlots}; }
  QList<QAction*> fileActions() const override { return {MenuSavePicture}; }

  PictureView* PicPlot;
  QScrollBar *VScLowLimit, *VScUplimit, *HScLowLimit, *HScUplimit;
  QMenu *MenuTransf, *MenuDetec, *MenuPlots, *MemuOtherPlots;
  QAction *MenuDubLog, *MenuLog, *MenuSqrt, *MenuUntransf, *MenuSqrd, *MenuExp, *MenuRecip;
  QAction *MenuLowLim, *MenuUpLim, *MenuRemDetec;
  QAction *memuQUORIplot, *MenuAnnexEPlot, *MenuInvPlot, *MenuFreqDist, *MenuDevelop, *MenuRedraw, *MenuPrint;
  QAction* MenuSavePicture;

 protected:
  void renderControls() override;

 private:
  void connectBar(QScrollBar* bar, LimitScrollBar which);
  PlotForm& f_;
};

}  // namespace qdx
