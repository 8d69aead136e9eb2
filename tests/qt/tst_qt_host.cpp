// The desktop Host: message boxes, file filters, the busy pointer and the
// progress window of Land's factor.

#include <QtTest>
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "qt/land_hulp_form.h"
#include "qt/qt_host.h"

using qdx::MsgAnswer;
using qdx::MsgButtons;
using qdx::MsgIcon;

// Registering the three enums as metatypes lets QTest data columns of these types be added with
// addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(qdx::MsgButtons)
Q_DECLARE_METATYPE(qdx::MsgIcon)
Q_DECLARE_METATYPE(qdx::MsgAnswer)

class TstQtHost : public QObject {
  Q_OBJECT
 private slots:
  // Each row maps a "text|patterns" filter to Qt's form: text that already has parentheses stays
  // as it is, otherwise the patterns are added in parentheses, ";" between patterns becomes a
  // space and entries are joined with ";;". For example, "Log files|*.log" becomes "Log files
  // (*.log)".
  void fileFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("raw data") << "Quoridex Files (*.qdx)|*.qdx" << "Quoridex Files (*.qdx)";
    QTest::newRow("no parentheses") << "Log files|*.log" << "Log files (*.log)";
    QTest::newRow("two patterns, two entries")
        << "Pictures|*.bmp;*.png|All files|*.*" << "Pictures (*.bmp *.png);;All files (*.*)";
    QTest::newRow("empty") << "" << "";
  }
  void fileFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(qdx::qtFileFilter(filter.toStdString()), qt);
  }

  // The expected values are ints, so QCOMPARE compares plain numbers. The last row asks for a No
  // default on an Ok-only box, and the expected default and escape both fall back to Ok.
  void boxLayout_data() {
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgAnswer>("def");
    QTest::addColumn<int>("expectButtons");
    QTest::addColumn<int>("expectDefault");
    QTest::addColumn<int>("expectEscape");
    QTest::addColumn<int>("expectIcon");
    QTest::newRow("exit: yes/no, no default")
        << MsgButtons::YesNo << MsgIcon::Question << MsgAnswer::No << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::No) << int(QMessageBox::No) << int(QMessageBox::Question);
    QTest::newRow("close: ok/cancel")
        << MsgButtons::OkCancel << MsgIcon::Question << MsgAnswer::Ok << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Ok) << int(QMessageBox::Cancel) << int(QMessageBox::Question);
    QTest::newRow("warning")
        << MsgButtons::Ok << MsgIcon::Warning << MsgAnswer::Ok << int(QMessageBox::Ok) << int(QMessageBox::Ok)
        << int(QMessageBox::Ok) << int(QMessageBox::Warning);
    QTest::newRow("information, default not offered")
        << MsgButtons::Ok << MsgIcon::Information << MsgAnswer::No << int(QMessageBox::Ok)
        << int(QMessageBox::Ok) << int(QMessageBox::Ok) << int(QMessageBox::Information);
  }
  void boxLayout() {
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(MsgAnswer, def);
    QFETCH(int, expectButtons);
    QFETCH(int, expectDefault);
    QFETCH(int, expectEscape);
    QFETCH(int, expectIcon);
    // The text and title carry "\r" on purpose: the checks below expect the "\r" inside the text
    // to become "\n" and the trailing "\r" of the title to disappear.
    auto box = qdx::makeMessageBox("Are you sure you want \rto quit?", "Exit\r", buttons, icon, def, nullptr);
    QCOMPARE(int(box->standardButtons()), expectButtons);
    // standardButton maps the box's default and escape push buttons back to their StandardButton
    // values, so they can be compared with the data row.
    QCOMPARE(int(box->standardButton(box->defaultButton())), expectDefault);
    QCOMPARE(int(box->standardButton(box->escapeButton())), expectEscape);
    QCOMPARE(int(box->icon()), expectIcon);
    QCOMPARE(box->text(), QString("Are you sure you want \nto quit?"));
    QCOMPARE(box->windowTitle(), QString("Exit"));
  }

  // A real modal box: Enter presses the default, Escape the escape button.
  void answersFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<MsgAnswer>("def");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("enter on default no") << int(Qt::Key_Return) << MsgAnswer::No << MsgAnswer::No;
    QTest::newRow("enter on default yes") << int(Qt::Key_Return) << MsgAnswer::Yes << MsgAnswer::Yes;
    // The default here is Yes, yet Escape answers No, so the escape button does not follow the
    // default.
    QTest::newRow("escape") << int(Qt::Key_Escape) << MsgAnswer::Yes << MsgAnswer::No;
  }
  void answersFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(MsgAnswer, def);
    QFETCH(MsgAnswer, answer);
    qdx::QtHost host;
    // The zero-delay timer fires inside the modal box's event loop, since messageBox below does
    // not return until the box closes. The lambda then finds that box as the active modal widget
    // and sends it the key.
    QTimer::singleShot(0, [key] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box);
      QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(host.messageBox("Quit?", "Exit", MsgButtons::YesNo, MsgIcon::Question, def), answer);
  }

  void busyPointer() {
    qdx::QtHost host;
    QVERIFY(!QGuiApplication::overrideCursor());
    // Two setBusy(true) calls are undone by a single setBusy(false), so busy calls do not stack
    // the way repeated setOverrideCursor calls would; a further false leaves no cursor.
    host.setBusy(true);
    host.setBusy(true);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host.setBusy(false);
    QVERIFY(!QGuiApplication::overrideCursor());
    host.setBusy(false);
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // The hourglass gives way to a message box and comes back after it.
  void busyPointerAroundABox() {
    qdx::QtHost host;
    host.setBusy(true);
    QTimer::singleShot(0, [] {
      QVERIFY(!QGuiApplication::overrideCursor());
      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    host.messageBox("x", "y", MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(QGuiApplication::overrideCursor());
    // Clearing the busy state leaves no override cursor for the tests that run after this one.
    host.setBusy(false);
  }

  void progressWindow() {
    qdx::QtHost host;
    // No progress window exists before the first showProgress.
    QVERIFY(!host.progressWindow());
    qdx::LandProgressView view;
    view.title = "Calculating the Confidence Factor";
    view.initialFrom = "-0.5";
    view.initialTo = "2";
    view.secantFrom = "0.1";
    view.secantTo = "0.2";
    view.methodLabel = "secant + bisection ......";
    view.factor = "2.35";
    host.showProgress(view);
    auto* w = host.progressWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Calculating the Confidence Factor"));
    QCOMPARE(w->initialFrom(), QString("-0.5"));
    QCOMPARE(w->secantTo(), QString("0.2"));
    QCOMPARE(w->method(), QString("secant + bisection ......"));
    // The window picture is saved only when QDX_SCREEN_DIR is set.
    if (!qEnvironmentVariableIsEmpty("QDX_SCREEN_DIR")) w->grab().save(qEnvironmentVariable("QDX_SCREEN_DIR") + "/land.png");
    // A second showProgress updates the same window w that the first call created, here changing
    // only the factor.
    view.factor = "2.41";
    host.showProgress(view);
    QCOMPARE(w->factor(), QString("2.41"));
    host.hideProgress();
    QVERIFY(!w->isVisible());
  }
};

QTEST_MAIN(TstQtHost)
#include "tst_qt_host.moc"
