#pragma once
// Running an edit macro for a command that is not an editor command.
//
// The editor's session state is reached through hooks the editor installs
// (this library sits above the editor's interfaces but does not know its
// session record). While the outermost macro runs, the session's macro
// level is 1 and messages set by editor commands are suppressed; a macro
// started from inside a macro runs in the same macro context.
#include <cstdint>
#include <string_view>

namespace qved {

inline constexpr uint16_t kMacroArgumentsMax = 256;
inline constexpr uint16_t kMsgMacroError = 1231;    // result 5
inline constexpr uint16_t kMsgMacroNotRead = 1232;  // result 6

struct EditMacroHooks {
  // Macro level 1, saved-user-state count 0, the MACRO-seen and
  // input-processed flags cleared.
  void (*begin)() = nullptr;
  // Macro level 0; the user states saved by USER_STATE are deleted.
  void (*end)() = nullptr;
  // Whether the session's end was requested while the macro ran.
  bool (*end_requested)() = nullptr;
  // Applies the interaction's screen input and runs the pending line
  // commands, unless the macro already did.
  void (*process_screen_input)() = nullptr;
};
EditMacroHooks SetEditMacroHooks(const EditMacroHooks& hooks);

// Runs the macro named by the first word of `command_line` with the rest
// (at most 256 characters, more is refused as not run) as its argument
// string, in the "ISREDIT" environment. Returns RunRexx's result; 5 sets
// message 1231 and 6 message 1232. The caller reports 4 as an unknown
// command.
[[nodiscard]] int RunEditMacro(std::string_view command_line);

}  // namespace qved
