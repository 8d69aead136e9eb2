/*
 * Presents a RawTableSource as a flat, four-column Qt table model that stores no cells of its own.
 * Reads go straight to source_, and an accepted edit is written back through writeCell,
 * writeOperator or appendRow. After the write, refresh() brings the cached row count and the views
 * in line with the source, and only then does edited() fire. rows_ is the only copy of the
 * source's shape: resultCount() plus one empty trailing row when canAppend() is true. Insert and
 * remove notifications are worked out from the gap between rows_ and the source.
 */
#include "qt/raw_data_model.h"

#include "qt/binder.h"

namespace qdx {

RawDataModel::RawDataModel(RawTableSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
  // Same count as refresh() uses; for example 5 results with appending allowed gives 6 rows, the
  // last one empty.
  rows_ = source_.resultCount() + (source_.canAppend() ? 1 : 0);
}

// A valid parent would be a cell, and cells have no children, so only the top level has rows.
int RawDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RawDataModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

int RawDataModel::appendRow() const { return source_.canAppend() ? source_.resultCount() : -1; }

QVariant RawDataModel::data(const QModelIndex& index, int role) const {
  // Checks the cached rows_, not the source, so a view asking after the source shrank but before
  // refresh() gets nothing for rows that are gone.
  if (!index.isValid() || index.row() >= rows_) return {};
  // Column 1 (the operator) is centred, column 3 is left-aligned, and the others are
  // right-aligned; the empty append row is aligned the same way.
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(index.column() == 1   ? Qt::Alignment(Qt::AlignCenter)
                               : index.column() == 3 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                     : (Qt::AlignRight | Qt::AlignVCenter));
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // The append row, at index resultCount(), has no result yet and shows empty text in both roles.
  if (index.row() >= source_.resultCount()) return QString();
  QString text = qtText(source_.cellText(index.row(), index.column()));
  // The editor gets the text without leading or trailing spaces, and setData trims the same way
  // before it compares, so reopening and closing an editor without typing changes nothing.
  return role == Qt::EditRole ? text.trimmed() : text;
}

QVariant RawDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return qtText(source_.columnCaption(section));
  // Results are numbered from 1 and the append row shows "*"; with 3 results the vertical header
  // reads 1, 2, 3, *.
  return section < source_.resultCount() ? QVariant(QString::number(section + 1)) : QVariant(QStringLiteral("*"));
}

Qt::ItemFlags RawDataModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kConcentrationColumn) f |= Qt::ItemIsEditable;
  // The operator of a result (not of the row that takes a new one).
  if (index.column() == kOperatorColumn && index.row() < source_.resultCount()) f |= Qt::ItemIsEditable;
  return f;
}

bool RawDataModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  if (index.column() != kConcentrationColumn && index.column() != kOperatorColumn) return false;
  // A message box of the screen takes the focus from the cell editor, which then
  // commits once more: that second commit is the same edit and is dropped.
  if (writing_) return false;
  writing_ = true;
  // The destructor clears writing_ on every return below, including the early returns of false, so
  // the guard lasts only for this one call.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{writing_};
  const std::string text = value.toString().trimmed().toStdString();
  const int n = source_.resultCount();
  if (index.column() == kOperatorColumn) {
    if (index.row() >= n) return false;
    // An operator equal to the one shown (both trimmed) is not an edit: false, no refresh, no
    // edited().
    if (text == qtText(source_.cellText(index.row(), index.column())).trimmed().toStdString()) return false;
    source_.writeOperator(index.row(), text);
  } else if (index.row() < n) {
    if (text == qtText(source_.cellText(index.row(), index.column())).trimmed().toStdString()) return false;
    source_.writeCell(index.row(), text);
  } else if (index.row() == appendRow()) {
    if (text.empty()) return false;  // leaving the new row empty adds nothing
    source_.appendRow(text);
  } else {
    return false;
  }
  // refresh() runs before edited() so that whatever reacts to edited() already sees a model that
  // matches the source.
  refresh();
  emit edited();
  return true;
}

void RawDataModel::refresh() {
  const int want = source_.resultCount() + (source_.canAppend() ? 1 : 0);
  // For example rows_ 6 and want 7 announces one inserted row, 6..6; want 4 announces rows 4..5
  // removed.
  if (want > rows_) {
    beginInsertRows({}, rows_, want - 1);
    rows_ = want;
    endInsertRows();
  } else if (want < rows_) {
    beginRemoveRows({}, want, rows_ - 1);
    rows_ = want;
    endRemoveRows();
  }
  // Every cell is reported changed, because the model cannot tell which cells a write through the
  // source altered.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  // std::max keeps the range at 0..0 when the table has no rows.
  emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 1));
}

}  // namespace qdx
