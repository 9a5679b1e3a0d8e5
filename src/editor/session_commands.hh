#pragma once
// The primary commands that steer the session itself: scrolling, locating,
// ending, saving, resetting, the command names (DEFINE, BUILTIN), the
// profile display and the profile settings.
#include <cstdint>
#include <string_view>

#include "editor/command_context.hh"

namespace qved {

// Messages of the session commands.
inline constexpr uint16_t kMsgSettingNoEffect = 120;
inline constexpr uint16_t kMsgNotAvailable = 121;
inline constexpr uint16_t kMsgDataNotChanged = 130;
inline constexpr uint16_t kMsgDataChanged = 131;
inline constexpr uint16_t kMsgInvalidBounds = 151;
inline constexpr uint16_t kMsgMissingOperand = 204;
inline constexpr uint16_t kMsgConflicting = 205;
inline constexpr uint16_t kMsgLabelNotFound = 212;
inline constexpr uint16_t kMsgInvalidScroll = 236;
inline constexpr uint16_t kMsgTransfer = 247;
inline constexpr uint16_t kMsgNotBuiltin = 311;
inline constexpr uint16_t kMsgBuiltinItself = 312;
inline constexpr uint16_t kMsgBuiltinNop = 313;
inline constexpr uint16_t kMsgBuiltinDisabled = 314;
inline constexpr uint16_t kMsgMacroNotFound = 315;
inline constexpr uint16_t kMsgNotFound = 317;
inline constexpr uint16_t kMsgMacrosNotAvailable = 321;
inline constexpr uint16_t kMsgSaveInView = 337;
inline constexpr uint16_t kMsgTopOfData = 501;
inline constexpr uint16_t kMsgBottomOfData = 502;
inline constexpr uint16_t kMsgLineCommandsNotYet = 503;
inline constexpr uint16_t kMsgNotYet = 504;
inline constexpr uint16_t kMsgUnknownCommand = 505;
inline constexpr uint16_t kMsgCancelConfirm = 508;
inline constexpr uint16_t kMsgCommandTooLong = 509;

// Scrolling: UP, DOWN, TOP, BOTTOM and LEFT, RIGHT.
bool CmdScroll(CommandContext& context);
bool CmdScrollColumns(CommandContext& context);
// LOCATE a line number, a label or the next line of a kind.
bool CmdLocate(CommandContext& context);
// Ending and saving.
bool CmdEnd(CommandContext& context);
bool CmdCancel(CommandContext& context);
bool CmdSave(CommandContext& context);
// RESET with its keywords and range; QMOD; FLIP.
bool CmdReset(CommandContext& context);
bool CmdQmod(CommandContext& context);
bool CmdFlip(CommandContext& context);
// Command names.
bool CmdDefine(CommandContext& context);
bool CmdBuiltin(CommandContext& context);
// Display switches.
bool CmdColumns(CommandContext& context);
// Profile display and settings.
bool CmdProfile(CommandContext& context);
bool CmdSetting(CommandContext& context);
bool CmdSettingNoEffect(CommandContext& context);
bool CmdBounds(CommandContext& context);
bool CmdLrecl(CommandContext& context);
bool CmdNonumber(CommandContext& context);
bool CmdSeq(CommandContext& context);
// TRANSFER (message 247) and the commands this version does not offer.
bool CmdTransfer(CommandContext& context);
bool CmdNotAvailable(CommandContext& context);

// A "." on a browse command line: the label goes to the first line shown.
void SetBrowseLabel(CommandContext& context, std::string_view text);

}  // namespace qved
