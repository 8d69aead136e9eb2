// The settings kept between runs: what is stored comes back in a new run, a damaged
// file or value falls back to defaults, and the desktop puts the stored window,
// colour, font, recent files and dialog folders to use. Every test works on a
// settings file in a temporary folder.

#include <QtTest>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>

#include "qt/desktop.h"
#include "qt/desktop_settings.h"
#include "qt/qt_host.h"
#include "qt/settings.h"
#include "state/scripted_host.h"
#include "state/strings.h"

using qdx::DesktopSettings;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList menuTexts(const QMenu* menu) {
  QStringList out;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

}  // namespace

class TstSettings : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    file_ = dir_.filePath(QStringLiteral("quoridex.conf"));
    QFile::remove(file_);
    QFile::remove(file_ + ".damaged");
    host_ = qdx::ScriptedHost();
  }

  // Every kind of setting survives into a new run; --reset-settings forgets them all.
  void storedSettingsComeBackInANewRun() {
    const QString a = dir_.filePath("a.qdx"), b = dir_.filePath("b.qdx");
    {
      DesktopSettings s(file_);
      QVERIFY(!s.damaged());
      s.addRecentFile(a);
      s.addRecentFile(b);
      s.addRecentFile("relative.qdx");  // only absolute paths are kept
      s.setLastFolder("open-100170", dir_.path());
      s.setLastFolder("save-Save Picture", "/tmp");
      s.setWindow("geometry bytes", "state bytes");
      s.setBackgroundColour(QColor(0x12, 0x34, 0x56));
      QFont font("DejaVu Sans");
      font.setPointSizeF(14);
      font.setBold(true);
      s.setFont(font);
      s.setImportRoles({"value", "qualifier", "worker", "date"});
      s.setEstimator("ROS");
      s.setPrior("uninformative");
      s.sync();
    }
    DesktopSettings s(file_);
    QCOMPARE(s.recentFiles(), QStringList({b, a}));
    QCOMPARE(s.lastFolder("open-100170"), dir_.path());
    QCOMPARE(s.lastFolder("save-Save Picture"), QString("/tmp"));
    QCOMPARE(s.lastFolder("save-100260"), QString());
    QCOMPARE(s.windowGeometry(), QByteArray("geometry bytes"));
    QCOMPARE(s.windowState(), QByteArray("state bytes"));
    QCOMPARE(s.backgroundColour().value(), QColor(0x12, 0x34, 0x56));
    QVERIFY(s.font().has_value());
    QCOMPARE(s.font()->family(), QString("DejaVu Sans"));
    QCOMPARE(s.font()->pointSizeF(), 14.0);
    QVERIFY(s.font()->bold());
    QCOMPARE(s.importRoles(), QStringList({"value", "qualifier", "worker", "date"}));
    QCOMPARE(s.estimator(), QString("ROS"));
    QCOMPARE(s.prior(), QString("uninformative"));

    s.reset();
    DesktopSettings after(file_);
    QVERIFY(after.recentFiles().isEmpty());
    QVERIFY(after.windowGeometry().isEmpty());
    QVERIFY(!after.backgroundColour() && !after.font());
    QVERIFY(after.estimator().isEmpty());
  }

  // The last eight, newest first, each once; a file opened again moves to the top.
  void recentFilesKeepTheLastEight() {
    DesktopSettings s(file_);
    for (int i = 1; i <= 10; ++i) s.addRecentFile(dir_.filePath(QString("f%1.qdx").arg(i)));
    s.addRecentFile(dir_.filePath("f5.qdx"));
    const QStringList list = s.recentFiles();
    QCOMPARE(list.size(), DesktopSettings::kMaxRecentFiles);
    QCOMPARE(list.first(), dir_.filePath("f5.qdx"));
    QCOMPARE(list.at(1), dir_.filePath("f10.qdx"));
    QCOMPARE(list.count(dir_.filePath("f5.qdx")), 1);
    QVERIFY(!list.contains(dir_.filePath("f2.qdx")));
    s.removeRecentFile(dir_.filePath("f10.qdx"));
    QCOMPARE(s.recentFiles().at(1), dir_.filePath("f9.qdx"));
  }

  // A file that is not INI is set aside, not lost, and the run starts from defaults;
  // what is stored afterwards is kept.
  void damagedFileIsSetAsideAndDefaultsApply() {
    const QByteArray broken = "[window\ngeometry=@ByteArray(\\x1\\x2\n=bar\n";
    writeFile(file_, broken);
    {
      DesktopSettings s(file_);
      QVERIFY(s.damaged());
      QVERIFY(s.windowGeometry().isEmpty());
      QVERIFY(s.recentFiles().isEmpty());
      s.addRecentFile(dir_.filePath("x.qdx"));
      s.sync();
    }
    QFile aside(file_ + ".damaged");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), broken);
    DesktopSettings again(file_);
    QVERIFY(!again.damaged());
    QCOMPARE(again.recentFiles(), QStringList{dir_.filePath("x.qdx")});
  }

  // Values that make no sense are ignored one by one; random bytes never crash.
  void nonsenseValuesAreIgnored_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("wrong values") << QByteArray(
        "[files]\nrecent=relative.qdx, , ../up.qdx\n"
        "[options]\nbackgroundColour=not a colour\nfont=\"DejaVu Sans,-3,-1,5,400,0,0,0,0,0\"\n"
        "[window]\ngeometry=12345\n[folders]\nopen-100170=relative/folder\n");
    QTest::newRow("giant font") << QByteArray("[options]\nfont=\"DejaVu Sans,5000,-1,5,400,0,0,0,0,0\"\n");
    QTest::newRow("font text") << QByteArray("[options]\nfont=hello\n");
    QByteArray noise;
    quint32 x = 12345;
    for (int i = 0; i < 4000; ++i) {
      x = x * 1103515245u + 12345u;
      noise += char(x >> 24);
    }
    QTest::newRow("random bytes") << noise;
    QTest::newRow("empty file") << QByteArray();
  }
  void nonsenseValuesAreIgnored() {
    QFETCH(QByteArray, content);
    writeFile(file_, content);
    DesktopSettings s(file_);
    QVERIFY(s.recentFiles().isEmpty());
    QVERIFY(!s.backgroundColour());
    QVERIFY(!s.font());
    QCOMPARE(s.lastFolder("open-100170"), QString());
    // A desktop given these settings starts as on a first run.
    qdx::Desktop d(&host_);
    qdx::DesktopPersistence p(d, s);
    p.restore();
    d.start();
    QVERIFY(d.state.BackColour.empty());
  }

  // The key of each dialog, and where it starts.
  void fileDialogsStartInTheirLastFolder() {
    qdx::FileDialogRequest open{"Open", "Quoridex Files (*.qdx)|*.qdx", 100170, ""};
    qdx::FileDialogRequest picture{"Save Picture", "PNG|*.png", 0, ""};
    QCOMPARE(qdx::fileDialogKey("open", open), QString("open-100170"));
    QCOMPARE(qdx::fileDialogKey("save", picture), QString("save-Save Picture"));
    const QString folder = dir_.path();
    QCOMPARE(qdx::fileDialogStart(folder, ""), folder);
    QCOMPARE(qdx::fileDialogStart(folder, "series.qdx"), folder + "/series.qdx");
    QCOMPARE(qdx::fileDialogStart(folder, "/data/series.qdx"), QString("/data/series.qdx"));
    QCOMPARE(qdx::fileDialogStart("", "series.qdx"), QString("series.qdx"));
    QCOMPARE(qdx::fileDialogStart(dir_.filePath("gone"), ""), QString());

    // The real dialog opens in the remembered folder and hands back the folder of the choice.
    QDir(folder).mkdir("sub");
    writeFile(dir_.filePath("sub/s.qdx"), "1\n2\n");
    DesktopSettings s(file_);
    s.setLastFolder("open-100170", folder + "/sub");
    qdx::QtHost host;
    host.lastFolder = [&s](const QString& key) { return s.lastFolder(key); };
    host.rememberFolder = [&s](const QString& key, const QString& f) { s.setLastFolder(key, f); };
    QString shownFolder;
    QTimer::singleShot(0, [&shownFolder] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      shownFolder = dialog->directory().absolutePath();
      dialog->selectFile("s.qdx");
      static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(QString::fromStdString(host.openFileDialog(open)), folder + "/sub/s.qdx");
    QCOMPARE(shownFolder, folder + "/sub");
    s.setLastFolder("open-100170", folder);
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->selectFile("sub/s.qdx");
      static_cast<QDialog*>(dialog)->accept();
    });
    host.openFileDialog(open);
    QCOMPARE(s.lastFolder("open-100170"), folder + "/sub");
  }

  // A file opened or saved joins the recent files in the File menu; choosing one
  // opens it; a file that is gone leaves the list with a message.
  void recentFilesMenu() {
    const QString a = dir_.filePath("a.qdx"), b = dir_.filePath("b.qdx");
    QVERIFY(QFile::copy(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx", a));
    QVERIFY(QFile::copy(QDX_SOURCE_DIR "/examples/solvent_near_loq_20.qdx", b));
    DesktopSettings s(file_);
    qdx::Desktop d(&host_);
    qdx::DesktopPersistence p(d, s);
    p.restore();
    d.start();
    QVERIFY(!p.recentMenu()->menuAction()->isEnabled());
    QVERIFY(d.MenuFile->actions().contains(p.recentMenu()->menuAction()));
    d.openDropped(a);
    d.openDropped(b);
    QCOMPARE(DesktopSettings(file_).recentFiles(), QStringList({b, a}));

    emit d.MenuFile->aboutToShow();
    QVERIFY(p.recentMenu()->menuAction()->isEnabled());
    const QStringList texts = menuTexts(p.recentMenu());
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), "&1 " + b);
    QCOMPARE(texts.at(1), "&2 " + a);
    QCOMPARE(texts.at(2), QString("&Clear the List"));
    p.recentMenu()->actions().at(1)->trigger();  // a.qdx
    QCOMPARE(d.state.ExposureName, a.toStdString());
    QCOMPARE(d.state.SampleSize, 6.0);
    QCOMPARE(s.recentFiles().first(), a);

    QVERIFY(QFile::remove(b));
    const std::size_t before = host_.messages.size();
    p.openRecent(b);
    QCOMPARE(host_.messages.size(), before + 1);
    QCOMPARE(host_.messages.back().title, qdx::Str(7302));
    QVERIFY(host_.messages.back().text.find(b.toStdString()) != std::string::npos);
    QCOMPARE(d.state.ExposureName, a.toStdString());
    QCOMPARE(DesktopSettings(file_).recentFiles(), QStringList{a});
  }

  // The window's place, the colour and the font of the Options menu come back.
  void windowColourAndFontComeBack() {
    QFont big("DejaVu Sans");
    big.setPointSizeF(15);
    {
      DesktopSettings s(file_);
      qdx::Desktop d(&host_);
      qdx::DesktopPersistence p(d, s);
      QVERIFY(!p.restore());  // nothing stored: the caller centres the window
      d.start();
      d.window.resize(900, 640);
      // As the Options menu leaves them.
      d.state.BackColour = std::to_string(0xC0FFEEu);
      d.window.setFont(big);
      d.redraw();
      p.saveWindow();
    }
    DesktopSettings s(file_);
    qdx::Desktop d(&host_);
    qdx::DesktopPersistence p(d, s);
    QVERIFY(p.restore());
    d.start();
    QCOMPARE(d.window.size(), QSize(900, 640));
    QCOMPARE(d.state.BackColour, std::to_string(0xC0FFEEu));
    QCOMPARE(d.window.palette().color(QPalette::Window), QColor(0xC0FFEEu));
    QCOMPARE(d.window.font().pointSizeF(), 15.0);
  }

  // The estimator chosen in the Options menu and the column roles of the last import
  // come back; a stored role entry that is not "header<TAB>role" is left out.
  void estimatorAndImportRolesComeBack() {
    const std::map<std::string, qdx::ColumnRole> roles = {{"Konz", qdx::ColumnRole::Value},
                                                          {"BG", qdx::ColumnRole::Loq},
                                                          {"MA", qdx::ColumnRole::Worker}};
    {
      DesktopSettings s(file_);
      qdx::Desktop d(&host_);
      qdx::DesktopPersistence p(d, s);
      p.restore();
      d.start();
      QVERIFY(d.MenuEstRos->isChecked());
      d.MenuEstMle->trigger();
      QCOMPARE(d.state.EstimatorChoice, std::string("MLE"));
      d.rememberedRoles = roles;
      d.redraw();
      QVERIFY(d.MenuEstMle->isChecked() && !d.MenuEstRos->isChecked());
    }
    {
      DesktopSettings s(file_);
      s.setImportRoles(s.importRoles() << QStringLiteral("no tab here") << QStringLiteral("X\tnot a role"));
      s.sync();
    }
    DesktopSettings s(file_);
    qdx::Desktop d(&host_);
    qdx::DesktopPersistence p(d, s);
    p.restore();
    d.start();
    QCOMPARE(d.state.EstimatorChoice, std::string("MLE"));
    QVERIFY(d.rememberedRoles == roles);
    QVERIFY(d.MenuEstMle->isChecked());
  }

 private:
  QTemporaryDir dir_;
  QString file_;
  qdx::ScriptedHost host_;
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
