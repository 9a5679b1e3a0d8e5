/*
 * Runs one action's input loop. ReadAction gets keys through NextKey, from the key stack first,
 * else the keyboard. It applies each key with KeyApply, or a mouse report with ApplyMouse, until
 * one reports that the input ended. How the action ended and any command text live in module
 * state, reset on each attempt and read back through KeyInputEnd and KeyPendingCommand. Beeps and
 * the split-line test go through replaceable routines.
 */
#include "dialog/key_input.hh"

#include <string>

#include "dialog/key_codes.hh"
#include "dialog/key_definition.hh"
#include "dialog/key_stack.hh"
#include "dialog/key_table.hh"
#include "dialog/msg_show.hh"
#include "platform/dps.hh"
#include "platform/keyboard.hh"
#include "platform/os_break.hh"
#include "platform/os_time.hh"

namespace qved {
namespace {

constexpr uint16_t kBeepMs = 50;
constexpr uint16_t kAlarmHz = 440;
constexpr uint16_t kRefusedHz = 311;
constexpr uint16_t kUndefinedHz = 220;

InputEnd g_end = InputEnd::kNone;
std::string g_command;
KeyBeepRoutine g_beep = nullptr;
KeySplitLineCheck g_split_check = nullptr;

void Beep(uint16_t frequency) {
  if (g_beep != nullptr) {
    g_beep(frequency, kBeepMs);
  } else {
    OsBeep(frequency, kBeepMs);
  }
}

void ApplyPrimitive(uint16_t primitive, uint16_t code) {
  KeyRecord record;
  record.code = code;
  if (DpsApplyKey(&record, primitive, 1) != DPS_OK) Beep(kRefusedHz);
}

enum class Next { kKey, kEnded, kResized, kMouse };

// The next key: from the key stack, else from the keyboard (after showing
// what the keys so far changed).
Next NextKey(uint16_t* code) {
  // Keys pushed by DATA or KEYMACRO are consumed before the keyboard is read again.
  if (KeyStackNext(code)) return Next::kKey;
  (void)DpsShow(0);
  KeyRecord record;
  const KeybdCode rc = KeybdRead(&record);
  if (rc == KEYBD_RESIZED) return Next::kResized;
  if (rc == KEYBD_MOUSE) return Next::kMouse;
  // Any other keyboard result means no more keys; ReadAction then returns 0.
  if (rc != KEYBD_OK) return Next::kEnded;
  KeyStackNoteKeyboardKey();
  *code = record.code;
  return Next::kKey;
}

// A click puts the cursor under the pointer; the wheel ends the action
// (true) with the scroll command for the area under the pointer, which
// gets the cursor when it is another than the cursor's. Nothing happens on
// the split line, the status line or with another button.
bool ApplyMouse(const MouseEvent& mouse) {
  const bool wheel = mouse.action == MouseEvent::Action::kWheelUp ||
                     mouse.action == MouseEvent::Action::kWheelDown;
  const bool click = mouse.action == MouseEvent::Action::kPress && mouse.button == 0;
  if (!wheel && !click) return false;
  DpsCursor before{};
  // The old position is kept so it can be restored when the pointer's cell cannot be read back or
  // lies on the split line.
  if (DpsGetCsrPos(&before) != DPS_OK) return false;
  if (DpsSetCsrPos(0, mouse.row, mouse.col, 0) != DPS_OK) return false;
  DpsCursor under{};
  const bool placed = DpsGetCsrPos(&under) == DPS_OK;
  if (!placed || (g_split_check != nullptr && g_split_check())) {
    (void)DpsSetCsrPos(0, before.row, before.column, 0);
    return false;
  }
  if (click) {
    (void)DpsSetCsrPos(0, mouse.row, mouse.col, 1);
    return false;
  }
  // Over the cursor's own area the cursor goes back and only the scroll command remains; over
  // another area it stays under the pointer, so that area scrolls.
  if (under.part == before.part) (void)DpsSetCsrPos(0, before.row, before.column, 0);
  g_end = InputEnd::kWheel;
  g_command = mouse.action == MouseEvent::Action::kWheelUp ? "UP" : "DOWN";
  return true;
}

}  // namespace

bool KeyApply(uint16_t code) {
  const KeyEvent event = NormaliseKey(code);
  std::string name;
  uint16_t defined = 0;
  bool found = false;
  if (KeyName(event.primary, &name)) {
    defined = event.primary;
    found = true;
  } else if (event.has_alternative && KeyName(event.alternative, &name)) {
    defined = event.alternative;
    found = true;
  }
  std::string definition;
  // A named key with no current definition is handled like an undefined one.
  if (found && !KeyCurrentDefinition(defined, &definition)) definition.clear();

  // A definition of only blanks and commas counts as none, so the key gets its default action
  // below.
  if (definition.find_first_not_of(" ,") != std::string::npos) {
    const KeyAction action = InterpretKeyDefinition(definition);
    switch (action.kind) {
      case KeyActionKind::kPushed:
        return false;
      case KeyActionKind::kPrimitive:
        // The ASCII character becomes the code's character byte, with scan 0.
        ApplyPrimitive(action.primitive, MakeKeyCode(action.character, 0));
        return false;
      case KeyActionKind::kEnter:
        g_end = InputEnd::kEnter;
        return true;
      case KeyActionKind::kRollback:
        g_end = InputEnd::kRollback;
        return true;
      case KeyActionKind::kCommand:
        g_end = InputEnd::kCommand;
        g_command = definition;
        return true;
    }
    return false;
  }
  switch (event.kind) {
    case KeyKind::kNoKey:
      break;
    case KeyKind::kFunction:
      Beep(kUndefinedHz);
      break;
    case KeyKind::kCharacter:
      // An undefined character key is typed through the ASCII primitive with its own code.
      ApplyPrimitive(kPrimAscii, code);
      break;
  }
  return false;
}

int ReadAction() {
  (void)DpsSetBusy(kIndNone);
  // Waiting keystrokes and stacked keys are dropped before any reading, then the break is cleared.
  if (OsBreakPending()) {
    (void)KeybdPurge();
    KeyStackClear();
    OsClearBreak();
  }
  if (MsgTakeAlarm()) Beep(kAlarmHz);
  KeyRecord state;
  (void)KeybdStat(&state);
  // Nothing runs while the keys of an action are read: Ctrl+C now stops
  // nothing and must not reach the work the action starts.
  const OsIdleWait idle;

  for (;;) {
    // Reset on each attempt, so an action discarded on the split line leaves no stale end or
    // command.
    g_end = InputEnd::kNone;
    g_command.clear();
    bool ended = false;
    while (!ended) {
      uint16_t code = 0;
      const Next next = NextKey(&code);
      if (next == Next::kEnded) {
        (void)DpsSetBusy(kIndWait);
        return 0;
      }
      if (next == Next::kResized) {
        // A resize leaves the loop without a key and skips the split-line test below.
        g_end = InputEnd::kResized;
        break;
      }
      ended = next == Next::kMouse ? ApplyMouse(KeybdMouse()) : KeyApply(code);
    }
    // An action that ends on the split line is discarded with a beep, and reading starts over.
    if (g_end != InputEnd::kResized && g_split_check != nullptr && g_split_check()) {
      Beep(kRefusedHz);
      continue;
    }
    break;
  }
  (void)DpsSetBusy(kIndWait);
  return 1;
}

InputEnd KeyInputEnd() {
  return g_end;
}

std::string_view KeyPendingCommand() {
  return g_command;
}

KeyBeepRoutine KeySetBeepRoutine(KeyBeepRoutine routine) {
  KeyBeepRoutine previous = g_beep;
  g_beep = routine;
  return previous;
}

KeySplitLineCheck KeySetSplitLineCheck(KeySplitLineCheck check) {
  KeySplitLineCheck previous = g_split_check;
  g_split_check = check;
  return previous;
}

}  // namespace qved
