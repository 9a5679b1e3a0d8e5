#pragma once
// The commands valid in every application, in alphabetical order.
//
// A command whose flags carry 0x02, 0x04 or 0x08 belongs to the
// applications: the manager passes it on when the running kind accepts it
// (0x02 for the file lists, 0x06 for browse, 0x0E for edit and view) and
// refuses it with message 147 otherwise. The manager carries out the others
// itself. Flag 0x01 marks commands that work on the cursor or the screen.
#include <cstdint>
#include <string_view>

#include "display/app_state.hh"

namespace qved {

class AppManager;
struct AppInput;

inline constexpr uint8_t kCmdScreen = 0x01;
inline constexpr uint8_t kCmdScroll = 0x02;
inline constexpr uint8_t kCmdBrowse = 0x04;
inline constexpr uint8_t kCmdEdit = 0x08;
inline constexpr uint8_t kCmdForApplications = kCmdScroll | kCmdBrowse | kCmdEdit;

using GlobalHandler = void (*)(AppManager& manager, std::string_view operand,
                               const AppInput& input);

struct GlobalCommand {
  std::string_view keyword;
  uint8_t flags;
  GlobalHandler handler;  // null for the applications' commands
};

// The entry of an upper-case keyword, or null.
const GlobalCommand* FindGlobalCommand(std::string_view keyword);

// Whether the running kind accepts an application command with `flags`.
bool KindAcceptsCommand(AppKind kind, uint8_t flags);

// Splits a command into its first word (upper-cased) and the rest, trimmed.
void SplitCommand(std::string_view command, std::string& word, std::string_view& operand);

}  // namespace qved
