#pragma once
// The help window: the help book compiled into the program, with its
// contents, an index of the pages' headings and a full-text search beside the
// page. F1 in the file dialogs and in the comparison questions opens their
// topics; the file dialogs get a Help button that does the same.

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/help.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace qdx {

class Desktop;

// The resource path of a page of the book (":/help/index.html").
QString helpPagePath(const QString& page);

class HelpWindow : public QWidget, public HelpViewer {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  bool showHelp(HelpView view, int topic = 0) override;
  // The page shown ("open_file.html"), and the tab of the navigation pane.
  QString currentPage() const;
  QString currentTitle() const;
  HelpView currentView() const;
  // The pages whose text holds every word of `words`, by title.
  QStringList search(const QString& words);

  QTabWidget* navigation;
  QTreeWidget* contents;
  QLineEdit* indexFilter;
  QListWidget* index;
  QLineEdit* searchBox;
  QListWidget* searchResults;
  QTextBrowser* browser;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool showPage(const QString& page);
  void buildIndex();
  void filterIndex(const QString& text);
};

// Watches the program's windows for F1 and adds a Help button to the file
// dialogs: a dialog's topic comes from the kind of dialog (open, save, about,
// options) or from the question a message box asks; elsewhere F1 opens the
// page of the screen in use.
class HelpContext : public QObject {
  Q_OBJECT
 public:
  // `screenKey` tells the tab key of the screen in use, whose page F1 opens
  // where the window in use has no topic of its own.
  HelpContext(HelpWindow& window, Host& host, std::function<std::string()> screenKey, QObject* parent = nullptr);
  // The topic of a dialog; 0 when it has none.
  static int topicOf(const QWidget* dialog);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpWindow& window_;
  Host& host_;
  std::function<std::string()> screenKey_;
};

// The Help menu of `desktop` and F1 in its dialogs; returns the help window.
HelpWindow* attachHelp(Desktop& desktop);

}  // namespace qdx
