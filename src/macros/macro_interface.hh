#pragma once
// Start and end of the macro interface: the interpreter is prepared and the
// three host command environments "CMD", "ISPEXEC" and "ISREDIT" are
// registered (start-up, with the dialog start-up of the application
// manager); at shutdown they are dropped and the nested-run threads end.
namespace qved {

// True when all three environments are registered.
[[nodiscard]] bool MacroInterfaceStart();
void MacroInterfaceEnd();

}  // namespace qved
