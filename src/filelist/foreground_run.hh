#pragma once
// Running a foreground definition: the command is PGMN, a blank and ARGS,
// with every dialog variable written as "&NAME" replaced by its value (the
// dialog manager's rules: "&&" gives "&", a "." right after a name ends
// it). Each value goes into the command quoted for the shell, so a file
// named `a b; rm -rf x` is one argument and never runs as code. The command
// becomes the pending operating-system command (ZCPCMD) with WDIR as its
// working directory; the main loop runs it through the command interpreter
// and shows its output before the screen comes back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "filelist/foreground_definitions.hh"

namespace qved {

// Message numbers of running a definition.
inline constexpr uint16_t kMsgForegroundFailed = 129;      // not found, or a text unreadable
inline constexpr uint16_t kMsgForegroundBadName = 237;     // not a valid name
inline constexpr uint16_t kMsgForegroundNoValue = 1301;    // "&NAME" has no value
inline constexpr uint16_t kMsgForegroundNoFolder = 1302;   // WDIR is not a folder
inline constexpr uint16_t kMsgForegroundNoProgram = 1303;  // PGMN is empty
inline constexpr uint16_t kMsgForegroundNotSaved = 1304;   // QUFGND12.TXT not written

// `value` as one word of the shell: as it is when it holds only characters
// the shell takes literally (letters, digits and "%+,-./:=@_"), else in
// single quotes (a quote inside as '\''); nothing for an empty value.
std::string ShellQuote(std::string_view value);

// Looks a variable's value up; nothing when the variable does not exist.
using ForegroundLookup = std::function<std::optional<std::string>(std::string_view name)>;

// `text` with every "&NAME" replaced by the quoted value. Nothing, with the
// name in `*missing`, when a referenced variable does not exist.
std::optional<std::string> SubstituteForShell(std::string_view text, const ForegroundLookup& lookup,
                                              std::string* missing);

struct ForegroundCommand {
  uint16_t message = 0;   // 0: ready; else the message to issue
  std::string insert;     // ZMSG01 for the message
  std::string command;    // the command to run
  std::string directory;  // its working directory (empty: the current one)
};

// Prepares the command of definition `name` (steps 1 to 4 of a run).
ForegroundCommand PrepareForegroundCommand(const ForegroundDefinitions& definitions,
                                           std::string_view name, const ForegroundLookup& lookup);

// `RunForegroundDef`: prepares the command with the dialog variables and
// makes it the pending command; otherwise issues the message (ZMSG01 holds
// the name) and runs nothing. True when a command is pending.
bool RunForegroundDef(const ForegroundDefinitions& definitions, std::string_view name);

}  // namespace qved
