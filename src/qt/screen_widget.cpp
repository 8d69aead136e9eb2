/*
 * Implements the plumbing shared by every screen widget. The onX helpers attach event filters or
 * signal connections that wrap a screen's callbacks in forward(). forward() runs one callback at a
 * time under a process-wide depth counter and then calls the redraw hook. render() raises that
 * counter while renderControls writes the widgets, then resets each box's committed text and moves
 * the focus to the control the screen named. For text boxes and lists, eventFilter turns Enter and
 * focus loss into leave calls, and uses committed_ and enterCommitted_ to skip the focus loss that
 * follows an unchanged Enter.
 */
#include "qt/screen_widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "qt/up_down_buttons.h"

namespace qdx {

namespace {
// A function-local static shared by all screen widgets; it stays empty until setRedraw is called,
// and until then forward skips the redraw.
std::function<void()>& redrawHook() {
  static std::function<void()> hook;
  return hook;
}
// Any object that is neither a line edit nor a list yields an empty string.
QString textOf(QObject* o) {
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText();
  return {};
}
}  // namespace

ScreenWidget::ScreenWidget(Screen& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  setObjectName(QString::fromStdString(screen.Name()));
}

// One depth counter for all screen widgets; zero means no event or render is running, and
// RenderGuard holds it above zero for its scope.
int& ScreenWidget::guard() {
  static int depth = 0;
  return depth;
}

bool ScreenWidget::forward(const std::function<void()>& event) {
  // An event arriving while another runs is dropped, not queued, and false is returned.
  if (guard() > 0) return false;
  {
    RenderGuard g(guard());
    event();
  }
  // The inner scope has already brought the guard back down, so the redraw runs even when the
  // event changed nothing.
  if (redrawHook()) redrawHook()();
  return true;
}

void ScreenWidget::setRedraw(std::function<void()> redraw) { redrawHook() = std::move(redraw); }

void ScreenWidget::render() {
  RenderGuard g(guard());
  renderControls();
  // Whatever a render wrote is the new committed text of the boxes.
  for (auto it = committed_.begin(); it != committed_.end(); ++it) it.value() = textOf(it.key());
  // Focus requests are one-shot: the request is cleared whether or not a widget matched, so an
  // unknown, hidden or disabled target is not retried on the next render.
  if (!screen_.focus.empty()) {
    QWidget* w = named_.value(QString::fromStdString(screen_.focus));
    screen_.focus.clear();
    if (w && w->isVisibleTo(window()) && w->isEnabled()) {
      w->setFocus(Qt::OtherFocusReason);
      // Selecting all text lets the next keystroke replace the old value.
      if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
  }
}

void ScreenWidget::nameControl(QWidget* w, const char* name) {
  // A second call with the same name replaces the earlier widget; the object name is only set if
  // empty, so a name given by box() is kept.
  named_.insert(QString::fromLatin1(name), w);
  if (w->objectName().isEmpty()) w->setObjectName(QString::fromLatin1(name));
}

void ScreenWidget::onLeave(QLineEdit* box, std::function<void(const std::string&)> leave) {
  box->installEventFilter(this);
  // The text at wiring time becomes the committed baseline; the stored lambda reads the box's text
  // when it runs, not now.
  committed_.insert(box, box->text());
  leaves_.insert(box, [box, leave] { leave(box->text().toStdString()); });
}

void ScreenWidget::onLeave(QComboBox* box, std::function<void(const std::string&)> leave) {
  box->installEventFilter(this);
  committed_.insert(box, box->currentText());
  leaves_.insert(box, [box, leave] { leave(box->currentText().toStdString()); });
  // A choice from the list counts as leaving the box at once.
  connect(box, &QComboBox::activated, this, [this, box] {
    if (guard() > 0) return;
    committed_[box] = box->currentText();
    forward(leaves_.value(box));
  });
  // The inner line edit of an editable list gets the same filter, and eventFilter maps its events
  // back to the list.
  if (box->isEditable()) box->lineEdit()->installEventFilter(this);
}

void ScreenWidget::onFocusIn(QWidget* w, std::function<void()> gotFocus) {
  w->installEventFilter(this);
  focusIns_.insert(w, std::move(gotFocus));
}

void ScreenWidget::onClick(QAbstractButton* b, std::function<void()> click) {
  connect(b, &QAbstractButton::clicked, this, [click] { forward(click); });
}

void ScreenWidget::onTrigger(QAction* a, std::function<void()> trigger) {
  connect(a, &QAction::triggered, this, [trigger] { forward(trigger); });
}

void ScreenWidget::onSteps(UpDownButtons* ud, std::function<void()> up, std::function<void()> down) {
  connect(ud, &UpDownButtons::stepUp, this, [up] { forward(up); });
  connect(ud, &UpDownButtons::stepDown, this, [down] { forward(down); });
}

bool ScreenWidget::eventFilter(QObject* watched, QEvent* event) {
  QObject* owner = watched;
  // The line edit of an editable list stands for the list.
  if (auto* le = qobject_cast<QLineEdit*>(watched); le && !leaves_.contains(le))
    if (auto* combo = qobject_cast<QComboBox*>(le->parentWidget())) owner = combo;

  const auto type = event->type();
  if (type == QEvent::FocusIn && focusIns_.contains(owner)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus returning from window activation or a closed popup is not the user entering the
    // control, so gotFocus is skipped.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && guard() == 0)
      forward(focusIns_.value(owner));
  }
  if (!leaves_.contains(owner)) return QWidget::eventFilter(watched, event);

  if (type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter commits the box where it stands.
      if (guard() == 0) {
        committed_[owner] = textOf(owner);
        enterCommitted_.insert(owner);
        forward(leaves_.value(owner));
      }
      // Enter is consumed even while the guard blocks the commit, so the box never receives it.
      return true;
    }
    // Example: type 5 and press Enter, which calls leave("5") and marks the box; Tab away and no
    // second call happens. If 6 is typed after the Enter, this clears the mark and Tab calls
    // leave("56").
    enterCommitted_.remove(owner);
  } else if (type == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or a menu taking the focus is not the user leaving the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return QWidget::eventFilter(watched, event);
    // Leaving a box that Enter has just committed, unchanged, asks nothing twice.
    const bool done = enterCommitted_.contains(owner) && textOf(owner) == committed_.value(owner);
    enterCommitted_.remove(owner);
    // Outside that case, every focus loss calls leave, even when the text is unchanged.
    if (!done && guard() == 0) {
      committed_[owner] = textOf(owner);
      forward(leaves_.value(owner));
    }
  }
  return QWidget::eventFilter(watched, event);
}

QLabel* ScreenWidget::label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  // Plain text, so markup characters in values are shown literally.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLabel* ScreenWidget::valueLabel(QWidget* parent, const char* name) {
  auto* l = label(parent, name);
  l->setWordWrap(false);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Twelve widths of the digit zero in the label's font; with a 7-pixel zero this gives 84 pixels.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

QLineEdit* ScreenWidget::box(QWidget* parent, const char* name, int minChars) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  // The same measure scaled by minChars, which defaults to 12.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * minChars);
  return e;
}

}  // namespace qdx
