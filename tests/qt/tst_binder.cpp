// Rendering screen controls into widgets: what the user sees follows the
// control data, and rendering never comes back as a user event.

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "qt/binder.h"
#include "qt/up_down_buttons.h"

using qdx::CheckState;
using qdx::Control;

namespace {
// Returns a Control with only its text set, so every other field keeps its default.
Control ctl(const std::string& text) {
  Control c;
  c.text = text;
  return c;
}
}  // namespace

class TstBinder : public QObject {
  Q_OBJECT
 private slots:
  // With mnemonic on, a single & is dropped and && becomes &. With it off, the text is shown
  // exactly as given. In both cases \r and \r\n become \n.
  void labelText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mnemonic");
    QTest::addColumn<QString>("shown");
    QTest::newRow("carriage returns") << "\r What kind?\r  - A series" << true << "\n What kind?\n  - A series";
    QTest::newRow("crlf") << "a\r\nb" << true << "a\nb";
    QTest::newRow("mnemonic dropped") << "click menu option &File" << true << "click menu option File";
    QTest::newRow("double ampersand") << "R&&D" << true << "R&D";
    QTest::newRow("value kept") << "A&B.qdx" << false << "A&B.qdx";
    QTest::newRow("markup shown as text") << "<b>x</b>" << false << "<b>x</b>";
  }
  void labelText() {
    QFETCH(QString, text);
    QFETCH(bool, mnemonic);
    QFETCH(QString, shown);
    QLabel l;
    qdx::render(&l, ctl(text.toStdString()), mnemonic);
    QCOMPARE(l.text(), shown);
    // Plain text format is why the markup row shows its tags literally.
    QCOMPARE(l.textFormat(), Qt::PlainText);
  }

  // A backColour of 0x0000FF renders as QColor(0, 0, 0xFF), so the low byte is blue. kDarkGreen
  // gives (0, 0x80, 0). Rendering again with kDefaultColour brings back the parent's text colour
  // and turns background filling off.
  void commonProperties() {
    QWidget parent;
    auto* l = new QLabel(&parent);
    Control c = ctl("x");
    c.visible = false;
    c.enabled = false;
    c.toolTip = "hint\rline";
    c.foreColour = qdx::kDarkGreen;
    c.backColour = 0x0000FF;
    qdx::render(l, c);
    QVERIFY(l->isHidden());
    QVERIFY(!l->isEnabled());
    QCOMPARE(l->toolTip(), QString("hint\nline"));
    QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    QCOMPARE(l->palette().color(QPalette::Window), QColor(0, 0, 0xFF));
    QVERIFY(l->autoFillBackground());
    c.visible = true;
    c.enabled = true;
    c.foreColour = c.backColour = qdx::kDefaultColour;
    qdx::render(l, c);
    QVERIFY(!l->isHidden());
    QVERIFY(l->isEnabled());
    QCOMPARE(l->palette().color(QPalette::WindowText), parent.palette().color(QPalette::WindowText));
    QVERIFY(!l->autoFillBackground());
  }

  // Rendering emits no user signal, so a screen is never told of its own redraw.
  void renderIsSilent() {
    QLineEdit edit;
    QCheckBox check;
    QRadioButton radio;
    QComboBox combo;
    QScrollBar bar;
    QSignalSpy sEdit(&edit, &QLineEdit::textChanged), sCheck(&check, &QCheckBox::stateChanged),
        sRadio(&radio, &QRadioButton::toggled), sCombo(&combo, &QComboBox::currentIndexChanged),
        sBar(&bar, &QScrollBar::valueChanged);
    Control c = ctl("12.5");
    c.check = CheckState::Checked;
    c.items = {"%", "mg/m3", "ppm"};
    // A listIndex of 1 selects the second item, "mg/m3".
    c.listIndex = 1;
    c.value = 7;
    qdx::render(&edit, c);
    qdx::render(&check, c);
    qdx::render(&radio, c);
    qdx::render(&combo, c);
    qdx::render(&bar, c);
    QCOMPARE(edit.text(), QString("12.5"));
    QVERIFY(check.isChecked());
    QVERIFY(radio.isChecked());
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QString("mg/m3"));
    QCOMPARE(bar.value(), 7);
    QCOMPARE(sEdit.count() + sCheck.count() + sRadio.count() + sCombo.count() + sBar.count(), 0);
  }

  void lineEditLocked() {
    QLineEdit e;
    Control c = ctl("name");
    c.locked = true;
    qdx::render(&e, c);
    QVERIFY(e.isReadOnly());
    c.locked = false;
    qdx::render(&e, c);
    QVERIFY(!e.isReadOnly());
  }

  // Grey maps to PartiallyChecked. After an Unchecked render the box is not tristate, so a click
  // goes straight to Checked.
  void checkBoxStates() {
    QCheckBox b;
    Control c = ctl("&Limiting the regression range");
    c.check = CheckState::Grey;
    qdx::render(&b, c);
    QCOMPARE(b.checkState(), Qt::PartiallyChecked);
    c.check = CheckState::Unchecked;
    qdx::render(&b, c);
    QCOMPARE(b.checkState(), Qt::Unchecked);
    QVERIFY(!b.isTristate());  // a click then only checks
    b.click();
    QCOMPARE(b.checkState(), Qt::Checked);
  }

  // Option buttons follow the screen: one can be cleared without another being set.
  void optionButtonsFollowTheScreen() {
    QWidget parent;
    auto* raw = new QRadioButton(&parent);
    auto* des = new QRadioButton(&parent);
    Control on = ctl("&Raw data file"), off = ctl("&Descriptive statistics");
    on.check = CheckState::Checked;
    qdx::render(raw, on);
    qdx::render(des, off);
    QVERIFY(raw->isChecked());
    on.check = CheckState::Unchecked;
    qdx::render(raw, on);
    QVERIFY(!raw->isChecked());
    QVERIFY(!des->isChecked());
  }

  // When listIndex is -1, the editable box shows c.text, even if that text is not one of the
  // items.
  void comboItemsAndEditText() {
    QComboBox box;
    box.setEditable(true);
    Control c = ctl("fibres/ml");
    c.items = {"%", "fibres/ml"};
    c.listIndex = -1;
    qdx::render(&box, c);
    QCOMPARE(box.currentText(), QString("fibres/ml"));
    c.items.push_back("EU/ml");
    c.text = "own unit";
    qdx::render(&box, c);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentText(), QString("own unit"));
  }

  // Group boxes, buttons and menus keep the & as written. An action takes the tool tip as its
  // status tip.
  void frameButtonUpDownMenu() {
    QGroupBox g;
    QPushButton p;
    qdx::UpDownButtons ud;
    QMenu m;
    QAction* a = m.addAction("x");
    Control c = ctl("&Modify");
    c.enabled = false;
    c.toolTip = "hint";
    qdx::render(&g, c);
    qdx::render(&p, c);
    qdx::render(&ud, c);
    qdx::render(a, c);
    qdx::render(&m, c);
    QCOMPARE(g.title(), QString("&Modify"));
    QCOMPARE(p.text(), QString("&Modify"));
    QVERIFY(!p.isEnabled() && !ud.isEnabled() && !a->isEnabled());
    QCOMPARE(a->statusTip(), QString("hint"));
    QCOMPARE(m.title(), QString("&Modify"));
    c.visible = false;
    qdx::render(a, c);
    QVERIFY(!a->isVisible());
  }

  // Each click emits exactly one stepUp or stepDown signal.
  void upDownForwardsPresses() {
    qdx::UpDownButtons ud;
    QSignalSpy up(&ud, &qdx::UpDownButtons::stepUp), down(&ud, &qdx::UpDownButtons::stepDown);
    ud.upButton()->click();
    ud.downButton()->click();
    ud.downButton()->click();
    QCOMPARE(up.count(), 1);
    QCOMPARE(down.count(), 2);
  }

  // Each guard adds one to depth when made and takes one away when destroyed, so nested guards
  // count up and unwind in reverse.
  void renderGuardNests() {
    int depth = 0;
    {
      qdx::RenderGuard a(depth);
      {
        qdx::RenderGuard b(depth);
        QCOMPARE(depth, 2);
      }
      QCOMPARE(depth, 1);
    }
    QCOMPARE(depth, 0);
  }
};

QTEST_MAIN(TstBinder)
#include "tst_binder.moc"
