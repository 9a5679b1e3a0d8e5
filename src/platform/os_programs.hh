#pragma once
// Running programs synchronously. The program gets the editor's environment
// and terminal: the screen layer's suspend hook (`OsTerminalHooks`) leaves
// full-screen mode first and its resume hook takes the terminal back after.
// While the program runs, Ctrl+C and Ctrl+\ reach the program only, not the
// editor. Handles the editor holds open are not inherited.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error_text.hh"
#include "platform/os_name.hh"

namespace qved {

// The longest argument block: the program name, a NUL, the argument text and
// two NULs.
inline constexpr size_t kOsMaxArgumentBlock = 510;

// The interpreter `OsRunCommand` uses when COMSPEC is missing or empty.
inline constexpr const char* kOsDefaultInterpreter = "/bin/sh";

// Runs `program` (searched along PATH when the name holds no "/") with the
// argument text split into words at blanks and tabs; a double-quoted stretch
// is one word without its quotes. No other character is special: the text
// never reaches a command interpreter. Answers 0 when the program ran, with
// its exit code (128 + the signal number when a signal ended it) in
// `*return_code` if that is not null; else the error code (2 for a program
// that does not exist, 87 for an argument block over 510 characters).
[[nodiscard]] OsCode OsRunProgram(OsName program, std::string_view arguments, int* return_code);

// Runs `command` through the command interpreter: $COMSPEC, or /bin/sh, as
// "interpreter -c command". An answer other than 0 means the interpreter
// could not be started; callers then show "Unable to invoke command
// interpreter." and "Problem with COMSPEC environment variable.".
[[nodiscard]] OsCode OsRunCommand(std::string_view command, int* return_code);

// The interpreter `OsRunCommand` would run now.
std::string OsCommandInterpreter();

// The words `OsRunProgram` passes for an argument text.
std::vector<std::string> OsSplitArguments(std::string_view arguments);

}  // namespace qved
