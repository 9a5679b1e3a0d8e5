#pragma once
// The state of the runs in progress, innermost last: what the exits and the
// host command dispatch consult while a program runs.
#include <string_view>

#include "macros/rexx_console.hh"
#include "macros/trexx.hh"

namespace qved {

struct OutputCapture;

struct RexxRunFrame {
  TrexxHooks hooks;             // the hooks the run started with
  bool halt_requested = false;  // a handler asked for a halt, or Ctrl+C
  // A host command's outcome halted the program: it has said why, and the
  // interpreter's own report of the interruption is not passed on.
  bool halted_by_command = false;
  bool started = false;  // the initialization exit ran
  // The outermost run's capture of standard output while the console holds
  // the terminal (null otherwise, and in nested runs).
  OutputCapture* output_capture = nullptr;
  RexxRunFrame* outer = nullptr;
};

// The innermost run (null outside runs).
RexxRunFrame* CurrentRunFrame();
void PushRunFrame(RexxRunFrame* frame);
void PopRunFrame(RexxRunFrame* frame);
// Number of runs in progress.
int RunDepth();

// Sets the innermost run's halt flag and asks the interpreter to stop the
// program at its next clause. Nothing outside runs.
void RequestRunHalt();

// Hands a line of program output to the innermost run's output hook, else
// to the console.
void DeliverRunOutput(std::string_view line, RexxStream stream);

}  // namespace qved
