#pragma once
// The keyboard's typematic rate and delay as the user set them: the
// session's values at start-up and whenever a setting changes them, the
// exit values when the program ends. Nothing is applied while the
// keyboard-rate switch is off.
namespace qved {

// Start-up phase 34 and the deferred keyboard-rate work. A terminal cannot
// set the rate (the keyboard answers KEYBD_SYSERR): then nothing more
// happens. Any other refusal turns the switch off through its variable
// ZKRATESW, which also keeps the refusal in the user's profile.
void ApplySessionKeyboardRate();

// At exit: the exit rate and delay, when the switch is on. A refusal is
// left alone; the program is ending.
void ApplyExitKeyboardRate();

}  // namespace qved
