#include "platform/os_break.hh"

#include <cerrno>
#include <csignal>

namespace qved {
namespace {

volatile sig_atomic_t break_pending = 0;
volatile sig_atomic_t critical_depth = 0;
struct sigaction previous_action;
bool installed = false;

extern "C" void OnInterrupt(int) {
  if (critical_depth == 0) break_pending = 1;
}

}  // namespace

OsCode OsBreakOn() {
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
  return break_pending != 0;
}

void OsClearBreak() {
  break_pending = 0;
}

const volatile std::sig_atomic_t* OsBreakFlag() {
  return &break_pending;
}

OsCriticalSection::OsCriticalSection() {
  critical_depth = critical_depth + 1;
}

OsCriticalSection::~OsCriticalSection() {
  critical_depth = critical_depth - 1;
}

OsInterruptibleOperation::OsInterruptibleOperation() : saved_(MemGetAbortHook()) {
  if (saved_.routine != nullptr) MemSetAbortHook(saved_.flag, nullptr);
}

OsInterruptibleOperation::~OsInterruptibleOperation() {
  if (saved_.routine == nullptr) return;
  OsClearBreak();
  MemSetAbortHook(saved_.flag, saved_.routine);
}

}  // namespace qved
