#pragma once
// The command names of one program run: every primary command keyword and
// alias with its command number, and what DEFINE made of a name (a NOP, a
// disabled command, an alias of another name, or a macro). One table
// serves every edit session of the run; the edit application owns it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qved {

inline constexpr uint8_t kDefineNop = 0x01;
inline constexpr uint8_t kDefineDisabled = 0x02;
inline constexpr uint8_t kDefineBuiltin = 0x04;  // the name is a built-in keyword or alias

enum class DefineKind : uint8_t { kNone, kAlias, kCommandMacro, kProgramMacro };

struct CommandName {
  uint16_t edit_number = 0;    // edit and view sessions
  uint16_t browse_number = 0;  // browse sessions
  uint8_t flags = 0;
  DefineKind defined = DefineKind::kNone;
  std::string target;  // the alias target or the macro name
};

inline constexpr size_t kDefineNameMax = 32;

class CommandTable {
 public:
  // Registers every keyword (flag 0x04) and alias with its number.
  CommandTable();

  // The entry of an upper-case name, or null.
  const CommandName* Find(std::string_view name) const;
  // The entry of a name for DEFINE, created when missing.
  CommandName& Define(std::string_view name);
  // Returns a name to its built-in meaning (a name that is not built in
  // is forgotten).
  void ResetName(std::string_view name);

 private:
  std::map<std::string, CommandName, std::less<>> names_;
};

}  // namespace qved
