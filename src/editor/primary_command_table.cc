// The primary command table: one row per command, in number order. A row
// names the handler of its group's header; a group that is not built yet
// leaves its rows on CmdNotBuiltYet.
#include <array>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/command_context.hh"
#include "editor/primary_command.hh"
#include "editor/search_commands.hh"
#include "editor/session_commands.hh"
#include "editor/transfer_commands.hh"

namespace qved {
namespace {

// B, E, V, S and N shorten the availability bits so that each row of kTable fits on one line. A
// row's availability is their OR: DOWN's B | E | V | S is 0x01 | 0x02 | 0x04 | 0x08 = 0x0F.
constexpr uint8_t B = kAvailBrowse;
constexpr uint8_t E = kAvailEdit;
constexpr uint8_t V = kAvailView;
constexpr uint8_t S = kAvailScroll;
constexpr uint8_t N = kAvailNoLineCmds;

// clang-format off
constexpr std::array<PrimaryCommand, kPrimaryCommandCount> kTable = {{
    {"AUTOLIST", E | V, 24, CmdSettingNoEffect},
    {"AUTONUM", E | V, 25, CmdSettingNoEffect},
    {"AUTOSAVE", E | V, 26, CmdSetting},
    {"BOTTOM", B | E | V, 0, CmdScroll},
    {"BOUNDS", E | V, 27, CmdBounds},
    {"BUILTIN", E | V, 0, CmdBuiltin},
    {"CANCEL", B | E | V | N, 0, CmdCancel},
    {"CAPS", E | V, 28, CmdSetting},
    {"CHANGE", E | V, 0, CmdChange},
    {"COLUMNS", B | E | V, 0, CmdColumns},
    {"COPY", E | V, 0, CopyMoveCommand},
    {"CREATE", E | V, 0, CreateReplaceCommand},
    {"CUT", E | V, 0, CutCommand},
    {"DEFINE", E | V, 0, CmdDefine},
    {"DELETE", E | V, 0, CmdDelete},
    {"DOWN", B | E | V | S, 0, CmdScroll},
    {"END", B | E | V, 0, CmdEnd},
    {"EXCLUDE", E | V, 0, CmdExclude},
    {"FIND", B | E | V, 0, CmdFind},
    {"FLIP", B | E | V, 0, CmdFlip},
    {"HEX", B | E | V, 29, CmdSetting},
    {"IMACRO", E | V, 38, CmdSetting},
    {"LEFT", B | E | V | S, 0, CmdScrollColumns},
    {"LEVEL", E | V, 0, CmdNotAvailable},
    {"LOCATE", B | E | V, 0, CmdLocate},
    {"LRECL", E | V, 2, CmdLrecl},
    {"MODEL", E | V, 0, CmdNotAvailable},
    {"MOVE", E | V, 0, CopyMoveCommand},
    {"NONUMBER", E | V, 32, CmdNonumber},
    {"NOTES", E | V, 30, CmdSetting},
    {"NULLS", E | V, 31, CmdNotAvailable},
    {"NUMBER", E | V, 32, CmdSettingNoEffect},
    {"PACK", E | V, 33, CmdSettingNoEffect},
    {"PASTE", E | V, 0, PasteCommand},
    {"PRINT", B | E | V, 0, PrintCommand},
    {"PROFILE", E | V, 0, CmdProfile},
    {"QMOD", E | V, 0, CmdQmod},
    {"RCHANGE", E | V, 0, CmdRchange},
    {"RECOVERY", E | V, 34, CmdSettingNoEffect},
    {"RENUM", E | V, 0, CmdNotAvailable},
    {"REPLACE", E | V, 0, CreateReplaceCommand},
    {"RESET", B | E | V | N, 0, CmdReset},
    {"RFIND", B | E | V, 0, CmdRfind},
    {"RIGHT", B | E | V | S, 0, CmdScrollColumns},
    {"RMACRO", E | V, 39, CmdSettingNoEffect},
    {"SAVE", E | V, 0, CmdSave},
    {"SEEK", 0, 0, CmdSeek},
    {"SEQ", E | V | N, 35, CmdSeq},
    {"SORT", E | V, 0, CmdSort},
    {"STATS", E | V, 36, CmdSettingNoEffect},
    {"SUBMIT", E | V, 0, CmdNotAvailable},
    {"TABS", E | V, 37, CmdSetting},
    {"TOP", B | E | V, 0, CmdScroll},
    {"TRANSFER", E | V, 0, CmdTransfer},
    {"UNDO", E | V, 0, CmdNotAvailable},
    {"UNNUMBER", E | V, 0, CmdNotAvailable},
    {"UP", B | E | V | S, 0, CmdScroll},
    {"VERSION", E | V, 0, CmdNotAvailable},
    {"XMACRO", E | V, 40, CmdSettingNoEffect},
}};

// Each entry maps one more spelling to a command number, and several spellings may share a number:
// BND, BNDS and BOUND all give kCmdBounds (5). None of the entries repeats a full keyword of
// kTable.
constexpr PrimaryCommandAlias kAliases[] = {
    {"BOT", kCmdBottom},      {"BND", kCmdBounds},      {"BNDS", kCmdBounds},
    {"BOUND", kCmdBounds},    {"CAN", kCmdCancel},      {"C", kCmdChange},
    {"CHA", kCmdChange},      {"CHG", kCmdChange},      {"COL", kCmdColumns},
    {"COLS", kCmdColumns},    {"CRE", kCmdCreate},      {"DEF", kCmdDefine},
    {"DEL", kCmdDelete},      {"EX", kCmdExclude},      {"EXC", kCmdExclude},
    {"X", kCmdExclude},       {"F", kCmdFind},          {"LEV", kCmdLevel},
    {"L", kCmdLocate},        {"LOC", kCmdLocate},      {"MOD", kCmdModel},
    {"NONUM", kCmdNonumber},  {"NONUMB", kCmdNonumber}, {"NONUMBR", kCmdNonumber},
    {"NOTE", kCmdNotes},      {"NUL", kCmdNulls},       {"NULL", kCmdNulls},
    {"NUM", kCmdNumber},      {"NUMB", kCmdNumber},     {"PR", kCmdProfile},
    {"PRO", kCmdProfile},     {"PROF", kCmdProfile},    {"REC", kCmdRecovery},
    {"RECOV", kCmdRecovery},  {"RECOVER", kCmdRecovery}, {"RECOVRY", kCmdRecovery},
    {"RECVR", kCmdRecovery},  {"RECVRY", kCmdRecovery}, {"REN", kCmdRenum},
    {"REP", kCmdReplace},     {"REPL", kCmdReplace},    {"RES", kCmdReset},
    {"S", kCmdSave},          {"SAV", kCmdSave},        {"SUB", kCmdSubmit},
    {"TAB", kCmdTabs},        {"TR", kCmdTransfer},     {"TRANS", kCmdTransfer},
    {"UNN", kCmdUnnumber},    {"UNNUM", kCmdUnnumber},  {"UNNUMB", kCmdUnnumber},
    {"VER", kCmdVersion},     {"VERS", kCmdVersion},
};
// clang-format on

}  // namespace

// Rows are stored in number order from index 0, so command n sits at kTable[n - 1]. Zero and
// anything above kPrimaryCommandCount (59) are refused before indexing: 4 gives the BOTTOM row,
// and both 0 and 60 give null.
const PrimaryCommand* PrimaryCommandRow(uint16_t number) {
  if (number == 0 || number > kPrimaryCommandCount) return nullptr;
  return &kTable[number - 1];
}

// An unknown number folds to 0, meaning no screen, so callers can test bits without checking for
// null. SEEK's row is also 0, so SEEK shows as available on no screen either.
uint8_t CommandAvailability(uint16_t number) {
  const PrimaryCommand* row = PrimaryCommandRow(number);
  return row == nullptr ? 0 : row->availability;
}

// The span covers the whole static array, so it stays valid for as long as the program runs.
std::span<const PrimaryCommandAlias> PrimaryCommandAliases() {
  return kAliases;
}

// The missing command is named through ZMSG01 before kMsgNotYet is shown. When context.number has
// no row, the name falls back to "This".
bool CmdNotBuiltYet(CommandContext& context) {
  const PrimaryCommand* row = PrimaryCommandRow(context.number);
  (void)VarPut("ZMSG01", row != nullptr ? row->keyword : std::string_view("This"));
  (void)MsgShowNumber(kMsgNotYet);
  // Returning true counts the command as done, so the dispatcher does not add its failure message
  // 211 on top of kMsgNotYet.
  return true;
}

}  // namespace qved
