/*
 * Writes to the terminal through standard output and runs the abort path, calling the screen
 * layer's `clear_for_abort` hook first when one is registered. The hooks live in one global copy,
 * all null until `OsSetTerminalHooks` fills them.
 */
#include "platform/os_console.hh"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os_break.hh"

namespace qved {
namespace {

OsTerminalHooks current_hooks;

OsCode WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return OsFailWithErrno(errno);
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return kOsOk;
}

}  // namespace

void OsSetTerminalHooks(const OsTerminalHooks& hooks) {
  current_hooks = hooks;
}

const OsTerminalHooks& OsCurrentTerminalHooks() {
  return current_hooks;
}

OsCode OsWriteTty(std::string_view text) {
  // Anything buffered by stdio goes first, so that output keeps its order.
  std::fflush(stdout);
  return WriteAll(STDOUT_FILENO, text);
}

OsCode OsHardErrorsOff() {
  return kOsOk;
}

OsCode OsHardErrorsOn() {
  return kOsOk;
}

void OsAbortText(uint32_t address, char (&line)[40]) {
  // Example: address 0x1234ABCD prints 1234:ABCD; the whole line is 36 characters plus the
  // terminator, within the 40.
  std::snprintf(line, sizeof line, "\r\nQorvin VED aborted at %04X:%04X.\r\n",
                static_cast<unsigned>(address >> 16), static_cast<unsigned>(address & 0xFFFF));
}

void OsAbort(uint32_t address) {
  if (current_hooks.clear_for_abort != nullptr) current_hooks.clear_for_abort();
  char line[40];
  OsAbortText(address, line);
  (void)OsWriteTty(line);
  (void)OsBreakOff();
  // _Exit skips destructors and atexit handlers; the SIGINT action has already been restored just
  // above.
  std::_Exit(1);
}

void OsAbortAtCaller() {
  OsAbort(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0))));
}

}  // namespace qved
