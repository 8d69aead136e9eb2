/*
 * Keeps the desktop program's settings in one INI file, through a single QSettings object that
 * every getter and setter uses. The constructor opens the file. When QSettings reports an error,
 * it moves the file aside and reopens an empty store, so the rest of the class never works on a
 * failed one. Getters check what they read (absolute paths, colour names, font descriptions) and
 * fall back to empty or nullopt. Setters store only values that pass the same checks. Changes stay
 * in QSettings until sync() or reset() writes them, and two free helpers derive a dialog's folder
 * key and its starting path.
 */
#include "qt/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qdx {

namespace {

// Keys inside the INI file; the part before '/' is the group the entry is written under.
const char* const kRecent = "files/recent";
// A prefix only: folderKey appends a per-dialog name, so every dialog's folder sits in this one
// group.
const char* const kFolders = "folders/";
const char* const kGeometry = "window/geometry";
const char* const kWindowState = "window/state";
const char* const kColour = "options/backgroundColour";
const char* const kFont = "options/font";
const char* const kImportRoles = "import/roles";
const char* const kEstimator = "analysis/estimator";
const char* const kPrior = "analysis/prior";

// Fonts outside this range of point sizes make the screens unusable: such a
// stored font is taken for damage.
constexpr double kMinFontPoints = 4, kMaxFontPoints = 96;

// Folder names are keys of their own: "/" would nest groups.
QString folderKey(const QString& dialogKey) {
  // Example: the dialog key "open/csv" becomes "folders/open_csv". Both kinds of slash are
  // replaced, so the name stays a single key under the folders group.
  QString k = dialogKey;
  k.replace(QLatin1Char('/'), QLatin1Char('_'));
  k.replace(QLatin1Char('\\'), QLatin1Char('_'));
  return QLatin1String(kFolders) + k;
}

}  // namespace

// Joins the platform's generic configuration folder with a fixed relative file name; nothing is
// created or checked here.
QString DesktopSettings::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quoridex/quoridex.conf");
}

DesktopSettings::DesktopSettings(const QString& filePath) {
  // An empty argument selects defaultFilePath().
  const QString path = filePath.isEmpty() ? defaultFilePath() : filePath;
  s_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
  // A file that does not exist yet is no error for QSettings, so a first run keeps this store and
  // damaged_ stays false.
  if (s_->status() == QSettings::NoError) return;
  // Unreadable or not an INI file: keep the file for the user, start from defaults.
  damaged_ = true;
  // The failed QSettings is released before the file is renamed or removed.
  s_.reset();
  const QString aside = path + QStringLiteral(".damaged");
  // Any older .damaged copy is removed first, because QFile::rename does not overwrite. If the
  // rename still fails, the bad file is deleted so the new store does not parse it again.
  QFile::remove(aside);
  if (!QFile::rename(path, aside)) QFile::remove(path);
  s_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
  // Drops whatever the reopened object may still hold, so the settings start from defaults.
  s_->clear();
}

DesktopSettings::~DesktopSettings() = default;

QString DesktopSettings::filePath() const { return s_->fileName(); }

void DesktopSettings::reset() {
  // Syncing right after clear() writes the empty store at once, so the reset holds even if nothing
  // syncs later.
  s_->clear();
  s_->sync();
}

void DesktopSettings::sync() { s_->sync(); }

// A value QVariant cannot turn into a string reads as empty, so every text getter treats a wrongly
// typed entry like an unset one.
QString DesktopSettings::text(const QString& key) const {
  const QVariant v = s_->value(key);
  return v.canConvert<QString>() ? v.toString() : QString();
}

QStringList DesktopSettings::recentFiles() const {
  QStringList out;
  // The stored list is filtered on each read: empty, relative and repeated entries are skipped and
  // at most kMaxRecentFiles are kept. Example: ["/a", "b", "/a", "/c"] reads as ["/a", "/c"].
  for (const QString& p : s_->value(kRecent).toStringList()) {
    if (p.isEmpty() || !QFileInfo(p).isAbsolute() || out.contains(p)) continue;
    out << p;
    if (out.size() == kMaxRecentFiles) break;
  }
  return out;
}

void DesktopSettings::addRecentFile(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return;
  // Paths are stored cleaned, so "/x/./y.csv" and "/x/y.csv" are one entry; the older copy is
  // removed before the new one goes to the front.
  const QString clean = QDir::cleanPath(path);
  QStringList list = recentFiles();
  list.removeAll(clean);
  list.prepend(clean);
  while (list.size() > kMaxRecentFiles) list.removeLast();
  s_->setValue(kRecent, list);
}

