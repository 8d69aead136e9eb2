// The raw data table model: reads every cell from its source, writes the
// concentration and the operator of a result, takes new results in its empty last row.

#include <QtTest>
#include <QSignalSpy>

#include "qt/raw_data_model.h"

namespace {
// A series held the simplest way, recording what the table asked of it.
struct FakeSource : qdx::RawTableSource {
  std::vector<std::string> values{"0.5", "1.25", "3"};
  std::vector<std::string> log;
  int resultCount() const override { return int(values.size()); }
  std::string cellText(int row, int column) const override {
    switch (column) {
      case 0: return std::to_string(row + 1);
      case 1: return "=";
      case 2: return values[size_t(row)];
      default: return "mg/m3";
    }
  }
  std::string columnCaption(int column) const override {
    static const char* c[] = {"Number", "Operator", "Concentration", "Unit"};
    return c[column];
  }
  void writeCell(int row, const std::string& text) override {
    log.push_back("write " + std::to_string(row) + " " + text);
    values[size_t(row)] = text;
  }
  void appendRow(const std::string& text) override {
    log.push_back("append " + text);
    values.push_back(text);
  }
  void deleteRow(int row) override { values.erase(values.begin() + row); }
  void writeOperator(int row, const std::string& text) override {
    log.push_back("operator " + std::to_string(row) + " " + text);
  }
};
}  // namespace

class TstRawDataModel : public QObject {
  Q_OBJECT
 private slots:
  void shape() {
    FakeSource src;
    qdx::RawDataModel m(src);
    QCOMPARE(m.rowCount(), 4);  // three results and the new row
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("Concentration"));
    QCOMPARE(m.data(m.index(1, 2)).toString(), QString("1.25"));
    QCOMPARE(m.data(m.index(3, 2)).toString(), QString());
    for (int c = 0; c < 4; ++c)
      QCOMPARE(bool(m.flags(m.index(0, c)) & Qt::ItemIsEditable),
               c == qdx::RawDataModel::kConcentrationColumn || c == qdx::RawDataModel::kOperatorColumn);
    // The new row takes a concentration only.
    QVERIFY(!(m.flags(m.index(3, qdx::RawDataModel::kOperatorColumn)) & Qt::ItemIsEditable));
  }

  void editsGoToTheSource() {
    FakeSource src;
    qdx::RawDataModel m(src);
    QSignalSpy edited(&m, &qdx::RawDataModel::edited);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QVERIFY(!m.setData(m.index(0, 1), " = "));      // operator unchanged: no status pass
    QVERIFY(m.setData(m.index(0, 1), "<"));
    QVERIFY(!m.setData(m.index(3, 1), "<"));        // no operator in the new row
    QVERIFY(!m.setData(m.index(0, 0), "7"));        // the number: not editable
    QVERIFY(!m.setData(m.index(0, 2), " 0.5 "));   // unchanged: no status pass
    QVERIFY(m.setData(m.index(0, 2), "0,7"));
    QVERIFY(!m.setData(m.index(3, 2), "  "));      // an empty new row adds nothing
    QVERIFY(m.setData(m.index(3, 2), "4.5"));
    QCOMPARE(src.log, (std::vector<std::string>{"operator 0 <", "write 0 0,7", "append 4.5"}));
    QCOMPARE(edited.count(), 3);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(m.rowCount(), 5);
  }

  // An edit that reaches the table again while the source handles it is dropped.
  void nestedCommitIsDropped() {
    struct Nesting : FakeSource {
      qdx::RawDataModel* model = nullptr;
      void writeCell(int row, const std::string& text) override {
        FakeSource::writeCell(row, text);
        QVERIFY(!model->setData(model->index(row, 2), "99"));
      }
    } src;
    qdx::RawDataModel m(src);
    src.model = &m;
    QVERIFY(m.setData(m.index(1, 2), "2"));
    QCOMPARE(src.log, (std::vector<std::string>{"write 1 2"}));
    QVERIFY(m.setData(m.index(1, 2), "3"));  // and the table takes the next edit
  }

  void refreshFollowsTheSource() {
    FakeSource src;
    qdx::RawDataModel m(src);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    src.deleteRow(0);
    src.deleteRow(0);
    m.refresh();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.data(m.index(0, 2)).toString(), QString("3"));
  }
};

QTEST_MAIN(TstRawDataModel)
#include "tst_raw_data_model.moc"
