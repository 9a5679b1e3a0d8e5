#pragma once
// Dialog variable names: 1 to 32 characters from the letters, the digits and
// "_", not beginning with a digit. Every lookup and store uses the upper-case
// form.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kVarNameMax = 32;
using VarName = CvsBuffer<kVarNameMax>;

inline constexpr bool VarNameStartChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline constexpr bool VarNameChar(char c) {
  return VarNameStartChar(c) || (c >= '0' && c <= '9');
}

bool VarNameValid(std::string_view name);

// Writes the upper-case form of `name` into `out` (capacity at least 32).
// False, with `out` emptied, when the name is not valid.
bool VarNormaliseName(std::string_view name, Cvs* out);

}  // namespace qved
