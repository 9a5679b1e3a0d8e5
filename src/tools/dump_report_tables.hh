#pragma once
// Fixed vocabularies of the dump printer: month abbreviations, subpool usage
// names, trace entry names, the API function names of every component and
// the key names of the keyboard definitions.
#include <cstdint>
#include <string>

namespace qved {

// "JAN" ... "DEC"; "???" outside 1..12.
std::string DumpMonthName(int month);
// The usage name of a subpool's usage code ("Unknown usage" beyond 100 or odd).
const char* DumpUsageName(uint16_t usage);
// The 12-character column of a trace entry type; empty for an unknown type.
const char* DumpTraceTypeName(uint8_t type);
// The function name of an API identifier (component x 256 + number), or ""
// when the component or number is unknown.
std::string DumpApiName(uint16_t api_id);
// The key name of a key code (character low byte, scan code high byte). A
// key without a name: "ALTnnn" with the decimal character when it has one,
// else "HEX" and its two bytes in memory order (character, scan code).
std::string DumpKeyName(uint16_t code);

}  // namespace qved
