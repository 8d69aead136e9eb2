#pragma once
// The up/down control beside a number box: two small arrow buttons. Each press
// is forwarded to the screen's own step rule; nothing is stepped here.

#include <QWidget>

class QToolButton;

namespace qdx {

class UpDownButtons : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownButtons(QWidget* parent = nullptr);
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void stepUp();
  void stepDown();

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace qdx
