#include "driver/keyboard_rate.hh"

#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "platform/keyboard.hh"
#include "session/run_state.hh"

namespace qved {

void ApplySessionKeyboardRate() {
  const SysvarSettings& s = Sysvars();
  if (!s.keyboard_rate_switch) return;
  const KeybdCode code = SysvarKeyboard().set_typematic(s.typematic_rate, s.typematic_delay);
  if (code == KEYBD_OK || code == KEYBD_SYSERR) return;
  // At start-up the stored setting survives a keyboard that cannot take it;
  // a refusal of the user's own change shows in the variable.
  if (CurrentRunState() != RunState::kStarting) (void)VarPut("ZKRATESW", "N");
  // Off even when no variable is bound to the switch.
  Sysvars().keyboard_rate_switch = false;
}

void ApplyExitKeyboardRate() {
  const SysvarSettings& s = Sysvars();
  if (!s.keyboard_rate_switch) return;
  (void)SysvarKeyboard().set_typematic(s.exit_typematic_rate, s.exit_typematic_delay);
}

}  // namespace qved
