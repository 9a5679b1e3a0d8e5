#include "macros/rexx_signals.hh"

#include <atomic>
#include <cerrno>

#define INCL_REXXSAA
#include <rexxsaa.h>

namespace qved {
namespace {

constexpr int kReginaSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct sigaction g_regina_sigint;
std::atomic<bool> g_have_regina_sigint{false};
// The thread of the innermost run (0 outside runs).
std::atomic<pthread_t> g_run_thread{0};
volatile std::sig_atomic_t g_sigint_seen = 0;
struct sigaction g_relay_action;

thread_local bool t_started = false;

extern "C" void RelayInterrupt(int signal_number) {
  const int saved_errno = errno;
  g_sigint_seen = 1;
  const pthread_t target = g_run_thread.load(std::memory_order_relaxed);
  if (target != 0 && !pthread_equal(target, pthread_self())) {
    pthread_kill(target, signal_number);
  } else if (g_have_regina_sigint.load(std::memory_order_relaxed)) {
    if ((g_regina_sigint.sa_flags & SA_SIGINFO) == 0) {
      if (g_regina_sigint.sa_handler != SIG_DFL && g_regina_sigint.sa_handler != SIG_IGN) {
        g_regina_sigint.sa_handler(signal_number);
      }
    }
    // The interpreter's handler re-arms itself; keep the relay in place.
    sigaction(SIGINT, &g_relay_action, nullptr);
  }
  errno = saved_errno;
}

}  // namespace

bool ReginaThreadStarted() {
  return t_started;
}

void ReginaThreadStart() {
  if (t_started) return;
  t_started = true;
  struct sigaction saved[3];
  for (int i = 0; i < 3; ++i) sigaction(kReginaSignals[i], nullptr, &saved[i]);
  // The first program of the thread starts the interpreter's per-thread
  // state. It is started in the environment "CMD": the interpreter creates
  // an environment of that name for it, and when the run ends it drops the
  // newest environment of the name, which is its own built-in "CMD" (that
  // would run commands without a shell and without the terminal). From here
  // on "CMD", however a program names it, reaches the registered handler.
  static const char kEmpty[] = "/* */ NOP";
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(kEmpty), sizeof kEmpty - 1);
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  SHORT rc = 0;
  (void)RexxStart(0, nullptr, const_cast<char*>("QVEDINIT"), instore, const_cast<char*>("CMD"),
                  RXCOMMAND, nullptr, &rc, &result);
  if (result.strptr != nullptr) RexxFreeMemory(result.strptr);
  if (instore[1].strptr != nullptr) RexxFreeMemory(instore[1].strptr);
  if (!g_have_regina_sigint.load()) {
    struct sigaction current;
    sigaction(SIGINT, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler != SIG_DFL &&
        current.sa_handler != SIG_IGN && current.sa_handler != saved[0].sa_handler) {
      g_regina_sigint = current;
      g_have_regina_sigint.store(true);
    }
  }
  for (int i = 0; i < 3; ++i) sigaction(kReginaSignals[i], &saved[i], nullptr);
}

void RunSignalsBegin(RunSignalState* state, pthread_t thread) {
  state->previous_thread = g_run_thread.load();
  state->previous_seen = g_sigint_seen;
  g_sigint_seen = 0;
  g_run_thread.store(thread);
  g_relay_action = {};
  g_relay_action.sa_handler = RelayInterrupt;
  sigemptyset(&g_relay_action.sa_mask);
  g_relay_action.sa_flags = SA_RESTART;
  state->installed = sigaction(SIGINT, &g_relay_action, &state->previous_sigint) == 0;
}

bool RunSignalsEnd(RunSignalState* state) {
  if (state->installed) sigaction(SIGINT, &state->previous_sigint, nullptr);
  state->installed = false;
  const bool seen = g_sigint_seen != 0;
  g_run_thread.store(state->previous_thread);
  g_sigint_seen = state->previous_seen;
  return seen;
}

}  // namespace qved
