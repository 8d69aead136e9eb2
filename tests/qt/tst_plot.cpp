// The probability plot and the frequency picture on the desktop, through the real
// widgets: transformations, the LOQ by scroll bar and by click, removing the
// range, switching plot kinds, and pictures saved as BMP, PNG and SVG.

#include <QtTest>
#include <QImageReader>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

#include "plot/plot_form.h"
#include "plot/transform.h"
#include "plot/verdeling_form.h"
#include "qt/desktop.h"
#include "qt/plot_widget.h"
#include "qt/result_widgets.h"
#include "qt/verdeling_widget.h"
#include "state/scripted_host.h"
#include "state/strings.h"

using namespace qdx;

namespace {

// A raw series as the file reader leaves it.
void loadSeries(AnalysisState& s, std::vector<double> v) {
  // The series must be non-empty. After sorting, slot 0 of RawValues holds the middle value v[n/2]
  // and slots 1..n hold the sorted values; for kTen, slot 0 is v[5] = 3.1.
  std::sort(v.begin(), v.end());
  const int n = static_cast<int>(v.size());
  s.ExposureName = "Toluene";
  s.DataType = "R";
  s.Unit = "mg/m3";
  s.SampleSize = n;
  s.RawValues.assign(1, 0.0);
  s.RawValues.insert(s.RawValues.end(), v.begin(), v.end());
  s.RawValues[0] = v[n / 2];
  s.TransValues.resize(n + 1);
  // Each TransValues entry is the natural log of the RawValues entry in the same slot, matching
  // the log transformation the plot starts with.
  for (int i = 0; i <= n; ++i) s.TransValues[i] = std::log(s.RawValues[i]);
  // The limits sit just outside the data (0.76 and 12.6 for kTen), so all ten values start in
  // range 1..10.
  s.Loq = 0.95 * v.front();
  s.UpperLimit = 1.05 * v.back();
  s.FirstInRange = 1;
  s.LastInRange = s.CountInRange = static_cast<std::int16_t>(n);
  s.DegreesOfFreedom = n - 1;
  s.DisplayWidth = 6;
  s.PlotKind = "QUORIDEX";
}

// The log span from 0.8 to 12 is ln 15 ≈ 2.708; the scroll-bar tests below scale this span.
const std::vector<double> kTen = {0.8, 1.1, 1.7, 2.0, 2.6, 3.1, 4.4, 5.0, 7.5, 12.0};

}  // namespace

class TestPlot : public QObject {
  Q_OBJECT

 private:
  AnalysisState state;
  ScriptedHost host;
  // The form refers to state and host, and the widget refers to the form, so cleanup resets the
  // widget before the form.
  std::unique_ptr<PlotForm> form;
  std::unique_ptr<PlotWidget> widget;

 private slots:
  void init() {
    state = AnalysisState();
    host = ScriptedHost();
    loadSeries(state, kTen);
    form = std::make_unique<PlotForm>(state, host);
    widget = std::make_unique<PlotWidget>(*form);
    // Form changes repaint through this hook; cleanup clears it so it never calls a destroyed
    // widget.
    ScreenWidget::setRedraw([this] { widget->render(); });
    widget->resize(1000, 700);
    widget->show();
    // Waiting for exposure gives the picture its real size before Activate lays out the plot.
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    form->Activate();
    widget->render();
  }
  void cleanup() {
    ScreenWidget::setRedraw({});
    widget.reset();
    form.reset();
  }

  void transformationFromTheMenu() {
    QVERIFY(widget->MenuLog->isChecked());
    widget->MenuUntransf->trigger();
    QCOMPARE(form->TransfCode, std::string("Unt"));
    QVERIFY(widget->MenuUntransf->isChecked());
    QVERIFY(!widget->MenuLog->isChecked());
    // Untransformed values are the raw ones, so slot 10 holds the largest value, 12.
    QCOMPARE(state.TransValues[10], 12.0);
    // A refused transformation: a warning and nothing changed.
    widget->MenuDubLog->trigger();
    // The double log is refused with one message, and both the code and the menu title stay as
    // they were.
    QCOMPARE(host.messages.size(), size_t(1));
    QCOMPARE(form->TransfCode, std::string("Unt"));
    QCOMPARE(widget->MenuTransf->title(), QStringLiteral("&Transformation"));
  }

