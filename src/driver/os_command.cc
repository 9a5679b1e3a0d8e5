/*
 * Runs one pending operating-system command between the screen and keyboard hooks. A pending
 * working directory is entered first and left afterwards. Drive letters and CD/CHDIR are done
 * here; anything else goes to the command interpreter. The user presses a key before the screen
 * comes back. The hooks are one static set, made from the defaults on first use and changeable
 * through the returned reference.
 */
#include "driver/os_command.hh"

#include "driver/full_screen.hh"

#include "driver/pause_for_key.hh"
#include "foundation/ascii.hh"
#include "platform/os_break.hh"
#include "platform/os_console.hh"
#include "platform/os_directories.hh"
#include "platform/os_programs.hh"
#include "session/console_write.hh"
#include "session/pending_os_command.hh"

namespace qved {
namespace {

void Nothing() {}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool StartsWithUpper(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiUpper(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Drive numbers start at 1, so 'a' or 'A' gives 1 and 'C' gives 3; the caller must pass a letter.
uint16_t DriveNumber(char letter) {
  return static_cast<uint16_t>(AsciiUpper(letter) - 'A' + 1);
}

// Where to go back to after a command run in another directory.
struct SavedDirectory {
  bool saved = false;
  CvsBuffer<4096> directory;
};

// For "D:\work", D's current directory is saved, D is selected and "\work" entered; only a
// successful save lets LeaveWorkingDirectory go back.
void EnterWorkingDirectory(std::string_view directory, SavedDirectory& saved) {
  directory = Trim(directory);
  if (directory.empty()) return;
  uint16_t drive = OsCurDisk();
  if (directory.size() >= 2 && IsAsciiLetter(directory[0]) && directory[1] == ':') {
    drive = DriveNumber(directory[0]);
    directory.remove_prefix(2);
  }
  saved.saved = OsCurDir(drive, saved.directory) == kOsOk;
  (void)OsSelectDisk(drive);
  if (!directory.empty()) (void)OsChDir(directory);
}

void LeaveWorkingDirectory(const SavedDirectory& saved) {
  if (saved.saved) (void)OsChDir(saved.directory);
}

}  // namespace

OsCommandHooks DefaultOsCommandHooks() {
  return {&ReleaseScreenForCommand, &Nothing, &Nothing, &TakeScreenBackAfterCommand};
}

OsCommandHooks& ActiveOsCommandHooks() {
  static OsCommandHooks hooks = DefaultOsCommandHooks();
  return hooks;
}

ParsedCommand ParseBuiltInCommand(std::string_view command) {
  ParsedCommand parsed;
  // Only exactly two characters count, so "C:" selects drive C while "C:\x" goes to the
  // interpreter.
  if (command.size() == 2 && IsAsciiLetter(command[0]) && command[1] == ':') {
    parsed.kind = BuiltInCommand::kSelectDrive;
    parsed.drive = AsciiUpper(command[0]);
    return parsed;
  }
  for (std::string_view prefix : {"CD", "CHDIR"}) {
    // A bare "CD" with nothing after it is not built in and goes to the interpreter.
    if (!StartsWithUpper(command, prefix) || command.size() == prefix.size()) continue;
    const char next = command[prefix.size()];
    if (next != ' ' && next != '/' && next != '\\') continue;
    parsed.kind = BuiltInCommand::kChangeDirectory;
    // A space separator is skipped and a slash kept: "cd/x" gives "/x" and "CD  tmp" gives "tmp".
    const size_t start = next == ' ' ? prefix.size() + 1 : prefix.size();
    parsed.directory.assign(Trim(command.substr(start)));
    return parsed;
  }
  return parsed;
}

bool RunPendingOsCommand(const Session& session) {
  const OsCommandHooks& hooks = ActiveOsCommandHooks();
  const bool keep_error_handling = session.options.keep_system_error_handling;

  SavedDirectory saved;
  if (OsDirectoryPending()) EnterWorkingDirectory(TakePendingOsDirectory(), saved);

  const std::string taken = TakePendingOsCommand();
  const std::string command(Trim(taken));
  if (command.empty()) {
    // Nothing runs: the editor does not stay in the other directory.
    LeaveWorkingDirectory(saved);
    return false;
  }

  hooks.release_screen();
  ConsoleWrite(command + "\r\n", 0);

  hooks.give_keyboard_back();
  // These steps are undone in reverse order after the command: break on, hard errors off, keyboard
  // back.
  if (!keep_error_handling) (void)OsHardErrorsOn();
  if (session.break_installed) (void)OsBreakOff();

  const ParsedCommand parsed = ParseBuiltInCommand(command);
  OsCode failure = kOsOk;
  int return_code = 0;
  switch (parsed.kind) {
    case BuiltInCommand::kSelectDrive:
      (void)OsSelectDisk(DriveNumber(parsed.drive));
      break;
    case BuiltInCommand::kChangeDirectory:
      (void)OsChDir(parsed.directory);
      break;
    case BuiltInCommand::kNone:
      failure = OsRunCommand(command, &return_code);
      break;
  }

  if (session.break_installed) (void)OsBreakOn();
  if (!keep_error_handling) (void)OsHardErrorsOff();
  hooks.take_keyboard_back();

  // Built-in commands never set either value.
  if (failure != kOsOk) {
    ConsoleWrite("\r\n" + OsCommandInterpreter() + ":  " + OsErrorText(failure) +
                     "\r\nUnable to invoke command interpreter.\r\n"
                     "Problem with COMSPEC environment variable.",
                 0);
  } else if (return_code != 0) {
    ConsoleWrite("\r\nProgram return code = " + std::to_string(return_code), 0);
  }
  // Pausing before the directory is restored and the screen set up keeps the command's output
  // visible until a key is pressed.
  PauseForKey();

  LeaveWorkingDirectory(saved);
  hooks.set_up_screen();
  return true;
}

}  // namespace qved
