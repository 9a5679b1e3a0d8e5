/*
 * Records SIGWINCH, SIGTSTP and SIGCONT in flags that the handler sets and the Take functions read
 * and clear, each indexed by its position in kSignals (0 size, 1 stop, 2 continue).
 * TerminalSignalsOn saves every previous action in g_previous before installing the handler, and
 * TerminalSignalsOff puts them back; g_installed makes repeated calls of either do nothing.
 * StopProcess and StopsAsTheShellExpects change the SIGTSTP action alone.
 */
#include "platform/terminal_signals.hh"

#include <pthread.h>

#include "platform/os_hangup.hh"

namespace qved {
namespace {

constexpr int kSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kCount = 3;

// Written by the handler, so only volatile sig_atomic_t flags are shared with it.
volatile std::sig_atomic_t g_seen[kCount] = {0, 0, 0};
struct sigaction g_previous[kCount];
bool g_installed = false;

extern "C" void OnTerminalSignal(int signal_number) {
  for (int i = 0; i < kCount; ++i) {
    if (kSignals[i] == signal_number) g_seen[i] = 1;
  }
}

bool Take(int i) {
  const bool seen = g_seen[i] != 0;
  g_seen[i] = 0;
  return seen;
}

}  // namespace

void TerminalSignalsOn() {
  if (g_installed) return;
  for (int i = 0; i < kCount; ++i) g_seen[i] = 0;
  struct sigaction action = {};
  action.sa_handler = OnTerminalSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kCount; ++i) {
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    // A stop request the program was started to ignore stays ignored.
    if (kSignals[i] == SIGTSTP && g_previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kSignals[i], &action, nullptr);
  }
  g_installed = true;
}

void StopsAsTheShellExpects(bool plainly) {
  // g_previous[1] is the saved SIGTSTP action; a stop request ignored from the start is left
  // alone.
  if (!g_installed || g_previous[1].sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = plainly ? SIG_DFL : OnTerminalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void TerminalSignalsOff() {
  if (!g_installed) return;
  for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

bool TakeWindowChanged() {
  return Take(0);
}
bool TakeStopRequest() {
  return Take(1);
}
bool TakeContinued() {
  return Take(2);
}

bool TerminalSignalWaiting() {
  return g_seen[0] != 0 || g_seen[1] != 0 || g_seen[2] != 0 || OsHangupPending();
}

bool WindowChangeWaiting() {
  return g_seen[0] != 0;
}

void AddTerminalSignals(sigset_t* set) {
  for (int s : kSignals) sigaddset(set, s);
  sigaddset(set, SIGHUP);
  sigaddset(set, SIGTERM);
  sigaddset(set, SIGINT);
}

void StopProcess() {
  struct sigaction stop = {}, ours;
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  // The default action stops the process; our handler is kept in `ours` for afterwards.
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  // If SIGTSTP were blocked in this thread, raise would only leave it pending; unblocked, it stops
  // the process at once.
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);
  // Runs once the process is continued, putting our handler back.
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace qved
