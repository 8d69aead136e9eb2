// The desktop program's command line: the parser's verdicts, and the program
// itself answering --version, --help and a refused option without a window.

#include <QtTest>
#include <QProcess>

#include "qt/command_line.h"
#include "state/version.h"

class TstCommandLine : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives the arguments and the expected help, version and reset flags, the file, and
  // whether the line is refused.
  void parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << QStringList{} << false << false << false << "" << false;
    QTest::newRow("a file") << QStringList{"a.qdx"} << false << false << false << "a.qdx" << false;
    QTest::newRow("reset and file") << QStringList{"--reset-settings", "/d/a.qdx"} << false << false << true
                                    << "/d/a.qdx" << false;
    QTest::newRow("help") << QStringList{"-h"} << true << false << false << "" << false;
    QTest::newRow("version") << QStringList{"--version"} << false << true << false << "" << false;
    // "--" ends the options, so "-v" after it is taken as a file name.
    QTest::newRow("a file named like an option") << QStringList{"--", "-v"} << false << false << false << "-v"
                                                 << false;
    QTest::newRow("unknown option") << QStringList{"--verbose"} << false << false << false << "" << true;
    // A second file refuses the line, but the first is still kept in file.
    QTest::newRow("two files") << QStringList{"a.qdx", "b.qdx"} << false << false << false << "a.qdx" << true;
  }
  void parse() {
    QFETCH(QStringList, args);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(bool, reset);
    QFETCH(QString, file);
    QFETCH(bool, refused);
    const qdx::DesktopCommandLine c = qdx::ParseDesktopCommandLine(args);
    QCOMPARE(c.help, help);
    QCOMPARE(c.version, version);
    QCOMPARE(c.resetSettings, reset);
    QCOMPARE(c.file, file);
    // A line counts as refused exactly when error is not empty.
    QCOMPARE(!c.error.isEmpty(), refused);
  }

  // --help and --version need no display; a refused option ends with status 2.
  void theProgramAnswers() {
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, no display can be reached. So
    // --version and --help must be answered before any window is made.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QDX_DESKTOP_PATH, {"--version"});
    // Each run may take up to 30000 ms.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // The version output must be exactly "quoridex ", the version number and one newline.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QString("quoridex %1\n").arg(QString::fromStdString(qdx::VersionNumber())));
    p.start(QDX_DESKTOP_PATH, {"--help"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(help.contains("--reset-settings"));
    QVERIFY(help.contains("Exit status"));

    // The refused-option run is given the offscreen platform, so it does not depend on being
    // answered before a display is needed.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QDX_DESKTOP_PATH, {"--no-such-option"});
    QVERIFY(p.waitForFinished(30000));
    // A refused option exits with status 2 and names the option on standard error.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("unknown option: --no-such-option"));
  }
};

QTEST_MAIN(TstCommandLine)
#include "tst_command_line.moc"
