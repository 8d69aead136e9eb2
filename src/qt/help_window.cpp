/*
 * Builds the help viewer and connects it to F1 and the Help menu. HelpWindow shows pages from the
 * ":/help/" resources in a text browser beside three tabs: a contents tree, an index list built
 * once from page headings and bold or definition terms, and a full-text search. Every list item
 * carries its page name in Qt::UserRole, so one open lambda serves all three. HelpContext is
 * installed as an application-wide event filter: F1 picks a topic from the window in use or the
 * current screen, and file dialogs get a Help button. attachHelp creates both and runs the menu
 * entries through ScreenWidget::forward.
 */
#include "qt/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "qt/desktop.h"
#include "qt/screen_widget.h"
#include "state/strings.h"

namespace qdx {
namespace {

QString pageText(const QString& page) {
  QFile f(helpPagePath(page));
  // A page that cannot be read gives an empty string, so it adds no index entries and matches no
  // search.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Parsing through QTextDocument drops the tags and turns entities into characters, so markup is
// neither indexed nor searched.
QString plainText(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

}  // namespace

// For example, "x.htm" becomes ":/help/x.htm". showPage opens the same file through its
// "qrc:/help/" URL.
QString helpPagePath(const QString& page) { return QStringLiteral(":/help/") + page; }

// Qt::Window makes it a top-level window of its own, while the parent still owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle(QString::fromStdString(Str(6215)));
  auto* split = new QSplitter(this);
  navigation = new QTabWidget(split);
  contents = new QTreeWidget;
  contents->setHeaderHidden(true);
  for (const HelpTopic& t : HelpTopics()) {
    auto* item = new QTreeWidgetItem(contents, {QString::fromUtf8(t.title)});
    item->setData(0, Qt::UserRole, QString::fromUtf8(t.page));
  }
  // The tabs are added in the order contents, index, search, giving indices 0, 1 and 2, which
  // showHelp and currentView rely on.
  navigation->addTab(contents, QString::fromStdString(Str(51)));

  auto* indexPane = new QWidget;
  auto* il = new QVBoxLayout(indexPane);
  indexFilter = new QLineEdit;
  index = new QListWidget;
  il->addWidget(indexFilter);
  il->addWidget(index);
  navigation->addTab(indexPane, QString::fromStdString(Str(53)));

  auto* searchPane = new QWidget;
  auto* sl = new QVBoxLayout(searchPane);
  searchBox = new QLineEdit;
  auto* find = new QPushButton(QString::fromStdString(Str(6216)));
  auto* row = new QHBoxLayout;
  row->addWidget(searchBox, 1);
  row->addWidget(find);
  searchResults = new QListWidget;
  sl->addLayout(row);
  sl->addWidget(searchResults);
  navigation->addTab(searchPane, QString::fromStdString(Str(6214)));

  browser = new QTextBrowser(split);
  // Relative links and images in a page resolve inside the resources, and external links are not
  // opened by the browser.
  browser->setSearchPaths({QStringLiteral(":/help")});
  browser->setOpenExternalLinks(false);
  // The browser pane gets three times the stretch of the tab pane.
  split->setStretchFactor(1, 3);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(split);
  resize(900, 640);
  // Every page is read once here to fill the index.
  buildIndex();


  // An item without page data holds an invalid QVariant and is ignored.
  auto open = [this](const QVariant& page) {
    if (page.isValid()) showPage(page.toString());
  };
  connect(contents, &QTreeWidget::itemActivated, this, [open](QTreeWidgetItem* i) { open(i->data(0, Qt::UserRole)); });
  connect(contents, &QTreeWidget::itemClicked, this, [open](QTreeWidgetItem* i) { open(i->data(0, Qt::UserRole)); });
  connect(index, &QListWidget::itemActivated, this, [open](QListWidgetItem* i) { open(i->data(Qt::UserRole)); });
  connect(index, &QListWidget::itemClicked, this, [open](QListWidgetItem* i) { open(i->data(Qt::UserRole)); });
  connect(searchResults, &QListWidget::itemActivated, this, [open](QListWidgetItem* i) { open(i->data(Qt::UserRole)); });
  connect(searchResults, &QListWidget::itemClicked, this, [open](QListWidgetItem* i) { open(i->data(Qt::UserRole)); });
  connect(indexFilter, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
  connect(searchBox, &QLineEdit::returnPressed, this, [this] { search(searchBox->text()); });
  connect(find, &QPushButton::clicked, this, [this] { search(searchBox->text()); });
}

void HelpWindow::buildIndex() {
  // The index: every page's title and its headings, sorted without regard to case.
  static const QRegularExpression heading(QStringLiteral("<h[123][^>]*>(.*?)</h[123]>"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression term(QStringLiteral("<dt>(.*?)</dt>|<b>(.*?)</b>"));
  // Keying by lower-case text sorts case-insensitively and keeps equal terms from different pages.
  std::multimap<QString, std::pair<QString, QString>> entries;
  for (const HelpTopic& t : HelpTopics()) {
    const QString page = QString::fromUtf8(t.page);
    const QString html = pageText(page);
    auto add = [&](const QString& raw) {
      QString text = plainText(raw).simplified();
      // One trailing ":" or "." is cut, and texts of one character or less are dropped. For
      // example, "Limits:" becomes "Limits" with key "limits".
      if (text.endsWith(':') || text.endsWith('.')) text.chop(1);
      if (text.size() > 1) entries.emplace(text.toLower(), std::make_pair(text, page));
    };
    for (auto m = heading.globalMatch(html); m.hasNext();) add(m.next().captured(1));
    for (auto m = term.globalMatch(html); m.hasNext();) {
      const auto match = m.next();
      add(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
  }
  // One entry per term and page.
  std::pair<QString, QString> last;
  for (const auto& [key, entry] : entries) {
    // Equal keys keep insertion order, page by page, so a repeat of the same text and page right
    // after it is skipped.
    if (entry == last) continue;
    auto* item = new QListWidgetItem(entry.first, index);
    item->setData(Qt::UserRole, entry.second);
    last = entry;
  }
}

void HelpWindow::filterIndex(const QString& text) {
  QListWidgetItem* first = nullptr;
  for (int i = 0; i < index->count(); ++i) {
    QListWidgetItem* item = index->item(i);
    // Matches a case-insensitive prefix of the trimmed filter. An empty filter matches every item,
    // and the first match becomes current.
    const bool match = item->text().startsWith(text.trimmed(), Qt::CaseInsensitive);
    item->setHidden(!match);
    if (match && !first) first = item;
  }
  if (first) index->setCurrentItem(first);
}

QStringList HelpWindow::search(const QString& words) {
  searchResults->clear();
  // Every word must occur somewhere in the page as a case-insensitive substring, so "mean" also
  // matches "meant". No words clears the results and returns an empty list.
  const QStringList wanted = words.simplified().split(' ', Qt::SkipEmptyParts);
  QStringList titles;
  if (wanted.isEmpty()) return titles;
  for (const HelpTopic& t : HelpTopics()) {
    // Each search reads and converts every page again.
    const QString text = plainText(pageText(QString::fromUtf8(t.page)));
    bool all = true;
    for (const QString& w : wanted) all = all && text.contains(w, Qt::CaseInsensitive);
    if (!all) continue;
    auto* item = new QListWidgetItem(QString::fromUtf8(t.title), searchResults);
    item->setData(Qt::UserRole, QString::fromUtf8(t.page));
    titles << item->text();
  }
  return titles;
}

bool HelpWindow::showPage(const QString& page) {
  // An empty or absent page returns false and leaves the browser unchanged.
  if (page.isEmpty() || !QFile::exists(helpPagePath(page))) return false;
  browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
  // The contents tree selects the entry of the page shown, if it lists one.
  for (int i = 0; i < contents->topLevelItemCount(); ++i)
    if (contents->topLevelItem(i)->data(0, Qt::UserRole).toString() == page)
      contents->setCurrentItem(contents->topLevelItem(i));
  return true;
}

bool HelpWindow::showHelp(HelpView view, int topic) {
  QString page;
  switch (view) {
    case HelpView::Contents:
    case HelpView::Index:
    case HelpView::Search:
      // Contents, Index and Search all open the contents page. Only Topic maps its number through
      // HelpPageOf.
      page = QString::fromStdString(HelpPageOf(kHelpTopicContents));
      break;
    case HelpView::Topic:
      page = QString::fromStdString(HelpPageOf(topic));
      break;
  }
  if (!showPage(page)) return false;
  navigation->setCurrentIndex(view == HelpView::Index ? 1 : view == HelpView::Search ? 2 : 0);
  if (view == HelpView::Index) indexFilter->setFocus();
  if (view == HelpView::Search) searchBox->setFocus();
  show();
  raise();
  activateWindow();
  return true;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes the help window, as it closes a dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The file name of the source URL, such as "x.htm", is in the same form showPage takes.
QString HelpWindow::currentPage() const { return browser->source().fileName(); }
QString HelpWindow::currentTitle() const { return browser->documentTitle(); }
HelpView HelpWindow::currentView() const {
  switch (navigation->currentIndex()) {
    case 1: return HelpView::Index;
    case 2: return HelpView::Search;
    default: return HelpView::Contents;
  }
}

HelpContext::HelpContext(HelpWindow& window, Host& host, std::function<std::string()> screenKey, QObject* parent)
    : QObject(parent), window_(window), host_(host), screenKey_(std::move(screenKey)) {}

// Save and open file dialogs map by accept mode. A message box reads its "helpTopic" property,
// which gives 0 when unset. The About, font and colour dialogs share kHelpTopicPrinting. 0 means
// the window has no topic of its own.
int HelpContext::topicOf(const QWidget* dialog) {
  if (const auto* fd = qobject_cast<const QFileDialog*>(dialog))
    return fd->acceptMode() == QFileDialog::AcceptSave ? kHelpTopicSave : kHelpTopicOpen;
  // A question names its own topic (Host::messageBox).
  if (qobject_cast<const QMessageBox*>(dialog)) return dialog->property("helpTopic").toInt();
  if (dialog && (dialog->objectName() == QLatin1String("frmAbout") || dialog->inherits("QFontDialog") ||
                 dialog->inherits("QColorDialog")))
    return kHelpTopicPrinting;
  return 0;
}

bool HelpContext::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // The filter sees every object in the application; anything that is not a widget passes
  // unchanged.
  if (!w) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    // F1 opens the topic of the dialog in use, or the page of the screen in use.
    QWidget* top = w->window();
    // F1 inside the help window itself is left to normal handling.
    if (top == &window_) return QObject::eventFilter(watched, event);
    int topic = topicOf(top);
    // Without a topic of its own, the current navigation key chooses the screen's topic; an empty
    // key is used when no key function was given.
    if (topic == 0) topic = HelpTopicOfScreen(screenKey_ ? screenKey_() : std::string());
    ShowHelpTopic(window_, host_, topic);
    // Returning true consumes F1, so the widget in use does not also handle it.
    return true;
  } else if (event->type() == QEvent::Show && w->isWindow()) {
    // A file dialog gets a Help button once.
    if (auto* fd = qobject_cast<QFileDialog*>(w)) {
      auto* box = fd->findChild<QDialogButtonBox*>();
      // Checking for an existing Help button keeps repeated Show events from adding a second one.
      // The topic is looked up when the button is clicked.
      if (box && !box->button(QDialogButtonBox::Help)) {
        box->addButton(QDialogButtonBox::Help);
        connect(box, &QDialogButtonBox::helpRequested, this,
                [this, fd] { ShowHelpTopic(window_, host_, topicOf(fd)); });
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

HelpWindow* attachHelp(Desktop& d) {
  auto* window = new HelpWindow(&d.window);
  // The window is owned by the main window and the context by the desktop; the key lambda refers
  // to the desktop itself.
  auto* context = new HelpContext(*window, d.host, [&d] { return d.nav.CurrentKey(); }, &d);
  // F1 is the key of the help of the screen or dialog in use; Contents keeps its menu entry.
  d.MenuContents->setShortcut(QKeySequence());
  qApp->installEventFilter(context);
  auto on = [&d](QAction* a, std::function<void()> command) {
    // Each Help menu command runs through ScreenWidget::forward, as the screens' forwarded events
    // do.
    QObject::connect(a, &QAction::triggered, &d, [command] { ScreenWidget::forward(command); });
  };
  on(d.MenuContents, [&d, window] { MenuContentsClick(*window, d.host); });
  on(d.MenuIndex, [&d, window] { MenuIndexClick(*window, d.host); });
  on(d.MenuSearch, [&d, window] { MenuSearchClick(*window, d.host); });
  return window;
}

}  // namespace qdx
