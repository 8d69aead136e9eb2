#pragma once
// The small window that shows the progress of Land's factor search: the initial
// interval, the current secant interval, the step kind and the factor so far.
// It is painted at once on every update, without running the event loop, so
// that no user event can reach the screens while the search runs.

#include <QDialog>

#include "state/host.h"

class QLabel;
class QLineEdit;

namespace qdx {

class LandHulpForm : public QDialog {
  Q_OBJECT
 public:
  explicit LandHulpForm(QWidget* parent = nullptr);
  // Shows the window when hidden, writes the view into its boxes and repaints.
  void showView(const LandProgressView& view);

  QString initialFrom() const;
  QString initialTo() const;
  QString secantFrom() const;
  QString secantTo() const;
  QString method() const;
  QString factor() const;

 private:
  QLineEdit *initialFrom_, *initialTo_, *secantFrom_, *secantTo_, *factor_;
  QLabel* method_;
};

}  // namespace qdx
