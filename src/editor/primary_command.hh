#pragma once
// The primary commands of the edit, view and browse screens: their numbers,
// the row of each command in the command table (keyword, availability
// bits, profile setting index and handler), and the aliases.
//
// The table itself is one file (primary_command_table.cc) with one row per
// command; each row points at a handler declared in the header of its
// group (session_commands.hh, and the headers of the search, transfer and
// DELETE/SORT groups as they come). A group that is not built yet leaves
// its rows on `CmdNotBuiltYet`, which says so to the user.
#include <cstdint>
#include <span>
#include <string_view>

namespace qved {

struct CommandContext;

// Availability bits.
inline constexpr uint8_t kAvailBrowse = 0x01;
inline constexpr uint8_t kAvailEdit = 0x02;
inline constexpr uint8_t kAvailView = 0x04;
inline constexpr uint8_t kAvailScroll = 0x08;      // pending text entry is left alone
inline constexpr uint8_t kAvailNoLineCmds = 0x10;  // pending line commands do not run first

// Command numbers (0: no command).
enum PrimaryCommandNumber : uint16_t {
  kCmdNone = 0,
  kCmdAutolist = 1,
  kCmdAutonum = 2,
  kCmdAutosave = 3,
  kCmdBottom = 4,
  kCmdBounds = 5,
  kCmdBuiltin = 6,
  kCmdCancel = 7,
  kCmdCaps = 8,
  kCmdChange = 9,
  kCmdColumns = 10,
  kCmdCopy = 11,
  kCmdCreate = 12,
  kCmdCut = 13,
  kCmdDefine = 14,
  kCmdDelete = 15,
  kCmdDown = 16,
  kCmdEnd = 17,
  kCmdExclude = 18,
  kCmdFind = 19,
  kCmdFlip = 20,
  kCmdHex = 21,
  kCmdImacro = 22,
  kCmdLeft = 23,
  kCmdLevel = 24,
  kCmdLocate = 25,
  kCmdLrecl = 26,
  kCmdModel = 27,
  kCmdMove = 28,
  kCmdNonumber = 29,
  kCmdNotes = 30,
  kCmdNulls = 31,
  kCmdNumber = 32,
  kCmdPack = 33,
  kCmdPaste = 34,
  kCmdPrint = 35,
  kCmdProfile = 36,
  kCmdQmod = 37,
  kCmdRchange = 38,
  kCmdRecovery = 39,
  kCmdRenum = 40,
  kCmdReplace = 41,
  kCmdReset = 42,
  kCmdRfind = 43,
  kCmdRight = 44,
  kCmdRmacro = 45,
  kCmdSave = 46,
  kCmdSeek = 47,
  kCmdSeq = 48,
  kCmdSort = 49,
  kCmdStats = 50,
  kCmdSubmit = 51,
  kCmdTabs = 52,
  kCmdTop = 53,
  kCmdTransfer = 54,
  kCmdUndo = 55,
  kCmdUnnumber = 56,
  kCmdUp = 57,
  kCmdVersion = 58,
  kCmdXmacro = 59,
};
inline constexpr uint16_t kPrimaryCommandCount = 59;

// A handler returns false when the command failed; a failure that set no
// message gets message 211 from the dispatcher.
using PrimaryHandler = bool (*)(CommandContext& context);

struct PrimaryCommand {
  std::string_view keyword;
  uint8_t availability;
  uint8_t setting;  // profile option index of a setting command, else 0
  PrimaryHandler handler;
};

// The row of command `number` (1..59); null for any other number.
const PrimaryCommand* PrimaryCommandRow(uint16_t number);
// The availability bits of a command (0 for an unknown number).
uint8_t CommandAvailability(uint16_t number);

struct PrimaryCommandAlias {
  std::string_view name;
  uint16_t number;
};
std::span<const PrimaryCommandAlias> PrimaryCommandAliases();

// The handler of rows whose group is not built yet: the command says it is
// not available yet and changes nothing.
bool CmdNotBuiltYet(CommandContext& context);

}  // namespace qved
