/*
 * Connects the variable layer's getter and setter hooks to the system-variable getters and
 * setters. Each runner reads the number from the variable's attribute record, runs the matching
 * getter or setter, and stores the resulting text in the pool under the same name with the
 * attribute unchanged. The runners are reached only after SysvarInstall registers them.
 */
#include "dialog/sysvar_run.hh"

#include "dialog/sysvar_getters.hh"
#include "dialog/sysvar_setters.hh"
#include "dialog/var_attribute.hh"
#include "dialog/var_hooks.hh"

namespace qved {
namespace {

// The number of a record of at least 4 bytes; 0 for a shorter or no record.
uint16_t AttributeNumber(const Cvs* attribute) {
  // A record under 4 bytes yields 0, which both runners reject, so VarReadAttribute never reads a
  // short record.
  if (attribute == nullptr || attribute->effective_length() < 4) return 0;
  return VarReadAttribute(attribute).number;
}

}  // namespace

MemHandle GetterRun(TreeHandle pool, const Cvs* name, const Cvs* attribute) {
  const uint16_t n = AttributeNumber(attribute);
  if (n == 0 || n > kSysvarGetterCount) return kNullHandle;
  CvsBuffer<kSysvarGetterResult> result;
  (void)SysvarRunGetter(n, result);
  // The result is stored and then located again, so the handle returned refers to the pooled copy
  // rather than the local buffer.
  if (TreeStore(pool, name, result, attribute) != kTreeOk) return kNullHandle;
  MemHandle stored = kNullHandle;
  if (TreeLocate(pool, name, {.handle = &stored}) != kTreeOk) return kNullHandle;
  return stored;
}

void SetterRun(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute) {
  // The value is copied before the attribute is checked; a null value becomes an empty working
  // value.
  SysvarValue working(value != nullptr ? value->view() : std::string_view());
  const uint16_t n = AttributeNumber(attribute);
  if (n == 0 || n > kSysvarSetterCount) return;
  (void)SysvarRunSetter(n, working);
  (void)TreeStore(pool, name, working.text, attribute);
}

void SysvarInstall() {
  (void)VarSetGetterRunner(&GetterRun);
  (void)VarSetSetterRunner(&SetterRun);
}

}  // namespace qved
