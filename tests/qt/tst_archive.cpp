// The exposure archive on the desktop: the browser shows sites > groups > agents >
// campaigns, the search narrows it, the due list names the groups never assessed, and
// a group's results open into the analysis screens with the agent's OELV.

#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "archive/archive.h"
#include "qt/archive_dialog.h"
#include "qt/desktop.h"
#include "state/scripted_host.h"

namespace {

// Builds lab text with a header and n rows separated by semicolons. Row i gets the sample id
// prefix plus i, the worker W(i % 3) and the value 0.0(2 + i % 7). For example, i = 1 gives worker
// W1 and 0.03, and i = 9 gives worker W0 and 0.04.
std::string lab(const std::string& prefix, int n) {
  std::string t = "sample_id;worker;date;value\n";
  for (int i = 1; i <= n; ++i)
    t += prefix + std::to_string(i) + ";W" + std::to_string(i % 3) + ";2026-03-1" + std::to_string(i % 10) + ";0.0" +
         std::to_string(2 + i % 7) + "\n";
  return t;
}

}  // namespace

class TestArchive : public QObject {
  Q_OBJECT
 private slots:
  // Both groups share one site and one agent, so the tree has one site with two group children.
  void browseSearchAndOpenAGroup() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qdxa");
    {
      qdx::archive::Target t;
      t.sqliteFile = path.toStdString();
      std::string error;
      auto a = qdx::archive::Archive::Open(t, qdx::archive::Archive::Mode::Create, error);
      QVERIFY2(a, error.c_str());
      for (const char* group : {"Welders", "Grinders"}) {
        qdx::archive::CampaignImport in;
        in.site = "Plant A";
        in.group = group;
        in.agent = "Manganese";
        in.agentDetails.oelv = 0.2;
        in.agentDetails.unit = "mg/m3";
        in.text = lab(group, 9);
        in.addWorkers = true;
        in.campaign = "spring";
        QVERIFY(a->ImportCampaign(in).ok);
      }
    }
    qdx::ArchiveDialog d(path, "2026-06-01");
    QCOMPARE(d.tree->topLevelItemCount(), 1);
    QCOMPARE(d.tree->topLevelItem(0)->childCount(), 2);
    // Neither group has an assessment yet, so both are due.
    QCOMPARE(d.dueList->topLevelItemCount(), 2);  // never assessed
    // "grind" matches "Grinders" despite the capital letter, leaving only that group.
    d.searchEdit->setText("grind");
    QCOMPARE(d.tree->topLevelItem(0)->childCount(), 1);
    QCOMPARE(d.tree->topLevelItem(0)->child(0)->text(0), QString("Grinders"));
    // Searching "weld" puts Welders back as the site's only child, which is the group that
    // child(0) finds next.
    d.searchEdit->setText("weld");
    // A site or group is no choice; the agent (or one of its campaigns) is.
    d.tree->setCurrentItem(d.tree->topLevelItem(0)->child(0));
    // Only an agent or a campaign row can be opened, so a selected group is refused.
    QVERIFY(!d.openChosen());
    QTreeWidgetItem* agent = d.tree->topLevelItem(0)->child(0)->child(0);
    QCOMPARE(agent->childCount(), 1);
    d.tree->setCurrentItem(agent->child(0));
    // The single campaign "spring" under the agent is an accepted choice, and accepting it fills
    // chosenSeries.
    QVERIFY(d.openChosen());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.chosenSeries.measurements.size(), std::size_t(9));
    // The first lab row is i = 1, and 1 % 3 gives worker W1.
    QCOMPARE(d.chosenSeries.measurements[0].worker, std::string("W1"));

    qdx::ScriptedHost host;
    qdx::Desktop desktop(&host);
    desktop.start();
    // The series opens with its name and the group's OELV and unit, and the checks below read them
    // back from the desktop state.
    desktop.openArchiveGroup(d.chosenSeries, d.chosenName, d.chosenGroup.oelv, d.chosenGroup.unit);
    QCOMPARE(desktop.state.SampleSize, 9.0);
    QCOMPARE(desktop.state.Oelv, 0.2);
    QCOMPARE(desktop.state.Unit, std::string("mg/m3"));
    QVERIFY(desktop.assess.HasSeries());
  }

  // A text file is not taken as an archive: the status names the reason and the tree stays empty.
  void refusedArchiveIsNamed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database\n");
    f.close();
    qdx::ArchiveDialog d(path, "2026-06-01");
    QVERIFY(!d.openArchive());
    QVERIFY(d.status->text().contains("not an archive"));
    QCOMPARE(d.tree->topLevelItemCount(), 0);
  }
};

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
