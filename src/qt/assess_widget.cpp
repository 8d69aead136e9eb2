/*
 * Builds the desktop view of an AssessForm and keeps it in step with the form: renderControls
 * copies the form's control data onto the labels, step frames and menu actions, while menu opening
 * and menu clicks are forwarded to the form's handlers. The workers picture is painted by the
 * form's PaintWorkers on a canvas, both in the on-screen view and when the picture is saved to a
 * file, so both show the same drawing. Whether the picture shows is decided by the form at each
 * render.
 */
#include "qt/assess_widget.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "qt/qt_canvas.h"
#include "state/strings.h"

namespace qdx {

namespace {

// Plain text keeps form strings from being read as rich text; mouse selection lets the user copy
// results.
QLabel* textLabel(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

AssessWidget::AssessWidget(AssessForm& form, QWidget* parent) : ScreenWidget(form, parent), f_(form) {
  setObjectName(QStringLiteral("AssessWidget"));
  auto* outer = new QVBoxLayout(this);
  // The layout makes the widget's minimum size what its contents need, so the wrapped texts are
  // not squeezed.
  outer->setSizeConstraint(QLayout::SetMinimumSize);
  IntroLbl = textLabel(this, QStringLiteral("IntroLbl"));
  outer->addWidget(IntroLbl);
  CensoredNoteLbl = textLabel(this, QStringLiteral("CensoredNoteLbl"));
  outer->addWidget(CensoredNoteLbl);
  // Four steps, matching the four-element arrays of frames and labels.
  for (std::size_t i = 0; i < 4; ++i) {
    StepFrame[i] = new QGroupBox(this);
    StepFrame[i]->setObjectName(QStringLiteral("StepFrame%1").arg(i));
    auto* v = new QVBoxLayout(StepFrame[i]);
    StepDecisionLbl[i] = textLabel(StepFrame[i], QStringLiteral("StepDecisionLbl%1").arg(i));
    QFont bold = StepDecisionLbl[i]->font();
    bold.setBold(true);
    StepDecisionLbl[i]->setFont(bold);
    StepTxt[i] = textLabel(StepFrame[i], QStringLiteral("StepTxt%1").arg(i));
    v->addWidget(StepDecisionLbl[i]);
    v->addWidget(StepTxt[i]);
    // The steps keep the height their texts need; the page scrolls instead.
    for (QWidget* w : {static_cast<QWidget*>(StepDecisionLbl[i]), static_cast<QWidget*>(StepTxt[i]),
                       static_cast<QWidget*>(StepFrame[i])})
      w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    outer->addWidget(StepFrame[i]);
  }
  // Hidden at first; renderControls shows it once the form reports the picture as shown.
  PicWorkers = new PictureView([this](Canvas& c) { f_.PaintWorkers(c); }, this);
  PicWorkers->setObjectName(QStringLiteral("PicWorkers"));
  PicWorkers->setMinimumHeight(420);
  PicWorkers->hide();
  outer->addWidget(PicWorkers);
  outer->addStretch(1);

  MenuReport = new QMenu(this);
  MenuReport->setTitle(QString::fromStdString(Str(74)));
  MenuLog = MenuReport->addAction(QString());
  MenuReport->addSeparator();
  MenuWorkers = MenuReport->addAction(QString());
  MenuSavePicture = MenuReport->addAction(QString());
  // The actions are created with empty texts; the form fills their texts and states in
  // OpenReportMenu each time the menu is about to open.
  connect(MenuReport, &QMenu::aboutToShow, this, [this] { forward([this] { f_.OpenReportMenu(); }); });
  onTrigger(MenuLog, [this] { f_.MenuLogClick(); });
  onTrigger(MenuWorkers, [this] { f_.MenuWorkersClick(); });
  onTrigger(MenuSavePicture, [this] {
    // The form chooses the file path and resolution; the widget passes the view's current width
    // and height and repaints the same PaintWorkers drawing into the file.
    f_.MenuSavePictureClick([this](const std::string& path, int dpi) {
      return SavePictureFile(path, PicWorkers->width(), PicWorkers->height(), [this](Canvas& c) { f_.PaintWorkers(c); }, dpi);
    });
  });
}

void AssessWidget::renderControls() {
  qdx::render(IntroLbl, f_.IntroLbl, false);
  qdx::render(CensoredNoteLbl, f_.CensoredNoteLbl, false);
  for (std::size_t i = 0; i < 4; ++i) {
    qdx::render(StepFrame[i], f_.StepFrame[i]);
    qdx::render(StepDecisionLbl[i], f_.StepDecisionLbl[i], false);
    qdx::render(StepTxt[i], f_.StepTxt[i], false);
  }
  qdx::render(MenuLog, f_.MenuLog);
  qdx::render(MenuWorkers, f_.MenuWorkers);
  qdx::render(MenuSavePicture, f_.MenuSavePicture);
  // Visibility follows the form on every render, and update schedules a repaint so the picture
  // reflects the form's latest data.
  PicWorkers->setVisible(f_.PictureShown());
  PicWorkers->update();
}

}  // namespace qdx
