#pragma once
// "Press any key to continue." before the full screen exists (the /Y and /S
// diagnostics) and after an operating-system command.
namespace qved {

using KeyWaiter = void (*)();

// Writes the prompt to the screen, discards keys already typed, waits for
// one key, then ends the line. End of input counts as a key.
void PauseForKey();

// The wait itself reads one key from standard input (a terminal is put into
// character mode for it, and put back on every way out, a signal that ends
// the program included). The key goes through the keystroke trace, so
// Ctrl+Alt+D takes the dump and the wait goes on. The keyboard component
// replaces the wait once it owns the keyboard; null puts back the
// standard-input wait.
void SetKeyWaiter(KeyWaiter waiter);

}  // namespace qved
