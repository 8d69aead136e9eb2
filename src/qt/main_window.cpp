#include "qt/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include "qt/binder.h"

namespace qdx {

QString droppedQdxPath(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String("qdx"), Qt::CaseInsensitive) == 0) return path;
  }
  return {};
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainWindow");
  setAcceptDrops(true);
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(6, 6, 6, 6);
  lay->setSpacing(4);
  tabs_ = new QTabBar(central);
  tabs_->setObjectName("TabStrip");
  tabs_->setExpanding(false);
  // A click on a tab takes the focus, so that the box being typed in is left first.
  tabs_->setFocusPolicy(Qt::StrongFocus);
  tabs_->setDrawBase(true);
  // Every tab stays reachable when the strip is wider than the window (a large
  // font): the strip scrolls, its captions are never cut short.
  tabs_->setUsesScrollButtons(true);
  tabs_->setElideMode(Qt::ElideNone);
  // The strip's room is kept while it is hidden, so the screen below does not
  // move under the pointer when the strip appears.
  QSizePolicy keep = tabs_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  tabs_->setSizePolicy(keep);
  reserveTabStripHeight();
  tabs_->setVisible(false);
  stack_ = new QStackedWidget(central);
  lay->addWidget(tabs_);
  lay->addWidget(stack_, 1);
  setCentralWidget(central);
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (rendering_ || index < 0 || index >= specs_.size()) return;
    emit tabActivated(specs_[index].key);
  });
}

void MainWindow::reserveTabStripHeight() {
  QTabBar probe;
  probe.setFont(tabs_->font().resolve(font()));
  probe.setDrawBase(true);
  probe.addTab(QStringLiteral("Xg"));
  tabs_->setMinimumHeight(probe.sizeHint().height());
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) reserveTabStripHeight();
  QMainWindow::changeEvent(event);
}

void MainWindow::addScreen(QWidget* page) {
  if (stack_->indexOf(page) < 0) stack_->addWidget(page);
}

void MainWindow::showScreen(QWidget* page) {
  addScreen(page);
  if (stack_->currentWidget() != page) stack_->setCurrentWidget(page);
}

QWidget* MainWindow::currentScreen() const { return stack_->currentWidget(); }

void MainWindow::setTabs(const QList<TabSpec>& tabs, int current) {
  RenderGuard guard(rendering_);
  const QSignalBlocker block(tabs_);
  bool same = tabs.size() == specs_.size();
  for (qsizetype i = 0; same && i < tabs.size(); ++i)
    same = tabs[i].caption == specs_[i].caption && tabs[i].key == specs_[i].key && tabs[i].hint == specs_[i].hint;
  if (!same) {
    while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
    for (const TabSpec& t : tabs) {
      const int i = tabs_->addTab(t.caption);
      tabs_->setTabToolTip(i, t.hint);
    }
    specs_ = tabs;
  }
  if (current >= 0 && current < tabs_->count() && tabs_->currentIndex() != current) tabs_->setCurrentIndex(current);
  tabs_->setVisible(!tabs.isEmpty());
}

void MainWindow::setMenus(const QList<QMenu*>& menus) {
  QList<QAction*> want;
  for (QMenu* m : menus) want << m->menuAction();
  if (menuBar()->actions() == want) return;
  menuBar()->clear();
  for (QAction* a : want) menuBar()->addAction(a);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The logic may allow the close while it is asked (the exit question).
  if (!closeAllowed) emit closeRequested();
  if (closeAllowed)
    event->accept();
  else
    event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && !droppedQdxPath(event->mimeData()->urls()).isEmpty())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = droppedQdxPath(event->mimeData()->urls());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit fileDropped(path);
}

}  // namespace qdx
