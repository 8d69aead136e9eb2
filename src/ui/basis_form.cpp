/*
 * Drives the start screen: choosing raw or descriptive data, naming the exposure, setting the
 * sample size M and, for descriptive data, the GM and GSD. All of these are written straight into
 * the shared AnalysisState. Each handler changes the state and then calls BasisStatus, which
 * rebuilds visibility, locks, texts and the tab strip from the state, so the screen's look is
 * derived in that one place. Sluiten resets both the controls and the state's data. Opening a file
 * or series moves on to the raw data tab through the navigator. Modify mode keeps the descriptive
 * values in saved_ and restores them when it is left.
 */
#include "ui/basis_form.h"

#include <algorithm>
#include <cmath>

#include "files/qdx_file.h"
#include "state/lifecycle.h"
#include "state/number.h"
#include "state/steps.h"
#include "state/strings.h"
#include "state/text.h"
#include "state/validators.h"
#include "ui/ui_common.h"

namespace qdx {

BasisForm::BasisForm(AnalysisState& state, Host& host, Navigator& nav)
    : state_(state), host_(host), nav_(nav) {
  // loadTexts replaces every control with a fresh one, so it must run before Sluiten; run after
  // it, it would wipe the visibility and enabled settings Sluiten makes.
  loadTexts();
  Sluiten();
  // A window counter of the original layout: nothing a user needs to read, so
  // it is never shown.
  WindnrLbl.visible = false;
}

void BasisForm::loadTexts() {
  // Each control is rebuilt whole from its caption and tooltip string ids, dropping any earlier
  // visibility, lock or text.
  TabBasisForm = Control();
  DesRawFrame = Captioned(202, 203);
  RawOpt = Captioned(200, 204);
  DesOpt = Captioned(201, 205);
  IdentFrame = Captioned(300);
  NameLbl = Captioned(400, 402);
  NameTxB = Captioned(0, 402);
  SampSizLbl = Captioned(301, 304);
  SampSizTxB = Captioned(0, 304);
  SampSize_UpD = Control();
  // The spinner bounds match the limits SampSizeUp and SampSizeDown keep, 2 to 2000.
  SampSize_UpD.min = 2;
  SampSize_UpD.max = 2000;
  DescriptFrame = Captioned(2000);
  GMLbl = Captioned(2006);
  GSDLbl = Captioned(2008);
  DegreesTxtLbl = Captioned(2004);
  OriModiCmd = Captioned(725, 99);
  CmdContinu = Captioned(96, 97);
  BoodschFrame = Control();

  MenuFile = Captioned(30);
  MenuNewQdxFil = Captioned(64);
  menuopen = Captioned(68);
  MenuClose = Captioned(36);
  MenuSep = Captioned(33);
  MenuExit = Captioned(48);
  menuTools = Captioned(29);
  MenuPlot = Captioned(72);
  menuExtrPol = Captioned(50);
  MenuMean = Captioned(34);
  MenuLand = Captioned(56);
  MenuJahr = Captioned(54);
  MenuPercEx = Captioned(44);
  MenuLeid = Captioned(60);
  MenuWilks = Captioned(27);
  MenuTugg = Captioned(28);
  MenuCompare = Captioned(38);
  MenuPrinterPrint = Captioned(76);
  MenuOptions = Captioned(31);
  MenuColor = Captioned(26);
  MenuLanguage = Captioned(58);
  MnuFont = Captioned(24);
  MenuHelp = Captioned(52);
  MenuContents = Captioned(51);
  MenuIndex = Captioned(53);
  MenuSearch = Captioned(23);
  MenuAbout = Captioned(32);
}

void BasisForm::Activate() {
  state_.ActiveScreen = Str(80);
  // The start screen chooses no method: the one last chosen is forgotten.
  state_.MethodCode.clear();
  caption = state_.VersionText + Str(80);
  BasisStatus();
}

void BasisForm::setStatisticalTestsMenu(bool enabled) {
  for (Control* c : {&menuExtrPol, &MenuMean, &MenuLand, &MenuJahr, &MenuPercEx, &MenuLeid, &MenuWilks, &MenuTugg})
    c->enabled = enabled;
}

// On the raw path M belongs to the table once a result has been typed: the box
// only sizes a new series whose results are all still empty.
bool BasisForm::sampleSizeEditable() const {
  if (state_.DataType != "R") return true;
  if (!state_.DataIncomplete) return false;
  // Element 0 is skipped because results start at index 1. With M = 3 the vector has 4 elements,
  // and only elements 1 to 3 must all be 0 for the box to stay editable.
  return std::all_of(state_.RawValues.begin() + 1, state_.RawValues.end(), [](double v) { return v == 0; });
}

// A new raw series gets its results (all 0) as soon as M is accepted, so that
// the raw data table never reads results that do not exist.
void BasisForm::sizeNewSeries() {
  if (state_.DataType != "R" || !state_.IdentOk) return;
  // M = 5 gives 6 elements. resize keeps the existing results, fills new places with 0 and drops
  // the tail when M shrinks. A fractional M is truncated by the cast.
  const std::size_t size = static_cast<std::size_t>(state_.SampleSize) + 1;
  if (state_.RawValues.size() != size) state_.RawValues.resize(size, 0.0);
  if (state_.TransValues.size() != size) state_.TransValues.resize(size, 0.0);
}

void BasisForm::BasisStatus() {
  // The flags are refreshed first because every branch below reads IdentOk, DescStatOk or
  // LimitsOk.
  RefreshFlags(state_);
  focus.clear();
  BoodschFrame.visible = true;
  menuTools.visible = !state_.DataType.empty();
  MenuPlot.enabled = true;
  OriModiCmd.text = Str(state_.ModifyMode ? 730 : 725);

  if (state_.DataType.empty()) {
    IdentFrame.visible = false;
  } else if (state_.DataType == "R") {
    BoodschFrame.visible = false;
    IdentFrame.visible = true;
    DescriptFrame.visible = false;
    NameTxB.text = state_.ExposureName;
    // The raw path shows any positive M; the descriptive path below shows only an M above 1.
    SampSizTxB.text = state_.SampleSize > 0 ? ShownNumberLeft(state_, state_.SampleSize) : std::string();
    OriModiCmd.visible = false;
    // The series is sized before the lock is worked out, because sampleSizeEditable reads the
    // resized RawValues.
    sizeNewSeries();
    SampSizTxB.locked = !sampleSizeEditable();
    SampSize_UpD.enabled = !SampSizTxB.locked;
    if (state_.IdentOk) {
      CmdContinu.visible = true;
    } else {
      CmdContinu.visible = false;
      BoodschFrame.visible = true;
    }
  } else {
    IdentFrame.visible = true;
    CmdContinu.visible = false;
    NameTxB.text = state_.ExposureName;
    SampSizTxB.text = state_.SampleSize > 1 ? ShownNumberLeft(state_, state_.SampleSize) : std::string();
    // A GM outside 0.0001 to 10000 leaves its box empty, and the focus then goes to that box
    // instead of the GSD box.
    const bool gmIn = state_.GM >= 0.0001 && state_.GM <= 10000;
    GMTxB.text = gmIn ? ShownNumberLeft(state_, state_.GM) : std::string();
    // GSD = 1.001 is accepted but its box stays empty: only a GSD above it is shown.
    GSDTxB.text = state_.GSD > 1.001 && state_.GSD <= 1000 ? ShownNumberLeft(state_, state_.GSD) : std::string();
    if (state_.IdentOk) {
      DescriptFrame.visible = true;
      SetDegreesOfFreedom(state_);
      DegreesLbl.text = ShownNumberLeft(state_, state_.DegreesOfFreedom);
      DimLbl.text = state_.Unit;
      if (!state_.DescStatOk) {
        // Without usable descriptive statistics the tests menu and the modify button are hidden.
        // Sluiten puts the menu back for the next series.
        menuExtrPol.visible = false;
        OriModiCmd.visible = false;
        focus = gmIn ? "GSDTxB" : "GMTxB";
      } else {
        menuExtrPol.visible = true;
        OriModiCmd.visible = true;
        setStatisticalTestsMenu(state_.LimitsOk);
      }
    } else {
      BoodschFrame.visible = true;
      DescriptFrame.visible = false;
      OriModiCmd.visible = false;
    }
  }

  // The tab strip stands once statistics are usable, or while an identified raw series is still
  // being typed.
  TabBasisForm.visible = state_.DescStatOk || (state_.IdentOk && state_.DataIncomplete);
  tabs = TabStrip(state_, kTabStart);
  TabBasisForm.items.clear();
  for (const Tab& t : tabs) TabBasisForm.items.push_back(t.caption);
  TabBasisForm.listIndex = 0;
}

void BasisForm::RawOptClick() {
  // Switching to raw drops descriptive data without asking, whereas DesOptClick first asks
  // MayDropSeries.
  if (!state_.DataType.empty() && state_.DataType != "R") nav_.CloseAllData();
  state_.DataType = std::string("R");
  RawOpt.check = CheckState::Checked;
  DesOpt.check = CheckState::Unchecked;
  MenuNewQdxFil.enabled = menuopen.enabled = true;
  setStatisticalTestsMenu(false);
  BoodschLbl.text = state_.Cr + Str(240);
  BasisStatus();
  // Hidden after BasisStatus, which would otherwise show the frame on the raw path.
  IdentFrame.visible = false;
}

void BasisForm::DesOptClick() {
  if (!state_.DataType.empty() && state_.DataType != "D") {
    // If the user keeps the series, DataType is left unchanged and the screen is simply redrawn.
    if (!nav_.MayDropSeries()) {
      BasisStatus();
      return;
    }
    nav_.CloseAllData();
  }
  state_.DataType = std::string("D");
  DesOpt.check = CheckState::Checked;
  RawOpt.check = CheckState::Unchecked;
  MenuNewQdxFil.enabled = menuopen.enabled = false;
  setStatisticalTestsMenu(false);
  BoodschLbl.text = state_.Cr + Str(245);
  CmdContinu.visible = false;
  BasisStatus();
  IdentFrame.visible = true;
  focus = "NameTxB";
}

void BasisForm::MenuNewQdxFilClick() {
  if (!nav_.MayDropSeries()) return;
  nav_.CloseAllData();
  RawOpt.check = CheckState::Checked;
  DesOpt.check = CheckState::Unchecked;
  BasisStatus();
  // These flags are set after BasisStatus, so that call saw the closed state. The control settings
  // below override what it laid out for the new series.
  state_.DataIncomplete = true;
  state_.DetectionOn = false;
  state_.DataType = std::string("R");
  IdentFrame.visible = true;
  // The data type cannot be changed while a new series is being started.
  DesRawFrame.enabled = false;
  menuopen.enabled = MenuNewQdxFil.enabled = false;
  NameTxB.locked = SampSizTxB.locked = false;
  BoodschFrame.visible = true;
  BoodschLbl.text = state_.Cr + Str(250);
  focus = "NameTxB";
}

void BasisForm::MenuOpenClick() {
  if (!nav_.MayDropSeries()) return;
  state_.DataType = std::string("R");
  // DataType stays "R" even when the open is cancelled or refused; only the screen is refreshed
  // then.
  if (!openedFile(QdxOpen(state_, host_))) BasisStatus();
}

void BasisForm::OpenDroppedFile(const std::string& path) {
  // As the open command: unsaved results first, and a loaded series is closed
  // only when the file is accepted.
  if (!nav_.MayDropSeries()) return;
  state_.DataType = std::string("R");
  // A drop may come while another screen is shown: only the start screen is refreshed.
  if (!openedFile(QdxOpenPath(state_, host_, path)) && nav_.CurrentKey() == kTabStart) BasisStatus();
}

bool BasisForm::openedFile(bool opened) {
  if (!opened) return false;
  state_.ModifyMode = false;
  nav_.Show(kTabRaw);
  return true;
}

bool BasisForm::OpenSeries(const Series& series, const std::string& name, CensoredEstimator estimator) {
  state_.DataType = std::string("R");
  if (LoadSeries(state_, host_, series, name, estimator)) {
    // loadedSeries is replaced only when LoadSeries accepts the series; ShareTableSeries reads it
    // later.
    loadedSeries = series;
    state_.ModifyMode = false;
    nav_.Show(kTabRaw);
    return true;
  }
  BasisStatus();
  return false;
}

void BasisForm::CmdContinuClick() {
  // BasisStatus runs first so that IdentOk reflects the current name and M before anything is
  // checked.
  BasisStatus();
  if (!state_.IdentOk || state_.DataType != "R") return;
  sizeNewSeries();
  nav_.ClickTab(kTabRaw);
}

void BasisForm::MenuCloseClick() { nav_.MenuCloseAllData(); }

void BasisForm::MenuExitClick() { nav_.MenuExit(); }

bool BasisForm::QueryClose() { return nav_.QueryClose(); }

void BasisForm::Sluiten() {
  MenuNewQdxFil.enabled = menuopen.enabled = true;
  setStatisticalTestsMenu(false);
  // saved_ is reset along with the data, so modify mode cannot bring back values of a closed
  // series.
  CloseAllData(state_);
  saved_ = ModifyRecord();
  TabBasisForm.visible = false;
  tabs.clear();
  TabBasisForm.items.clear();
  DesRawFrame.enabled = DesRawFrame.visible = true;
  RawOpt.check = CheckState::Checked;
  DesOpt.check = CheckState::Unchecked;
  IdentFrame.visible = false;
  NameTxB.text.clear();
  SampSizTxB.text.clear();
  NameTxB.locked = SampSizTxB.locked = false;
  SampSize_UpD.enabled = true;
  DescriptFrame.visible = false;
  DegreesLbl.text.clear();
  GMTxB.text.clear();
  GSDTxB.text.clear();
  GMTxB.locked = GSDTxB.locked = false;
  BoodschFrame.visible = true;
  BoodschLbl.text = Str(20) + state_.Cr + Str(21) + state_.Cr + Str(22);
  menuTools.visible = false;
  // A descriptive series without usable statistics hid the tests menu: the next
  // series starts with it in place (enabled by its own flags).
  menuExtrPol.visible = true;
  OriModiCmd.text = Str(725);
  OriModiCmd.visible = false;
  CmdContinu.visible = false;
}

void BasisForm::NameTxBLeave(const std::string& text) {
  // Locked boxes ignore their leave events. ValidateName writes an accepted name into
  // ExposureName.
  if (NameTxB.locked) return;
  ValidateName(state_, host_, text, state_.ExposureName);
  BasisStatus();
}

bool BasisForm::SampSizTxBGotFocus() {
  // The sample size box refuses focus until the name has something other than blanks and tabs, and
  // sends the focus to the name box instead.
  if (!Trim(state_.ExposureName, kBlanksTabs).empty()) return true;
  focus = "NameTxB";
  return false;
}

void BasisForm::SampSizTxBLeave(const std::string& text) {
  // Leaving with the shown text unchanged skips validation, so an accepted value is not checked
  // and reported again.
  if (SampSizTxB.locked || text == SampSizTxB.text) return;
  ValidateSampleSize(state_, host_, text, state_.SampleSize);
  BasisStatus();
}

void BasisForm::SampSizeUp() {
  if (SampSizTxB.locked) return;
  // Up rounds a fractional M down before adding 1: 4.6 becomes 5, and a negative M becomes 1.
  // Values from 2000 up are left as they are.
  if (state_.SampleSize < 2000) state_.SampleSize = std::max(0.0, std::floor(state_.SampleSize)) + 1;
  // In modify mode the degrees of freedom follow the new M.
  if (state_.ModifyMode) SetDegreesOfFreedom(state_);
  BasisStatus();
}

void BasisForm::SampSizeDown() {
  if (SampSizTxB.locked) return;
  // Down rounds up before subtracting 1: 4.2 becomes 4 and 2.5 becomes 2. An M at or below 2 is
  // left as it is.
  if (state_.SampleSize > 2) state_.SampleSize = std::ceil(state_.SampleSize) - 1;
  if (state_.ModifyMode) SetDegreesOfFreedom(state_);
  BasisStatus();
}

void BasisForm::GMTxBLeave(const std::string& text) {
  if (GMTxB.locked || text == GMTxB.text) return;
  ValidateGM(state_, host_, text, state_.GM);
  if (state_.DataType == "D") {
    // The display width grows to the trimmed length of the typed text, capped at 30, and never
    // shrinks. For example, " 12.3456 " raises a width of 5 to 7.
    const int len = static_cast<int>(Trim(text, kBlanksTabs).size());
    if (len > state_.DisplayWidth) state_.DisplayWidth = static_cast<std::int16_t>(std::min(len, 30));
  }
  BasisStatus();
}

void BasisForm::GSDTxBLeave(const std::string& text) {
  if (GSDTxB.locked || text == GSDTxB.text) return;
  ValidateGSD(state_, host_, text, state_.GSD);
  if (state_.DataType == "D") {
    const int len = static_cast<int>(Trim(text, kBlanksTabs).size());
    if (len > state_.DisplayWidth) state_.DisplayWidth = static_cast<std::int16_t>(std::min(len, 30));
  }
  BasisStatus();
}

void BasisForm::applyStep(double& value, double newValue, int message, int titleId, Control& box) {
  if (box.locked) return;
  value = newValue;
  // Message id 0 means the step needs no message; any other id is shown with the given title and
  // also kept in MsgTitle and MsgText.
  if (message != 0) {
    state_.MsgTitle = Str(titleId);
    state_.MsgText = Str(message);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Information);
  }
  box.text = ShownNumberLeft(state_, value);
  BasisStatus();
}

