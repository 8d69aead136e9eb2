// The result screens' texts as the user sees them: an ampersand in a message
// (an introduction, a comment, a decision, a method line) shows as typed; Qt's
// mnemonic marks are for captions only.

#include <QtTest>
#include <QLabel>

#include "analyses/perc_ex_form.h"
#include "analyses/ucl_form.h"
#include "qt/result_widgets.h"
#include "state/scripted_host.h"

// Both result forms are checked the same way: a form field's text is set, the widget renders it,
// and its QLabel must read back exactly what was set.
class TstTexts : public QObject {
  Q_OBJECT

  static qdx::AnalysisState series() {
    // A fresh copy for each block, so the UCL and PercEx checks start from equal input; LimitsOk,
    // DescStatOk and IdentOk are all set true.
    qdx::AnalysisState s;
    s.ExposureName = "weld";
    s.DataType = "D";
    s.SampleSize = 8;
    s.DegreesOfFreedom = 7;
    s.GM = 0.5;
    s.GSD = 2;
    s.Oelv = 4;
    s.CoverU = 95;
    s.ConfidenceD = 95;
    s.Unit = "mg/m3";
    s.DisplayWidth = 6;
    s.LimitsOk = s.DescStatOk = s.IdentOk = true;
    return s;
  }

 private slots:
  void ampersandsInMessagesShowAsTyped() {
    // Holds both a single and a doubled ampersand, so a label that dropped or merged either one
    // would fail the comparison.
    const QString text = QStringLiteral("Leidel 1977 p38 & 60 && more");
    {
      qdx::AnalysisState s = series();
      qdx::ScriptedHost host;
      qdx::UCLForm form(s, host);
      qdx::UCLWidget w(form);
      form.Activate();
      form.PressJahr();
      // The text is set after PressJahr and before render, so it is render that carries it into
      // the widget.
      form.MethodLbl.text = text.toStdString();
      w.render();
      QCOMPARE(w.MethodLbl->text(), text);
      form.IntroLbl.text = text.toStdString();
      w.render();
      QCOMPARE(w.IntroLbl->text(), text);
    }
    {
      qdx::AnalysisState s = series();
      qdx::ScriptedHost host;
      qdx::PercExForm form(s, host);
      qdx::PercExWidget w(form);
      form.Activate();
      form.PressEn689();
      for (qdx::Control* c : {&form.CommentLbl, &form.ComplianceLbl, &form.IntroLbl}) c->text = text.toStdString();
      w.render();
      // Labels are found by object name, so each QLabel must be named after its form control;
      // QVERIFY2 reports which name is missing.
      for (const char* name : {"CommentLbl", "ComplianceLbl", "IntroLbl"}) {
        auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), text);
      }
    }
  }
};

QTEST_MAIN(TstTexts)
#include "tst_texts.moc"
