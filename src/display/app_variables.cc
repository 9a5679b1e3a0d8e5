/*
 * Reads and writes the application manager's dialog variables. Writes always go to the function
 * pool, while reads use the usual search with a 4096-character buffer.
 */
#include "display/app_variables.hh"

#include "dialog/pool.hh"
#include "dialog/var_access.hh"

namespace qved {

void PutAreaVariable(std::string_view name, std::string_view value) {
  (void)VarPutTo(PoolKind::kFunction, name, value);
}

std::string GetVariable(std::string_view name) {
  CvsBuffer<4096> value;
  // A variable that cannot be read gives an empty string.
  if (!VarGetText(name, value)) return {};
  return std::string(value->view());
}

void CreateAreaVariables() {
  static constexpr std::string_view kNames[] = {
      "ZCMD",    "ZCMDNAME", "ZSEL", "ZDSN",   "ZDSNRET", "ZCONF",  "ZTRAIL",
      "ZEPNAME", "ZFNAME",   "ZMSG", "ZMSG01", "ZMSG02",  "ZLPNAME"};
  CvsBuffer<8> probe;
  for (std::string_view name : kNames) {
    // A variable is written empty only when its lookup in the function pool fails, so values
    // already there are left alone.
    if (!VarGetTextFrom(PoolKind::kFunction, name, probe)) PutAreaVariable(name, {});
  }
}

}  // namespace qved
