#pragma once
// The signals that concern the full-screen terminal while it is open: a
// change of size (SIGWINCH), a stop request (SIGTSTP) and the continuation
// after any stop (SIGCONT). The handlers only record them; the terminal's
// key read acts on them before it reads the next key. The hangup and
// termination signals are os_hangup.hh's.
#include <csignal>

namespace qved {

// Installs the handlers, keeping the previous actions; Off restores them.
void TerminalSignalsOn();
void TerminalSignalsOff();

// While the terminal is handed to another program, a stop request stops
// the editor with it, plainly (`plainly` true); afterwards it is taken
// between keys again.
void StopsAsTheShellExpects(bool plainly);

// Each returns whether its signal came since the last call, and forgets it.
bool TakeWindowChanged();
bool TakeStopRequest();
bool TakeContinued();
// Whether any of them (or a hangup) is waiting, without forgetting it; and
// the same for the change of size alone.
bool TerminalSignalWaiting();
bool WindowChangeWaiting();

// The signals a key read must not sleep through: these, the hangup and
// termination signals and Ctrl+C.
void AddTerminalSignals(sigset_t* set);

// Stops the process as the shell's suspend key would (the terminal must be
// given back first); returns after it is continued.
void StopProcess();

}  // namespace qved
