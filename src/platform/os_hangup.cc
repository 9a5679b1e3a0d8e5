#include "platform/os_hangup.hh"

#include <cerrno>
#include <csignal>

namespace qved {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM};

volatile std::sig_atomic_t g_signal = 0;
struct sigaction g_previous[2];
bool g_installed = false;

extern "C" void OnHangup(int signal_number) {
  if (g_signal != 0) {
    // Asked twice: the orderly end is taking too long or is stuck.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  g_signal = signal_number;
}

}  // namespace

OsCode OsHangupOn() {
  if (g_installed) return kOsOk;
  struct sigaction action = {};
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  // Reads and writes carry on; a waiting key read sees the flag.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) {
    // A signal the program was started to ignore (nohup) stays ignored.
    if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 ||
        (g_previous[i].sa_handler != SIG_IGN && sigaction(kSignals[i], &action, nullptr) != 0)) {
      const int error = errno;
      for (int j = 0; j < i; ++j) sigaction(kSignals[j], &g_previous[j], nullptr);
      return OsFailWithErrno(error);
    }
  }
  g_installed = true;
  return kOsOk;
}

OsCode OsHangupOff() {
  if (!g_installed) return kOsOk;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  return kOsOk;
}

bool OsHangupInstalled() {
  return g_installed;
}

bool OsHangupPending() {
  return g_signal != 0;
}

int OsHangupSignal() {
  return g_signal;
}

}  // namespace qved
