/*
 * Assembles the main window from one ScreenWidget per screen form of an Application, builds the
 * shared menus, and redraws the navigation's current screen after each forwarded change. The
 * desktop uses a Host it is given or else creates and owns a QtHost bound to its window. User
 * actions reach the core through ScreenWidget::forward, and the redraw callback registered in the
 * constructor, cleared in the destructor, lets redraw rebuild tabs, title, menu bar and the
 * visible screen. Series files are read here: CSV series files are parsed directly, other text
 * goes through an ImportDialog, and an archive group also fills in the limits screen.
 */
#include "qt/desktop.h"

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>

#include "files/qdx_file.h"
#include "files/series_file.h"
#include "qt/archive_dialog.h"
#include "qt/import_dialog.h"
#include "series/series_csv.h"
#include "qt/assess_widget.h"
#include "qt/basis_widget.h"
#include "qt/bayes_widget.h"
#include "qt/data_ctrl_widget.h"
#include "qt/plot_widget.h"
#include "qt/qt_host.h"
#include "qt/qt_printer.h"
#include "qt/report_export.h"
#include "ui/print_menu.h"
#include "files/log_file.h"
#include "qt/help_window.h"
#include "qt/about_dialog.h"
#include "qt/options_dialog.h"
#include "qt/result_widgets.h"
#include "qt/verdeling_widget.h"
#include "state/strings.h"
#include "state/version.h"

