/*
 * Keeps the runs in progress as a stack of caller-owned frames linked through `outer`, with a
 * depth count beside it; halt requests and program output go to the top frame.
 */
#include "macros/rexx_run_state.hh"

#define INCL_REXXSAA
#include <rexxsaa.h>

namespace qved {
namespace {

RexxRunFrame* g_innermost = nullptr;
int g_depth = 0;

}  // namespace

RexxRunFrame* CurrentRunFrame() {
  return g_innermost;
}

void PushRunFrame(RexxRunFrame* frame) {
  frame->outer = g_innermost;
  g_innermost = frame;
  ++g_depth;
}

void PopRunFrame(RexxRunFrame* frame) {
  // Only the innermost frame is popped; popping any other frame leaves both the stack and the
  // depth unchanged.
  if (g_innermost == frame) {
    g_innermost = frame->outer;
    --g_depth;
  }
}

int RunDepth() {
  return g_depth;
}

void RequestRunHalt() {
  if (g_innermost == nullptr) return;
  g_innermost->halt_requested = true;
  (void)RexxSetHalt(0, 0);
}

void DeliverRunOutput(std::string_view line, RexxStream stream) {
  if (g_innermost != nullptr && g_innermost->hooks.output != nullptr) {
    g_innermost->hooks.output(line, g_innermost->hooks.context);
    return;
  }
  TrexxConsole().PutLine(line, stream);
}

}  // namespace qved
