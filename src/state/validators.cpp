/*
 * Checks one typed entry against a range rule. validate trims the text and refuses an empty text
 * or two values, keeping the old value. Otherwise it reads the number, then corrects, clamps or
 * only reports it before storing it. The codes and messages are left in AnalysisState, and a
 * warning is shown through the Host for any code above 0.
 */
#include "state/validators.h"

#include <cmath>

#include "state/number.h"
#include "state/strings.h"
#include "state/typed_number.h"
#include "state/text.h"

namespace qdx {
namespace {

// One range rule of the table of validators.
struct Rule {
  int title;
  double low, high;
  // String ids: the two out-of-range messages, and the prompt used for an empty, fractional or
  // zero entry.
  int tooSmall, tooLarge, enter;
  // When set, a value outside low..high is moved to the bound; otherwise it is stored as typed,
  // together with the message.
  bool clamps;
  bool whole;        // sample sizes: whole numbers only
  double zeroValue;  // what a zero becomes (sample size of the reference: the lower bound)
  bool zeroClamps;
};

void showWhenRefused(AnalysisState& state, Host& host) {
  if (state.EntryState > 0) host.messageBox(state.MsgText, state.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void validate(const Rule& rule, AnalysisState& state, Host& host, const std::string& text, double& value,
              const std::string& titleSuffix = {}) {
  state.MsgTitle = Str(rule.title) + titleSuffix;
  state.EntryState = 0;
  state.MsgText.clear();
  const std::string t = Trim(text, kWhiteSpace);
  if (t.empty()) {
    // The old value stays.
    state.EntryState = 1;
    state.MsgText = Str(rule.enter);
    showWhenRefused(state, host);
    return;
  }
  // Two values ("0.5,12", "0.12 0.3", or one per line or cell) are never merged
  // or cut to the first: the old value stays.
  if (HoldsSecondNumber(t)) {
    // "0.5,12" is neither 5.12 nor 0.5: the old value stays.
    state.EntryState = 2;
    state.MsgText = Str(937) + t + state.Cr + Str(rule.enter);
    showWhenRefused(state, host);
    return;
  }
  double v = ParseNumber(t);
  // Worked cases: for 3.5, floor(3.5001) is 3, not 3.5, so the value becomes 3; for 2.99995,
  // floor(3.00005) is 3, not 2.99995, so the value becomes 2.
  if (rule.whole && std::floor(v + 0.0001) != v) {
    // Not a whole number: its integer part, then the range check as for any value.
    v = std::floor(v);
    state.EntryState = 1;
  }
  // Zero gets code 2 but stays 0 unless zeroClamps is set. A fractional entry that is in range
  // keeps code 1, while one outside the range takes code 3 or 4.
  if (v == 0) {
    state.EntryState = 2;
    if (rule.zeroClamps) v = rule.zeroValue;
  } else if (v < rule.low) {
    state.EntryState = 3;
    state.MsgText = Str(rule.tooSmall);
    if (rule.clamps) v = rule.low;
  } else if (v > rule.high) {
    state.EntryState = 4;
    state.MsgText = Str(rule.tooLarge);
    if (rule.clamps) v = rule.high;
  }
  if (state.EntryState == 1 || state.EntryState == 2) state.MsgText = Str(rule.enter);
  // The value is stored even for codes 1 to 4; only an empty text or two values leave the old
  // value.
  value = v;
  showWhenRefused(state, host);
}

}  // namespace

void ValidateCoverU(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({2120, 0.01, 99.99, 2125, 2130, 2135, true, false, 0, false}, state, host, text, value);
}

void ValidateConfidenceD(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({2140, 0.01, 99.99, 2145, 2150, 2155, true, false, 0, false}, state, host, text, value);
}

void ValidateGM(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({770, 0.0001, 10000, 775, 780, 785, false, false, 0, false}, state, host, text, value);
}

void ValidateGSD(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({790, 1.001, 1000, 795, 800, 805, true, false, 0, false}, state, host, text, value);
}

void ValidateOelv(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({810, 1E-10, 1E+10, 815, 820, 825, true, false, 0, false}, state, host, text, value, state.Cr);
}

void ValidateSampleSize(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({370, 2, 2000, 375, 380, 385, false, true, 0, false}, state, host, text, value);
}

void ValidateSampleSize2(AnalysisState& state, Host& host, const std::string& text, double& value) {
  validate({370, 2, 30000, 375, 381, 385, true, true, 2, true}, state, host, text, value);
}

void ValidateName(AnalysisState& state, Host& host, const std::string& text, std::string& name) {
  const std::string t = Trim(text, kWhiteSpace);
  // An unchanged name is accepted without a message, and MsgTitle and MsgText keep their earlier
  // contents.
  if (!t.empty() && t == name) {
    state.EntryState = 0;
    return;
  }
  state.MsgTitle = Str(400);
  state.EntryState = 0;
  state.MsgText.clear();
  if (t.empty()) {
    state.EntryState = 1;
    state.MsgText = Str(401);
  } else if (!((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'))) {
    state.EntryState = 2;
    state.MsgText = Str(390);
  }
  if (state.EntryState > 0) {
    showWhenRefused(state, host);
    // A refused name is cleared rather than kept.
    name.clear();
  } else {
    name = t;
  }
}

}  // namespace qdx
