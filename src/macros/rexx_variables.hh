#pragma once
// Variables of the running program, for the host command handlers: fetch,
// set and drop, each by symbolic name (resolved as REXX would, so "STEM.I"
// uses the value of I) or by direct name (used as it stands).
//
// Results: 0, or the interpreter's variable-pool flags (1 the variable did
// not exist, 4 the value was cut); 256 an invalid name or a bad call; 512
// no program is running; 16 storage exhaustion.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

enum class RexxName : uint8_t { kSymbolic, kDirect };

inline constexpr uint16_t kRexxVarNotSet = 0x01;
inline constexpr uint16_t kRexxVarTruncated = 0x04;
inline constexpr uint16_t kRexxVarMemory = 16;
inline constexpr uint16_t kRexxVarBadName = 256;
inline constexpr uint16_t kRexxVarNoPool = 512;

// A variable that does not exist yields its name (upper case) as REXX does
// and the flag 1. The value is cut at the capacity of `value` (flag 4).
[[nodiscard]] uint16_t TrexxFetchVar(RexxName kind, std::string_view name, Cvs* value);
[[nodiscard]] uint16_t TrexxFetchVar(RexxName kind, std::string_view name, std::string* value);
[[nodiscard]] uint16_t TrexxStoreVar(RexxName kind, std::string_view name, std::string_view value);
[[nodiscard]] uint16_t TrexxDropVar(RexxName kind, std::string_view name);

}  // namespace qved
