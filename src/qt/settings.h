#pragma once
// The desktop program's settings that persist between runs: recent files, the
// folder each file dialog was last left in, the window's place and state, and the
// choices of the Options menu. They live in an INI file in the user's configuration
// folder (~/.config/quoridex/quoridex.conf). A file that cannot be read or parsed
// is set aside and the program starts with defaults; a value that does not make
// sense is ignored on its own.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "state/host.h"

class QSettings;

namespace qdx {

class DesktopSettings {
 public:
  // The settings of the file `filePath` (the user's standard file when empty).
  explicit DesktopSettings(const QString& filePath = QString());
  ~DesktopSettings();
  DesktopSettings(const DesktopSettings&) = delete;
  DesktopSettings& operator=(const DesktopSettings&) = delete;

  // ~/.config/quoridex/quoridex.conf ($XDG_CONFIG_HOME when set).
  static QString defaultFilePath();
  QString filePath() const;

  // True when the file existed but could not be read or parsed: it was kept
  // beside as "<file>.damaged" and the settings start from defaults.
  bool damaged() const { return damaged_; }

  // Removes every setting (--reset-settings).
  void reset();
  // Writes what changed to the file.
  void sync();

  // Recent files, the newest first, at most kMaxRecentFiles, absolute paths only.
  static constexpr int kMaxRecentFiles = 8;
  QStringList recentFiles() const;
  void addRecentFile(const QString& path);
  void removeRecentFile(const QString& path);

  // The folder a file dialog (by its key, fileDialogKey) was last left in; empty when none.
  QString lastFolder(const QString& dialogKey) const;
  void setLastFolder(const QString& dialogKey, const QString& folder);

  QByteArray windowGeometry() const;
  QByteArray windowState() const;
  void setWindow(const QByteArray& geometry, const QByteArray& state);

  // Options menu: the background colour and the font of the screens.
  std::optional<QColor> backgroundColour() const;
  void setBackgroundColour(const QColor& colour);
  std::optional<QFont> font() const;
  void setFont(const QFont& font);

  // Choices of analyses that remember them between runs. The CSV import keeps the
  // column roles of its last import here; the analyses with an estimator or a
  // prior keep the one last chosen. Unset: empty.
  QStringList importRoles() const;
  void setImportRoles(const QStringList& roles);
  QString estimator() const;
  void setEstimator(const QString& estimator);
  QString prior() const;
  void setPrior(const QString& prior);

 private:
  QString text(const QString& key) const;
  std::unique_ptr<QSettings> s_;
  bool damaged_ = false;
};

// The key under which a file dialog remembers its folder: the kind ("open",
// "save") and the dialog's help topic, or its title when it has no topic.
QString fileDialogKey(const char* kind, const FileDialogRequest& request);
// Where a file dialog starts: the request's own path when it names a folder, else
// its file name in the remembered folder (when that folder still exists).
QString fileDialogStart(const QString& rememberedFolder, const std::string& initialPath);

}  // namespace qdx
