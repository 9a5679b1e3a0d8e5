#pragma once
// The interpreter and the program's signal handlers.
//
// The first interpreter call in each thread installs the interpreter's own
// handlers for SIGINT, SIGTERM and SIGHUP, replacing the program's (an idle
// SIGHUP would then print an error and end the process). `ReginaThreadStart`
// makes that first call with the program's handlers saved and puts them
// back, keeping the interpreter's SIGINT handler aside.
//
// While a program runs, SIGINT goes to a relay that hands it to the
// interpreter on the thread of the innermost run (the interpreter's halt
// flag is per thread), so Ctrl+C halts the running program and not the
// editor. Outside runs the program's own SIGINT handler is in place.
#include <pthread.h>

#include <csignal>

namespace qved {

// Makes the first interpreter call of the calling thread (once per thread,
// before anything is registered on it): an empty program in the environment
// "CMD", which leaves that name to the registered environment.
void ReginaThreadStart();
// Whether `ReginaThreadStart` has run on the calling thread.
bool ReginaThreadStarted();

// The SIGINT state of one run: what was installed before it and whether a
// SIGINT arrived during it.
struct RunSignalState {
  struct sigaction previous_sigint;
  pthread_t previous_thread;
  std::sig_atomic_t previous_seen;
  bool installed = false;
};

// Routes SIGINT to the interpreter on `thread` until `RunSignalsEnd`.
void RunSignalsBegin(RunSignalState* state, pthread_t thread);
// Puts back what was there before; true when a SIGINT arrived during the run.
bool RunSignalsEnd(RunSignalState* state);

}  // namespace qved
