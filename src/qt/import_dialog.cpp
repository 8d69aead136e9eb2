/*
 * Shows a delimited text's import under an editable layout and lets the user change it until the
 * importer reports no error. The constructor detects the layout, lays the remembered roles over it
 * and imports once. After that, each change edits layout_, reruns ImportSeries on the whole text
 * and calls render, which redraws every control from layout_ and result_. A change comes either
 * from a control through fromControls or from a column's role box through setRole. render sets
 * rendering_ so that the signals its own updates fire are ignored instead of feeding back into
 * fromControls or setRole.
 */
#include "qt/import_dialog.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/binder.h"
#include "state/strings.h"

namespace qdx {
namespace {

// Rows shown below the role boxes; the preview table has one extra row, row 0, for those boxes.
constexpr int kPreviewRows = 20;
// Indexed like the separator combo box's items; when layout_.separator matches none of the first
// four, render selects the fifth item.
constexpr char kSeparators[] = {'\t', ';', ',', '|', 0};
// A role box's item index is read as the role's enum value in both directions
// (setCurrentIndex(int(role)) and kRoles[index]), so this order has to follow the enum's values.
constexpr ColumnRole kRoles[] = {ColumnRole::Ignore,   ColumnRole::Value, ColumnRole::Qualifier, ColumnRole::Loq,
                                 ColumnRole::Worker,   ColumnRole::Date,  ColumnRole::SampleId,  ColumnRole::Duration,
                                 ColumnRole::Unit,     ColumnRole::Note};

QString str(int id) { return qtText(Str(id)); }

}  // namespace

ImportDialog::ImportDialog(const std::string& text, const std::string& fileName,
                           const std::map<std::string, ColumnRole>& remembered, QWidget* parent)
    : QDialog(parent), text_(text) {
  setObjectName(QStringLiteral("ImportDialog"));
  setWindowTitle(str(17060) + QStringLiteral(": ") + QString::fromStdString(fileName));
  // Remembered roles go onto the columns whose header names match, over what detection chose.
  layout_ = DetectLayout(text_);
  ApplyRememberedRoles(text_, remembered, layout_);

  separatorBox = new QComboBox;
  for (int id : {17062, 17063, 17064, 17065, 17066}) separatorBox->addItem(str(id));
  decimalBox = new QComboBox;
  decimalBox->addItem(QString());
  decimalBox->addItem(str(17069));
  decimalBox->addItem(str(17064));
  headerBox = new QCheckBox(str(17071));
  estimatorBox = new QComboBox;
  estimatorBox->addItem(str(17073));
  estimatorBox->addItem(str(17074));
  preview = new QTableWidget;
  preview->setObjectName(QStringLiteral("ImportPreview"));
  preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  issues = new QListWidget;
  issues->setObjectName(QStringLiteral("ImportIssues"));
  summary = new QLabel;
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(str(17077));

  auto* form = new QFormLayout;
  form->addRow(str(17061), separatorBox);
  form->addRow(str(17067), decimalBox);
  form->addRow(QString(), headerBox);
  form->addRow(str(17072), estimatorBox);
  auto* box = new QVBoxLayout(this);
  box->addLayout(form);
  box->addWidget(preview, 3);
  box->addWidget(summary);
  box->addWidget(issues, 1);
  box->addWidget(buttons);

  // Any of the three controls rebuilds the layout from all of them, not only from the one that
  // changed.
  auto changed = [this] { fromControls(); };
  connect(separatorBox, &QComboBox::currentIndexChanged, this, changed);
  connect(decimalBox, &QComboBox::currentIndexChanged, this, changed);
  connect(headerBox, &QCheckBox::toggled, this, changed);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Accepts only while the current result has no error; otherwise the dialog stays open.
    if (importAllowed()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(760, 560);
  // Imported before the first render, so the first drawing already shows the issues and the
  // measurement count.
  result_ = ImportSeries(text_, layout_);
  render();
}

CensoredEstimator ImportDialog::estimator() const {
  // Item 1 maps to Mle; item 0, or no selection (-1), maps to Auto.
  return estimatorBox->currentIndex() == 1 ? CensoredEstimator::Mle : CensoredEstimator::Auto;
}

bool ImportDialog::importAllowed() const { return result_.ok; }

void ImportDialog::setRole(int column, ColumnRole role) {
  if (column < 0) return;
  // A column past the known ones grows the list and fills the gap with Ignore: with three roles,
  // setRole(4, Unit) leaves five, the fourth being Ignore.
  if (static_cast<std::size_t>(column) >= layout_.roles.size())
    layout_.roles.resize(static_cast<std::size_t>(column) + 1, ColumnRole::Ignore);
  // One column per role: the column that had it gives it up.
  if (role != ColumnRole::Ignore)
    for (auto& r : layout_.roles)
      if (r == role) r = ColumnRole::Ignore;
  // Example: roles [Value, Date, Ignore] and setRole(1, Value) give [Ignore, Value, Ignore];
  // setting Ignore frees no other column.
  layout_.roles[static_cast<std::size_t>(column)] = role;
  result_ = ImportSeries(text_, layout_);
  render();
}

void ImportDialog::fromControls() {
  // Guard: render's own setCurrentIndex and setChecked calls emit the signals that lead here.
  if (rendering_) return;
  const int s = separatorBox->currentIndex();
  // Roles are reset only when the separator really changed; a decimal or header change keeps the
  // columns' roles.
  if (s >= 0 && s < 5 && kSeparators[s] != layout_.separator) {
    // Another separator makes other columns: the first holds the values until the
    // user says otherwise.
    layout_.separator = kSeparators[s];
    const auto rows = SplitDelimited(text_, layout_.separator);
    std::size_t columns = 0;
    // The width is the widest of the first 50 rows: rows of 3, 4 and 3 fields give [Value, Ignore,
    // Ignore, Ignore]. An empty text still gets one role, so index 0 exists.
    for (std::size_t r = 0; r < rows.size() && r < 50; ++r) columns = std::max(columns, rows[r].size());
    layout_.roles.assign(std::max<std::size_t>(columns, 1), ColumnRole::Ignore);
    layout_.roles[0] = ColumnRole::Value;
  }
  const int d = decimalBox->currentIndex();
  // Item 1 is Point, item 2 is Comma, anything else is Auto; render writes the value back with the
  // same mapping.
  layout_.decimal = d == 1 ? DecimalMark::Point : d == 2 ? DecimalMark::Comma : DecimalMark::Auto;
  layout_.headerRow = headerBox->isChecked();
  result_ = ImportSeries(text_, layout_);
  render();
}

void ImportDialog::render() {
  rendering_ = true;
  int s = 4;
  for (int i = 0; i < 5; ++i)
    if (kSeparators[i] == layout_.separator) s = i;
  separatorBox->setCurrentIndex(s);
  // Detection runs under Auto whatever the user chose, so item 0 keeps naming the mark the text
  // itself suggests.
  const DecimalMark detected = DetectedDecimalMark(text_, ImportLayout{layout_.separator, DecimalMark::Auto,
                                                                       layout_.headerRow, layout_.roles});
  decimalBox->setItemText(0, str(17068) + str(detected == DecimalMark::Comma ? 17064 : 17069) + QStringLiteral(")"));
  decimalBox->setCurrentIndex(layout_.decimal == DecimalMark::Point ? 1 : layout_.decimal == DecimalMark::Comma ? 2 : 0);
  headerBox->setChecked(layout_.headerRow);

  // The first rows, with a role box above each column.
  const auto rows = SplitDelimited(text_, layout_.separator);
  int columns = static_cast<int>(layout_.roles.size());
  // The table is as wide as the role list or the widest shown row, whichever is larger, so every
  // role and every shown cell gets a column.
  for (std::size_t r = 0; r < rows.size() && r < kPreviewRows; ++r) columns = std::max(columns, int(rows[r].size()));
  const int shown = static_cast<int>(std::min<std::size_t>(rows.size(), kPreviewRows));
  // clear() also destroys the old role boxes, which is why a role box reaches setRole only through
  // a queued call.
  preview->clear();
  preview->setColumnCount(columns);
  preview->setRowCount(shown + 1);
  // The empty first label belongs to the role-box row; data rows are numbered from 1.
  QStringList numbers{QString()};
  for (int r = 0; r < shown; ++r) numbers << QString::number(r + 1);
  preview->setVerticalHeaderLabels(numbers);
  for (int c = 0; c < columns; ++c) {
    auto* role = new QComboBox;
    for (ColumnRole k : kRoles) role->addItem(str(17080 + static_cast<int>(k)));
    const ColumnRole current =
        static_cast<std::size_t>(c) < layout_.roles.size() ? layout_.roles[static_cast<std::size_t>(c)] : ColumnRole::Ignore;
    // Columns past the role list show item 0 (Ignore).
    role->setCurrentIndex(static_cast<int>(current));
    connect(role, &QComboBox::currentIndexChanged, this, [this, c](int index) {
      if (rendering_ || index < 0) return;
      // Deferred: the box belongs to the table that the new role redraws.
      QMetaObject::invokeMethod(this, [this, c, index] { setRole(c, kRoles[index]); }, Qt::QueuedConnection);
    });
    preview->setCellWidget(0, c, role);
  }
  for (int r = 0; r < shown; ++r)
    for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      // With a header row, the first line stays in the preview but is drawn bold.
      if (layout_.headerRow && r == 0) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      preview->setItem(r + 1, c, item);
    }

  issues->clear();
  // Errors come before warnings, each group under its own heading item with its issues indented by
  // two spaces.
  if (!result_.errors.empty()) {
    issues->addItem(str(17075));
    for (const ImportIssue& e : result_.errors) issues->addItem(QStringLiteral("  ") + QString::fromStdString(IssueText(e)));
  }
  if (!result_.warnings.empty()) {
    issues->addItem(str(17076));
    for (const ImportIssue& w : result_.warnings) issues->addItem(QStringLiteral("  ") + QString::fromStdString(IssueText(w)));
  }
  summary->setText(str(17078) + QString::number(result_.series.measurements.size()));
  // Import stays disabled while result_.ok is false, matching importAllowed.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(importAllowed());
  rendering_ = false;
}

}  // namespace qdx
