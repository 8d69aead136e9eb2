/*
 * Turns a screen's Control records into Qt widget state: each render overload compares a property
 * with what the widget already shows and writes only the difference, then ends with renderCommon
 * for tool tip, enabled state, colours and visibility. Core text passes through qtText so its line
 * breaks display as Qt expects. Labels get one more step: their ampersands are stripped, doubled,
 * or, for a label paired by giveBuddy, joined by a generated access letter. That letter is stored
 * on the label as the qdxMnemonic property and added to the screen's qdxMnemonics property, so the
 * first render claims it and later renders reuse it.
 */
#include "qt/binder.h"

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>

#include "qt/up_down_buttons.h"

namespace qdx {

QString qtText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // The pair "\r\n" is replaced before a lone "\r"; in the other order "a\r\nb" would become
  // "a\n\nb" with an extra blank line.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QString withoutMnemonic(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // A single "&" is dropped, "&&" yields one "&", and a trailing "&" is dropped: "Save && E&xit"
    // becomes "Save & Exit".
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

QColor qtColour(std::uint32_t colour) {
  // The invalid QColor is what renderColours reads as "no colour asked for".
  if (colour == kDefaultColour) return {};
  // Bits above the low 24 are ignored; for example 0x336699 gives red 51, green 102, blue 153.
  return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
}

namespace {

// Foreground and background on every role a widget kind paints with; the
// platform's own colours where the control asks for none.
void renderColours(QWidget* w, const Control& c) {
  const QColor fore = qtColour(c.foreColour), back = qtColour(c.backColour);
  // Starting from the parent's palette means a colour the control no longer asks for falls back to
  // the surrounding colours rather than staying at the last one set.
  const QPalette base = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
  QPalette pal = base;
  if (fore.isValid()) {
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fore);
  }
  if (back.isValid()) {
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, back);
  }
  // The comparison avoids a palette change, and the repaint it causes, when nothing differs.
  if (pal != w->palette()) w->setPalette(pal);
  const bool fill = back.isValid();
  // Only labels switch auto fill, and only on while a back colour is set, so a label without one
  // stays transparent over its parent.
  if (w->autoFillBackground() != fill && qobject_cast<QLabel*>(w)) w->setAutoFillBackground(fill);
}

QStringList itemsOf(const Control& c) {
  QStringList list;
  list.reserve(qsizetype(c.items.size()));
  for (const auto& item : c.items) list << QString::fromStdString(item);
  return list;
}

}  // namespace

void renderCommon(QWidget* w, const Control& c) {
  if (!w) return;
  const QString tip = qtText(c.toolTip);
  if (w->toolTip() != tip) w->setToolTip(tip);
  if (w->isEnabled() != c.enabled) w->setEnabled(c.enabled);
  renderColours(w, c);
  // Hidden last and shown last, so that a widget never flashes with old content.
  if (w->isHidden() == c.visible) w->setVisible(c.visible);
}

void giveBuddy(QLabel* label, QWidget* box) {
  if (!label || !box) return;
  label->setBuddy(box);
  // render(QLabel) generates a mnemonic only for labels carrying this property, so a buddy set by
  // plain setBuddy keeps its caption as written.
  label->setProperty("qdxBuddy", true);
}

