#include "driver/variable_services_startup.hh"

#include "dialog/key_table.hh"
#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/sysvar_run.hh"
#include "dialog/var_startup.hh"
#include "driver/session.hh"
#include "driver/var_data_files.hh"
#include "memory/mem_mgr.hh"

namespace qved {

bool StartDialogVariables() {
  VarUseDriverServices(CurrentSession());
  // The system variables' getters and setters run while the files load.
  SysvarInstall();
  VarStartupSteps steps;
  steps.load_key_tables = &KeysLoad;
  steps.load_messages = &MsgLoad;
  if (!StartVariableServices(steps)) return false;
  // The memory manager's dump messages go through the message table now.
  MemRegExit(MEM_EXIT_MESSAGE, &MsgDumpMessageExit);
  return true;
}

void EndDialogVariables() {
  MemRegExit(MEM_EXIT_MESSAGE, nullptr);
  EndVariableServices();
  KeysUnload();
  MsgUnload();
}

}  // namespace qved
