// The Bayesian screen's widget renders what the screen class holds and forwards the
// settings: the risk box, the prior and credible lists, and the Calculate button.

#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qt/bayes_widget.h"
#include "qt/desktop.h"
#include "qt/plot_widget.h"
#include "qt/result_widgets.h"
#include "state/scripted_host.h"
#include "state/strings.h"

class TstBayes : public QObject {
  Q_OBJECT
 private slots:
  void settingsAndResults() {
    qdx::ScriptedHost host;
    qdx::Desktop d(&host);
    d.start();
    host.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    d.menuopen->trigger();
    d.nav.ClickTab(qdx::kTabLimits);
    d.redraw();
    d.limitsWidget->QdxValTxB->setText("1");
    QTest::keyClick(d.limitsWidget->QdxValTxB, Qt::Key_Return);
    QVERIFY(d.nav.ClickTab(qdx::kTabBayes));
    d.redraw();
    qdx::BayesWidget& w = *d.bayesWidget;
    QVERIFY(!w.RiskResTxb->isVisibleTo(&w));

    w.PriorCmb->setCurrentIndex(1);
    emit w.PriorCmb->activated(1);
    QCOMPARE(d.bayes.Prior(), qdx::BayesPrior::Vague);
    w.CredibleCmb->setCurrentIndex(2);
    emit w.CredibleCmb->activated(2);
    QCOMPARE(d.bayes.Credible(), 95.0);
    QTest::mouseClick(w.CalcCmd, Qt::LeftButton);
    QVERIFY(d.bayes.HasResult());
    QVERIFY(w.RiskResTxb->isVisibleTo(&w));
    QCOMPARE(w.RiskResTxb->text(), QString::fromStdString(d.bayes.RiskResTxb.text));
    QCOMPARE(w.P95Txb->text(), QString::fromStdString(d.bayes.P95Txb.text));
    QVERIFY(!w.DensityView->image().isNull());

    // a bad threshold: the screen's message, the old value back in the box
    const auto before = host.messages.size();
    w.RiskTxb->setText("abc");
    QTest::keyClick(w.RiskTxb, Qt::Key_Return);
    QCOMPARE(host.messages.size(), before + 1);
    QCOMPARE(d.bayes.RiskThreshold(), 30.0);
    QCOMPARE(w.RiskTxb->text(), QStringLiteral("30"));
    w.RiskTxb->setText("60");
    QTest::keyClick(w.RiskTxb, Qt::Key_Return);
    QCOMPARE(d.bayes.RiskThreshold(), 60.0);
    QCOMPARE(w.DecisionLbl->text(), QString::fromStdString(d.bayes.DecisionLbl.text));
  }
};

QTEST_MAIN(TstBayes)
#include "tst_bayes.moc"
