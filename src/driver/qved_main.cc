// The editor program. Start-up, the main loop and shutdown live in the
// driver; `--batch` edits files with a macro and no screen.
#include <cstring>
#include <span>

#include "driver/batch_mode.hh"
#include "driver/startup.hh"

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1, argc > 1 ? argc - 1 : 0);
  if (!arguments.empty() && std::strcmp(arguments[0], "--batch") == 0)
    return qved::RunBatch(arguments.subspan(1));
  return qved::RunEditor(arguments);
}
