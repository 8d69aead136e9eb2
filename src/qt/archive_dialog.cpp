// The exposure archive browser.

#include "qt/archive_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>

#include "state/strings.h"

namespace qdx {
namespace {

QString qs(const std::string& t) { return QString::fromStdString(t); }
// A caption without the "&" of its access key.
QString plain(int id) { return qs(Str(id)).remove(QLatin1Char('&')); }

// groupOf reads these values back: an item that never got this role returns 0 from toULongLong and
// counts as no group, and an index equal to groups_.size() (no match found in fill) is stored as
// size + 1, which groupOf also rejects.
constexpr int kGroupRole = Qt::UserRole + 1;  // index into groups_ + 1 (0: none)

}  // namespace

// Falls back to a bare relative file name when the platform reports no writable application data
// folder.
QString DefaultArchivePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder.isEmpty() ? QStringLiteral("archive.qdxa") : QDir(folder).filePath(QStringLiteral("archive.qdxa"));
}

// Lays out the path row, the search row, the browser and due-list tabs, the status line and the
// button box. The archive is opened at once only when the given path names an existing file, so an
// empty or new path creates nothing until Open is pressed.
ArchiveDialog::ArchiveDialog(const QString& path, const std::string& today, QWidget* parent)
    : QDialog(parent), today_(today) {
  setWindowTitle(plain(22030));
  auto* layout = new QVBoxLayout(this);
  auto* pathRow = new QHBoxLayout();
  pathRow->addWidget(new QLabel(qs(Str(22032))));
  pathEdit = new QLineEdit(path);
  pathRow->addWidget(pathEdit, 1);
  openButton = new QPushButton(qs(Str(22033)));
  pathRow->addWidget(openButton);
  layout->addLayout(pathRow);
  auto* searchRow = new QHBoxLayout();
  searchRow->addWidget(new QLabel(qs(Str(22034))));
  searchEdit = new QLineEdit();
  searchRow->addWidget(searchEdit, 1);
  layout->addLayout(searchRow);

  auto* tabs = new QTabWidget();
  tree = new QTreeWidget();
  tree->setHeaderLabels({plain(22038), plain(22039), plain(22040), plain(22041)});
  tabs->addTab(tree, plain(22035));
  dueList = new QTreeWidget();
  dueList->setRootIsDecorated(false);
  dueList->setHeaderLabels({plain(22038), plain(22042), plain(22041), plain(22040)});
  tabs->addTab(dueList, plain(22036));
  layout->addWidget(tabs, 1);
  status = new QLabel();
  status->setWordWrap(true);
  layout->addWidget(status);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The button's AcceptRole signal is left unconnected; it is its clicked connection to openChosen
  // that closes the dialog, and only after the group's results were read.
  analyseButton = buttons->addButton(qs(Str(22037)), QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(analyseButton, &QPushButton::clicked, this, [this] { openChosen(); });
  connect(openButton, &QPushButton::clicked, this, [this] { openArchive(); });
  // Every keystroke rebuilds both lists from the cached groups_; the group list itself is not
  // reread.
  connect(searchEdit, &QLineEdit::textChanged, this, [this] { fill(); });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { openChosen(); });
  resize(760, 520);
  if (!path.isEmpty() && QFileInfo::exists(path)) openArchive();
}

ArchiveDialog::~ArchiveDialog() = default;

