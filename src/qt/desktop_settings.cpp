/*
 * Keeps the desktop and its stored settings in step in both directions. restore() copies the
 * colour, font, estimator choice, import roles and window place from the settings into the
 * desktop, and records them as the last-seen values. After that, noteChanges runs on each
 * Desktop::redrawn signal: it compares the desktop's current values with those copies, writes only
 * what differs, and syncs once. The recent-files submenu is rebuilt from the settings whenever the
 * File menu is about to show. Handed-over files are queued and opened one at a time through
 * Desktop::openDropped, once no modal dialog, popup or event handling is under way.
 */
#include "qt/desktop_settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include "qt/desktop.h"
#include "qt/binder.h"
#include "qt/qt_host.h"
#include "qt/screen_widget.h"
#include "qt/settings.h"
#include "state/strings.h"
#include "state/controls.h"
#include "ui/options.h"

namespace qdx {

namespace {
// A path as a menu caption: "&" would be read as a mnemonic.
QString menuText(int number, const QString& path) {
  QString shown = QDir::toNativeSeparators(path);
  // Doubling "&" makes it show literally, so only the leading number is a mnemonic. For example,
  // number 3 with "C:/a&b.qdx" on Windows gives "&3 C:\a&&b.qdx".
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

// Changes only the Window role of the main window's palette and keeps its other colours.
void paintBackground(Desktop& d, const QColor& colour) {
  QPalette pal = d.window.palette();
  pal.setColor(QPalette::Window, colour);
  d.window.setPalette(pal);
}
}  // namespace

// Writes one line per entry, in the map's sorted header order. The reader splits at the last tab,
// so a tab inside a header survives as long as the role name has none.
QStringList RolesToSettings(const std::map<std::string, ColumnRole>& roles) {
  QStringList out;
  for (const auto& [header, role] : roles)
    out << QString::fromStdString(header) + QLatin1Char('\t') + QString::fromLatin1(RoleName(role));
  return out;
}

std::map<std::string, ColumnRole> RolesFromSettings(const QStringList& stored) {
  std::map<std::string, ColumnRole> roles;
  for (const QString& entry : stored) {
    const qsizetype tab = entry.lastIndexOf(QLatin1Char('\t'));
    // lastIndexOf gives -1 when there is no tab, and 0 when the header is empty; both are skipped.
    if (tab <= 0) continue;  // not "header<TAB>role": left out
    const std::string header = entry.left(tab).toStdString();
    const QString name = entry.mid(tab + 1);
    // The stored name is compared with each listed role's RoleName. An unknown name adds nothing,
    // and a later entry with the same header overwrites an earlier one.
    for (ColumnRole r : {ColumnRole::Ignore, ColumnRole::Value, ColumnRole::Qualifier, ColumnRole::Loq,
                         ColumnRole::Worker, ColumnRole::Date, ColumnRole::SampleId, ColumnRole::Duration,
                         ColumnRole::Unit, ColumnRole::Note})
      if (name == QString::fromLatin1(RoleName(r))) roles[header] = r;
  }
  return roles;
}

DesktopPersistence::DesktopPersistence(Desktop& desktop, DesktopSettings& settings, QtHost* host)
    : QObject(&desktop), d_(desktop), s_(settings), recentMenu_(new QMenu(&desktop.window)) {
  recentMenu_->setObjectName(QStringLiteral("recentFilesMenu"));
  recentMenu_->setTitle(qtText(Str(7300)));
  // Between "Open" and the commands of the visible screen.
  const QList<QAction*> file = d_.MenuFile->actions();
  // If Open is missing, indexOf gives -1 and the submenu goes before the first action. If Open is
  // last, nullptr appends the submenu at the end.
  const qsizetype open = file.indexOf(d_.menuopen);
  d_.MenuFile->insertMenu(open + 1 < file.size() ? file.at(open + 1) : nullptr, recentMenu_);
  // Rebuilding on aboutToShow makes the list and its enabled state follow the settings and the
  // Open action each time the menu opens.
  connect(d_.MenuFile, &QMenu::aboutToShow, this, &DesktopPersistence::rebuildRecentMenu);
  connect(&d_, &Desktop::redrawn, this, &DesktopPersistence::noteChanges);
  rebuildRecentMenu();

  // Without a host, file dialogs get no remembered folders. With one, each folder is written and
  // synced at once.
  if (host) {
    host->lastFolder = [this](const QString& key) { return s_.lastFolder(key); };
    host->rememberFolder = [this](const QString& key, const QString& folder) {
      s_.setLastFolder(key, folder);
      s_.sync();
    };
  }
}

bool DesktopPersistence::restore() {
  if (const std::optional<QColor> colour = s_.backgroundColour()) {
    // Keeps only the low 24 RGB bits, without alpha, as a decimal string. For example, opaque red
    // 0xFFFF0000 becomes 0xFF0000, stored as "16711680".
    d_.state.BackColour = std::to_string(colour->rgb() & 0xFFFFFFu);
    paintBackground(d_, *colour);
  }
  if (const std::optional<QFont> font = s_.font()) d_.window.setFont(*font);
  // The estimator of a series with several limits and the roles of the last import.
  d_.state.EstimatorChoice = s_.estimator() == QStringLiteral("MLE") ? "MLE" : "";
  d_.rememberedRoles = RolesFromSettings(s_.importRoles());
  // Recording the restored values as last-seen means the next noteChanges finds nothing to write
  // for them.
  lastEstimator_ = d_.state.EstimatorChoice;
  lastRoles_ = d_.rememberedRoles;
  lastColour_ = d_.state.BackColour;
  lastFont_ = d_.window.font().toString();
  lastFile_ = QString::fromStdString(d_.state.ExposureName);

  const QByteArray geometry = s_.windowGeometry();
  // False when nothing was stored or Qt rejects the stored bytes. The window state is restored on
  // its own either way.
  const bool placed = !geometry.isEmpty() && d_.window.restoreGeometry(geometry);
  const QByteArray state = s_.windowState();
  if (!state.isEmpty()) d_.window.restoreState(state);
  return placed;
}

void DesktopPersistence::saveWindow() {
  s_.setWindow(d_.window.saveGeometry(), d_.window.saveState());
  s_.sync();
}

void DesktopPersistence::noteChanges() {
  bool changed = false;
  const QString file = QString::fromStdString(d_.state.ExposureName);
  if (file != lastFile_) {
    lastFile_ = file;
    const QFileInfo info(file);
    // Only an absolute path to an existing file joins the list. lastFile_ is updated in any case,
    // so the same name is not tested again until it changes.
    if (info.isAbsolute() && info.isFile()) {
      s_.addRecentFile(file);
      changed = true;
    }
  }
  if (d_.state.BackColour != lastColour_) {
    lastColour_ = d_.state.BackColour;
    // An empty colour, or one equal to kDefaultColour, is noted but not written, so the stored
    // colour stays as it was.
    if (!lastColour_.empty() && BackColourOf(d_.state) != kDefaultColour) {
      s_.setBackgroundColour(QColor::fromRgb(BackColourOf(d_.state)));
      changed = true;
    }
  }
  if (d_.state.EstimatorChoice != lastEstimator_) {
    lastEstimator_ = d_.state.EstimatorChoice;
    s_.setEstimator(QString::fromStdString(lastEstimator_.empty() ? std::string("ROS") : lastEstimator_));
    changed = true;
  }
  if (d_.rememberedRoles != lastRoles_) {
    lastRoles_ = d_.rememberedRoles;
    s_.setImportRoles(RolesToSettings(lastRoles_));
    changed = true;
  }
  const QString font = d_.window.font().toString();
  if (font != lastFont_) {
    lastFont_ = font;
    s_.setFont(d_.window.font());
    changed = true;
  }
  // All changes of one redraw share a single sync.
  if (changed) s_.sync();
}

void DesktopPersistence::rebuildRecentMenu() {
  recentMenu_->clear();
  const QStringList files = s_.recentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString path = files.at(i);
    // Entries are numbered from 1, in the order the settings return them; each action also carries
    // its path as data.
    QAction* a = recentMenu_->addAction(menuText(i + 1, path));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
  }
  if (!files.isEmpty()) {
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(qtText(Str(7301)));
    clear->setObjectName(QStringLiteral("clearRecentFiles"));
    connect(clear, &QAction::triggered, this, [this] {
      // The list is read from the settings at the moment of the click, and each path is removed in
      // turn.
      for (const QString& p : s_.recentFiles()) s_.removeRecentFile(p);
      s_.sync();
      rebuildRecentMenu();
    });
  }
  // Offered where "Open" is, and only with something to offer.
  recentMenu_->menuAction()->setVisible(d_.menuopen->isVisible());
  recentMenu_->menuAction()->setEnabled(d_.menuopen->isEnabled() && !files.isEmpty());
}

void DesktopPersistence::openRecent(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // The missing file leaves the list and the menu before the message is shown. The message goes
    // through ScreenWidget::forward, with the native path after a "\r".
    s_.removeRecentFile(path);
    s_.sync();
    rebuildRecentMenu();
    ScreenWidget::forward([this, path] {
      d_.host.messageBox(Str(7303) + "\r" + QDir::toNativeSeparators(path).toStdString(), Str(7302), MsgButtons::Ok,
                         MsgIcon::Warning);
    });
    return;
  }
  d_.openDropped(path);
}

void DesktopPersistence::openHandedOver(const QString& path) {
  if (d_.window.isMinimized()) d_.window.showNormal();
  d_.window.raise();
  d_.window.activateWindow();
  // The path is queued and opened on a later event-loop turn, so the caller returns first. Several
  // paths open in the order they arrived.
  pending_ << path;
  QTimer::singleShot(0, this, &DesktopPersistence::openPending);
}

void DesktopPersistence::openPending() {
  if (pending_.isEmpty()) return;
  // Not while a dialog of this program waits for an answer or an event is handled:
  // the file waits its turn.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || ScreenWidget::guard() != 0) {
    QTimer::singleShot(200, this, &DesktopPersistence::openPending);
    return;
  }
  d_.openDropped(pending_.takeFirst());
  // The remaining paths are opened one per event-loop turn, each after the same check.
  if (!pending_.isEmpty()) QTimer::singleShot(0, this, &DesktopPersistence::openPending);
}

}  // namespace qdx
