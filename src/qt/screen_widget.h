#pragma once
// The base of every screen's widget. A screen widget does two things only: its
// render() copies the screen class's control data into its widgets, and its
// slots forward widget events to the screen's methods. After every forwarded
// event the desktop redraws (tab strip, menus and the visible screen).

#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>

#include "qt/binder.h"
#include "state/controls.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace qdx {

class UpDownButtons;

class ScreenWidget : public QWidget {
  Q_OBJECT
 public:
  ScreenWidget(Screen& screen, QWidget* parent = nullptr);

  Screen& screen() const { return screen_; }
  // Copies the screen's controls into the widgets, then moves the keyboard focus
  // where the screen asks for it.
  void render();
  // The screen's own menus, shown in the menu bar beside the shared ones.
  virtual QList<QMenu*> menus() const { return {}; }
  // The screen's own commands of the File menu.
  virtual QList<QAction*> fileActions() const { return {}; }

  // One guard for the whole desktop: set while an event is forwarded or a render
  // runs, so that nothing a screen does to the widgets comes back as an event.
  static int& guard();
  // Runs `event` unless another event or a render is running, then asks for a redraw.
  static bool forward(const std::function<void()>& event);
  // Where redraws are requested (the desktop connects itself).
  static void setRedraw(std::function<void()> redraw);

 protected:
  virtual void renderControls() = 0;

  // Forwarding helpers.
  // A text box left with Enter, Tab or the mouse: `leave` gets its text.
  void onLeave(QLineEdit* box, std::function<void(const std::string&)> leave);
  // An editable list left or chosen from: `leave` gets its text.
  void onLeave(QComboBox* box, std::function<void(const std::string&)> leave);
  void onFocusIn(QWidget* w, std::function<void()> gotFocus);
  void onClick(QAbstractButton* b, std::function<void()> click);
  void onTrigger(QAction* a, std::function<void()> trigger);
  void onSteps(UpDownButtons* ud, std::function<void()> up, std::function<void()> down);

  // The widget that stands for the control `name` when the screen asks for the focus.
  void nameControl(QWidget* w, const char* name);

  // Layout helpers for the screens.
  static QLabel* label(QWidget* parent, const char* name = nullptr);
  static QLabel* valueLabel(QWidget* parent, const char* name = nullptr);
  static QLineEdit* box(QWidget* parent, const char* name, int minChars = 12);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Screen& screen_;
  QHash<QString, QWidget*> named_;
  QHash<QObject*, std::function<void()>> leaves_, focusIns_;
  QHash<QObject*, QString> committed_;
  QSet<QObject*> enterCommitted_;
};

}  // namespace qdx