namespace {

// The screen a widget belongs to (or its window).
QWidget* screenOf(QWidget* w) {
  // Walks up from the widget and stops at the first ScreenWidget or window, so letters are shared
  // per screen and not across the whole program.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->inherits("qdx::ScreenWidget") || p->isWindow()) return p;
  return w;
}

// The caption with "&" before a letter free on its screen (menu titles keep
// F, T, O, H, E and R); the letter is chosen once.
QString withBuddyMnemonic(QLabel* w, const QString& text) {
  // A caption that is empty or already holds an "&" is returned as it stands, keeping any mark
  // written into the text.
  if (text.isEmpty() || text.contains(QLatin1Char('&'))) return text;
  // The letter cached by an earlier render is reused, so the caption keeps the same letter however
  // often it is drawn.
  QChar letter = w->property("qdxMnemonic").toChar();
  if (letter.isNull()) {
    QWidget* screen = screenOf(w);
    QString used = screen->property("qdxMnemonics").toString();
    // The first label of a screen starts from the reserved menu-title letters.
    if (used.isEmpty()) used = QStringLiteral("FTOHER");
    // Letters the screen's buttons and frames already answer to.
    QStringList marked;
    // Button texts and frame titles contribute each letter marked by a single "&", uppercased, so
    // a generated letter never collides with them.
    for (const QAbstractButton* b : screen->findChildren<QAbstractButton*>()) marked << b->text();
    for (const QGroupBox* g : screen->findChildren<QGroupBox*>()) marked << g->title();
    for (const QString& t : marked)
      for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t[i] == QLatin1Char('&') && t[i + 1] != QLatin1Char('&') && !used.contains(t[i + 1].toUpper()))
          used += t[i + 1].toUpper();
    // Only ASCII letters that are not yet used qualify; the first pass accepts only letters that
    // begin a word, the second any letter. With used "FTOHERU", "Upper bound" skips U and picks B.
    auto pick = [&](bool wordStart) -> QChar {
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i].toUpper();
        if (!c.isLetter() || c.unicode() > 127 || used.contains(c)) continue;
        if (wordStart && i > 0 && text[i - 1].isLetter()) continue;
        return c;
      }
      return {};
    };
    letter = pick(true);
    if (letter.isNull()) letter = pick(false);
    // With no free letter the caption is shown unmarked and nothing is cached, so the next render
    // tries again.
    if (letter.isNull()) return text;
    w->setProperty("qdxMnemonic", letter);
    // The record keeps the collected button and frame letters too, so the next label of the screen
    // avoids them without collecting them again.
    screen->setProperty("qdxMnemonics", used + letter);
  }
  // The "&" goes before the first occurrence of the letter in either case; a caption that no
  // longer contains the cached letter is left unmarked.
  const qsizetype at = text.indexOf(letter, 0, Qt::CaseInsensitive);
  if (at < 0) return text;
  QString out = text;
  out.insert(at, QLatin1Char('&'));
  return out;
}

}  // namespace

void render(QLabel* w, const Control& c, bool mnemonic) {
  if (!w) return;
  QString text = qtText(c.text);
  // A label marks its mnemonic only for a buddy; without one the mark is
  // dropped, and a value shown beside a buddy keeps its own ampersands.
  if (mnemonic && !w->buddy()) text = withoutMnemonic(text);
  if (!mnemonic && w->buddy()) text.replace(QLatin1String("&"), QLatin1String("&&"));
  // Only labels paired by giveBuddy receive a generated letter.
  if (mnemonic && w->buddy() && w->property("qdxBuddy").toBool()) text = withBuddyMnemonic(w, text);
  // Plain text keeps a value such as "<5" or a path with "<" from being taken for rich text.
  if (w->textFormat() != Qt::PlainText) w->setTextFormat(Qt::PlainText);
  if (w->text() != text) w->setText(text);
  renderCommon(w, c);
}

void render(QLineEdit* w, const Control& c) {
  if (!w) return;
  QSignalBlocker block(w);
  const QString text = qtText(c.text);
  if (w->text() != text) w->setText(text);
  // A locked box becomes read-only rather than disabled.
  if (w->isReadOnly() != c.locked) w->setReadOnly(c.locked);
  renderCommon(w, c);
}

void render(QPushButton* w, const Control& c) {
  if (!w) return;
  const QString text = qtText(c.text);
  if (w->text() != text) w->setText(text);
  renderCommon(w, c);
}

