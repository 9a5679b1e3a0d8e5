/*
 * Handles Ctrl-C for the library utility through state kept in global variables, which the
 * install, unfinished-file and swap calls set before any signal arrives, so the handler only reads
 * it.
 */
#include "tools/qpds_interrupt.hh"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace qved {
namespace {

// Everything the handler touches is prepared in advance; the handler itself
// only writes, unlinks and exits (all safe in a signal handler).
volatile sig_atomic_t g_swap_started = 0;
// Cleared before a new path is copied in, so a signal arriving during the copy never unlinks a
// half-written name.
volatile sig_atomic_t g_new_file_set = 0;
volatile sig_atomic_t g_changes_library = 0;
int g_output_handle = 1;
char g_new_file[PATH_MAX];
struct sigaction g_previous;
bool g_installed = false;

void WriteRaw(const char* text) {
  size_t size = std::strlen(text);
  while (size > 0) {
    const ssize_t done = ::write(g_output_handle, text, size);
    if (done <= 0) return;
    text += done;
    size -= static_cast<size_t>(done);
  }
}

void OnInterrupt(int) {
  // Once the swap has begun the handler returns at once, leaving the interrupted operation to
  // finish.
  if (g_swap_started) return;
  WriteRaw("\nQPDS terminating");
  if (g_new_file_set) ::unlink(g_new_file);
  // The three backspaces step back over "ing" on a terminal, so the line reads "QPDS terminated.".
  WriteRaw(g_changes_library ? "\b\b\bed.  PDS not changed.\n" : "\b\b\bed.\n");
  ::_exit(1);
}

}  // namespace

void QpdsInterruptInstall(int output_handle, bool changes_library) {
  g_output_handle = output_handle;
  g_changes_library = changes_library ? 1 : 0;
  g_swap_started = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, system calls interrupted by a signal that the handler lets through are
  // resumed.
  action.sa_flags = SA_RESTART;
  g_installed = ::sigaction(SIGINT, &action, &g_previous) == 0;
}

void QpdsInterruptRemove() {
  if (g_installed) ::sigaction(SIGINT, &g_previous, nullptr);
  g_installed = false;
}

void QpdsInterruptSetUnfinishedFile(const std::string& path) {
  g_new_file_set = 0;
  // An empty path or one too long for the buffer leaves no file to remove.
  if (path.empty() || path.size() >= sizeof g_new_file) return;
  std::memcpy(g_new_file, path.c_str(), path.size() + 1);
  g_new_file_set = 1;
}

void QpdsInterruptSwapStarted() {
  g_swap_started = 1;
}

}  // namespace qved
