/*
 * A modal Qt dialog that mirrors an about form: the constructor builds the labels and the two
 * buttons, and each button click runs the form's handler and then render. render copies the form's
 * caption, texts and visibility onto the widgets. showAbout activates the form before the first
 * render, and attachAbout creates one dialog under the desktop window and opens it from the About
 * menu action.
 */
#include "qt/about_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include "qt/binder.h"
#include "qt/desktop.h"
#include "qt/screen_widget.h"
#include "state/strings.h"

namespace qdx {

// The Qt version, OS name with CPU architecture and config directory are handed to the form, which
// cannot query the toolkit itself.
AboutDialog::AboutDialog(const AnalysisState& state, Host& host, QWidget* parent)
    : QDialog(parent), form(state, host) {
  // What only the toolkit knows, for System Info.
  form.systemFacts = {Str(15083) + std::string(qVersion()),
                      Str(15084) + QSysInfo::prettyProductName().toStdString() + " (" +
                          QSysInfo::currentCpuArchitecture().toStdString() + ")",
                      Str(15086) + QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()};
  setObjectName("frmAbout");
  setModal(true);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  QFont big = lblTitle->font();
  // The title is drawn 1.8 times the default size, in bold.
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  lblTitle->setFont(big);
  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  lblDescription = new QLabel(this);
  lblDescription->setObjectName("lblDescription");
  lblDisclaimer = new QLabel(this);
  lblDisclaimer->setObjectName("lblDisclaimer");
  // Word wrap with a 520-pixel minimum width lets long texts grow downward instead of widening the
  // dialog.
  for (QLabel* l : {lblDescription, lblDisclaimer}) {
    l->setWordWrap(true);
    l->setMinimumWidth(520);
  }
  cmdOK = new QPushButton(this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(lblTitle);
  lay->addWidget(lblVersion);
  lay->addSpacing(8);
  lay->addWidget(lblDescription);
  lay->addSpacing(8);
  lay->addWidget(lblDisclaimer);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  lay->addLayout(buttons);
  // The form changes only its own state, so render must follow each handler for the widgets to
  // show the result.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    form.cmdOKClick();
    render();
  });
  connect(cmdSysInfo, &QPushButton::clicked, this, [this] {
    form.cmdSysInfoClick();
    render();
  });
}

void AboutDialog::render() {
  setWindowTitle(QString::fromStdString(form.caption));
  qdx::render(lblTitle, form.lblTitle, false);
  qdx::render(lblVersion, form.lblVersion, false);
  qdx::render(lblDescription, form.lblDescription, false);
  qdx::render(lblDisclaimer, form.lblDisclaimer, false);
  qdx::render(cmdOK, form.cmdOK);
  qdx::render(cmdSysInfo, form.cmdSysInfo);
  // The form's visibility decides whether the dialog shows, so a handler that clears it closes the
  // dialog.
  setVisible(form.visible);
}

void AboutDialog::showAbout() {
  form.Activate();
  render();
  raise();
  activateWindow();
}

AboutDialog* attachAbout(Desktop& d) {
  // Parented to the desktop window, the dialog is deleted with it. Using box as the connection's
  // context ends the connection if the dialog goes first.
  auto* box = new AboutDialog(d.state, d.host, &d.window);
  QObject::connect(d.MenuAbout, &QAction::triggered, box, [box] { box->showAbout(); });
  return box;
}

}  // namespace qdx
