#pragma once
// Ctrl+C (SIGINT) stops the work that is running: the handler only sets a
// flag, which long work (a file load or save, a search walk) tests and then
// stops with a message; work that does not test it finishes, and the press
// is used up when the next key is awaited. A press while the program waits
// for a key (`OsIdleWait`) or inside a critical section is ignored: nothing
// runs that it could stop, and the session goes on.
//
// The way out of a program that no longer answers: a further press, at
// least `kOsAbortAfterMs` after a first one that nothing has taken up yet
// (`OsBreakPending` takes a press up), sets the abort flag, and the memory
// manager ends the program at its next lock. A quick double press, or
// presses during work that tests the flag, never end the program.
#include <csignal>
#include <cstdint>

#include "memory/mem_mgr.hh"
#include "platform/os_error_text.hh"

namespace qved {

// Installs the handler; the previous action is kept for `OsBreakOff`.
[[nodiscard]] OsCode OsBreakOn();
// Restores the action that was in place before `OsBreakOn`.
OsCode OsBreakOff();

// Whether Ctrl+C was pressed since the flag was last cleared. A true answer
// takes the press up: the work that asked is answering it.
bool OsBreakPending();
// Clears the press and the abort request.
void OsClearBreak();
// The abort request, for the memory manager's test on every lock
// (`MemSetAbortHook(OsAbortFlag(), OsAbortAtCaller)`).
const volatile std::sig_atomic_t* OsAbortFlag();

// What one press does.
inline constexpr int64_t kOsAbortAfterMs = 1000;
enum class OsBreakPress {
  kIgnored,  // idle, critical, or the second half of a quick double press
  kStop,     // the running work is asked to stop
  kAbort,    // the program does not answer: end it at the next lock
};
struct OsBreakState {
  bool idle = false;      // waiting for a key
  bool critical = false;  // inside a critical section
  bool pending = false;   // an earlier press is not used up yet
  bool taken = false;     // ... and the running work has seen it
  int64_t pending_since_ms = 0;
};
// The rule the handler applies to a press at `now_ms` (a monotonic clock).
OsBreakPress OsDecideBreakPress(const OsBreakState& state, int64_t now_ms);

// An operation that tests the flag itself and stops cleanly: a search walk,
// a file load or save. While one lives, the memory manager's abort routine
// is set aside; the operation sees the flag at its next test, stops and says
// so, and the session goes on. When the outermost one ends, a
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

// The program waits for the user's next key: while one of these lives,
// Ctrl+C is ignored. They nest.
class OsIdleWait {
 public:
  OsIdleWait();
  ~OsIdleWait();
  OsIdleWait(const OsIdleWait&) = delete;
  OsIdleWait& operator=(const OsIdleWait&) = delete;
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
