#pragma once
// The end of the terminal (SIGHUP: its window was closed, the network link
// dropped) or a request to end (SIGTERM) while the program runs. The handler
// only records the signal. The key input then reports that input has ended
// (KeyRead::kEnded, KEYBD_SYSERR from the keyboard component), so the main
// loop winds down as after the last key; code that runs long without reading
// keys tests OsHangupPending() as it tests the Ctrl+C flag. The session
// saves what the user would lose before it ends. A second such signal while
// the first is still pending ends the program at once, the system's way.
//
// The REXX interpreter puts handlers of its own on these signals when it
// starts in a thread; the macro interface puts the program's back
// (macros/rexx_signals.hh).
#include <csignal>

#include "platform/os_error_text.hh"

namespace qved {

// Installs the handlers, except for a signal the program was started to
// ignore (nohup); the previous actions are kept for `OsHangupOff`.
[[nodiscard]] OsCode OsHangupOn();
// Restores the actions that were in place before `OsHangupOn`.
OsCode OsHangupOff();
bool OsHangupInstalled();

// Whether a hangup or termination signal came, and which (0 when none).
bool OsHangupPending();
int OsHangupSignal();

}  // namespace qved
