// Setters of the keyboard: stored keyboard settings, the keyboard kind, the
// Backspace and Esc definitions, the lone Ctrl and Alt taps and the
// typematic rate and delay.
#include <algorithm>

#include "dialog/sysvar_numbers.hh"
#include "dialog/sysvar_setters.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// Setter 28. A number of 3 or more counts as 0. The keyboard is examined
// unless the build for a single-tasking system runs and nothing asks for it
// (there the examination is slow and the keyboard rarely changes).
void SetKeyboardKind(SysvarValue& value) {
  SysvarSettings& s = Sysvars();
  const SysvarStartInfo& start = SysvarStart();
  const uint16_t n = value.number >= 3 ? 0 : value.number;
  const bool starting = SysvarStarting();
  bool examine = !start.running_under_dos || n == 1 || n == 2 ||
                 (starting && !SysvarUserProfilePresent() && value.number >= 3);
  if (starting && start.no_timing && start.running_under_dos) examine = false;
  uint16_t kind = 0;
  if (examine) {
    KeyRecord record;
    uint16_t answer = 0;
    if (SysvarKeyboard().test_enhanced(&record, &answer) == KEYBD_OK) kind = answer;
  }
  s.keyboard_kind = kind;
  s.largest_keyboard_kind = std::max(s.largest_keyboard_kind, kind);
  CvsFormatUShort(value.text, kind, 0, ' ', 0);
}

// Setters 29 and 30: write a key definition made of PRIMITIVE and the
// primitive chosen by the number; 0 leaves the key alone.
void SetKeyPrimitive(SysvarValue& value, std::string_view variable, uint16_t high,
                     const std::string_view* primitives) {
  const uint16_t n = RuleNumber(value, 0, high, 1);
  if (n == 0) return;
  std::string definition = "PRIMITIVE ";
  definition += primitives[n - 1];
  (void)VarPut(variable, definition);
}

// Setters 31 to 34: a lone Ctrl or Alt tap acts as ENTER (1), NEWLINE (2)
// or RESET (3), or not at all. The keyboard must agree to report the key.
void SetLoneKey(SysvarValue& value, uint16_t bit, std::string_view variable, bool right_ctrl) {
  SysvarSettings& s = Sysvars();
  const SysvarStartInfo& start = SysvarStart();
  uint16_t n = value.number;
  if (SysvarStarting() && start.no_timing) {
    n = 0;
  } else if (right_ctrl && n > 3) {
    // On a first run an enhanced keyboard's right Ctrl becomes ENTER.
    n = SysvarStarting() && !SysvarUserProfilePresent() && s.largest_keyboard_kind != 0 &&
                !start.dos_version_10_30
            ? 1
            : 0;
  }
  static constexpr std::string_view kDefinitions[4] = {"", "PRIMITIVE ENTER", "PRIMITIVE NEWLINE",
                                                       "PRIMITIVE RESET"};
  if (n > 3) n = 0;
  uint16_t mask = n != 0 ? s.lone_key_mask | bit : s.lone_key_mask & ~bit;
  if (SysvarKeyboard().set_lone_keys(mask) != KEYBD_OK) {
    n = 0;
    mask &= static_cast<uint16_t>(~bit);
  }
  s.lone_key_mask = mask;
  (void)VarPut(variable, kDefinitions[n]);
  const char digit = static_cast<char>('0' + n);
  value.Set(std::string_view(&digit, 1));
}

