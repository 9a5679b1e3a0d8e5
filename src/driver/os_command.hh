#pragma once
// Runs the pending operating-system command: the terminal and the keyboard
// go back to the system while it runs, the built-in drive and CD commands
// are done here without a program, anything else goes to the command
// interpreter, and the user presses a key before the screen comes back.
#include <string>
#include <string_view>

#include "driver/session.hh"

namespace qved {

// The screen and keyboard steps around a command; the defaults do nothing
// until the screen and the keyboard component exist.
struct OsCommandHooks {
  void (*release_screen)();
  void (*give_keyboard_back)();  // shift reporting off, keys discarded, normal mode
  void (*take_keyboard_back)();  // binary mode, shift reporting when it was on
  void (*set_up_screen)();       // set up again and re-activate the logical screen
};

OsCommandHooks& ActiveOsCommandHooks();
OsCommandHooks DefaultOsCommandHooks();

// The built-in commands. A drive: exactly a letter and ":". A directory
// change: "CD " or "CHDIR " (any case) and a directory, or "CD/", "CD\",
// "CHDIR/", "CHDIR\" with the slash kept as the start of the directory.
enum class BuiltInCommand { kNone, kSelectDrive, kChangeDirectory };
struct ParsedCommand {
  BuiltInCommand kind = BuiltInCommand::kNone;
  char drive = 0;         // kSelectDrive: the letter, upper case
  std::string directory;  // kChangeDirectory: trimmed
};
ParsedCommand ParseBuiltInCommand(std::string_view command);

// Runs one pending command (and its working directory). Returns whether a
// command was run, so that the caller can repeat while one is pending.
bool RunPendingOsCommand(const Session& session);

}  // namespace qved