  void loqByScrollBar() {
    // In the QUORIDEX plot kind, the LOQ bar is the vertical one; the horizontal and upper-limit
    // bars stay hidden.
    widget->MenuLowLim->trigger();
    QVERIFY(widget->VScLowLimit->isVisible());
    QVERIFY(!widget->HScLowLimit->isVisible());
    QVERIFY(!widget->VScUplimit->isVisible());
    widget->VScLowLimit->setValue(80);
    // The vertical bar counts down from ln 12: 80 is 0.8 of ln 15 below it, w ≈ 2.4849 − 2.1664 =
    // 0.3185, so the LOQ ≈ 1.375.
    const double w = std::log(12.0) - 0.8 * std::log(12.0 / 0.8);
    QVERIFY(std::fabs(state.Loq - std::exp(w)) < 1e-12 * std::exp(w));
    QVERIFY(form->LnLowLimit.visible);
    // Setting an LOQ shows the limit line and turns on the regression estimates.
    QVERIFY(state.RegressionEstimates);
    QCOMPARE(widget->VScLowLimit->value(), 80);
  }

  void loqByClick() {
    widget->MenuLowLim->trigger();
    const int h = widget->PicPlot->height();
    // Where the plot draws ln 2.3 (in pixels).
    form->SetSurfaceSize(widget->PicPlot->width(), h);
    // With the surface set to the widget's pixel size, HeightOfValue gives twips, and dividing by
    // kTwipsPerPixel gives the pixel row to click.
    const double y = form->HeightOfValue(std::log(2.3)) / kTwipsPerPixel;
    QTest::mouseClick(widget->PicPlot, Qt::LeftButton, {}, QPoint(widget->PicPlot->width() / 2, int(std::lround(y))));
    // Within half a pixel of the clicked height.
    const double perPixel = std::log(12.0 / 0.8) / (0.7 * h);
    QVERIFY2(std::fabs(std::log(state.Loq) - std::log(2.3)) <= 0.5 * perPixel + 1e-12,
             qPrintable(QString::number(state.Loq)));
    // 2.3 lies between 2.0 and 2.6, so the four values below it drop out and the range starts at
    // slot 5.
    QCOMPARE(int(state.FirstInRange), 5);
    // The line is drawn at the clicked row: a red pixel there near the right end.
    const QImage image = widget->PicPlot->image();
    // The row is computed from the LOQ that was stored, not from the click, so it checks where the
    // line is really drawn.
    const int row = int(std::lround(form->HeightOfValue(std::log(state.Loq)) / kTwipsPerPixel));
    bool red = false;
    // Three rows are tried so that rounding the row by one pixel still finds the line.
    for (int dy = -1; dy <= 1 && !red; ++dy) {
      const QColor c = image.pixelColor(int(0.5 * image.width()) + 7, row + dy);
      red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
    }
    QVERIFY(red);
  }

  void removeRange() {
    widget->MenuLowLim->trigger();
    // The value 70 gives w = ln 12 − 0.7 ln 15 ≈ 0.589, an LOQ of about 1.80, and this turns on
    // DetectionOn.
    widget->VScLowLimit->setValue(70);
    QVERIFY(state.DetectionOn);
    QVERIFY(widget->MenuRemDetec->isEnabled());
    // Removing the range hides the bar and the line, and the command disables itself.
    widget->MenuRemDetec->trigger();
    QVERIFY(!state.DetectionOn);
    QVERIFY(!widget->VScLowLimit->isVisible());
    QVERIFY(!form->LnLowLimit.visible);
    QVERIFY(!widget->MenuRemDetec->isEnabled());
  }

  void switchPlotKinds() {
    widget->MenuUpLim->trigger();
    QVERIFY(widget->VScUplimit->isVisible());
    // The inverted plot swaps the axes, so the upper-limit bar becomes the horizontal one.
    widget->MenuInvPlot->trigger();
    QCOMPARE(state.PlotKind, std::string("InvPlot"));
    QVERIFY(widget->MenuInvPlot->isChecked());
    QVERIFY(widget->HScUplimit->isVisible());
    QVERIFY(!widget->VScUplimit->isVisible());
    widget->HScUplimit->setValue(60);  // from the lowest value upwards
    // The horizontal bar counts up from ln 0.8: w = −0.2231 + 0.6 · 2.7081 ≈ 1.4017, an upper
    // limit of about 4.06.
    const double w = std::log(0.8) + 0.6 * std::log(12.0 / 0.8);
    QVERIFY(std::fabs(state.UpperLimit - std::exp(w)) < 1e-12 * std::exp(w));
    widget->MenuAnnexEPlot->trigger();
    QCOMPARE(state.PlotKind, std::string("EN689AnnexE"));
    QVERIFY(widget->MenuAnnexEPlot->isChecked() && !widget->MenuInvPlot->isChecked());
    // Back in the QUORIDEX kind, the upper limit is on the vertical bar again.
    widget->memuQUORIplot->trigger();
    QVERIFY(widget->VScUplimit->isVisible());
  }

