#pragma once
// The input loop: reads keys (from the key stack, else the keyboard) until
// the user completes an action, applying each key's definition on the way.
//
// One action: the display services go into input state (busy indicator
// off); after a Ctrl+Break the waiting keystrokes and the key stack are
// discarded; a requested message alarm sounds (440 Hz); then keys are read
// until a definition ends the input (ENTER, ROLLBACK or a command). A key
// without a definition types its character, beeps (220 Hz) when it is a
// function key, or is ignored when it is a shift-key event; a primitive
// that the display refuses beeps (311 Hz).
//
// The mouse, where the terminal reports it: a click of the left button puts
// the cursor on the cell under the pointer (any field, a prefix, a data
// column; the status line excepted) and input goes on; a turn of the wheel
// ends the action with InputEnd::kWheel and the command "UP" or "DOWN",
// which the running application carries out where it has something to
// scroll. Over another screen area than the cursor's the wheel takes the
// cursor there first, so that the area under the pointer scrolls. Other
// buttons and releases do nothing.
#include <cstdint>
#include <string_view>

namespace qved {

enum class InputEnd : uint8_t {
  kNone = 0,
  kEnter = 1,
  kRollback = 2,
  kCommand = 3,  // with the pending command text
  kResized = 4,  // no key ended it: the screen changed size (KEYBD_RESIZED);
                 // the caller lays the screen out and draws it again before
                 // reading on. Changes typed so far stay pending in the
                 // field blocks.
  kWheel = 5,    // the mouse wheel: the pending command is "UP" or "DOWN",
                 // to run without taking the command line's text
};

// Runs one action. 1 when an action is complete (or was cut short by a
// change of the screen's size: InputEnd::kResized), 0 when no key can be
// read any more (the key input has ended for good).
[[nodiscard]] int ReadAction();

// How the last action ended, and the command text for InputEnd::kCommand
// and InputEnd::kWheel (valid until the next action).
InputEnd KeyInputEnd();
std::string_view KeyPendingCommand();

// Beeps go through this routine (frequency in Hz, duration in ms); null
// restores the platform's beep. Returns the previous routine.
using KeyBeepRoutine = void (*)(uint16_t frequency, uint16_t duration);
KeyBeepRoutine KeySetBeepRoutine(KeyBeepRoutine routine);

// Asked after each action whether it ended with the cursor on the split line
// between two screen areas; the routine also tells the display. When it
// answers true the action is discarded with a beep and input goes on. Null
// (the default) means there is no split line. Returns the previous routine.
using KeySplitLineCheck = bool (*)();
KeySplitLineCheck KeySetSplitLineCheck(KeySplitLineCheck check);

// Applies one key code as the input loop does (lookup, definition, default
// action), without reading or ending anything else; for callers that feed
// keys themselves. Returns true when the key ended the input.
bool KeyApply(uint16_t code);

}  // namespace qved
