#pragma once
// The about box (frmAbout): the texts of the screen class in a small modal
// dialog with OK and System Info.

#include <QDialog>

#include "ui/about.h"

class QLabel;
class QPushButton;

namespace qdx {

class Desktop;

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(const AnalysisState& state, Host& host, QWidget* parent = nullptr);

  // Shows the box (modal, without blocking the caller).
  void showAbout();
  void render();

  frmAbout form;
  QLabel *lblTitle, *lblVersion, *lblDescription, *lblDisclaimer;
  QPushButton *cmdOK, *cmdSysInfo;
};

// "&About" of the Help menu of `desktop`; returns the box.
AboutDialog* attachAbout(Desktop& desktop);

}  // namespace qdx