void DesktopSettings::removeRecentFile(const QString& path) {
  QStringList list = recentFiles();
  // Matches the path exactly as given, without cleaning; the filtered list is written back even
  // when nothing matched.
  list.removeAll(path);
  s_->setValue(kRecent, list);
}

QString DesktopSettings::lastFolder(const QString& dialogKey) const {
  const QString folder = text(folderKey(dialogKey));
  // An empty or relative stored folder reads as none; whether the folder still exists is checked
  // in fileDialogStart.
  return QFileInfo(folder).isAbsolute() ? folder : QString();
}

void DesktopSettings::setLastFolder(const QString& dialogKey, const QString& folder) {
  // A relative folder is ignored and the stored one stays, so the last absolute folder is kept.
  if (QFileInfo(folder).isAbsolute()) s_->setValue(folderKey(dialogKey), QDir::cleanPath(folder));
}

// Opaque bytes stored and returned unchanged; empty when unset.
QByteArray DesktopSettings::windowGeometry() const { return s_->value(kGeometry).toByteArray(); }
QByteArray DesktopSettings::windowState() const { return s_->value(kWindowState).toByteArray(); }

void DesktopSettings::setWindow(const QByteArray& geometry, const QByteArray& state) {
  s_->setValue(kGeometry, geometry);
  s_->setValue(kWindowState, state);
}

std::optional<QColor> DesktopSettings::backgroundColour() const {
  const QString name = text(kColour);
  // Checking the name first keeps a garbled entry from yielding an invalid QColor; an unset entry
  // also reads as nullopt.
  if (!QColor::isValidColorName(name)) return std::nullopt;
  return QColor::fromString(name);
}

void DesktopSettings::setBackgroundColour(const QColor& colour) {
  // Stored as "#rrggbb", so any alpha is dropped; an invalid colour leaves the stored one in
  // place.
  if (colour.isValid()) s_->setValue(kColour, colour.name(QColor::HexRgb));
}

std::optional<QFont> DesktopSettings::font() const {
  // QFont::toString(): family, point size, pixel size, style hint, weight, ... (ten
  // fields or more). Anything else, or a size in pixels, was not written here.
  const QString description = text(kFont);
  const QStringList fields = description.split(QLatin1Char(','));
  // Example: "Sans,10,-1,5,400,0,0,0,0,0" has ten fields and a point size of 10, so it passes; a
  // font set in pixels carries -1 in field 1 and fails the range check.
  if (fields.size() < 10 || fields.at(0).trimmed().isEmpty()) return std::nullopt;
  bool number = false;
  const double points = fields.at(1).toDouble(&number);
  // The negated range test also refuses NaN, which fails both comparisons.
  if (!number || !(points >= kMinFontPoints && points <= kMaxFontPoints)) return std::nullopt;
  QFont f;
  if (!f.fromString(description)) return std::nullopt;
  return f;
}

// Written unchecked; font() validates the text when it is read back.
void DesktopSettings::setFont(const QFont& font) { s_->setValue(kFont, font.toString()); }

QStringList DesktopSettings::importRoles() const { return s_->value(kImportRoles).toStringList(); }
void DesktopSettings::setImportRoles(const QStringList& roles) { s_->setValue(kImportRoles, roles); }
QString DesktopSettings::estimator() const { return text(kEstimator); }
void DesktopSettings::setEstimator(const QString& estimator) { s_->setValue(kEstimator, estimator); }
QString DesktopSettings::prior() const { return text(kPrior); }
void DesktopSettings::setPrior(const QString& prior) { s_->setValue(kPrior, prior); }

QString fileDialogKey(const char* kind, const FileDialogRequest& request) {
  return QString::fromLatin1(kind) + QLatin1Char('-') +
         (request.helpTopic != 0 ? QString::number(request.helpTopic) : QString::fromStdString(request.title));
}

QString fileDialogStart(const QString& rememberedFolder, const std::string& initialPath) {
  const QString initial = QString::fromStdString(initialPath);
  // Any '/' means the request names its own folder, and the remembered folder is not used.
  if (initial.contains(QLatin1Char('/'))) return initial;
  // A remembered folder that no longer exists, or none at all, leaves the request's text as it is.
  if (rememberedFolder.isEmpty() || !QFileInfo(rememberedFolder).isDir()) return initial;
  // Example: folder "/data" with initial "run.csv" gives "/data/run.csv"; an empty initial gives
  // "/data" itself.
  return initial.isEmpty() ? rememberedFolder : rememberedFolder + QLatin1Char('/') + initial;
}

}  // namespace qdx
