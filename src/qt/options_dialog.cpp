/*
 * Asks for a colour or a font through Qt's standard dialogs and applies the choice to the main
 * window. QtOptionsDialogs runs those dialogs, or the function set in colourDialog or fontDialog
 * instead. attachOptions connects the two menu actions to MenuColorClick and MnuFontClick with
 * these dialogs, and applies the result only when the call returns true.
 */
#include "qt/options_dialog.h"

#include <QAction>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QWidget>

#include "qt/desktop.h"
#include "qt/screen_widget.h"

namespace qdx {

QtOptionsDialogs::QtOptionsDialogs(QWidget* dialogParent, QObject* parent)
    : QObject(parent), dialogParent_(dialogParent) {}

DialogOutcome QtOptionsDialogs::chooseColour(std::uint32_t& colour) {
  if (colourDialog) return colourDialog(colour);
  // Only the low 24 bits of `colour` seed the dialog; an invalid colour from getColor means the
  // dialog was cancelled.
  const QColor c = QColorDialog::getColor(QColor::fromRgb(colour & 0xFFFFFFu), dialogParent_);
  if (!c.isValid()) return DialogOutcome::Cancelled;
  // QRgb carries alpha in its top byte; the mask keeps only red, green and blue.
  colour = static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu;
  return DialogOutcome::Chosen;
}

DialogOutcome QtOptionsDialogs::chooseFont(FontChoice& font) {
  if (fontDialog) return fontDialog(font);
  // With no font families available, no dialog is shown and Unavailable is returned.
  if (QFontDatabase::families().isEmpty()) return DialogOutcome::Unavailable;
  QFont initial(QString::fromStdString(font.family));
  // A size of 0 or below keeps QFont's default size.
  if (font.pointSize > 0) initial.setPointSizeF(font.pointSize);
  initial.setBold(font.bold);
  initial.setItalic(font.italic);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, initial, dialogParent_);
  if (!ok) return DialogOutcome::Cancelled;
  font.family = f.family().toStdString();
  font.pointSize = f.pointSizeF();
  font.bold = f.bold();
  font.italic = f.italic();
  return DialogOutcome::Chosen;
}

QtOptionsDialogs* attachOptions(Desktop& d) {
  // The desktop is the dialogs' QObject parent, so they live as long as it does.
  auto* dialogs = new QtOptionsDialogs(&d.window, &d);
  QObject::connect(d.MenuColor, &QAction::triggered, &d, [&d, dialogs] {
    ScreenWidget::forward([&d, dialogs] {
      // Stays 0 only until MenuColorClick fills it; a false return leaves the palette untouched.
      std::uint32_t colour = 0;
      if (!MenuColorClick(d.state, *dialogs, d.host, colour)) return;
      // The screens show the colour behind their controls.
      QPalette pal = d.window.palette();
      pal.setColor(QPalette::Window, QColor::fromRgb(colour));
      d.window.setPalette(pal);
    });
  });
  QObject::connect(d.MnuFont, &QAction::triggered, &d, [&d, dialogs] {
    ScreenWidget::forward([&d, dialogs] {
      const QFont current = d.window.font();
      FontChoice font{current.family().toStdString(), current.pointSizeF(), current.bold(), current.italic()};
      if (!MnuFontClick(*dialogs, d.host, font)) return;
      QFont f(QString::fromStdString(font.family));
      f.setPointSizeF(font.pointSize);
      f.setBold(font.bold);
      f.setItalic(font.italic);
      d.window.setFont(f);
    });
  });
  return dialogs;
}

}  // namespace qdx
