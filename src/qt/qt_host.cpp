/*
 * Implements the desktop Host over Qt widgets. It builds message boxes with makeMessageBox and
 * maps their answers back through answerOf. Its open and save dialogs take their filters from
 * qtFileFilter and can start in a remembered folder. It also drives the wait cursor and a progress
 * window created on first use. busy_ tracks the override cursor, so setBusy pushes or pops it only
 * on a change, and messageBox lifts it while a box waits. saveFileDialog records the chosen
 * filter's index for chosenFilter.
 */
#include "qt/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include "qt/binder.h"
#include "qt/land_hulp_form.h"
#include "qt/settings.h"

namespace qdx {

QString qtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are taken in pairs, description then patterns, and an odd trailing part is dropped:
  // "Text|*.txt;*.log|All" gives "Text (*.txt *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns = patterns.simplified();
    if (description.contains(QLatin1Char('(')) && description.endsWith(QLatin1Char(')'))) {
      // "Quoridex Files (*.qdx)": Qt reads the patterns from the parentheses;
      // make sure they are the ones the filter names.
      description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
    }
    out << QStringLiteral("%1 (%2)").arg(description, patterns);
  }
  // A filter without '|' forms no pair, so it reaches Qt unchanged, e.g. "*.txt".
  if (out.isEmpty() && !filter.empty()) out << QString::fromStdString(filter);
  return out.join(QStringLiteral(";;"));
}

namespace {

QMessageBox::StandardButton buttonOf(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Save: return QMessageBox::Save;
    case MsgAnswer::Discard: return QMessageBox::Discard;
  }
  // Reached only for a value outside the listed enumerators.
  return QMessageBox::Ok;
}

QString windowTitleOf(const std::string& title) {
  // A window title is kept to one line: line breaks become spaces and runs of whitespace collapse.
  return qtText(title).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, const std::string& title,
                                            MsgButtons buttons, MsgIcon icon,
                                            MsgAnswer defaultAnswer, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  // Plain text, so characters in the message are never read as rich-text markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(qtText(text));
  box->setWindowTitle(windowTitleOf(title));
  switch (icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
  }
  QMessageBox::StandardButtons set;
  // The escape button is the answer for Esc: Cancel or No where the box offers them, else Ok.
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; escape = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case MsgButtons::SaveDiscardCancel:
      set = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
  }
  box->setStandardButtons(set);
  QMessageBox::StandardButton def = buttonOf(defaultAnswer);
  if (!(set & def)) {
    // A default that the box does not offer: its first button.
    def = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? QMessageBox::Yes
          : buttons == MsgButtons::SaveDiscardCancel                        ? QMessageBox::Save
                                                                             : QMessageBox::Ok;
  }
  box->setDefaultButton(def);
  box->setEscapeButton(escape);
  return box;
}

MsgAnswer answerOf(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Save: return MsgAnswer::Save;
    case QMessageBox::Discard: return MsgAnswer::Discard;
    // Any other value, including no button, counts as Ok.
    default: return MsgAnswer::Ok;
  }
}

QtHost::QtHost(QWidget* window) : window_(window) {}
QtHost::~QtHost() = default;

MsgAnswer QtHost::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                             MsgIcon icon, MsgAnswer defaultAnswer, int helpTopic) {
  auto box = makeMessageBox(text, title, buttons, icon, defaultAnswer, window_);
  // F1 over the box opens its topic (the help window reads it from the box).
  if (helpTopic != 0) box->setProperty("helpTopic", helpTopic);
  // The user has to answer: no hourglass over the box.
  const bool wasBusy = busy_;
  // The cursor is lifted for the box's modal loop and put back afterwards, so the caller's busy
  // state survives the question.
  if (wasBusy) setBusy(false);
  const int pressed = box->exec();
  if (wasBusy) setBusy(true);
  // Closing the box by its title bar counts as its escape button.
  const auto* clicked = box->clickedButton();
  // For YesNoCancel, closing the box therefore answers Cancel.
  if (!clicked) return answerOf(box->standardButton(box->escapeButton()));
  return answerOf(pressed);
}

std::string QtHost::openFileDialog(const FileDialogRequest& request) {
  const QString key = fileDialogKey("open", request);
  // The dialog starts from the remembered folder when lastFolder is set, combined with the
  // request's initial path by fileDialogStart.
  const QString path = QFileDialog::getOpenFileName(window_, windowTitleOf(request.title),
                                                    fileDialogStart(lastFolder ? lastFolder(key) : QString(),
                                                                    request.initialPath),
                                                    qtFileFilter(request.filter));
  // A cancelled dialog returns an empty path and leaves the remembered folder unchanged.
  if (!path.isEmpty() && rememberFolder) rememberFolder(key, QFileInfo(path).absolutePath());
  return path.toStdString();
}

std::string QtHost::saveFileDialog(const FileDialogRequest& request) {
  const QString filters = qtFileFilter(request.filter);
  const QString key = fileDialogKey("save", request);
  QString selected;
  const QString path = QFileDialog::getSaveFileName(window_, windowTitleOf(request.title),
                                                    fileDialogStart(lastFolder ? lastFolder(key) : QString(),
                                                                    request.initialPath),
                                                    filters, &selected);
  // This is the chosen filter's position in the ";;" list, so the second of two filters gives 1; a
  // filter that is not found (-1) is clamped to 0.
  chosenFilter_ = std::max<int>(0, int(filters.split(QStringLiteral(";;")).indexOf(selected)));
  if (!path.isEmpty() && rememberFolder) rememberFolder(key, QFileInfo(path).absolutePath());
  return path.toStdString();
}

void QtHost::setBusy(bool busy) {
  // Repeating the current state does nothing, so the override cursor is set once per change to
  // busy and restored once per change back.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

void QtHost::showProgress(const LandProgressView& view) {
  if (!progress_) progress_ = std::make_unique<LandHulpForm>();  // its own window, owned here
  progress_->showView(view);
}

void QtHost::hideProgress() {
  // Hiding keeps the window for the next showProgress.
  if (progress_) progress_->hide();
}

LandHulpForm* QtHost::progressWindow() const { return progress_.get(); }

}  // namespace qdx
