#pragma once
// The raw data table: a table model over the series that the data control
// screen holds. Nothing is stored here; every cell is read from the source and
// every edit is written through it. One empty row below the last result takes
// a new result.

#include <QAbstractTableModel>
#include <string>

namespace qdx {

// What the table needs of the data control screen.
class RawTableSource {
 public:
  virtual ~RawTableSource() = default;
  virtual int resultCount() const = 0;                         // N
  virtual std::string cellText(int row, int column) const = 0;  // row 0..N-1, column 0..3
  virtual std::string columnCaption(int column) const = 0;
  virtual bool canAppend() const { return true; }
  virtual void writeCell(int row, const std::string& text) = 0;
  virtual void appendRow(const std::string& text) = 0;
  // The operator column ("=", "<", ">") of result `row`.
  virtual void writeOperator(int /*row*/, const std::string& /*text*/) {}
  virtual void deleteRow(int row) = 0;
};

class RawDataModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kOperatorColumn = 1;
  static constexpr int kConcentrationColumn = 2;

  explicit RawDataModel(RawTableSource& source, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The row that takes a new result, or -1 when the table takes none.
  int appendRow() const;
  // Brings rows and cells in line with the source after it changed.
  void refresh();

 signals:
  // A cell edit or a new row went to the source; the screen redraws.
  void edited();

 private:
  RawTableSource& source_;
  int rows_ = 0;
  bool writing_ = false;
};

}  // namespace qdx
