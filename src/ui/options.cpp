/*
 * Reads the stored background colour text as a 24-bit number and runs the Options menu's colour
 * and font dialogs. MenuColorClick starts the colour dialog from the stored colour, or from white
 * when none parses. It writes the choice back to the state as decimal text and hands it to the
 * caller. MnuFontClick edits a copy and replaces the caller's font only with a usable choice. Both
 * show an information message and return false when nothing is taken.
 */
#include "ui/options.h"

#include <charconv>

#include "state/controls.h"
#include "state/strings.h"

namespace qdx {

std::uint32_t BackColourOf(const AnalysisState& state) {
  const std::string& t = state.BackColour;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Only a whole decimal text up to 16777215 (0xFFFFFF) is a colour: "255x" fails because `end`
  // stops at 'x', and "16777216" is out of range.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || value > 0xFFFFFFu) return kDefaultColour;
  return value;
}

bool MenuColorClick(AnalysisState& state, OptionsDialogs& dialogs, Host& host, std::uint32_t& colour) {
  std::uint32_t c = BackColourOf(state);
  if (c == kDefaultColour) c = 0xFFFFFFu;
  // A cancelled or unavailable dialog, or a value beyond 24 bits, ends in the same message and
  // leaves state and `colour` untouched.
  if (dialogs.chooseColour(c) != DialogOutcome::Chosen || c > 0xFFFFFFu) {
    host.messageBox(Str(6200), Str(6201), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  state.BackColour = std::to_string(c);
  colour = c;
  return true;
}

bool MnuFontClick(OptionsDialogs& dialogs, Host& host, FontChoice& font) {
  FontChoice f = font;
  switch (dialogs.chooseFont(f)) {
    case DialogOutcome::Chosen:
      // `!(pointSize > 0)` also rejects NaN; such a choice falls out of the switch to the same
      // message as Cancelled.
      if (f.family.empty() || !(f.pointSize > 0)) break;
      font = f;
      return true;
    case DialogOutcome::Cancelled:
      break;
    case DialogOutcome::Unavailable:
      host.messageBox(Str(6203), Str(6204), MsgButtons::Ok, MsgIcon::Information);
      return false;
  }
  host.messageBox(Str(6202), Str(6204), MsgButtons::Ok, MsgIcon::Information);
  return false;
}

}  // namespace qdx
