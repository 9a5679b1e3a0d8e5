#pragma once
// /Y: the program's module table, one line per module with its three-letter
// tag and where it was loaded.
#include <cstdint>
#include <string>
#include <vector>

namespace qved {

struct ModuleEntry {
  const char* tag;   // three letters
  uint32_t address;  // offset of the module's code from the program's load address
};

// The modules of this program, in link order (lowest layer first).
std::vector<ModuleEntry> ModuleTable();

// "TAG SSSS:OOOO\r\n": the address's high word as the segment and its low
// word as the offset, four upper-case hexadecimal digits each.
std::string FormatModuleLine(const ModuleEntry& entry);

// Writes an empty line to the screen, then the module lines to standard
// output.
void PrintModuleMap();

}  // namespace qved
