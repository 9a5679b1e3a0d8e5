#pragma once
// Ctrl+C (SIGINT) as the user's way out: the handler only sets an
// abort-pending flag, unless a critical section is active, and the main
// thread tests the flag (the memory manager on every lock, file load and
// save, the search walk).
#include <csignal>

#include "memory/mem_mgr.hh"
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

// An operation that tests the flag itself and stops cleanly: a search walk,
// a file load or save. While one lives, Ctrl+C does not end the program at
// the next memory lock; the operation sees the flag at its next test, stops
// and says so, and the session goes on. When the outermost one ends, a
// press made during it is used up, whether it stopped the operation or came
// after its last test. They nest.
class OsInterruptibleOperation {
 public:
  OsInterruptibleOperation();
  ~OsInterruptibleOperation();
  OsInterruptibleOperation(const OsInterruptibleOperation&) = delete;
  OsInterruptibleOperation& operator=(const OsInterruptibleOperation&) = delete;

 private:
  MemAbortHook saved_;
};

// While one of these lives, Ctrl+C is acknowledged and ignored. They nest.
class OsCriticalSection {
 public:
  OsCriticalSection();
  ~OsCriticalSection();
  OsCriticalSection(const OsCriticalSection&) = delete;
  OsCriticalSection& operator=(const OsCriticalSection&) = delete;
};

}  // namespace qved
