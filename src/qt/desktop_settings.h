#pragma once
// The desktop's settings at work: the window comes back where it was left, with
// the colour and font of the Options menu; the File menu lists the recent files;
// each file dialog starts in the folder it was last left in; files handed over by
// a later start of the program are opened here.

#include <QObject>
#include <QStringList>
#include <map>
#include <string>

#include "series/csv_import.h"

class QMenu;

namespace qdx {

class Desktop;
class DesktopSettings;
class QtHost;

// The roles of the last import as the settings keep them: "header<TAB>role" per column.
// Entries that are not of this form, or name no role, are left out.
QStringList RolesToSettings(const std::map<std::string, ColumnRole>& roles);
std::map<std::string, ColumnRole> RolesFromSettings(const QStringList& stored);

class DesktopPersistence : public QObject {
  Q_OBJECT
 public:
  // `host`: the desktop's real dialogs, whose folders are remembered (none in tests).
  DesktopPersistence(Desktop& desktop, DesktopSettings& settings, QtHost* host = nullptr);

  // Puts back the window's place and state, the colour and the font. True when a
  // stored place of the window was restored.
  bool restore();
  // Stores the window's place and state and writes the settings (at the end of a run).
  void saveWindow();

  // Opens a file of the recent list; a file that no longer exists is removed from
  // the list with a message.
  void openRecent(const QString& path);
  // Opens a file handed over by a later start: the window comes to the front and
  // the file is opened as a dropped file is, once no dialog of this program is open.
  void openHandedOver(const QString& path);

  QMenu* recentMenu() const { return recentMenu_; }

 private:
  // After every redraw: a newly loaded or saved file joins the recent files; a
  // colour or font chosen in the Options menu is stored.
  void noteChanges();
  void rebuildRecentMenu();
  void openPending();

  Desktop& d_;
  DesktopSettings& s_;
  QMenu* recentMenu_;
  QString lastFile_;
  std::string lastColour_;
  std::string lastEstimator_;
  std::map<std::string, ColumnRole> lastRoles_;
  QString lastFont_;
  QStringList pending_;
};

}  // namespace qdx
