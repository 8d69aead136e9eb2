#pragma once
// The desktop program put together: the one analysis state, the Host, the
// navigation, every screen class and its widget, and the main window. After
// every forwarded event the desktop redraws the tab strip, the menus, the window
// title and the visible screen.

#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "analyses/bayes_form.h"
#include "analyses/assess_form.h"
#include "analyses/descript_form.h"
#include "analyses/grenzen_form.h"
#include "analyses/perc_ex_form.h"
#include "analyses/two_samp_comp_form.h"
#include "analyses/ucl_form.h"
#include "plot/plot_form.h"
#include "plot/verdeling_form.h"
#include "series/csv_import.h"
#include "qt/main_window.h"
#include "state/analysis_state.h"
#include "ui/basis_form.h"
#include "ui/application.h"
#include "ui/data_ctrl_form.h"
#include "ui/navigation.h"

class QAction;
class QMenu;

namespace qdx {

class ReportExport;

class ScreenWidget;
class BasisWidget;
class DataCtrlWidget;
class GrenzenWidget;
class PercExWidget;
class TwoSampCompWidget;
class DescriptWidget;
class UCLWidget;
class BayesWidget;
class PlotWidget;
class VerdelingWidget;
class AssessWidget;
class QtHost;
class QtPrinter;

class Desktop : public QObject {
  Q_OBJECT
 public:
  // With no host given the desktop uses real dialogs (QtHost).
  explicit Desktop(Host* host = nullptr, QObject* parent = nullptr);
  ~Desktop() override;

  // Shows the main window with the start screen.
  void start();
  // Tab strip, menus, title and the visible screen from the screen classes.
  void redraw();
  // Opens a dropped *.qdx file as "&Open *.QDX File" would (a *.csv, *.tsv or *.txt
  // file as a measurement series).
  void openDropped(const QString& path);
  // Opens a measurement series file: the program's CSV series file at once, any other
  // CSV/TSV text after the import dialog was accepted.
  void openSeries(const QString& path);
  // Runs the import dialog; returns true when the user imports. Tests replace it.
  std::function<bool(class ImportDialog&)> runImportDialog;
  // The roles chosen at the last import, by header name.
  std::map<std::string, ColumnRole> rememberedRoles;

  // Real dialogs when no host was given; declared before the application that uses it.
  std::unique_ptr<QtHost> ownHost_;
  // The application object owns the state, the navigation and every screen.
  Application app;
  AnalysisState& state;
  Host& host;
  Navigator& nav;
  BasisForm& basis;
  DataCtrlForm& data;
  GrenzenForm& limits;
  DescriptForm& descript;
  PercExForm& tests;
  UCLForm& ucl;
  BayesForm& bayes;
  TwoSampCompForm& compare;
  PlotForm& plot;
  AssessForm& assess;        // the EN 689 assessment, opened from the Tools menu
  VerdelingForm& verdeling;  // the frequency picture, a window of its own

  MainWindow window;
  BasisWidget* basisWidget;
  DataCtrlWidget* dataWidget;
  GrenzenWidget* limitsWidget;
  DescriptWidget* descriptWidget;
  PercExWidget* testsWidget;
  UCLWidget* uclWidget;
  BayesWidget* bayesWidget;
  TwoSampCompWidget* compareWidget;
  PlotWidget* plotWidget;
  VerdelingWidget* verdelingWidget;
  AssessWidget* assessWidget;

  // The shared menus (the same on every screen).
  QMenu *MenuFile, *menuTools, *menuExtrPol, *MenuMean, *MenuPercEx, *MenuOptions, *MenuHelp;
  QAction *MenuNewQdxFil, *menuopen, *MenuClose, *MenuExit;
  QAction *MenuOpenSeries, *MenuSaveCsv;  // measurement series (CSV/TSV)
  QAction *MenuPlot, *MenuLand, *MenuJahr, *MenuLeid, *MenuWilks, *MenuTugg, *MenuCompare, *MenuAssess, *MenuPrinterPrint;
  QAction *MenuColor, *MenuLanguage, *MnuFont, *MenuContents, *MenuIndex, *MenuSearch, *MenuAbout;

  QtPrinter* printer = nullptr;          // the print commands of every screen
  ReportExport* reportExport = nullptr;  // File > Export report..., Print report...

  ScreenWidget* widgetOf(const std::string& key) const;

 signals:
  // After every redraw (each forwarded event ends in one).
  void redrawn();

 public:
  ScreenWidget* currentWidget() const;

 private:
  void buildMenus();
  // Connects the print commands of every screen to the printer.
  void wirePrinting();
  void renderMenus();
  void addPage(const std::string& key, ScreenWidget* widget);

  QAction* fileSeparator_ = nullptr;
  std::map<std::string, ScreenWidget*> widgets_;
  std::map<std::string, QWidget*> pages_;
};

}  // namespace qdx