void BasisForm::GMUp() {
  StepResult r = GmStepUp(state_.GM);
  applyStep(state_.GM, r.value, r.message, 770, GMTxB);
}

void BasisForm::GMDown() {
  StepResult r = GmStepDown(state_.GM);
  applyStep(state_.GM, r.value, r.message, 770, GMTxB);
}

void BasisForm::GSDUp() {
  StepResult r = GsdStepUp(state_.GSD);
  applyStep(state_.GSD, r.value, r.message, 790, GSDTxB);
}

void BasisForm::GSDDown() {
  StepResult r = GsdStepDown(state_.GSD);
  applyStep(state_.GSD, r.value, r.message, 790, GSDTxB);
}

void BasisForm::OriModiCmdClick() {
  if (!state_.ModifyMode) {
    state_.ModifyMode = true;
    // Entering modify mode keeps all five values and appends a suffix text to the name. M is set
    // to degrees of freedom + 1, so 9 degrees of freedom give M = 10. Leaving restores all five
    // values.
    saved_ = {state_.ExposureName, state_.SampleSize, state_.DegreesOfFreedom, state_.GM, state_.GSD};
    state_.ExposureName = saved_.name + Str(765);
    state_.SampleSize = state_.DegreesOfFreedom + 1;
  } else {
    state_.ModifyMode = false;
    state_.ExposureName = saved_.name;
    state_.SampleSize = saved_.sampleSize;
    state_.DegreesOfFreedom = saved_.degreesOfFreedom;
    state_.GM = saved_.gm;
    state_.GSD = saved_.gsd;
  }
  // The four boxes and the spinner can be edited only in modify mode.
  const bool lock = !state_.ModifyMode;
  NameTxB.locked = SampSizTxB.locked = GMTxB.locked = GSDTxB.locked = lock;
  SampSize_UpD.enabled = !lock;
  BasisStatus();
}

}  // namespace qdx
