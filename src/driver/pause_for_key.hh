#pragma once
// "Press any key to continue." before the full screen exists (the /Y and /S
// diagnostics) and after an operating-system command.
namespace qved {

using KeyWaiter = void (*)();

// Writes the prompt to the screen, discards keys already typed, waits for
// one key, then ends the line. End of input counts as a key.
void PauseForKey();

// The wait itself reads one key from standard input (a terminal is put into
// character mode for it). The keyboard component replaces it once it owns
// the keyboard; null puts back the standard-input wait.
void SetKeyWaiter(KeyWaiter waiter);

}  // namespace qved