// Setter 35: the keyboard-rate switch. At start-up the stored setting is the
// user's choice; /G and a keyboard that refuses the rate turn the switch off
// for this run only, so that the setting survives runs that cannot use it.
void SetKeyboardRateSwitch(SysvarValue& value) {
  SysvarSettings& s = Sysvars();
  const SysvarStartInfo& start = SysvarStart();
  char c = SysvarFirstUpper(value);
  const bool starting = SysvarStarting();
  if (starting) {
    if (SysvarUserProfilePresent()) {
      if (c != 'Y') c = 'N';
    } else if (c != 'N') {
      c = 'Y';
    }
  }
  const char stored = c;
  if (starting && start.no_timing) c = 'N';
  if (c != 'N') {
    c = SysvarKeyboard().set_typematic(s.typematic_rate, s.typematic_delay) == KEYBD_OK ? 'Y' : 'N';
  }
  s.keyboard_rate_switch = c == 'Y';
  value.Set(std::string_view(starting ? &stored : &c, 1));
  RequestDeferredWork(kDeferKeyboardRate);
}

}  // namespace

bool SysvarSetKeyboard(uint16_t n, SysvarValue& value) {
  SysvarSettings& s = Sysvars();
  static constexpr std::string_view kBackspace[4] = {"LEFT_LOGICAL", "BSP_SPACE_LOGICAL",
                                                     "DEST_BSP_LOGICAL", "WP_BSP_LOGICAL"};
  static constexpr std::string_view kEsc[2] = {"ROLLBACK", "ASCII X'1B'"};
  switch (static_cast<SysvarSetter>(n)) {
    case SysvarSetter::kKeyboardSettingPi:
      s.keyboard_setting_pi = SysvarFirstUpper(value) == 'P' ? 'P' : 'I';
      value.Set(std::string_view(&s.keyboard_setting_pi, 1));
      return true;
    case SysvarSetter::kKeyboardSetting12:
      s.keyboard_setting_12 = !value.view().empty() && value.view()[0] == '2' ? '2' : '1';
      value.Set(std::string_view(&s.keyboard_setting_12, 1));
      return true;
    case SysvarSetter::kKeyboardSettingYn:
      s.keyboard_setting_yn = RuleYesNoDefaultN(value);
      return true;
    case SysvarSetter::kLoneKeyTimeLimit:
      s.lone_key_time_limit = static_cast<uint8_t>(RuleNumber(value, 0, 255, 3));
      return true;
    case SysvarSetter::kKeyboardKind:
      SetKeyboardKind(value);
      return true;
    case SysvarSetter::kBackspaceKey:
      SetKeyPrimitive(value, kVarBackspaceKey, 4, kBackspace);
      return true;
    case SysvarSetter::kEscKey:
      SetKeyPrimitive(value, kVarEscKey, 2, kEsc);
      return true;
    case SysvarSetter::kLeftAltTap:
      SetLoneKey(value, kLoneLeftAlt, kVarLeftAltKey, false);
      return true;
    case SysvarSetter::kLeftCtrlTap:
      SetLoneKey(value, kLoneLeftCtrl, kVarLeftCtrlKey, false);
      return true;
    case SysvarSetter::kRightAltTap:
      SetLoneKey(value, kLoneRightAlt, kVarRightAltKey, false);
      return true;
    case SysvarSetter::kRightCtrlTap:
      SetLoneKey(value, kLoneRightCtrl, kVarRightCtrlKey, true);
      return true;
    case SysvarSetter::kKeyboardRateSwitch:
      SetKeyboardRateSwitch(value);
      return true;
    case SysvarSetter::kTypematicDelay:
      s.typematic_delay = static_cast<uint8_t>(RuleNumber(value, 1, 4, 1) - 1);
      RequestDeferredWork(kDeferKeyboardRate);
      return true;
    case SysvarSetter::kTypematicRate:
      s.typematic_rate = RuleLetter(value);
      RequestDeferredWork(kDeferKeyboardRate);
      return true;
    case SysvarSetter::kExitTypematicDelay:
      s.exit_typematic_delay = static_cast<uint8_t>(RuleNumber(value, 1, 4, 1) - 1);
      return true;
    case SysvarSetter::kExitTypematicRate:
      s.exit_typematic_rate = RuleLetter(value);
      return true;
    default:
      return false;
  }
}

}  // namespace qved
