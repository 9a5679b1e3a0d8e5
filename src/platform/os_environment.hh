#pragma once
// The environment and what the system says about itself: environment
// variables, the program's own path, the system version and the machine.
#include <cstdint>
#include <string>

#include "platform/os_error_text.hh"

namespace qved {

// The value of the environment variable `name` (matched exactly), or null.
const char* OsGetEnv(const char* name);

// The absolute path of the running program ("/usr/bin/qved"), empty when the
// system cannot tell.
const std::string& OsProgramPath();
// Its directory, ending in "/" ("/usr/bin/"); "/" when unknown.
std::string OsProgramDirectory();

// The system version: the kernel release's first two numbers ("6.1.0" gives
// 6 and 1), and the system's name ("Linux").
struct OsVersionInfo {
  uint8_t major = 0;
  uint8_t minor = 0;
  std::string name;
};
const OsVersionInfo& OsVersion();

// The machine as the editor describes it: a 686-class processor with its
// coprocessor and no PC model.
struct OsMachineInfo {
  const char* processor = "80686";
  const char* coprocessor = "80687";
  uint8_t model = 0;
  const char* model_description = "";
};
const OsMachineInfo& OsMachine();

// Start-up of the platform's system information: reads the version and the
// program's path and sets the current country information. Called once by
// the start-up driver; harmless to repeat.
[[nodiscard]] OsCode OsStartup();

}  // namespace qved
