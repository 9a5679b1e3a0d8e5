/*
 * Points descriptor 1 at a memfd and descriptor 0 at /dev/null for the outermost run, and turns
 * what the program writes there into lines delivered through the run's output. Collect reads from
 * the delivered offset onward and keeps any text after the last line end in pending.
 * ActiveOutputCapture finds the capture through the run frames, so nested runs share the outer
 * run's capture. WithTerminal swaps the real descriptors back in around a piece of work.
 */
#include "macros/rexx_output_capture.hh"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "macros/rexx_error_capture.hh"
#include "macros/rexx_run_state.hh"

namespace qved {
namespace {

// Reads what the scratch file gained since the last delivery and hands on
// each whole line.
void Collect(OutputCapture* capture) {
  // The C stdout buffer is flushed first, so text printed through it reaches the scratch file
  // before the read.
  std::fflush(stdout);
  char buffer[4096];
  for (;;) {
    const ssize_t got = pread(capture->scratch, buffer, sizeof buffer, capture->delivered);
    if (got <= 0) break;
    capture->delivered += got;
    for (ssize_t i = 0; i < got; ++i) {
      const char ch = buffer[i];
      if (ch == '\n') {
        // A carriage return before the line end is dropped, so "ab\r\n" delivers "ab".
        if (!capture->pending.empty() && capture->pending.back() == '\r') {
          capture->pending.pop_back();
        }
        DeliverRunOutput(capture->pending, RexxStream::kOutput);
        capture->pending.clear();
      } else {
        capture->pending += ch;
      }
    }
  }
}

}  // namespace

bool OutputCaptureBegin(OutputCapture* capture) {
  *capture = OutputCapture{};
  std::fflush(stdout);
  capture->scratch = memfd_create("qved-rexx-output", MFD_CLOEXEC);
  capture->null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  capture->saved_stdout = fcntl(1, F_DUPFD_CLOEXEC, 3);
  capture->saved_stdin = fcntl(0, F_DUPFD_CLOEXEC, 3);
  // On any failure, both descriptors are put back and every descriptor that was opened is closed.
  // The struct is then reset, so that OutputCaptureEnd returns at once.
  if (capture->scratch < 0 || capture->null_input < 0 || capture->saved_stdout < 0 ||
      capture->saved_stdin < 0 || dup2(capture->scratch, 1) < 0 ||
      dup2(capture->null_input, 0) < 0) {
    if (capture->saved_stdout >= 0) dup2(capture->saved_stdout, 1);
    if (capture->saved_stdin >= 0) dup2(capture->saved_stdin, 0);
    for (int fd :
         {capture->scratch, capture->null_input, capture->saved_stdout, capture->saved_stdin}) {
      if (fd >= 0) close(fd);
    }
    *capture = OutputCapture{};
    return false;
  }
  return true;
}

void OutputCaptureEnd(OutputCapture* capture) {
  if (capture->scratch < 0) return;
  Collect(capture);
  if (!capture->pending.empty()) {
    DeliverRunOutput(capture->pending, RexxStream::kOutput);
    capture->pending.clear();
  }
  std::fflush(stdout);
  dup2(capture->saved_stdout, 1);
  dup2(capture->saved_stdin, 0);
  for (int fd :
       {capture->scratch, capture->null_input, capture->saved_stdout, capture->saved_stdin}) {
    close(fd);
  }
  *capture = OutputCapture{};
}

OutputCapture* ActiveOutputCapture() {
  // The search goes outward because a capture is begun only at run depth 0, on the outermost
  // frame.
  for (RexxRunFrame* frame = CurrentRunFrame(); frame != nullptr; frame = frame->outer) {
    if (frame->output_capture != nullptr) return frame->output_capture;
  }
  return nullptr;
}

void DeliverCapturedOutput() {
  if (OutputCapture* capture = ActiveOutputCapture()) Collect(capture);
}

std::string DeliverCapturedOutputTakePending() {
  OutputCapture* capture = ActiveOutputCapture();
  if (capture == nullptr) return std::string();
  Collect(capture);
  std::string pending;
  pending.swap(capture->pending);
  return pending;
}

void WithTerminal(void (*work)(void* context), void* context) {
  OutputCapture* capture = ActiveOutputCapture();
  if (capture == nullptr) {
    WithTerminalStderr(work, context);
    return;
  }
  // Lines written so far are delivered before the terminal is handed over, so they keep their
  // order.
  Collect(capture);
  dup2(capture->saved_stdout, 1);
  dup2(capture->saved_stdin, 0);
  WithTerminalStderr(work, context);
  // Descriptor 1 is flushed before it is pointed back at the scratch file, so buffered terminal
  // output is not written into the capture.
  std::fflush(stdout);
  dup2(capture->scratch, 1);
  dup2(capture->null_input, 0);
}

}  // namespace qved
