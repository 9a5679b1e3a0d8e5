/*
 * Points descriptor 2 at a per-thread memfd around each interpreter start and reads the text back
 * afterwards. A process-wide depth counter records the terminal's descriptor when the outermost
 * capture begins and forgets it when the last capture ends. TerminalStderr and WithTerminalStderr
 * use it to reach the real terminal from inside nested captures.
 */
#include "macros/rexx_error_capture.hh"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace qved {
namespace {

thread_local int t_scratch = -1;
// Descriptor 2 before the outermost capture; -1 while nothing is captured.
std::atomic<int> g_terminal_stderr{-1};
std::atomic<int> g_capture_depth{0};

int Scratch() {
  if (t_scratch < 0) t_scratch = memfd_create("qved-rexx-errors", MFD_CLOEXEC);
  return t_scratch;
}

}  // namespace

bool ErrorCaptureBegin(ErrorCapture* capture) {
  capture->scratch = Scratch();
  if (capture->scratch < 0) return false;
  // The reused scratch file is emptied and rewound, so only this run's text is read back.
  if (ftruncate(capture->scratch, 0) != 0 || lseek(capture->scratch, 0, SEEK_SET) != 0) {
    return false;
  }
  // Duplicating to descriptor 3 or higher keeps the saved copy off descriptors 0, 1 and 2.
  capture->saved_stderr = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (capture->saved_stderr < 0) return false;
  if (dup2(capture->scratch, 2) < 0) {
    close(capture->saved_stderr);
    capture->saved_stderr = -1;
    return false;
  }
  if (g_capture_depth.fetch_add(1) == 0) g_terminal_stderr.store(capture->saved_stderr);
  return true;
}

std::string ErrorCaptureEnd(ErrorCapture* capture) {
  std::string text;
  if (capture->saved_stderr < 0) return text;
  dup2(capture->saved_stderr, 2);
  // A fetch_sub that returns 1 means the outermost capture is ending.
  if (g_capture_depth.fetch_sub(1) == 1) g_terminal_stderr.store(-1);
  close(capture->saved_stderr);
  capture->saved_stderr = -1;
  const off_t size = lseek(capture->scratch, 0, SEEK_END);
  if (size > 0) {
    // Error text is short; a runaway writer is cut.
    const size_t keep = size > 65536 ? 65536 : static_cast<size_t>(size);
    text.resize(keep);
    const ssize_t got = pread(capture->scratch, text.data(), keep, 0);
    // A failed read gives empty text instead of a buffer of zeros.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  return text;
}

void ErrorCaptureReleaseThread() {
  if (t_scratch >= 0) close(t_scratch);
  t_scratch = -1;
}

int TerminalStderr() {
  const int fd = g_terminal_stderr.load();
  return fd >= 0 ? fd : 2;
}

void WithTerminalStderr(void (*work)(void* context), void* context) {
  const int terminal = g_terminal_stderr.load();
  if (terminal < 0) {
    work(context);
    return;
  }
  const int current = fcntl(2, F_DUPFD_CLOEXEC, 3);
  dup2(terminal, 2);
  work(context);
  if (current >= 0) {
    dup2(current, 2);
    close(current);
  }
}

}  // namespace qved
