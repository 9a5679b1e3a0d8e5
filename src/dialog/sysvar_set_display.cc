// Setters of the screen: colours, display options, cursor, margins and the
// stored screen-mode settings.
#include "dialog/sysvar_numbers.hh"
#include "dialog/sysvar_screen.hh"
#include "dialog/sysvar_setters.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "platform/dps.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// Display option bits: `which` 0 is the first option byte, 1 the second.
void SetDisplayOption(int which, uint8_t bit, bool on) {
  uint8_t bytes[2] = {DpsOptions(0), DpsOptions(1)};
  bytes[which] = static_cast<uint8_t>(on ? bytes[which] | bit : bytes[which] & ~bit);
  DpsSetOptions(bytes[0], bytes[1]);
}

// The colour switch: Y only on a colour display when the value does not
// begin with N. A change of the current table's switch is written to
// ZCLROPTS and installed, as the start-up does with ZCLROPTS. Before the
// display is known (the profile loads first) the stored setting stays as the
// user chose it and nothing else changes: the start-up applies it with the
// colour options once the display is known.
void SetColourSwitchSetting(SysvarValue& value) {
  const bool wanted = SysvarFirstUpper(value) != 'N';
  const SysvarVideo video = SysvarVideoMode();
  if (!video.known) {
    value.Set(wanted ? "Y" : "N");
    return;
  }
  const bool on = video.colour && wanted;
  value.Set(on ? "Y" : "N");
  ColourTable table = SysvarCurrentColours();
  if ((ColourSwitch(table) != 0) == on) return;
  SetColourSwitch(table, on ? 1 : 0);
  CvsBuffer<2 * kColourTableSize> hex;
  CvsToHex(hex, table);
  (void)VarPut(kVarColourOptions, hex->view());
  // Before the display services are set up the start-up installs ZCLROPTS.
  (void)DpsSetCurrColors(table);
  RequestDeferredWork(kDeferColoursChanged);
}

void MarkScreenModeChanged() {
  Sysvars().screen_mode_changed = true;
}

void SetScreenModeBit(uint8_t bit, bool on) {
  SysvarSettings& s = Sysvars();
  s.screen_mode_bits =
      static_cast<uint8_t>(on ? s.screen_mode_bits | bit : s.screen_mode_bits & ~bit);
  MarkScreenModeChanged();
}

uint8_t Rows(SysvarValue& value) {
  MarkScreenModeChanged();
  return static_cast<uint8_t>(RuleNumber(value, 25, 255, 0));
}

}  // namespace

bool SysvarSetDisplay(uint16_t n, SysvarValue& value) {
  SysvarSettings& s = Sysvars();
  switch (static_cast<SysvarSetter>(n)) {
    case SysvarSetter::kColourSwitch:
      SetColourSwitchSetting(value);
      return true;
    case SysvarSetter::kDisplayOption20:
      SetDisplayOption(0, 0x20, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kCursorSizeInsert:
      s.cursor_size_insert = static_cast<uint8_t>(RuleNumber(value, 0, 100, 0));
      return true;
    case SysvarSetter::kCursorSizeOvertype:
      s.cursor_size_overtype = static_cast<uint8_t>(RuleNumber(value, 0, 100, 0));
      return true;
    case SysvarSetter::kVerticalCursorMargin:
      s.vertical_cursor_margin = static_cast<uint8_t>(RuleNumber(value, 0, 255, 1));
      RequestDeferredWork(kDeferColoursChanged);
      return true;
    case SysvarSetter::kCursorShape:
      SetDisplayOption(0, kDpsOptCursorShape, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kInsertOffOnBusy:
      SetDisplayOption(0, kDpsOptInsOffOnBusy, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kInsertOffOnInsertFull:
      SetDisplayOption(0, kDpsOptInsOffOnInsFull, RuleYesNoDefaultN(value));
      return true;
    case SysvarSetter::kInsertOffOnProtected:
      SetDisplayOption(0, kDpsOptInsOffOnProt, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kInsertOffOnReset:
      SetDisplayOption(0, kDpsOptInsOffOnReset, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kDisplayOption2Bit10: {
      // /G keeps the option off for this run; the stored setting stays.
      const bool wanted = SysvarFirstUpper(value) == 'Y';
      value.Set(wanted ? "Y" : "N");
      SetDisplayOption(1, 0x10, wanted && !(SysvarStarting() && SysvarStart().no_timing));
      return true;
    }
    case SysvarSetter::kCursorShowsField: {
      const bool on = RuleYesNoDefaultN(value);
      SetDisplayOption(1, kDpsOpt2ShowField, on);
      SetDisplayOption(1, 0x08, !on);
      return true;
    }
    case SysvarSetter::kScreenModeBit1:
      SetScreenModeBit(kScreenModeBit1, RuleYesNoExactN(value));
      return true;
    case SysvarSetter::kScreenModeBit2:
      SetScreenModeBit(kScreenModeBit2, RuleYesNoExactN(value));
      return true;
    case SysvarSetter::kFontAtStart:
      SetScreenModeBit(kScreenModeFontAtStart, RuleYesNoExactN(value));
      return true;
    case SysvarSetter::kFontAtExit:
      SetScreenModeBit(kScreenModeFontAtExit, RuleYesNoExactN(value));
      return true;
    case SysvarSetter::kDisplayOption2Bit01:
      SetDisplayOption(1, 0x01, RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kRowsFirst:
      s.rows_first = Rows(value);
      return true;
    case SysvarSetter::kRowsSecond:
      s.rows_second = Rows(value);
      return true;
    case SysvarSetter::kRowsFullScreenStart:
      s.rows_full_screen_start = Rows(value);
      return true;
    case SysvarSetter::kRowsFullScreenExit:
      s.rows_full_screen_exit = Rows(value);
      return true;
    case SysvarSetter::kRowsWindowedStart:
      s.rows_windowed_start = Rows(value);
      return true;
    case SysvarSetter::kRowsWindowedExit:
      s.rows_windowed_exit = Rows(value);
      return true;
    case SysvarSetter::kHorizontalCursorMargin:
      s.horizontal_cursor_margin = static_cast<uint8_t>(RuleNumber(value, 0, 255, 1));
      RequestDeferredWork(kDeferColoursChanged);
      return true;
    case SysvarSetter::kDisplayOption2Bit20:
      SetDisplayOption(1, 0x20, RuleYesNoDefaultN(value));
      MarkScreenModeChanged();
      return true;
    default:
      return false;
  }
}

}  // namespace qved