void render(QCheckBox* w, const Control& c) {
  if (!w) return;
  QSignalBlocker block(w);
  const QString text = qtText(c.text);
  if (w->text() != text) w->setText(text);
  // Any value other than Checked or Grey is shown as unchecked.
  const Qt::CheckState s = c.check == CheckState::Checked ? Qt::Checked
                           : c.check == CheckState::Grey  ? Qt::PartiallyChecked
                                                          : Qt::Unchecked;
  // The grey state is the program's to set; a click only checks or unchecks.
  w->setTristate(s == Qt::PartiallyChecked);
  if (w->checkState() != s) w->setCheckState(s);
  renderCommon(w, c);
}

void render(QRadioButton* w, const Control& c) {
  if (!w) return;
  QSignalBlocker block(w);
  const QString text = qtText(c.text);
  if (w->text() != text) w->setText(text);
  // The screen decides which option is selected, so the buttons are not
  // exclusive among themselves in Qt.
  if (w->autoExclusive()) w->setAutoExclusive(false);
  // Only Checked turns the button on; Grey shows as off.
  const bool on = c.check == CheckState::Checked;
  if (w->isChecked() != on) w->setChecked(on);
  renderCommon(w, c);
}

void render(QComboBox* w, const Control& c) {
  if (!w) return;
  QSignalBlocker block(w);
  const QStringList items = itemsOf(c);
  QStringList shown;
  for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
  // The list is rebuilt only when its texts differ, since clear() also resets the current index
  // and the edit text.
  if (shown != items) {
    w->clear();
    w->addItems(items);
  }
  // An index past the end becomes -1, no selection; with 3 items a listIndex of 3 gives -1.
  const int index = c.listIndex < int(items.size()) ? c.listIndex : -1;
  if (w->currentIndex() != index) w->setCurrentIndex(index);
  // Setting the current index of an editable box replaces its edit text with the item's, so the
  // core's text is written afterwards.
  if (w->isEditable()) {
    const QString text = qtText(c.text);
    if (w->currentText() != text) w->setEditText(text);
  }
  renderCommon(w, c);
}

void render(QGroupBox* w, const Control& c) {
  if (!w) return;
  const QString text = qtText(c.text);
  if (w->title() != text) w->setTitle(text);
  renderCommon(w, c);
}

void render(QScrollBar* w, const Control& c) {
  if (!w) return;
  QSignalBlocker block(w);
  // Reversed bounds are ordered first; min 10 and max 0 give the range 0 to 10.
  if (w->minimum() != c.min || w->maximum() != c.max) w->setRange(std::min(c.min, c.max), std::max(c.min, c.max));
  // The value is set after the range because a scroll bar clamps its value into the current range.
  if (w->value() != c.value) w->setValue(c.value);
  renderCommon(w, c);
}

void render(UpDownButtons* w, const Control& c) {
  if (!w) return;
  renderCommon(w, c);
}

void render(QAction* a, const Control& c) {
  if (!a) return;
  QSignalBlocker block(a);
  const QString text = qtText(c.text);
  if (a->text() != text) a->setText(text);
  const QString tip = qtText(c.toolTip);
  // The control's tool tip becomes the action's status tip, which the status bar shows while the
  // command is highlighted.
  if (a->statusTip() != tip) a->setStatusTip(tip);
  if (a->isEnabled() != c.enabled) a->setEnabled(c.enabled);
  if (a->isVisible() != c.visible) a->setVisible(c.visible);
  // Only checkable actions take the check state; the others ignore c.check.
  if (a->isCheckable()) a->setChecked(c.check == CheckState::Checked);
}

void render(QMenu* m, const Control& c) {
  if (!m) return;
  const QString text = qtText(c.text);
  if (m->title() != text) m->setTitle(text);
  // A menu's visibility and enabled state belong to its menuAction, so the action renderer
  // supplies them.
  render(m->menuAction(), c);
  m->menuAction()->setText(text);
}

}  // namespace qdx
