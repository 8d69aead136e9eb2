#pragma once
// The desktop program's one main window: the menu bar of the current screen,
// the tab strip, and a central area that shows exactly one screen at a time.

#include <QList>
#include <QMainWindow>
#include <QString>

class QMenu;
class QStackedWidget;
class QTabBar;

namespace qdx {

struct TabSpec {
  QString caption, hint, key;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  QTabBar* tabBar() const { return tabs_; }
  QStackedWidget* screens() const { return stack_; }

  // Adds a screen page to the central area (hidden until shown).
  void addScreen(QWidget* page);
  // Shows `page` as the one visible screen.
  void showScreen(QWidget* page);
  QWidget* currentScreen() const;

  // Rebuilds the tab strip (hidden when empty) with `current` selected; no
  // tabActivated is emitted for what this sets.
  void setTabs(const QList<TabSpec>& tabs, int current);
  QList<TabSpec> tabs() const { return specs_; }
  // Replaces the menus of the menu bar by those of the current screen.
  void setMenus(const QList<QMenu*>& menus);

 signals:
  // The user chose a tab (its key).
  void tabActivated(const QString& key);
  // A *.qdx file was dropped onto the window.
  void fileDropped(const QString& path);
  // The user asked to close the window; the screen logic decides.
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The tab strip's height at the current font, kept while it is hidden.
  void reserveTabStripHeight();
  QTabBar* tabs_;
  QStackedWidget* stack_;
  QList<TabSpec> specs_;
  int rendering_ = 0;

 public:
  // Set by the application when the logic allowed the window to close.
  bool closeAllowed = false;
};

// The local path of the first *.qdx file among dropped URLs, or empty.
QString droppedQdxPath(const QList<QUrl>& urls);

}  // namespace qdx
