/*
 * Stacks two fixed-width, auto-repeating arrow buttons with no gap and turns their clicks into the
 * stepUp and stepDown signals. Neither button takes focus, so the number box beside them keeps it.
 */
#include "qt/up_down_buttons.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdx {

UpDownButtons::UpDownButtons(QWidget* parent) : QWidget(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    b->setFixedWidth(18);
    lay->addWidget(b);
  }
  up_->setObjectName("up");
  down_->setObjectName("down");
  // As tall as the number box beside it.
  setFixedHeight(QLineEdit().sizeHint().height());
  connect(up_, &QToolButton::clicked, this, &UpDownButtons::stepUp);
  connect(down_, &QToolButton::clicked, this, &UpDownButtons::stepDown);
}

}  // namespace qdx
