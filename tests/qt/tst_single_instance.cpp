// One program per user takes the files of later starts: the hand-over over the
// local socket, a socket left by a program that ended, and the running desktop
// opening a handed file (only once no dialog of its own is open).

#include <QtTest>
#include <QDialog>
#include <QProcess>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "qt/data_ctrl_widget.h"
#include "qt/desktop.h"
#include "qt/desktop_settings.h"
#include "qt/settings.h"
#include "qt/single_instance.h"
#include "state/scripted_host.h"

using qdx::SingleInstance;

namespace {

// Hands `path` over from another thread, as a second program would, while this
// thread's event loop lets the listening side answer.
bool handOverFromElsewhere(const QString& socket, const QString& path) {
  std::atomic<int> result{-1};
  std::thread client([&] { result = SingleInstance::handOver(socket, path, 5000) ? 1 : 0; });
  for (int waited = 0; result == -1 && waited < 10000; waited += 10) QTest::qWait(10);
  client.join();
  return result == 1;
}

}  // namespace

class TstSingleInstance : public QObject {
  Q_OBJECT
 private slots:
  void init() { socket_ = dir_.filePath(QStringLiteral("quoridex.socket")); }

  void messages() {
    QCOMPARE(qdx::pathOfHandOverMessage(qdx::handOverMessage("/data/ä b.qdx")), QString("/data/ä b.qdx"));
    QCOMPARE(qdx::pathOfHandOverMessage("QUORIDEX-OPEN relative.qdx\n"), QString());
    QCOMPARE(qdx::pathOfHandOverMessage("QUORIDEX-OPEN /a.qdx"), QString());  // no line end
    QCOMPARE(qdx::pathOfHandOverMessage("GET / HTTP/1.0\n"), QString());
    QCOMPARE(qdx::pathOfHandOverMessage("QUORIDEX-OPEN \n"), QString());
  }

  // The running program takes the file and says so; the later start may end.
  void aFileIsHandedToTheRunningProgram() {
    SingleInstance running(socket_);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::fileReceived);
    QVERIFY(handOverFromElsewhere(socket_, "/data/series one.qdx"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QString("/data/series one.qdx"));
    QVERIFY(handOverFromElsewhere(socket_, "/data/two.qdx"));
    QTRY_COMPARE(received.size(), 2);
  }

  // Nobody listens: the start keeps its file and runs on its own.
  void withoutARunningProgramTheStartKeepsItsFile() {
    QVERIFY(!SingleInstance::handOver(socket_, "/data/a.qdx", 2000));
    // A socket file left by a program that ended is taken over by the next one.
    QFile stale(socket_);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QVERIFY(!SingleInstance::handOver(socket_, "/data/a.qdx", 2000));
    SingleInstance next(socket_);
    QVERIFY(next.listen());
    QVERIFY(handOverFromElsewhere(socket_, "/data/a.qdx"));
  }

  // A second program never takes the socket from the one that runs.
  void aSecondProgramDoesNotStealTheSocket() {
    SingleInstance first(socket_);
    QVERIFY(first.listen());
    SingleInstance second(socket_);
    QVERIFY(!second.listen());
    QSignalSpy received(&first, &SingleInstance::fileReceived);
    QVERIFY(handOverFromElsewhere(socket_, "/data/a.qdx"));
    QTRY_COMPARE(received.size(), 1);
  }

  // A stranger's bytes are refused and change nothing.
  void foreignTextIsRefused() {
    SingleInstance running(socket_);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::fileReceived);
    std::atomic<bool> done{false};
    QByteArray answer;
    std::thread client([&] {
      QLocalSocket s;
      s.connectToServer(socket_);
      if (s.waitForConnected(5000)) {
        s.write("rm -rf /\n");
        s.waitForBytesWritten(5000);
        s.waitForReadyRead(1000);
        answer = s.readAll();
      }
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    client.join();
    QVERIFY(answer.isEmpty());
    QCOMPARE(received.size(), 0);
  }

  // The running desktop opens a handed file as a dropped one; while one of its
  // dialogs waits for an answer the file waits too.
  void theRunningDesktopOpensTheFile() {
    qdx::ScriptedHost host;
    qdx::DesktopSettings settings(dir_.filePath("quoridex.conf"));
    qdx::Desktop d(&host);
    qdx::DesktopPersistence p(d, settings);
    p.restore();
    d.start();
    SingleInstance running(socket_);
    QVERIFY(running.listen());
    connect(&running, &SingleInstance::fileReceived, &p, &qdx::DesktopPersistence::openHandedOver);

    QDialog dialog(&d.window);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QApplication::activeModalWidget());
    const QString file = QStringLiteral(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    QVERIFY(handOverFromElsewhere(socket_, file));
    QTest::qWait(500);
    QVERIFY(d.state.ExposureName.empty());
    dialog.close();
    QTRY_COMPARE(d.state.ExposureName, file.toStdString());
    QCOMPARE(d.currentWidget(), d.dataWidget);
    QCOMPARE(settings.recentFiles(), QStringList{file});
  }

  // The real program: a second start with a file hands it to the first and ends;
  // the first opens it (it joins the first's recent files).
  void aSecondStartHandsItsFileToTheFirst() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("run") && QDir(home.path()).mkpath("config"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first, second;
    first.setProcessEnvironment(env);
    second.setProcessEnvironment(env);
    first.start(QDX_DESKTOP_PATH, {});
    QVERIFY(first.waitForStarted(30000));
    const QString socket = home.filePath("run/quoridex.socket");
    for (int waited = 0; !QFile::exists(socket) && waited < 30000; waited += 50) QTest::qWait(50);
    QVERIFY(QFile::exists(socket));

    const QString file = QStringLiteral(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    second.start(QDX_DESKTOP_PATH, {file});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    const QString conf = home.filePath("config/quoridex/quoridex.conf");
    auto recent = [&conf] { return qdx::DesktopSettings(conf).recentFiles(); };
    for (int waited = 0; !recent().contains(file) && waited < 30000; waited += 100) QTest::qWait(100);
    QCOMPARE(recent(), QStringList{file});
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
  }

 private:
  QTemporaryDir dir_;
  QString socket_;
};

QTEST_MAIN(TstSingleInstance)
#include "tst_single_instance.moc"
