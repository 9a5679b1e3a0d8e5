/*
 * Keeps the installed hook pointers, the debugging flag and the setter nesting count in file-local
 * globals. Each install function swaps in the new pointer and returns the old one, and
 * VarRunSetter wraps the setter call in the nesting count.
 */
#include "dialog/var_hooks.hh"

#include <utility>

namespace qved {
namespace {

VarGetterRunner g_getter = nullptr;
VarSetterRunner g_setter = nullptr;
VarKeyDefinitionLookup g_key_definition = nullptr;
VarStorageCheck g_storage_check = nullptr;
bool g_debug_mode = false;
uint16_t g_setter_nesting = 0;

}  // namespace

VarGetterRunner VarSetGetterRunner(VarGetterRunner runner) {
  return std::exchange(g_getter, runner);
}
VarSetterRunner VarSetSetterRunner(VarSetterRunner runner) {
  return std::exchange(g_setter, runner);
}
VarKeyDefinitionLookup VarSetKeyDefinitionLookup(VarKeyDefinitionLookup lookup) {
  return std::exchange(g_key_definition, lookup);
}
VarStorageCheck VarSetStorageCheck(VarStorageCheck check) {
  return std::exchange(g_storage_check, check);
}
void VarSetDebugMode(bool on) {
  g_debug_mode = on;
}

VarGetterRunner VarGetterRunnerInUse() {
  return g_getter;
}
VarSetterRunner VarSetterRunnerInUse() {
  return g_setter;
}
VarKeyDefinitionLookup VarKeyDefinitionLookupInUse() {
  return g_key_definition;
}
VarStorageCheck VarStorageCheckInUse() {
  return g_storage_check;
}
bool VarDebugMode() {
  return g_debug_mode;
}

uint16_t VarSetterNesting() {
  return g_setter_nesting;
}

void VarRunSetter(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute) {
  // The count rises before the call and falls after it, so a write made from inside the setter
  // sees it nonzero; a setter run from inside another setter raises it one level further.
  ++g_setter_nesting;
  if (g_setter != nullptr) {
    g_setter(pool, name, value, attribute);
  } else {
    (void)TreeStore(pool, name, value, attribute);
  }
  --g_setter_nesting;
}

}  // namespace qved
