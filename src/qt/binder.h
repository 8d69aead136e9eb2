#pragma once
// Copies a screen's control data (qdx::Control) into Qt widgets. Every render
// function sets only what differs, blocks the widget's signals while it writes,
// and runs under the widget owner's RenderGuard so that focus moves and value
// changes made by a render never come back as user events.

#include <QColor>
#include <QString>

#include "state/controls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace qdx {

class UpDownButtons;

// Set while a render runs; event slots return at once when it is active.
class RenderGuard {
 public:
  explicit RenderGuard(int& depth) : depth_(depth) { ++depth_; }
  ~RenderGuard() { --depth_; }
  RenderGuard(const RenderGuard&) = delete;
  RenderGuard& operator=(const RenderGuard&) = delete;

 private:
  int& depth_;
};

// A text of the core as Qt shows it: "\r" and "\r\n" line breaks become "\n".
QString qtText(const std::string& text);
// A caption without its mnemonic marks ("&File" -> "File", "&&" -> "&"),
// for widgets that cannot show a mnemonic.
QString withoutMnemonic(const QString& caption);
// 0xRRGGBB of the core as a QColor; invalid for kDefaultColour.
QColor qtColour(std::uint32_t colour);

// What every widget shares: visible, enabled, tool tip and colours.
void renderCommon(QWidget* w, const Control& c);

// mnemonic: the label shows "&X" as an underlined X (a caption); without it the
// text is shown as it stands (a value such as a file name).
// Makes `label` the caption of `box`: Alt and a letter of the caption, chosen
// once so that no two captions of the same screen share it and no menu title's
// letter is taken, moves the focus to the box.
void giveBuddy(QLabel* label, QWidget* box);
void render(QLabel* w, const Control& c, bool mnemonic = true);
void render(QLineEdit* w, const Control& c);
void render(QPushButton* w, const Control& c);
void render(QCheckBox* w, const Control& c);
void render(QRadioButton* w, const Control& c);
void render(QComboBox* w, const Control& c);
void render(QGroupBox* w, const Control& c);
void render(QScrollBar* w, const Control& c);
void render(UpDownButtons* w, const Control& c);
// A menu command or a whole menu: caption, visible, enabled, hint (status tip).
void render(QAction* a, const Control& c);
void render(QMenu* m, const Control& c);

}  // namespace qdx
