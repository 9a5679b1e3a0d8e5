/*
 * Checks dialog variable names and copies them into a counted string in upper case. The output is
 * emptied first, so a rejected name leaves it empty.
 */
#include "dialog/var_name.hh"
#include "foundation/ascii.hh"

namespace qved {

bool VarNameValid(std::string_view name) {
  if (name.empty() || name.size() > kVarNameMax || !VarNameStartChar(name[0])) return false;
  for (char c : name) {
    if (!VarNameChar(c)) return false;
  }
  return true;
}

bool VarNormaliseName(std::string_view name, Cvs* out) {
  out->length = 0;
  if (!VarNameValid(name) || out->capacity < name.size()) return false;
  char* text = out->text();
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    text[i] = AsciiUpper(c);
  }
  out->length = static_cast<uint16_t>(name.size());
  return true;
}

}  // namespace qved