namespace qdx {

namespace {
// With no host given a QtHost is created and kept in own, so the desktop owns it; a given host
// stays the caller's.
Host& hostOr(Host* given, std::unique_ptr<QtHost>& own) {
  if (given) return *given;
  own = std::make_unique<QtHost>();
  return *own;
}

}  // namespace

Desktop::Desktop(Host* givenHost, QObject* parent)
    : QObject(parent),
      app(hostOr(givenHost, ownHost_)),
      state(app.state),
      host(app.host),
      nav(app.nav),
      basis(app.basis),
      data(app.dataCtrl),
      limits(app.limits),
      descript(app.descript),
      tests(app.tests),
      ucl(app.ucl),
      bayes(app.bayes),
      compare(app.compare),
      plot(app.plot),
      assess(app.assess),
      verdeling(app.verdeling) {
  // Only an owned host is bound to this window; a given host keeps whatever window it has.
  if (ownHost_) ownHost_->setWindow(&window);
  // The assessment and Bayesian screens see the table's series with its workers and dates.
  app.shareTableSeries = true;

  basisWidget = new BasisWidget(basis);
  dataWidget = new DataCtrlWidget(data);
  limitsWidget = new GrenzenWidget(limits);
  descriptWidget = new DescriptWidget(descript);
  testsWidget = new PercExWidget(tests);
  uclWidget = new UCLWidget(ucl);
  bayesWidget = new BayesWidget(bayes);
  compareWidget = new TwoSampCompWidget(compare);
  // Each screen is registered under its tab key; redraw and currentWidget look them up by that
  // key.
  addPage(kTabStart, basisWidget);
  addPage(kTabRaw, dataWidget);
  addPage(kTabLimits, limitsWidget);
  addPage(kTabDescript, descriptWidget);
  addPage(kTabTests, testsWidget);
  addPage(kTabBayes, bayesWidget);
  addPage(kTabMean, uclWidget);
  addPage(kTabCompare, compareWidget);
  plotWidget = new PlotWidget(plot);
  addPage(kTabPlot, plotWidget);
  assessWidget = new AssessWidget(assess);
  addPage(kTabAssess, assessWidget);
  // The frequency picture is parented to the window but not added as a page, so it has no tab key
  // and opens on its own.
  verdelingWidget = new VerdelingWidget(verdeling, &window);
  // The frequency picture: from the plot screen, and from the statistical tests
  // screen's menu, whose caption turns into "Close Image" while it is shown.
  plot.showFrequencyPicture = [this] { verdelingWidget->open(); };
  // The mean UCL and descriptive statistics screens have the same command.
  auto wireFreqDist = [this](QAction* action, const bool& shown, std::function<void()> toggle) {
    // shown refers to the form's own flag, so reading it after toggle sees the new value: open
    // when it turned on, close when it turned off.
    connect(action, &QAction::triggered, this, [this, &shown, toggle] {
      ScreenWidget::forward([this, &shown, toggle] {
        toggle();
        if (shown)
          verdelingWidget->open();
        else
          verdeling.MenuCloseImageClick();
      });
      // The picture widget is rendered after the forwarded change so it shows the new state.
      verdelingWidget->render();
    });
  };
  wireFreqDist(testsWidget->MenuFreqDist, tests.FreqDistShown, [this] { tests.MenuFreqDistClick(); });
  wireFreqDist(uclWidget->MenuFreqDist, ucl.FreqDistShown, [this] { ucl.MenuFreqDistClick(); });
  wireFreqDist(descriptWidget->MenuFreqDist, descript.FreqDistShown, [this] { descript.MenuFreqDistClick(); });

  buildMenus();
  wirePrinting();
  reportExport = attachReport(*this);
  attachHelp(*this);
  attachAbout(*this);
  attachOptions(*this);
  // The first window size is 1100 by 720 pixels.
  window.resize(1100, 720);
  ScreenWidget::setRedraw([this] { redraw(); });
  connect(&window, &MainWindow::tabActivated, this,
          [this](const QString& key) { ScreenWidget::forward([this, key] { nav.ClickTab(key.toStdString()); }); });
  connect(&window, &MainWindow::fileDropped, this, &Desktop::openDropped);
  connect(&window, &MainWindow::closeRequested, this, [this] {
    ScreenWidget::forward([this] { nav.QueryClose(); });
  });
}

void Desktop::wirePrinting() {
  printer = new QtPrinter(this);
  // The form to print is looked up at print time, so Form Print prints whichever screen is
  // visible.
  printer->formWidget = [this]() -> QWidget* { return currentWidget(); };
  printer->dialogParent = &window;
  CaptionReportCommand(tests);
  auto on = [this](QAction* a, std::function<void()> command) {
    connect(a, &QAction::triggered, this, [command] { ScreenWidget::forward(command); });
  };
  // Form Print of several screens shares this one command.
  auto form = [this] { FormToPrinter(*printer, host); };
  on(MenuPrinterPrint, form);
  on(dataWidget->MenuPrinterPrint, form);
  on(descriptWidget->MenuFormPrint, form);
  on(uclWidget->MenuFormPrint, form);
  on(bayesWidget->MenuFormPrint, form);
  on(bayesWidget->MenuReportPrint,
     [this] { ReportToPrinter(*printer, host, bayes.caption, bayes.ReportLines(), PrintHeader(state, LogDate())); });
  on(dataWidget->menuPrintgrid, [this] { GridToPrinter(*printer, host, data, PrintHeader(state, LogDate())); });
  on(descriptWidget->MenuReportPrint,
     [this] { ReportToPrinter(*printer, host, descript.caption, descript.ReportLines(), PrintHeader(state, LogDate())); });
  on(testsWidget->MenuPrint,
     [this] { ReportToPrinter(*printer, host, tests.caption, tests.ReportLines(), PrintHeader(state, LogDate())); });
  on(uclWidget->MenuReportPrint,
     [this] { ReportToPrinter(*printer, host, ucl.caption, ucl.ReportLines(), PrintHeader(state, LogDate())); });
  // The tests screen's report command follows its print menu as it opens.
  connect(testsWidget->MenuReport, &QMenu::aboutToShow, this,
                   [this] { ScreenWidget::forward([this] { tests.OpenReportMenu(); }); });
  // The probability plot prints its picture, painted at its size on the screen.
  on(plotWidget->MenuPrint, [this] {
    plot.MenuPrintClick([this] {
      // The picture is printed at the plot widget's size on screen at the moment of printing.
      const PicturePrintJob job{plot.caption, plotWidget->PicPlot->width(), plotWidget->PicPlot->height(),
                                [this](Canvas& c) { plot.Paint(c); }};
      // Any outcome other than Failed counts as done.
      return printer->PrintPicture(job) != PrintOutcome::Failed;
    });
  });
}


// Clearing the callback keeps later forwards from calling redraw on a destroyed desktop.
Desktop::~Desktop() { ScreenWidget::setRedraw({}); }

void Desktop::addPage(const std::string& key, ScreenWidget* widget) {
  // widgets_ and pages_ are filled under the same key, so a screen found in one has its page in
  // the other.
  widgets_[key] = widget;
  // Each screen scrolls rather than clips when the window is small.
  auto* scroll = new QScrollArea;
  scroll->setObjectName(widget->objectName() + QStringLiteral("Scroll"));
  // A resizable scroll area lets the screen grow with the window and scroll only when the window
  // is smaller than the screen needs.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(widget);
  window.addScreen(scroll);
  pages_[key] = scroll;
}

ScreenWidget* Desktop::widgetOf(const std::string& key) const {
  auto it = widgets_.find(key);
  // Null for a key without a screen; renderMenus uses this to disable the Plot command when no
  // plot screen exists.
  return it == widgets_.end() ? nullptr : it->second;
}

ScreenWidget* Desktop::currentWidget() const { return widgetOf(nav.CurrentKey()); }

void Desktop::start() {
  // Version and line-break texts, the coefficient files of the working folder, the start screen.
  ScreenWidget::forward([this] { app.Start(); });
  window.show();
}

void Desktop::openSeries(const QString& path) {
  const std::string file = path.toStdString();
  std::string text;
  // An empty failure text means the file was read.
  const std::string failure = ReadFileText(file, text);
  auto refuse = [this, &file](const std::string& message) {
    ScreenWidget::forward([this, &file, &message] {
      state.MsgTitle = Str(17050) + ": " + file;
      state.MsgText = message;
      host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
    });
  };
  // On a read failure the user is warned with the path in the title, and nothing is opened.
  if (!failure.empty()) return refuse(failure);
  Series series;
  // The user's estimator (Options); the import dialog offers it and may change it.
  CensoredEstimator estimator = EstimatorOfState(state);
  // A series CSV needs no dialog and keeps the estimator chosen in Options.
  if (IsSeriesCsv(text)) {
    const ImportResult read = ReadSeriesCsv(text);
    if (!read.ok) return refuse(IssueLines(read.errors, 20, state.Cr));
    series = read.series;
  } else {
    ImportDialog dialog(text, QFileInfo(path).fileName().toStdString(), rememberedRoles, &window);
    // Index 1 stands for MLE, index 0 for the other estimator.
    dialog.estimatorBox->setCurrentIndex(state.EstimatorChoice == "MLE" ? 1 : 0);
    // When runImportDialog is set it runs the dialog in place of exec().
    const bool accepted = runImportDialog ? runImportDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || !dialog.importAllowed()) return;  // nothing imported, nothing changed
    // Column roles are remembered by header, so the next file with the same header is offered the
    // same layout.
    rememberedRoles = RolesByHeader(text, dialog.layout());
    series = dialog.result().series;
    estimator = dialog.estimator();
    state.EstimatorChoice = estimator == CensoredEstimator::Mle ? "MLE" : "";
  }
  // A series without a name takes the file's path.
  if (series.name.empty()) series.name = file;
  ScreenWidget::forward([this, &series, &file, estimator] {
    // When the series is not opened and the start screen is shown, its status is refreshed.
    if (!basis.OpenSeries(series, file, estimator) && nav.CurrentKey() == kTabStart) basis.BasisStatus();
  });
}