  void picturesScaleWithTheWindow() {
    const QSize before = widget->PicPlot->size();
    widget->resize(1280, 800);
    // The resize reaches the picture through the event loop, so the size is polled rather than
    // read at once.
    QTRY_VERIFY(widget->PicPlot->size() != before);
    // The form's plot size in twips is the picture's pixel size times kTwipsPerPixel.
    QCOMPARE(form->PlotWidth(), widget->PicPlot->width() * kTwipsPerPixel);
    QCOMPARE(form->PlotHeight(), widget->PicPlot->height() * kTwipsPerPixel);
  }

  void savePictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("dpi");
    QTest::newRow("bmp") << "plot.bmp" << int(qdx::kPictureFilterBmp) << 96;
    QTest::newRow("png") << "plot.png" << int(qdx::kPictureFilterPng) << 96;
    // Only this filter changes the pixel count; the other rows expect the picture's own size at 96
    // dpi.
    QTest::newRow("png 300 dpi") << "plot.png" << int(qdx::kPictureFilterPng300) << 300;
    QTest::newRow("svg") << "plot.svg" << int(qdx::kPictureFilterSvg) << 96;
  }
  void savePictures() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(int, dpi);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The host answers the save dialog with this path and reports this filter as the one chosen.
    host.savePaths.push_back(path.toStdString());
    host.savedFilter = filter;
    QVERIFY(widget->fileActions().contains(widget->MenuSavePicture));
    widget->MenuSavePicture->trigger();
    QVERIFY(host.messages.empty());
    QVERIFY(QFile::exists(path));
    // The first filter offered is exactly the 26 characters of the PNG entry.
    QCOMPARE(QString::fromStdString(host.saveRequests.back().filter).left(26), QStringLiteral("PNG pictures (*.png)|*.png"));
    const QSize size = widget->PicPlot->size();
    if (name.endsWith(".svg")) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray svg = f.readAll();
      // The SVG declares the picture's pixel size; without an SVG image reader, the test stops
      // after this check.
      QVERIFY(svg.contains(QStringLiteral("width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()).toUtf8()));
      if (!QImageReader::supportedImageFormats().contains("svg")) return;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // The 300 dpi PNG: the same picture 300/96 times as many pixels each way, and
    // its resolution recorded (pHYs, dots per metre).
    QCOMPARE(image.size(), QSize(qRound(size.width() * dpi / 96.0), qRound(size.height() * dpi / 96.0)));
    // A PNG records its resolution in dots per metre, e.g. 300 / 0.0254 ≈ 11811.
    if (name.endsWith(".png")) QCOMPARE(image.dotsPerMeterX(), qRound(dpi / 0.0254));
    host.savedFilter = 0;
    if (name.endsWith(".bmp")) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      // A BMP file starts with the bytes "BM".
      QCOMPARE(f.read(2), QByteArray("BM"));
    }
  }

  void savingToAFolderFails() {
    QTemporaryDir dir;
    // The path names a folder, so writing fails.
    host.savePaths.push_back(dir.path().toStdString());  // a folder, not a file
    widget->MenuSavePicture->trigger();
    QCOMPARE(host.messages.size(), size_t(1));
    // rfind with position 0 tests that the message starts with the prefix, and the busy flag must
    // be cleared after the failure.
    QVERIFY(host.messages[0].text.rfind("The picture cannot be saved: ", 0) == 0);
    QVERIFY(!host.busy);
  }

  void frequencyPicture() {
    // With GM and GSD set, the frequency picture has a distribution to draw.
    state.GM = 2;
    state.GSD = 2;
    state.ActiveScreen = Str(84);
    VerdelingForm vform(state, host);
    VerdelingWidget vw(vform);
    bool closed = false;
    vform.closeImage = [&] { closed = true; };
    // These hooks link the form to the picture window: the plot's command opens it, and closing
    // the image sets the flag.
    form->showFrequencyPicture = [&] { vw.open(); };
    // Rendering refreshes the menu state, so the frequency command is enabled.
    widget->render();
    QVERIFY(widget->MenuFreqDist->isEnabled());
    widget->MenuFreqDist->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&vw));
    QVERIFY(vform.visible);
    QTemporaryDir dir;
    const QString path = dir.filePath("density.png");
    host.savePaths.push_back(path.toStdString());
    vw.MenuSavePicture->trigger();
    const QImage image(path);
    QVERIFY(!image.isNull());
    // The saved PNG has the picture widget's pixel size.
    QCOMPARE(image.size(), vw.PicVerdeling->size());
    vw.MenuCloseImage->trigger();
    QVERIFY(closed);
    QVERIFY(!vform.visible);
    QTRY_VERIFY(!vw.isVisible());
  }

  // The plot screen and the picture in the desktop program: the Check distribution
  // command, and the statistical tests screen's "Lognormal frequency distribution".
  void inTheDesktop() {
    // The fixture's widget, form and redraw hook are dropped before a whole Desktop is built.
    cleanup();
    ScriptedHost h;
    Desktop d(&h);
    d.start();
    // The host answers the open dialog with an example file.
    h.openPaths.push_back(QDX_SOURCE_DIR "/examples/welding_fume_6.qdx");
    d.state.DataType = "R";
    d.menuopen->trigger();
    QVERIFY(d.MenuPlot->isEnabled());
    d.MenuPlot->trigger();
    QCOMPARE(d.currentWidget(), static_cast<ScreenWidget*>(d.plotWidget));
    QVERIFY(d.plot.Numbers().fit.ok);
    QVERIFY(d.plotWidget->fileActions().contains(d.plotWidget->MenuSavePicture));
    d.plotWidget->MenuFreqDist->trigger();
    QTRY_VERIFY(d.verdelingWidget->isVisible());
    QCOMPARE(d.verdeling.Picture().heading.front(), Str(5010));
    d.verdelingWidget->MenuCloseImage->trigger();
    QTRY_VERIFY(!d.verdelingWidget->isVisible());

    d.MenuLeid->trigger();
    QCOMPARE(d.currentWidget(), static_cast<ScreenWidget*>(d.testsWidget));
    QVERIFY(d.testsWidget->MenuFreqDist->isEnabled());
    d.testsWidget->MenuFreqDist->trigger();
    QTRY_VERIFY(d.verdelingWidget->isVisible());
    QCOMPARE(d.verdeling.Picture().heading.front(), Str(2501));
    // While the picture is open, the tests screen's command reads Close Image and closes it when
    // triggered again.
    QCOMPARE(d.testsWidget->MenuFreqDist->text(), QStringLiteral("Close Image"));
    d.testsWidget->MenuFreqDist->trigger();
    QTRY_VERIFY(!d.verdelingWidget->isVisible());
    QCOMPARE(d.testsWidget->MenuFreqDist->text(), QStringLiteral("Lognormal frequency distribution"));
    // Closing the picture's own window restores the menu too.
    d.testsWidget->MenuFreqDist->trigger();
    QTRY_VERIFY(d.verdelingWidget->isVisible());
    d.verdelingWidget->MenuCloseImage->trigger();
    // The redraw refreshes the command's text after the picture was closed from its own window.
    d.redraw();
    QCOMPARE(d.testsWidget->MenuFreqDist->text(), QStringLiteral("Lognormal frequency distribution"));

    // The mean UCL and descriptive statistics screens have the same command, with
    // the picture of their own heading.
    struct Caller {
      // Each caller has a way to show its screen, the screen expected to be current, its frequency
      // command, and the heading its picture should get.
      std::function<void()> show;
      ScreenWidget* widget;
      QAction* command;
      std::string heading;
    };
    const std::vector<Caller> callers = {
        {[&d] { d.MenuJahr->trigger(); }, d.uclWidget, d.uclWidget->MenuFreqDist, Str(5212)},
        {[&d] { ScreenWidget::forward([&d] { d.nav.ClickTab(kTabDescript); }); }, d.descriptWidget,
         d.descriptWidget->MenuFreqDist, Str(5010)},
    };
    // For each screen, the command opens the picture with that screen's heading and then toggles
    // back to its first text after closing.
    for (const Caller& c : callers) {
      c.show();
      QCOMPARE(d.currentWidget(), c.widget);
      QVERIFY(c.command->isVisible() && c.command->isEnabled());
      QCOMPARE(c.command->text(), QStringLiteral("Lognormal frequency distribution"));
      c.command->trigger();
      QTRY_VERIFY(d.verdelingWidget->isVisible());
      QCOMPARE(d.verdeling.Picture().heading.front(), c.heading);
      QCOMPARE(c.command->text(), QStringLiteral("Close Image"));
      c.command->trigger();
      QTRY_VERIFY(!d.verdelingWidget->isVisible());
      QCOMPARE(c.command->text(), QStringLiteral("Lognormal frequency distribution"));
    }
  }
};

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
