#pragma once
// The 62 setters of the checked system variables. Setter n normalises the
// working value (the text that will be stored) and carries it into the
// process-wide setting it stands for. Start-up values (RunState 1) follow
// the start-up rules: the user-profile flag and /G of `SysvarStart()`.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/sysvar_rules.hh"

namespace qved {

inline constexpr uint16_t kSysvarSetterCount = 62;

// Runs setter n on `value`; false (nothing done) for a number outside 1 to
// 62.
bool SysvarRunSetter(uint16_t n, SysvarValue& value);
// The same from a text, returning the value that would be stored.
std::string SysvarSetterText(uint16_t n, std::string_view text);

// The variables that setters write besides their own.
inline constexpr std::string_view kVarColourOptions = "ZCLROPTS";    // setter 3
inline constexpr std::string_view kVarBackspaceKey = "ZBACKSPACE";   // setter 29
inline constexpr std::string_view kVarEscKey = "ZESC";               // setter 30
inline constexpr std::string_view kVarLeftAltKey = "ZL_ALT_KEY";     // setter 31
inline constexpr std::string_view kVarLeftCtrlKey = "ZL_CTRL_KEY";   // setter 32
inline constexpr std::string_view kVarRightAltKey = "ZR_ALT_KEY";    // setter 33
inline constexpr std::string_view kVarRightCtrlKey = "ZR_CTRL_KEY";  // setter 34

// The setters by topic; each answers false for a number it does not own.
bool SysvarSetSession(uint16_t n, SysvarValue& value);
bool SysvarSetDisplay(uint16_t n, SysvarValue& value);
bool SysvarSetKeyboard(uint16_t n, SysvarValue& value);

// True while the system starts (RunState 1).
bool SysvarStarting();

}  // namespace qved