bool ArchiveDialog::openArchive() {
  // State is dropped first, so a failed open leaves both lists empty instead of showing the
  // previous archive.
  archive_.reset();
  groups_.clear();
  const QString path = pathEdit->text().trimmed();
  // Creates the parent folder so a new archive file can be made in a folder that does not exist
  // yet.
  if (!path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
  archive::Target target;
  target.sqliteFile = path.toStdString();
  std::string error;
  archive_ = archive::Archive::Open(target, archive::Archive::Mode::Create, error);
  // On success the status shows the backup path only when the archive reports one, otherwise it is
  // cleared; on failure it shows the error text from Open.
  status->setText(archive_ ? (archive_->backupPath().empty() ? QString() : qs(Str(22013) + archive_->backupPath()))
                           : qs(error));
  if (archive_) groups_ = archive_->GroupAgents();
  fill();
  return archive_ != nullptr;
}

void ArchiveDialog::fill() {
  tree->clear();
  dueList->clear();
  const std::vector<archive::GroupAgent> shown = archive::FilterGroups(groups_, searchEdit->text().toStdString());
  std::map<std::string, QTreeWidgetItem*> sites, groups;
  for (const archive::GroupAgent& g : shown) {
    // FilterGroups returns copies, so the entry's position in groups_ is found by matching groupId
    // and agentId; with no match index ends at groups_.size().
    std::size_t index = 0;
    while (index < groups_.size() && !(groups_[index].groupId == g.groupId && groups_[index].agentId == g.agentId)) ++index;
    QTreeWidgetItem*& site = sites[g.site];
    if (!site) site = new QTreeWidgetItem(tree, {qs(g.site)});
    // Keys join site and group with a newline so that, for example, group "Lab" under sites "A"
    // and "B" gets two nodes ("A\nLab", "B\nLab").
    QTreeWidgetItem*& group = groups[g.site + "\n" + g.group];
    if (!group) group = new QTreeWidgetItem(site, {qs(g.group)});
    auto* agent = new QTreeWidgetItem(
        group, {qs(g.agent), QString::number(g.measurements), qs(g.lastDecision.empty() ? Str(22022) : g.lastDecision),
                qs(g.nextDate)});
    agent->setData(0, kGroupRole, static_cast<qulonglong>(index + 1));
    if (archive_) {
      // Campaign rows carry their agent's index, so choosing a campaign opens the whole group's
      // results; the archive is queried for each shown agent on every fill.
      for (const archive::CampaignRecord& c : archive_->Campaigns(g.groupId, g.agentId)) {
        auto* item = new QTreeWidgetItem(agent, {qs(c.name), QString::number(c.measurementCount), QString(),
                                                 qs(c.importedAt.substr(0, 10))});
        item->setData(0, kGroupRole, static_cast<qulonglong>(index + 1));
      }
    }
    const archive::DueState state = archive::DueStateOf(g, today_, 30);
    if (state != archive::DueState::NotDue) {
      auto* due = new QTreeWidgetItem(dueList, {qs(g.site + " / " + g.group + " / " + g.agent),
                                                qs(archive::DueStateText(state)), qs(g.nextDate), qs(g.lastDecision)});
      due->setData(0, kGroupRole, static_cast<qulonglong>(index + 1));
    }
  }
  // Expands sites and groups so agents are visible while campaign rows stay folded.
  tree->expandToDepth(1);
  for (QTreeWidget* t : {tree, dueList}) t->header()->resizeSections(QHeaderView::ResizeToContents);
}

const archive::GroupAgent* ArchiveDialog::groupOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  const auto index = item->data(0, kGroupRole).toULongLong();
  return index > 0 && index <= groups_.size() ? &groups_[index - 1] : nullptr;
}

bool ArchiveDialog::openChosen() {
  // Uses the browser's current item while its tab is visible or when the due list has no current
  // item; otherwise the due list's.
  QTreeWidgetItem* item = tree->isVisible() || !dueList->currentItem() ? tree->currentItem() : dueList->currentItem();
  const archive::GroupAgent* g = groupOf(item);
  if (!g || !archive_) {
    status->setText(qs(Str(22043)));
    return false;
  }
  std::vector<archive::CampaignRecord> campaigns;
  // GroupSeries fills chosenSeries directly; the campaign list it returns is not used here.
  const archive::Status st = archive_->GroupSeries(g->groupId, g->agentId, chosenSeries, campaigns);
  if (!st.ok) {
    status->setText(qs(st.message));
    return false;
  }
  // The chosen fields are set only after a successful read, and the name overwrites whatever name
  // the series came back with.
  chosenGroup = *g;
  chosenName = g->site + " / " + g->group + " / " + g->agent;
  chosenSeries.name = chosenName;
  chosenSeries.agent = g->agent;
  chosenSeries.unit = g->unit;
  accept();
  return true;
}

}  // namespace qdx
