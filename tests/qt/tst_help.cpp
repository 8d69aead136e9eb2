// The help book and its window: every topic has its page, every link leads to
// a page of the book, the Help menu opens contents, index and search, and F1
// and the file dialogs' Help button open the topics of the dialogs.

#include <QtTest>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include "qt/desktop.h"
#include "qt/help_window.h"
#include "qt/qt_host.h"
#include "state/scripted_host.h"
#include "state/strings.h"

// Checks the help book and its window through one desktop built once in initTestCase and shared by
// every slot, so each slot inherits the help window's state from the one before. The help files
// are checked on disk for their titles and links; every other check drives the real window from a
// topic number, a Help menu action, F1 or a dialog's Help button. Each check hides the window
// first so that its becoming visible shows the action opened it. The scripted host collects
// messages, and success paths require it to have none.
class TestHelp : public QObject {
  Q_OBJECT

  qdx::ScriptedHost host;
  std::unique_ptr<qdx::Desktop> d;
  // Set in initTestCase from the desktop window's children; null before that, and every later slot
  // dereferences it.
  qdx::HelpWindow* help = nullptr;

 private slots:
  void initTestCase() {
    d = std::make_unique<qdx::Desktop>(&host);
    d->start();
    help = d->window.findChild<qdx::HelpWindow*>();
    QVERIFY(help);
  }

  void everyPageIsThereWithItsTitleAndLinks() {
    // The lazy title capture stops at the first closing tag. The href pattern needs at least one
    // character other than a quote or '#', so "#top" never matches, while "a.html#top" yields
    // "a.html".
    static const QRegularExpression title("<title>(.*?)</title>"), href("href=\"([^\"#]+)");
    for (const qdx::HelpTopic& t : qdx::HelpTopics()) {
      QFile f(qdx::helpPagePath(t.page));
      QVERIFY2(f.open(QIODevice::ReadOnly), t.page);
      const QString html = QString::fromUtf8(f.readAll());
      QCOMPARE(title.match(html).captured(1), QString::fromUtf8(t.title));
      for (auto m = href.globalMatch(html); m.hasNext();) {
        const QString target = m.next().captured(1);
        QVERIFY2(QFile::exists(qdx::helpPagePath(target)), qPrintable(QString(t.page) + " -> " + target));
      }
    }
  }

  void opensAtEachTopic_data() {
    QTest::addColumn<int>("topic");
    // Each number becomes one data row named after itself; 100170 and 100260 are also the topics
    // the file dialog test expects for open and save.
    for (int topic : {100170, 100260, 100700, 100740}) QTest::newRow(QByteArray::number(topic)) << topic;
  }
  void opensAtEachTopic() {
    QFETCH(int, topic);
    // Hidden first, so the visibility check below can only pass if ShowHelpTopic showed the
    // window.
    help->hide();
    QVERIFY(qdx::ShowHelpTopic(*help, host, topic));
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentPage().toStdString(), qdx::HelpPageOf(topic));
    QVERIFY(!help->browser->toPlainText().isEmpty());
    QVERIFY(host.messages.empty());
  }

  void unknownTopicSaysSo() {
    // Cleared before and after so the count is exactly this call's message and later slots still
    // start with none.
    host.messages.clear();
    QVERIFY(!qdx::ShowHelpTopic(*help, host, 4242));
    QCOMPARE(host.messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(host.messages[0].text).contains("Quoriwin.chm"));
    host.messages.clear();
  }

  void helpMenuOpensContentsIndexAndSearch() {
    struct Row {
      QAction* action;
      int tab;
    };
    for (const Row& r : {Row{d->MenuContents, 0}, Row{d->MenuIndex, 1}, Row{d->MenuSearch, 2}}) {
      help->hide();
      QVERIFY(r.action->isEnabled());
      r.action->trigger();
      QVERIFY(help->isVisible());
      // Contents, Index and Search select navigation tabs 0, 1 and 2, in that order.
      QCOMPARE(help->navigation->currentIndex(), r.tab);
    }
    QVERIFY(host.messages.empty());
  }

  void indexAndSearchFindThePages() {
    QVERIFY(!help->index->findItems("Leidel (1977)", Qt::MatchExactly).isEmpty());
    const QStringList hits = help->search("noncentral Owen");
    QVERIFY(hits.contains("Statistical tests: Leidel, Wilks and EN 689"));
    QVERIFY(hits.contains("References"));
    QVERIFY(help->search("no-such-word-in-the-book").isEmpty());
  }

  void f1AndHelpButtonInFileDialogs() {
    for (auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
      const int topic = mode == QFileDialog::AcceptOpen ? 100170 : 100260;
      QFileDialog dialog(&d->window);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setAcceptMode(mode);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      help->hide();
      QTest::keyClick(&dialog, Qt::Key_F1);
      QVERIFY(help->isVisible());
      QCOMPARE(help->currentPage().toStdString(), qdx::HelpPageOf(topic));

      auto* box = dialog.findChild<QDialogButtonBox*>();
      QVERIFY(box && box->button(QDialogButtonBox::Help));
      // Moving the browser away from the topic page makes the Help button click, and not the
      // earlier F1, responsible for the page compared next.
      help->browser->setSource(QUrl("qrc:/help/index.html"));
      box->button(QDialogButtonBox::Help)->click();
      QCOMPARE(help->currentPage().toStdString(), qdx::HelpPageOf(topic));
      QVERIFY(dialog.isVisible());  // help leaves the dialog open
      dialog.reject();
    }
  }

  void f1InTheComparisonQuestions() {
    // A question shown by the desktop's host opens its topic on F1, and stays open.
    qdx::QtHost qtHost(&d->window);
    for (int topic : {qdx::kHelpTopicReferenceData, qdx::kHelpTopicSameGsd}) {
      bool pressed = false;
      // The zero-delay timer fires inside the message box's own event loop, once messageBox blocks
      // below. With no modal box, pressed stays false and the check fails; reject ends the loop so
      // messageBox returns.
      QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        help->hide();
        QTest::keyClick(box, Qt::Key_F1);
        pressed = help->isVisible() && help->currentPage().toStdString() == qdx::HelpPageOf(topic) && box->isVisible();
        box->reject();
      });
      qtHost.messageBox("?", "Question", qdx::MsgButtons::YesNo, qdx::MsgIcon::Question, qdx::MsgAnswer::No, topic);
      QVERIFY(pressed);
    }
  }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
