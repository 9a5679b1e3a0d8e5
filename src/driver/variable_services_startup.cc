#include "driver/variable_services_startup.hh"

#include "dialog/var_data_files.hh"
#include "dialog/var_startup.hh"
#include "driver/session.hh"

namespace qved {

bool StartDialogVariables() {
  VarUseDriverServices(CurrentSession());
  const VarStartupSteps steps;
  return StartVariableServices(steps);
}

void EndDialogVariables() {
  EndVariableServices();
}

}  // namespace qved
