/*
 * Prints a module map. For each module, one of its functions marks where its code was placed,
 * given as an offset from the start of the program image, a symbol the linker provides. Each entry
 * goes to the console as its tag, a blank, and the offset written as two four-digit hex halves
 * joined by a colon. ModuleTable builds the entries, FormatModuleLine turns one into a line, and
 * PrintModuleMap writes a blank line and then each entry.
 */
#include "driver/module_map.hh"

#include "dialog/msg_table.hh"
#include "driver/command_line.hh"
#include "foundation/ascii.hh"
#include "foundation/char_tables.hh"
#include "library/library_reader.hh"
#include "macros/rexx_run.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"
#include "session/console_write.hh"

// The start of the program image, provided by the linker.
extern "C" char __executable_start;

namespace qved {
namespace {

template <typename Function>
uint32_t OffsetOf(Function* function) {
  // The offset is cut to 32 bits, so the two 16-bit halves printed below cover all of it.
  const auto address = reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(function));
  const auto base = reinterpret_cast<uintptr_t>(&__executable_start);
  return static_cast<uint32_t>(address - base);
}

void AppendHex4(std::string& out, uint16_t value) {
  // Writes four characters taken from kHexDigits, one for each 4-bit group, highest group first.
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

}  // namespace

std::vector<ModuleEntry> ModuleTable() {
  // One entry point of each module stands for where its code was placed.
  return {
      {"FND", OffsetOf(&LoadTranslationTables)},
      {"MEM", OffsetOf(&MemInit)},
      {"PLT", OffsetOf(&OsOpenRead)},
      {"LIB", OffsetOf(&LibOpen)},
      {"DLG", OffsetOf(&MsgLoad)},
      {"MAC", OffsetOf(&RunRexx)},
      {"DRV", OffsetOf(&ParseCommandLine)},
  };
}

std::string FormatModuleLine(const ModuleEntry& entry) {
  std::string line(entry.tag);
  line.push_back(' ');
  // Example: offset 0x0001A2F0 gives the halves 0x0001 and 0xA2F0.
  AppendHex4(line, static_cast<uint16_t>(entry.address >> 16));
  line.push_back(':');
  AppendHex4(line, static_cast<uint16_t>(entry.address & 0xFFFF));
  line += "\r\n";
  return line;
}

void PrintModuleMap() {
  ConsoleWrite("\r\n", 0);
  for (const ModuleEntry& entry : ModuleTable()) ConsoleWrite(FormatModuleLine(entry), 1);
}

}  // namespace qved