void Desktop::openArchiveGroup(const Series& series, const std::string& name, double oelv, const std::string& unit) {
  ScreenWidget::forward([this, &series, &name, oelv, &unit] {
    if (!basis.OpenSeries(series, name, CensoredEstimator::Auto)) {
      if (nav.CurrentKey() == kTabStart) basis.BasisStatus();
      return;
    }
    // The assessment screen gets the archive group's series as well.
    assess.SetSeries(series);
    // The negated test also stops on NaN; the limit is filled in only when switching to the limits
    // screen succeeded and that screen is current.
    if (!(oelv > 0) || !nav.ClickTab(kTabLimits) || nav.CurrentKey() != kTabLimits) return;
    char text[32];
    // "%.15g" gives the shortest plain form: 0.5 becomes "0.5", 1e-7 becomes "1e-07".
    std::snprintf(text, sizeof text, "%.15g", oelv);
    limits.QdxValTxB.text = text;
    state.EntryState = 0;
    // The value is written into the box's text and its lost-focus handler runs, as if the user had
    // typed it.
    limits.QdxValTxBLostFocus();
    // An empty unit leaves the limits screen's unit as it is.
    if (!unit.empty()) {
      limits.DimCbo.text = unit;
      limits.DimCboLostFocus();
    }
    limits.BasisStatus();
  });
}

