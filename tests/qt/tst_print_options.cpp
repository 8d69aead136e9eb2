// The Options menu of the desktop: the background colour into BackColour and
// onto the screens, fonts onto the screens, the messages of dialogs that bring
// nothing back, and no Language command.

#include <QtTest>
#include <QAction>

#include "qt/desktop.h"
#include "qt/options_dialog.h"
#include "state/scripted_host.h"

class TestPrintOptions : public QObject {
  Q_OBJECT

  qdx::ScriptedHost host;
  std::unique_ptr<qdx::Desktop> d;
  qdx::QtOptionsDialogs* dialogs = nullptr;

 private slots:
  void init() {
    host.messages.clear();
    d.reset();  // one desktop at a time: the screens redraw the last one made
    d = std::make_unique<qdx::Desktop>(&host);
    d->start();
    dialogs = d->findChild<qdx::QtOptionsDialogs*>();
    QVERIFY(dialogs);
  }

  void colour() {
    dialogs->colourDialog = [](std::uint32_t& c) {
      c = 0x336699;
      return qdx::DialogOutcome::Chosen;
    };
    d->MenuColor->trigger();
    QCOMPARE(d->state.BackColour, std::to_string(0x336699));
    QCOMPARE(d->window.palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
    QVERIFY(host.messages.empty());

    // Cancelled: the message, and the colour stays.
    std::uint32_t offered = 0;
    dialogs->colourDialog = [&offered](std::uint32_t& c) {
      offered = c;
      return qdx::DialogOutcome::Cancelled;
    };
    d->MenuColor->trigger();
    QCOMPARE(offered, std::uint32_t(0x336699));  // the dialog starts from the current colour
    QCOMPARE(d->state.BackColour, std::to_string(0x336699));
    QCOMPARE(host.messages.size(), size_t(1));
    QCOMPARE(host.messages[0].text, std::string("No color loaded!"));
    QCOMPARE(host.messages[0].title, std::string("Choose a new background color"));
  }

  void fonts_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("chosen") << int(qdx::DialogOutcome::Chosen) << QString();
    QTest::newRow("cancelled") << int(qdx::DialogOutcome::Cancelled) << "No font loaded!";
    QTest::newRow("no fonts") << int(qdx::DialogOutcome::Unavailable) << "No fonts available!";
  }
  void fonts() {
    QFETCH(int, outcome);
    QFETCH(QString, message);
    const QFont before = d->window.font();
    dialogs->fontDialog = [outcome](qdx::FontChoice& f) {
      f.family = "DejaVu Serif";
      f.pointSize = 17;
      return qdx::DialogOutcome(outcome);
    };
    d->MnuFont->trigger();
    if (message.isEmpty()) {
      QCOMPARE(d->window.font().pointSizeF(), 17.0);
      QCOMPARE(d->window.font().family(), QString("DejaVu Serif"));
      QVERIFY(host.messages.empty());
    } else {
      QCOMPARE(d->window.font(), before);
      QCOMPARE(host.messages.size(), size_t(1));
      QCOMPARE(QString::fromStdString(host.messages[0].text), message);
      QCOMPARE(host.messages[0].title, std::string("Choosing a new font"));
    }
  }

  void noLanguageCommand() { QVERIFY(!d->MenuLanguage->isVisible()); }
};

QTEST_MAIN(TestPrintOptions)
#include "tst_print_options.moc"
