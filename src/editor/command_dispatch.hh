#pragma once
// Turning the command line of an edit, view or browse screen into a command
// number and its operands, and calling the command's handler.
//
// `ParseCommandLine` looks the first word up in the run's command names
// (with DEFINE's aliases, NOPs, disabled names and macros), checks that the
// command is available in the kind of session, and splits the rest into
// operands. A name that is no editor command here keeps status
// kNotEditor: the screen runs it as an edit macro. A command line that
// begins with ":" (edit and view) carries a line command for the cursor
// line; one that begins with "." in browse sets a label on the first line
// shown.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_context.hh"

namespace qved {

enum class CommandStatus : uint8_t {
  kReady = 0,      // an editor command: `number` and the operands are set
  kEmpty = 1,      // nothing on the command line
  kNotEditor = 2,  // not an editor command here: run `macro_line` as a macro
  kReported = 3,   // handled or refused; a message says so
};

struct ParsedPrimaryCommand {
  CommandStatus status = CommandStatus::kEmpty;
  uint16_t number = 0;
  OperandList operands;
  // For kNotEditor: the command line to run as a macro (a DEFINE'd macro
  // name replaces the typed one).
  std::string macro_line;
  // DEFINE'd CMD/PGM macros say which kind they are.
  DefineKind macro_kind = DefineKind::kNone;
};

inline constexpr size_t kCommandLineMax = 255;

// Message numbers of parsing and dispatch.
inline constexpr uint16_t kMsgInvalidLabel = 158;
inline constexpr uint16_t kMsgWrongLine = 160;
inline constexpr uint16_t kMsgInvalidOperand = 211;
inline constexpr uint16_t kMsgCommandNop = 308;
inline constexpr uint16_t kMsgCommandDisabled = 309;

ParsedPrimaryCommand ParseCommandLine(CommandContext& context, std::string_view line);

// The command number `name` (upper case) stands for in a session of
// `kind`, following DEFINE aliases; 0 when none. `flags` gets the
// definition flags of the name that was finally looked up.
uint16_t LookUpCommand(const CommandTable& table, std::string_view name, SessionKind kind,
                       uint8_t* flags = nullptr, const CommandName** entry = nullptr);

// Whether command `number` may run in a session of `kind`.
bool AvailableIn(uint16_t number, SessionKind kind);

// Calls the handler of `number` with `context.operands`; a failure that
// set no message gets message 211.
bool DispatchCommand(CommandContext& context, uint16_t number);

}  // namespace qved
