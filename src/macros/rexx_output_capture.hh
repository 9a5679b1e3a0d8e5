#pragma once
// The program's standard output and input while a console holds the
// terminal (rexx_console.hh).
//
// The interpreter writes LINEOUT and CHAROUT to the default stream straight
// to file descriptor 1, and the commands it runs for ADDRESS SYSTEM and
// COMMAND inherit descriptors 0 and 1. Around the outermost run,
// descriptor 1 is pointed at a scratch file and descriptor 0 at /dev/null;
// whenever the program's output is delivered (a SAY, a trace line, a read,
// a host command, the end of the run) the whole lines written to the
// scratch file since are handed on first, so that the console sees every
// line in the order it was written. Text after the last line end stays
// pending: it leads the next SAY line, or is the prompt of a read, or is a
// line of its own at the end of the run.
#include <sys/types.h>

#include <string>

namespace qved {

struct OutputCapture {
  int saved_stdout = -1;  // descriptor 1 before the capture
  int saved_stdin = -1;   // descriptor 0 before the capture
  int scratch = -1;       // where descriptor 1 points meanwhile
  int null_input = -1;    // where descriptor 0 points meanwhile
  off_t delivered = 0;    // bytes of the scratch file already handed on
  std::string pending;    // text read after the last line end
};

// Starts capturing; false (and nothing redirected) when it cannot be done.
bool OutputCaptureBegin(OutputCapture* capture);
// Delivers what is left (the pending text as a last line) and puts
// descriptors 0 and 1 back.
void OutputCaptureEnd(OutputCapture* capture);

// The capture of the runs in progress (null when output is not captured).
OutputCapture* ActiveOutputCapture();

// Hands the whole lines written since the last delivery to the run's
// output. Nothing outside a capture.
void DeliverCapturedOutput();
// The same, and then takes the pending text (emptying it).
std::string DeliverCapturedOutputTakePending();

// Runs `work(context)` with descriptors 0, 1 and 2 on the terminal again:
// a program run with the terminal handed over reads and writes the user's
// terminal, not the capture.
void WithTerminal(void (*work)(void* context), void* context);

}  // namespace qved
