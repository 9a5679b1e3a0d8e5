/*
 * Starts the interpreter and registers the three environments with null user data;
 * MacroInterfaceEnd only terminates the interpreter.
 */
#include "macros/macro_interface.hh"

#include "macros/cmd_environment.hh"
#include "macros/host_environments.hh"
#include "macros/ispexec_environment.hh"
#include "macros/isredit_environment.hh"
#include "macros/trexx.hh"

namespace qved {

bool MacroInterfaceStart() {
  (void)TrexxInit();
  const struct {
    const char* name;
    HostHandler handler;
  } environments[] = {
      {"CMD", CmdEnvironment}, {"ISPEXEC", IspexecEnvironment}, {"ISREDIT", IsreditEnvironment}};
  bool ok = true;
  for (const auto& environment : environments) {
    const uint16_t rc = TrexxSubcomRegister(environment.name, environment.handler, nullptr);
    // Code 2 (name already in a slot) counts as success, so calling start a second time still
    // returns true.
    if (rc != 0 && rc != 2) ok = false;
  }
  return ok;
}

void MacroInterfaceEnd() {
  (void)TrexxTerm();
}

}  // namespace qved
