/*
 * Shows the progress of Land's factor search in a modeless window of read-only boxes. showView
 * copies each field of a LandProgressView into its box or label, shows the window on the first
 * update and repaints at once. The getters read the boxes back as they are displayed.
 */
#include "qt/land_hulp_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "qt/binder.h"

namespace qdx {

namespace {
// Read-only and outside the focus chain, so a box can be neither edited nor tabbed into; each is
// at least 110 pixels wide.
QLineEdit* box(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setMinimumWidth(110);
  return e;
}
// Writes only a changed text, so an update that repeats a value leaves that box alone.
void put(QLineEdit* e, const std::string& text) {
  const QString s = qtText(text);
  if (e->text() != s) e->setText(s);
}
}  // namespace

LandHulpForm::LandHulpForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LandHulpForm");
  // Modeless and without a close button, so the user has no button to dismiss it while the search
  // feeds it.
  setModal(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* grid = new QGridLayout(this);
  initialFrom_ = box(this);
  initialTo_ = box(this);
  secantFrom_ = box(this);
  secantTo_ = box(this);
  factor_ = box(this);
  method_ = new QLabel(this);
  method_->setTextFormat(Qt::PlainText);
  // The window's own fixed captions; the values and the step kind come from the search.
  grid->addWidget(new QLabel(QStringLiteral("Initial Interval"), this), 0, 0);
  grid->addWidget(initialFrom_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
  grid->addWidget(initialTo_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral(" Secant + "), this), 1, 0);
  grid->addWidget(secantFrom_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
  grid->addWidget(secantTo_, 1, 3);
  grid->addWidget(method_, 2, 0, 1, 4);
  auto* caption = new QLabel(
      QStringLiteral("Land's factor C to calculate the upper confidence limit of the aritmetic "
                     "mean in a Lognormal distribution"),
      this);
  caption->setWordWrap(true);
  // The caption spans three columns so that the factor box sits in column 3, under the other value
  // boxes that end there.
  grid->addWidget(caption, 3, 0, 1, 3);
  grid->addWidget(factor_, 3, 3);
}

void LandHulpForm::showView(const LandProgressView& view) {
  // A title may hold line breaks; the title bar gets them as spaces.
  const QString title = qtText(view.title).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (windowTitle() != title) setWindowTitle(title);
  put(initialFrom_, view.initialFrom);
  put(initialTo_, view.initialTo);
  put(secantFrom_, view.secantFrom);
  put(secantTo_, view.secantTo);
  put(factor_, view.factor);
  const QString m = qtText(view.methodLabel);
  if (method_->text() != m) method_->setText(m);
  // The first update shows the window; later updates only refill it.
  if (!isVisible()) show();
  // Paint now: the search holds the one thread until it ends.
  repaint();
}

QString LandHulpForm::initialFrom() const { return initialFrom_->text(); }
QString LandHulpForm::initialTo() const { return initialTo_->text(); }
QString LandHulpForm::secantFrom() const { return secantFrom_->text(); }
QString LandHulpForm::secantTo() const { return secantTo_->text(); }
QString LandHulpForm::method() const { return method_->text(); }
QString LandHulpForm::factor() const { return factor_->text(); }

}  // namespace qdx
