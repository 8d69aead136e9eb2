// Importing a measurement series on the desktop: the import dialog's detected layout,
// roles and errors, opening the series through it (or refusing to), the qualifiers in
// the raw data table, and Save As CSV series reading back to the same series.

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fstream>

#include "files/series_file.h"
#include "qt/desktop.h"
#include "qt/import_dialog.h"
#include "state/scripted_host.h"

namespace {

const std::string kLab =
    "Sample;Result;Qualifier;LOQ;Worker\n"
    "S1;0,031;;0,02;W1\nS2;ND;;0,05;W1\nS3;0,048;;0,02;W2\nS4;0,062;;0,05;W2\nS5;;<;0,1;W3\n"
    "S6;0,075;;0,05;W3\nS7;<0,05;;;W1\nS8;0,11;J;0,05;W2\nS9;<0,2;;;W3\nS10;0,15;;;W1\n";

void writeFile(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

}  // namespace

class TestImport : public QObject {
  Q_OBJECT
 private slots:
  void dialogShowsTheDetectedLayoutAndRefusesErrors() {
    qdx::ImportDialog d(kLab, "lab.csv", {});
    QCOMPARE(d.separatorBox->currentIndex(), 1);  // semicolon
    QVERIFY(d.headerBox->isChecked());
    QVERIFY(d.decimalBox->itemText(0).contains(QStringLiteral("Comma")));
    QVERIFY(d.importAllowed());
    QVERIFY(d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(int(d.result().series.measurements.size()), 10);
    QCOMPARE(d.preview->rowCount(), 12);  // the role row and the 11 rows of the text
    auto* roleOfResult = qobject_cast<QComboBox*>(d.preview->cellWidget(0, 1));
    QVERIFY(roleOfResult);
    QCOMPARE(roleOfResult->currentText(), QStringLiteral("value"));

    // Without the LOQ column the "ND" row has no limit: an error, and no Import.
    d.setRole(3, qdx::ColumnRole::Ignore);
    QVERIFY(!d.importAllowed());
    QVERIFY(!d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    bool named = false;
    for (int i = 0; i < d.issues->count(); ++i)
      named = named || d.issues->item(i)->text().contains(QStringLiteral("Row 3, column 2, \"ND\""));
    QVERIFY(named);
    d.setRole(3, qdx::ColumnRole::Loq);
    QVERIFY(d.importAllowed());

    // The decimal point chosen: "0,031" groups no thousands correctly, so it is an error.
    d.decimalBox->setCurrentIndex(1);
    QVERIFY(!d.importAllowed());
    d.decimalBox->setCurrentIndex(0);
    QVERIFY(d.importAllowed());
  }

  void openImportAndSaveAsCsv() {
    QTemporaryDir dir;
    const QString lab = dir.filePath(QStringLiteral("lab.csv"));
    writeFile(lab, kLab);
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();

    // Cancelled: nothing is opened.
    d.runImportDialog = [](qdx::ImportDialog&) { return false; };
    d.openDropped(lab);
    QVERIFY(d.state.SampleSize == 0);

    d.runImportDialog = [](qdx::ImportDialog& dialog) {
      dialog.estimatorBox->setCurrentIndex(1);  // maximum likelihood
      return true;
    };
    d.openDropped(lab);
    QCOMPARE(d.state.SampleSize, 10.0);
    QCOMPARE(QString::fromStdString(d.state.EstimatorCode), QStringLiteral("MLE"));
    QVERIFY(d.state.RegressionEstimates);
    QCOMPARE(QString::fromStdString(d.data.cellText(0, 1)), QStringLiteral("="));  // 0.031 detected
    QCOMPARE(QString::fromStdString(d.data.cellText(1, 1)), QStringLiteral("="));  // 0.048 detected
    QCOMPARE(QString::fromStdString(d.data.cellText(2, 1)), QStringLiteral("<"));  // "ND" at 0.05
    QCOMPARE(d.rememberedRoles.at("loq"), qdx::ColumnRole::Loq);

    // Save As CSV series keeps the qualifiers and workers in sampling order.
    QVERIFY(d.MenuSaveCsv->isEnabled());
    const QString kept = dir.filePath(QStringLiteral("kept.csv"));
    host.savePaths.push_back(kept.toStdString());
    d.MenuSaveCsv->trigger();
    const qdx::SeriesFileRead back = qdx::ReadSeriesFile(kept.toStdString());
    QVERIFY(back.ok);
    QVERIFY(back.ownFormat);
    QCOMPARE(int(back.import.series.measurements.size()), 10);
    QCOMPARE(back.import.series.measurements[1].qualifier, qdx::Qualifier::Below);
    QCOMPARE(back.import.series.measurements[1].value, 0.05);
    QCOMPARE(QString::fromStdString(back.import.series.measurements[4].worker), QStringLiteral("W3"));

    // The saved file opens without the dialog, to the same estimates: the estimator
    // chosen at the import is the user's choice from then on.
    const double gm = d.state.GM;
    d.runImportDialog = [](qdx::ImportDialog&) { return false; };
    d.openSeries(kept);
    QCOMPARE(d.state.SampleSize, 10.0);
    QCOMPARE(QString::fromStdString(d.state.EstimatorCode), QStringLiteral("MLE"));
    QCOMPARE(d.state.GM, gm);
    // Options: regression on order statistics; the series is estimated again at once.
    d.MenuEstRos->trigger();
    QCOMPARE(QString::fromStdString(d.state.EstimatorCode), QStringLiteral("ROS"));
    QVERIFY(d.state.GM != gm);
    QCOMPARE(QString::fromStdString(d.data.cellText(2, 1)), QStringLiteral("<"));
  }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
