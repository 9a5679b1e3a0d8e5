#pragma once
// The 48 getters of the computed system variables. Getter n fills an empty
// result string (capacity 256) with what it stands for; nothing is cached,
// so every read asks again.
#include <cstdint>
#include <string>

#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kSysvarGetterCount = 48;
// The capacity of a getter's result.
inline constexpr uint16_t kSysvarGetterResult = 4096;  // a search path whole

// Runs getter n into `result`; false (result untouched) for a number
// outside 1 to 48.
bool SysvarRunGetter(uint16_t n, Cvs* result);
// The same as a string, for callers and tests.
std::string SysvarGetterText(uint16_t n);

// The processor clock rating: `mhz` replaced by the first of 25, 33, 50,
// 66, 75, 100 that lies within 2 of it.
uint16_t ClockRating(uint16_t mhz);

}  // namespace qved
