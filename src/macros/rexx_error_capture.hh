#pragma once
// The interpreter writes parse-time (syntax) errors straight to file
// descriptor 2, even with the session exit registered. Around each
// interpreter start, descriptor 2 is pointed at a scratch file of the
// thread; afterwards the text is read back and handed to the run's output,
// so it reaches the user as program output and never the raw terminal.
#include <string>

namespace qved {

struct ErrorCapture {
  int saved_stderr = -1;  // descriptor 2 as it was before
  int scratch = -1;       // the thread's scratch file (kept for reuse)
};

// Starts capturing; false (and nothing redirected) when no scratch file
// could be had.
bool ErrorCaptureBegin(ErrorCapture* capture);
// Puts descriptor 2 back and returns what was written meanwhile.
std::string ErrorCaptureEnd(ErrorCapture* capture);

// The descriptor the user's terminal error output was on before the
// outermost capture (2 when nothing is captured). A handler that hands the
// terminal to another program points descriptor 2 back at it meanwhile.
int TerminalStderr();

// Closes the calling thread's scratch file (a thread that ends).
void ErrorCaptureReleaseThread();

// Runs `work(context)` with descriptor 2 on the terminal again.
void WithTerminalStderr(void (*work)(void* context), void* context);

}  // namespace qved
