// The display services demonstration on the real terminal.
#include <cstdio>
#include <string>

#include "dps_demo.hh"
#include "memory/mem_mgr.hh"
#include "platform/screen.hh"
#include "platform/terminal.hh"

int main() {
  using namespace qved;
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // An empty text means the terminal's size is usable; otherwise the text is printed after the
  // terminal is closed.
  const std::string problem = ScreenSizeProblem(terminal->Mode());
  if (!problem.empty()) {
    terminal.reset();
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (MemInit(nullptr) != MEM_OK) {
    terminal.reset();
    std::fprintf(stderr, "The memory manager could not start.\n");
    return 1;
  }
  SetActiveScreen(terminal.get());
  SetActiveKeyInput(terminal.get());
  const int rc = demo::RunDemo();
  // The screen and key input are detached before the terminal is destroyed, so neither refers to a
  // freed terminal while MemTerm runs.
  SetActiveScreen(nullptr);
  SetActiveKeyInput(nullptr);
  terminal.reset();
  (void)MemTerm();
  if (rc != 0) {
    std::fprintf(stderr, "The demonstration stopped with code 0x%X.\n", static_cast<unsigned>(rc));
    return 1;
  }
  return 0;
}
