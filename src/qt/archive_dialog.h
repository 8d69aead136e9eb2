#pragma once
// The exposure archive browser: sites > groups > agents > campaigns with a search, the
// groups whose reassessment is due, and a group's results opened into the analysis
// screens. The rules (search, due states) are the archive's own (archive_model.h);
// this dialog shows them.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdx {

class ArchiveDialog : public QDialog {
  Q_OBJECT
 public:
  // `path`: the SQLite archive to show ("" for none yet); `today` judges the due list.
  explicit ArchiveDialog(const QString& path, const std::string& today, QWidget* parent = nullptr);
  ~ArchiveDialog() override;

  // Opens (or creates) the archive of the path box; the reason shows when it cannot.
  bool openArchive();
  // The browser and the due list for the search text.
  void fill();
  // "Open in analysis": reads the chosen group's results and accepts the dialog.
  bool openChosen();

  // After the dialog was accepted: the results, their name and the agent's limit.
  Series chosenSeries;
  std::string chosenName;
  archive::GroupAgent chosenGroup;

  QLineEdit* pathEdit = nullptr;
  QLineEdit* searchEdit = nullptr;
  QTreeWidget* tree = nullptr;
  QTreeWidget* dueList = nullptr;
  QLabel* status = nullptr;
  QPushButton* openButton = nullptr;
  QPushButton* analyseButton = nullptr;

 private:
  const archive::GroupAgent* groupOf(QTreeWidgetItem* item) const;
  std::unique_ptr<archive::Archive> archive_;
  std::vector<archive::GroupAgent> groups_;
  std::string today_;
};

// The default archive: archive.qdxa in the user's data folder.
QString DefaultArchivePath();

}  // namespace qdx