void Desktop::openDropped(const QString& path) {
  // Suffixes compare in lower case, so "DATA.CSV" opens as a series; any other file goes to the
  // start screen's handling.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("csv") || suffix == QStringLiteral("tsv") || suffix == QStringLiteral("txt")) {
    openSeries(path);
    return;
  }
  ScreenWidget::forward([this, path] { basis.OpenDroppedFile(path.toStdString()); });
}

void Desktop::redraw() {
  // When the core asks to end, the window is closed and the event loop ended with status 0 instead
  // of drawing.
  if (nav.exitRequested) {
    window.closeAllowed = true;
    window.close();
    QApplication::exit(0);
    return;
  }
  ScreenWidget* w = currentWidget();
  if (!w) return;
  // at() cannot fail here, since a screen found by currentWidget was added with its page under the
  // same key.
  window.showScreen(pages_.at(nav.CurrentKey()));
  RenderGuard guard(ScreenWidget::guard());
  // The tab strip of the visible screen.
  QList<TabSpec> specs;
  int current = -1;
  // On the start screen the strip shows only while TabBasisForm is visible; otherwise it is empty
  // and no tab is current.
  const bool stripShown = nav.CurrentKey() != kTabStart || basis.TabBasisForm.visible;
  if (stripShown) {
    for (const Tab& t : nav.Tabs()) {
      // current becomes the position of the current key among the tabs shown.
      if (t.key == nav.CurrentKey()) current = int(specs.size());
      specs.push_back({QString::fromStdString(t.caption), qtText(t.hint), QString::fromStdString(t.key)});
    }
  }
  window.setTabs(specs, current);
  // An empty caption is replaced by the version text followed by "QUORIDEX".
  const std::string& caption = w->screen().caption;
  // "[*]": the platform's mark of a window whose results are not saved.
  window.setWindowTitle(QString::fromStdString(caption.empty() ? state.VersionText + "QUORIDEX" : caption) +
                        QStringLiteral("[*]"));
  window.setWindowModified(SeriesUnsaved(state));
  // Menus are rendered before the screen.
  renderMenus();
  w->render();
  // This runs after the screen's render, so the tests form's enabled state for the command stands
  // whichever screen is visible.
  testsWidget->MenuFreqDist->setEnabled(tests.MenuFreqDist.enabled);
  emit redrawn();
}

}  // namespace qdx

