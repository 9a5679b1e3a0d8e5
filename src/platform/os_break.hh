#pragma once
// Ctrl+C (SIGINT) as the user's way out: the handler only sets an
// abort-pending flag, unless a critical section is active, and the main
// thread tests the flag (the memory manager on every lock, file load and
// save, the search walk).
#include <csignal>

#include "platform/os_error_text.hh"

namespace qved {

// Installs the handler; the previous action is kept for `OsBreakOff`.
[[nodiscard]] OsCode OsBreakOn();
// Restores the action that was in place before `OsBreakOn`.
OsCode OsBreakOff();

// Whether Ctrl+C was pressed since the flag was last cleared.
bool OsBreakPending();
void OsClearBreak();
// The flag itself, for the memory manager's test on every lock
// (`MemSetAbortHook(OsBreakFlag(), OsAbortAtCaller)`).
const volatile std::sig_atomic_t* OsBreakFlag();

// While one of these lives, Ctrl+C is acknowledged and ignored. They nest.
class OsCriticalSection {
 public:
  OsCriticalSection();
  ~OsCriticalSection();
  OsCriticalSection(const OsCriticalSection&) = delete;
  OsCriticalSection& operator=(const OsCriticalSection&) = delete;
};

}  // namespace qved
