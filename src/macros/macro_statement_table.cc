/*
 * Holds three tables sorted in byte order (edit macro statements, query keywords and assignment
 * keywords) and looks names up in them by binary search. Each statement row carries its number,
 * counted from 1 in table order, the primary command it maps to (0 when none) and the kind of own
 * statement that serves it. FindMacroStatement falls back on the primary command aliases and maps
 * an alias to the statement row with the same primary command number. The reverse lookups from an
 * enum value to its name scan the tables linearly.
 */
#include "macros/macro_statement_table.hh"

#include <algorithm>
#include <array>

#include "editor/primary_command.hh"

namespace qved {
namespace {

using O = OwnStatement;

// clang-format off
constexpr std::array<MacroStatement, kMacroStatementCount> kStatements = {{
    {"AUTOLIST", 1, kCmdAutolist, O::kNone},   {"AUTONUM", 2, kCmdAutonum, O::kNone},
    {"AUTOSAVE", 3, kCmdAutosave, O::kNone},   {"BOTTOM", 4, kCmdBottom, O::kNone},
    {"BOUNDS", 5, kCmdBounds, O::kNone},       {"BUILTIN", 6, 0, O::kBuiltin},
    {"CANCEL", 7, kCmdCancel, O::kNone},       {"CAPS", 8, kCmdCaps, O::kNone},
    {"CHANGE", 9, kCmdChange, O::kNone},       {"COPY", 10, kCmdCopy, O::kNone},
    {"CREATE", 11, kCmdCreate, O::kNone},      {"CUT", 12, kCmdCut, O::kNone},
    {"DEFINE", 13, kCmdDefine, O::kNone},      {"DELETE", 14, kCmdDelete, O::kNone},
    {"DOWN", 15, kCmdDown, O::kNone},          {"EDIT", 16, 0, O::kEdit},
    {"END", 17, kCmdEnd, O::kNone},            {"EXCLUDE", 18, kCmdExclude, O::kNone},
    {"FIND", 19, kCmdFind, O::kNone},          {"FLIP", 20, kCmdFlip, O::kNone},
    {"HEX", 21, kCmdHex, O::kNone},            {"IMACRO", 22, kCmdImacro, O::kNone},
    {"INSERT", 23, 0, O::kInsert},             {"LEFT", 24, kCmdLeft, O::kNone},
    {"LEVEL", 25, kCmdLevel, O::kNone},        {"LOCATE", 26, kCmdLocate, O::kNone},
    {"LRECL", 27, kCmdLrecl, O::kNone},        {"MACRO", 28, 0, O::kMacro},
    {"MEND", 29, 0, O::kMend},                 {"MODEL", 30, kCmdModel, O::kNone},
    {"MOVE", 31, kCmdMove, O::kNone},          {"NONUMBER", 32, kCmdNonumber, O::kNone},
    {"NOTES", 33, kCmdNotes, O::kNone},        {"NULLS", 34, kCmdNulls, O::kNone},
    {"NUMBER", 35, kCmdNumber, O::kNone},      {"PACK", 36, kCmdPack, O::kNone},
    {"PASTE", 37, kCmdPaste, O::kNone},        {"PRINT", 38, kCmdPrint, O::kNone},
    {"PROCESS", 39, 0, O::kProcess},           {"PROFILE", 40, kCmdProfile, O::kNone},
    {"RCHANGE", 41, kCmdRchange, O::kNone},    {"RECOVERY", 42, kCmdRecovery, O::kNone},
    {"RENUM", 43, kCmdRenum, O::kNone},        {"REPLACE", 44, kCmdReplace, O::kNone},
    {"RESET", 45, kCmdReset, O::kNone},        {"RFIND", 46, kCmdRfind, O::kNone},
    {"RIGHT", 47, kCmdRight, O::kNone},        {"RMACRO", 48, kCmdRmacro, O::kNone},
    {"SAVE", 49, kCmdSave, O::kSave},          {"SCAN", 50, 0, O::kScan},
    {"SEEK", 51, kCmdSeek, O::kNone},          {"SEQ", 52, kCmdSeq, O::kNone},
    {"SHIFT", 53, 0, O::kShift},               {"SORT", 54, kCmdSort, O::kNone},
    {"STATS", 55, kCmdStats, O::kNone},        {"SUBMIT", 56, kCmdSubmit, O::kNone},
    {"TABS", 57, kCmdTabs, O::kNone},          {"TENTER", 58, 0, O::kTenter},
    {"TFLOW", 59, 0, O::kTflow},               {"TJOIN", 60, 0, O::kTjoin},
    {"TOP", 61, kCmdTop, O::kNone},            {"TSPLIT", 62, 0, O::kTsplit},
    {"UNNUMBER", 63, kCmdUnnumber, O::kNone},  {"UP", 64, kCmdUp, O::kNone},
    {"VERSION", 65, kCmdVersion, O::kNone},    {"XMACRO", 66, kCmdXmacro, O::kNone},
}};

// Pairs a query keyword with its enum value; Find searches these rows by name.
struct QueryName {
  std::string_view name;
  MacroQuery query;
};
using Q = MacroQuery;
// Underscore sorts after the letters in byte order, so DATASET comes before DATA_CHANGED; the
// static_assert below enforces the order.
constexpr std::array<QueryName, kMacroQueryCount> kQueries = {{
    {"AUTOLIST", Q::kAutolist},        {"AUTONUM", Q::kAutonum},
    {"AUTOSAVE", Q::kAutosave},        {"BLKSIZE", Q::kBlksize},
    {"BOUNDS", Q::kBounds},            {"CAPS", Q::kCaps},
    {"CHANGE_COUNTS", Q::kChangeCounts}, {"CTL_LIBRARY", Q::kCtlLibrary},
    {"CURSOR", Q::kCursor},            {"DATAID", Q::kDataid},
    {"DATASET", Q::kDataset},          {"DATA_CHANGED", Q::kDataChanged},
    {"DATA_WIDTH", Q::kDataWidth},     {"DISPLAY_COLS", Q::kDisplayCols},
    {"DISPLAY_LINES", Q::kDisplayLines}, {"EXCLUDE_COUNTS", Q::kExcludeCounts},
    {"FIND_COUNTS", Q::kFindCounts},   {"FLOW_COUNTS", Q::kFlowCounts},
    {"HEX", Q::kHex},                  {"IMACRO", Q::kImacro},
    {"LABEL", Q::kLabel},              {"LEVEL", Q::kLevel},
    {"LINE", Q::kLine},                {"LINENUM", Q::kLinenum},
    {"LRECL", Q::kLrecl},              {"MACRO_LEVEL", Q::kMacroLevel},
    {"MASKLINE", Q::kMaskline},        {"MEMBER", Q::kMember},
    {"NOTES", Q::kNotes},              {"NULLS", Q::kNulls},
    {"NUMBER", Q::kNumber},            {"PACK", Q::kPack},
    {"PROFILE", Q::kProfile},          {"RANGE_CMD", Q::kRangeCmd},
    {"RECFM", Q::kRecfm},              {"RECOVERY", Q::kRecovery},
    {"RMACRO", Q::kRmacro},            {"SCAN", Q::kScan},
    {"SEEK_COUNTS", Q::kSeekCounts},   {"SEQ", Q::kSeq},
    {"STATS", Q::kStats},              {"TABS", Q::kTabs},
    {"TABSLINE", Q::kTabsline},        {"USER_STATE", Q::kUserState},
    {"VERSION", Q::kVersion},          {"XMACRO", Q::kXmacro},
    {"XSTATUS", Q::kXstatus},
}};

struct AssignmentName {
  std::string_view name;
  MacroAssignment assignment;
};
using A = MacroAssignment;
// LINE_AFTER and LINE_BEFORE come after LINE because they share its prefix and are longer, and
// before LRECL because 'I' sorts before 'R'.
constexpr std::array<AssignmentName, kMacroAssignmentCount> kAssignments = {{
    {"AUTOLIST", A::kAutolist},   {"AUTONUM", A::kAutonum},     {"AUTOSAVE", A::kAutosave},
    {"BOUNDS", A::kBounds},       {"CAPS", A::kCaps},           {"CURSOR", A::kCursor},
    {"HEX", A::kHex},             {"IMACRO", A::kImacro},       {"LABEL", A::kLabel},
    {"LEVEL", A::kLevel},         {"LINE", A::kLine},           {"LINE_AFTER", A::kLineAfter},
    {"LINE_BEFORE", A::kLineBefore}, {"LRECL", A::kLrecl},      {"MASKLINE", A::kMaskline},
    {"NOTES", A::kNotes},         {"NULLS", A::kNulls},         {"NUMBER", A::kNumber},
    {"PACK", A::kPack},           {"RECOVERY", A::kRecovery},   {"RMACRO", A::kRmacro},
    {"SCAN", A::kScan},           {"SEQ", A::kSeq},             {"STATS", A::kStats},
    {"TABS", A::kTabs},           {"TABSLINE", A::kTabsline},   {"USER_STATE", A::kUserState},
    {"VERSION", A::kVersion},     {"XMACRO", A::kXmacro},       {"XSTATUS", A::kXstatus},
}};
// clang-format on

template <typename Table>
constexpr bool Sorted(const Table& table) {
  // The check requires strictly increasing names, so a duplicate name also fails at compile time;
  // the binary search in Find depends on this order.
  for (size_t i = 1; i < table.size(); ++i)
    if (!(table[i - 1].name < table[i].name)) return false;
  return true;
}
static_assert(Sorted(kStatements), "statement names in byte order");
static_assert(Sorted(kQueries), "query names in byte order");
static_assert(Sorted(kAssignments), "assignment names in byte order");

template <typename Table>
auto Find(const Table& table, std::string_view name) -> decltype(&table[0]) {
  const auto it =
      std::lower_bound(table.begin(), table.end(), name,
                       [](const auto& row, std::string_view n) { return row.name < n; });
  return it != table.end() && it->name == name ? &*it : nullptr;
}

// The primary command aliases that do not name statements.
bool ExcludedAlias(std::string_view alias) {
  return alias == "CAN" || alias == "COL" || alias == "COLS" || alias == "TR" || alias == "TRANS";
}

}  // namespace

const MacroStatement* FindMacroStatement(std::string_view name) {
  // An exact statement name wins before any alias is looked at.
  if (const MacroStatement* row = Find(kStatements, name)) return row;
  for (const PrimaryCommandAlias& alias : PrimaryCommandAliases()) {
    // Only the first alias with this name is considered; it either maps to a row or yields null.
    if (alias.name != name) continue;
    if (ExcludedAlias(alias.name)) return nullptr;
    // The first row whose primary command equals the alias's number is returned; an alias whose
    // command has no statement row gives null.
    for (const MacroStatement& row : kStatements)
      if (row.primary == alias.number) return &row;
    return nullptr;
  }
  return nullptr;
}

const MacroStatement* MacroStatementRow(uint16_t number) {
  // Row numbers count from 1 in table order, so number n is element n-1; 0 and anything past the
  // count give null.
  if (number == 0 || number > kMacroStatementCount) return nullptr;
  return &kStatements[number - 1];
}

MacroQuery FindMacroQuery(std::string_view name) {
  const QueryName* row = Find(kQueries, name);
  // Unknown names map to kNone.
  return row != nullptr ? row->query : MacroQuery::kNone;
}

MacroAssignment FindMacroAssignment(std::string_view name) {
  const AssignmentName* row = Find(kAssignments, name);
  return row != nullptr ? row->assignment : MacroAssignment::kNone;
}

std::string_view MacroQueryName(MacroQuery query) {
  // Linear scan; a value that has no row yields an empty view.
  for (const QueryName& row : kQueries)
    if (row.query == query) return row.name;
  return {};
}

std::string_view MacroAssignmentName(MacroAssignment assignment) {
  for (const AssignmentName& row : kAssignments)
    if (row.assignment == assignment) return row.name;
  return {};
}

}  // namespace qved