namespace qdx {

void Desktop::buildMenus() {
  // Menus are built with empty captions; renderMenus writes their texts.
  auto forwardTo = [this](QAction* a, std::function<void()> f) {
    connect(a, &QAction::triggered, this, [f] { ScreenWidget::forward(f); });
  };
  MenuFile = new QMenu(&window);
  MenuNewQdxFil = MenuFile->addAction(QString());
  menuopen = MenuFile->addAction(QString());
  menuopen->setShortcut(QKeySequence::Open);
  MenuOpenSeries = MenuFile->addAction(QString());
  MenuSaveCsv = MenuFile->addAction(QString());
  MenuArchive = MenuFile->addAction(QString());
  // The separator marks where the visible screen's own File commands are inserted.
  fileSeparator_ = MenuFile->addSeparator();
  MenuClose = MenuFile->addAction(QString());
  MenuFile->addSeparator();
  MenuExit = MenuFile->addAction(QString());
  MenuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  forwardTo(MenuNewQdxFil, [this] { basis.MenuNewQdxFilClick(); });
  forwardTo(menuopen, [this] { basis.MenuOpenClick(); });
  forwardTo(MenuClose, [this] { basis.MenuCloseClick(); });
  // Not forwarded as a whole: the file dialog runs first, and openSeries forwards its own changes.
  connect(MenuOpenSeries, &QAction::triggered, this, [this] {
    FileDialogRequest request;
    request.title = Str(17056);
    request.filter = kSeriesImportFilter;
    request.helpTopic = 100320;
    const std::string path = host.openFileDialog(request);
    if (!path.empty()) openSeries(QString::fromStdString(path));
  });
  forwardTo(MenuSaveCsv, [this] { SeriesCsvSave(state, host, SeriesOfState(state, &basis.loadedSeries)); });
  connect(MenuArchive, &QAction::triggered, this, [this] {
    ArchiveDialog dialog(DefaultArchivePath(), archive::TodayUtc(), &window);
    if (dialog.exec() == QDialog::Accepted)
      openArchiveGroup(dialog.chosenSeries, dialog.chosenName, dialog.chosenGroup.oelv, dialog.chosenGroup.unit);
  });
  forwardTo(MenuExit, [this] { basis.MenuExitClick(); });

  menuTools = new QMenu(&window);
  MenuPlot = menuTools->addAction(QString());
  menuExtrPol = menuTools->addMenu(QString());
  MenuMean = menuExtrPol->addMenu(QString());
  MenuLand = MenuMean->addAction(QString());
  MenuJahr = MenuMean->addAction(QString());
  MenuPercEx = menuExtrPol->addMenu(QString());
  MenuLeid = MenuPercEx->addAction(QString());
  MenuWilks = MenuPercEx->addAction(QString());
  MenuTugg = MenuPercEx->addAction(QString());
  MenuCompare = menuTools->addAction(QString());
  MenuAssess = menuTools->addAction(QString());
  MenuAssess->setObjectName(QStringLiteral("MenuAssess"));
  menuTools->addSeparator();
  MenuPrinterPrint = menuTools->addAction(QString());
  forwardTo(MenuPlot, [this] { nav.MenuPlot(); });
  forwardTo(MenuLand, [this] { nav.MethodMenu("MenuLand"); });
  forwardTo(MenuJahr, [this] { nav.MethodMenu("MenuJahr"); });
  forwardTo(MenuLeid, [this] { nav.MethodMenu("MenuLeid"); });
  forwardTo(MenuWilks, [this] { nav.MethodMenu("MenuWilks"); });
  forwardTo(MenuTugg, [this] { nav.MethodMenu("MenuTugg"); });
  forwardTo(MenuCompare, [this] { nav.ClickTab(kTabCompare); });
  forwardTo(MenuAssess, [this] { nav.MenuAssess(); });

  MenuOptions = new QMenu(&window);
  MenuColor = MenuOptions->addAction(QString());
  MenuLanguage = MenuOptions->addAction(QString());
  MnuFont = MenuOptions->addAction(QString());
  MenuEstimator = MenuOptions->addMenu(QString());
  MenuEstRos = MenuEstimator->addAction(QString());
  MenuEstMle = MenuEstimator->addAction(QString());
  // The check marks are set in renderMenus from the state, not by the click.
  for (QAction* a : {MenuEstRos, MenuEstMle}) a->setCheckable(true);
  // Every screen shows the estimates of the new choice at once.
  auto chooseEstimator = [this](const std::string& choice) {
    // When the choice is taken and a screen other than start is shown, that screen is shown again
    // with the new estimates.
    if (ChooseEstimator(state, host, choice) && nav.CurrentKey() != kTabStart) nav.Show(nav.CurrentKey());
  };
  forwardTo(MenuEstRos, [chooseEstimator] { chooseEstimator(""); });
  forwardTo(MenuEstMle, [chooseEstimator] { chooseEstimator("MLE"); });
  MenuHelp = new QMenu(&window);
  MenuContents = MenuHelp->addAction(QString());
  MenuContents->setShortcut(QKeySequence::HelpContents);
  MenuIndex = MenuHelp->addAction(QString());
  MenuSearch = MenuHelp->addAction(QString());
  MenuHelp->addSeparator();
  MenuAbout = MenuHelp->addAction(QString());
  // The shortcuts work on every screen, also while their menu is closed.
  for (QAction* a : {menuopen, MenuExit, MenuContents}) window.addAction(a);
}

void Desktop::renderMenus() {
  const BasisForm& b = basis;
  render(MenuFile, b.MenuFile);
  render(MenuNewQdxFil, b.MenuNewQdxFil);
  render(menuopen, b.menuopen);
  render(MenuClose, b.MenuClose);
  // Open Series has no control of its own and follows Open's visibility and enabled state.
  MenuOpenSeries->setText(qtText(Str(17056)));
  MenuOpenSeries->setVisible(b.menuopen.visible);
  MenuOpenSeries->setEnabled(b.menuopen.enabled);
  MenuSaveCsv->setText(qtText(Str(17054)));
  MenuArchive->setText(qtText(Str(22031)));
  // Saving as CSV is offered only for data type "R", and enabled with at least 2 results and no
  // incomplete data.
  MenuSaveCsv->setVisible(state.DataType == "R");
  MenuSaveCsv->setEnabled(state.DataType == "R" && state.SampleSize >= 2 && !state.DataIncomplete);
  render(MenuExit, b.MenuExit);
  render(menuTools, b.menuTools);
  render(MenuPlot, b.MenuPlot);
  render(menuExtrPol, b.menuExtrPol);
  render(MenuMean, b.MenuMean);
  render(MenuLand, b.MenuLand);
  render(MenuJahr, b.MenuJahr);
  render(MenuPercEx, b.MenuPercEx);
  render(MenuLeid, b.MenuLeid);
  render(MenuWilks, b.MenuWilks);
  render(MenuTugg, b.MenuTugg);
  render(MenuCompare, b.MenuCompare);
  render(MenuPrinterPrint, b.MenuPrinterPrint);
  render(MenuOptions, b.MenuOptions);
  render(MenuColor, b.MenuColor);
  render(MenuLanguage, b.MenuLanguage);
  // This overrides the visibility the control's render has just set.
  MenuLanguage->setVisible(kLanguageDialogOffered);
  render(MnuFont, b.MnuFont);
  {
    // The blockers keep setChecked from reporting the change as a choice.
    QSignalBlocker blockRos(MenuEstRos), blockMle(MenuEstMle);
    MenuEstimator->setTitle(qtText(Str(17072)));
    MenuEstRos->setText(qtText(Str(17073)));
    MenuEstMle->setText(qtText(Str(17074)));
    MenuEstRos->setChecked(state.EstimatorChoice != "MLE");
    MenuEstMle->setChecked(state.EstimatorChoice == "MLE");
  }
  render(MenuHelp, b.MenuHelp);
  render(MenuContents, b.MenuContents);
  render(MenuIndex, b.MenuIndex);
  render(MenuSearch, b.MenuSearch);
  render(MenuAbout, b.MenuAbout);
  // The Tools menu follows the state on every screen (Application::MenuStatus).
  app.MenuStatus();
  const Application::ToolMenus& m = app.toolMenus;
  menuTools->menuAction()->setVisible(m.menuTools.visible);
  menuExtrPol->menuAction()->setEnabled(m.menuExtrPol.enabled);
  MenuMean->menuAction()->setEnabled(m.MenuMean.enabled);
  MenuPercEx->menuAction()->setEnabled(m.MenuPercEx.enabled);
  MenuLand->setEnabled(m.MenuLand.enabled);
  MenuJahr->setEnabled(m.MenuJahr.enabled);
  MenuLeid->setEnabled(m.MenuLeid.enabled);
  MenuWilks->setEnabled(m.MenuWilks.enabled);
  MenuTugg->setEnabled(m.MenuTugg.enabled);
  MenuPlot->setEnabled(m.MenuPlot.enabled && widgetOf(kTabPlot) != nullptr);
  MenuCompare->setEnabled(m.MenuCompare.enabled);
  MenuAssess->setText(QString::fromStdString(Str(18000)));
  MenuAssess->setVisible(m.MenuAssess.visible);
  MenuAssess->setEnabled(m.MenuAssess.enabled);

  // The assessment report: for a series whose statistics stand.
  if (reportExport) {
    const bool report = state.DescStatOk && state.DataType == "R";
    reportExport->exportAction->setEnabled(report);
    reportExport->printAction->setEnabled(report);
  }

  // The visible screen's own File commands stand between Open and Close.
  for (QAction* a : MenuFile->actions())
    if (a->property("screenFileAction").toBool()) MenuFile->removeAction(a);
  if (ScreenWidget* w = currentWidget())
    for (QAction* a : w->fileActions()) {
      a->setProperty("screenFileAction", true);
      MenuFile->insertAction(fileSeparator_, a);
    }
  // The separator is hidden when the visible screen has no File commands.
  fileSeparator_->setVisible(currentWidget() && !currentWidget()->fileActions().isEmpty());

  // The bar reads File, Tools, the visible screen's menus, Options, Help.
  QList<QMenu*> bar{MenuFile, menuTools};
  if (ScreenWidget* w = currentWidget()) bar += w->menus();
  bar << MenuOptions << MenuHelp;
  window.setMenus(bar);
}

}  // namespace qdx
