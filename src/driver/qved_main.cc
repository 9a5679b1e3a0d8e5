// The editor program. Start-up, the main loop and shutdown live in the driver.
#include <span>

#include "driver/startup.hh"

int main(int argc, char** argv) {
  return qved::RunEditor(std::span<const char* const>(argv + 1, argc > 1 ? argc - 1 : 0));
}
