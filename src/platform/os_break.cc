/*
 * Keeps the Ctrl+C state in globals shared by the SIGINT handler and the main code. The handler
 * copies them into an `OsBreakState`, asks `OsDecideBreakPress` what the press means, and sets the
 * pending or abort flag. `OsBreakPending` marks a pending press as taken, so the next press asks
 * for a stop again instead of counting toward an abort. For their lifetime, the guard classes
 * raise depth counters or set the memory manager's abort routine aside.
 */
#include "platform/os_break.hh"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace qved {
namespace {

volatile sig_atomic_t break_pending = 0;
volatile sig_atomic_t break_taken = 0;
volatile sig_atomic_t abort_pending = 0;
volatile sig_atomic_t critical_depth = 0;
volatile sig_atomic_t idle_depth = 0;
// When the pending press came; written and read by the handler only.
std::atomic<int64_t> pending_since_ms{0};
// The handler reads and writes this value, so it must not depend on a lock.
static_assert(std::atomic<int64_t>::is_always_lock_free);
struct sigaction previous_action;
bool installed = false;

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// errno is saved and restored so that clock_gettime inside the handler cannot change the errno
// seen by the interrupted code.
extern "C" void OnInterrupt(int) {
  const int saved_errno = errno;
  OsBreakState state;
  state.idle = idle_depth > 0;
  state.critical = critical_depth > 0;
  state.pending = break_pending != 0;
  state.taken = break_taken != 0;
  state.pending_since_ms = pending_since_ms.load(std::memory_order_relaxed);
  const int64_t now = MonotonicMs();
  switch (OsDecideBreakPress(state, now)) {
    case OsBreakPress::kIgnored:
      break;
    case OsBreakPress::kStop:
      pending_since_ms.store(now, std::memory_order_relaxed);
      break_taken = 0;
      break_pending = 1;
      break;
    case OsBreakPress::kAbort:
      abort_pending = 1;
      break;
  }
  errno = saved_errno;
}

}  // namespace

OsBreakPress OsDecideBreakPress(const OsBreakState& state, int64_t now_ms) {
  // Example with the 1000 ms limit: a press at 5000 ms stops (since = 5000). An untaken press at
  // 5400 is ignored, and one at 6200 aborts. If `OsBreakPending` took the first press, a press at
  // 5400 stops again and restarts the clock.
  if (state.idle || state.critical) return OsBreakPress::kIgnored;
  // A first press, or one after the work took the last one up, asks the
  // work to stop (again).
  if (!state.pending || state.taken) return OsBreakPress::kStop;
  if (now_ms - state.pending_since_ms >= kOsAbortAfterMs) return OsBreakPress::kAbort;
  return OsBreakPress::kIgnored;
}

OsCode OsBreakOn() {
  // A second call keeps the first saved action, so `OsBreakOff` still restores the action from
  // before.
  if (installed) return kOsOk;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes carry on; the flag is tested afterwards.
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, &previous_action) != 0) return OsFailWithErrno(errno);
  installed = true;
  return kOsOk;
}

OsCode OsBreakOff() {
  if (!installed) return kOsOk;
  if (sigaction(SIGINT, &previous_action, nullptr) != 0) return OsFailWithErrno(errno);
  installed = false;
  return kOsOk;
}

bool OsBreakPending() {
  if (break_pending == 0) return false;
  break_taken = 1;
  return true;
}

void OsClearBreak() {
  break_pending = 0;
  break_taken = 0;
  abort_pending = 0;
}

const volatile std::sig_atomic_t* OsAbortFlag() {
  return &abort_pending;
}

OsIdleWait::OsIdleWait() {
  idle_depth = idle_depth + 1;
}

OsIdleWait::~OsIdleWait() {
  idle_depth = idle_depth - 1;
}

OsCriticalSection::OsCriticalSection() {
  critical_depth = critical_depth + 1;
}

OsCriticalSection::~OsCriticalSection() {
  critical_depth = critical_depth - 1;
}

// Only an instance that found a routine sets it aside, keeping the flag pointer. Nested instances
// then find null and leave restoring to the outermost one.
OsInterruptibleOperation::OsInterruptibleOperation() : saved_(MemGetAbortHook()) {
  if (saved_.routine != nullptr) MemSetAbortHook(saved_.flag, nullptr);
}

OsInterruptibleOperation::~OsInterruptibleOperation() {
  // The break is cleared before the routine returns, so a leftover press cannot abort at the next
  // lock. If no routine was set at construction, nothing is cleared.
  if (saved_.routine == nullptr) return;
  OsClearBreak();
  MemSetAbortHook(saved_.flag, saved_.routine);
}

}  // namespace qved
