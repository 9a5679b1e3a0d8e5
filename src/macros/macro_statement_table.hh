#pragma once
// The names an edit macro sends to the "ISREDIT" environment: 66 statements
// (each either a primary command of the editor or an action of its own),
// 47 queries that copy editor state into REXX variables and 30 assignments
// that change it. Statement names also answer to the primary command
// aliases (all but CAN, COL, COLS, TR and TRANS).
//
// Lookups take an upper-case name and cost a binary search over a sorted
// constant table: the statement path looks a name up for every statement a
// macro sends.
#include <cstdint>
#include <string_view>

namespace qved {

// What a statement does beside the primary commands.
enum class OwnStatement : uint8_t {
  kNone = 0,  // a primary command (see `primary`)
  kBuiltin,   // BUILTIN name operands
  kEdit,      // EDIT: no action, return code 20
  kInsert,    // INSERT lptr [n]
  kMacro,     // MACRO: the first statement of a macro only
  kMend,      // MEND
  kProcess,   // PROCESS
  kSave,      // SAVE
  kScan,      // SCAN [ON|OFF]
  kShift,     // SHIFT symbol lptr [n]
  kTenter,    // TENTER lptr [n]
  kTflow,     // TFLOW lptr [column]
  kTjoin,     // TJOIN lptr
  kTsplit,    // TSPLIT lptr [column]
};

struct MacroStatement {
  std::string_view name;
  uint16_t number;   // 1..66
  uint16_t primary;  // the primary command number, 0 for an own statement
  OwnStatement own;
};
inline constexpr uint16_t kMacroStatementCount = 66;

// The statement of a name or alias (upper case), or null.
const MacroStatement* FindMacroStatement(std::string_view name);
// The statement numbered `number` (1..66), or null.
const MacroStatement* MacroStatementRow(uint16_t number);

enum class MacroQuery : uint8_t {
  kNone = 0,
  // Profile settings, as the edit profile shows them.
  kAutolist,
  kAutonum,
  kCaps,
  kHex,
  kImacro,
  kNotes,
  kNulls,
  kPack,
  kRecovery,
  kRmacro,
  kSeq,
  kStats,
  kTabs,
  kXmacro,
  // Names without an answer: return code 20.
  kAutosave,
  kCtlLibrary,
  kNumber,
  kProfile,
  kRangeCmd,
  kRecfm,
  kBlksize,
  kBounds,
  kCursor,
  kChangeCounts,
  kExcludeCounts,
  kFindCounts,
  kFlowCounts,
  kSeekCounts,
  kDisplayCols,
  kDisplayLines,
  kDataChanged,
  kDataWidth,
  kLrecl,
  kDataid,
  kDataset,
  kLabel,
  kLevel,
  kLine,
  kLinenum,
  kMacroLevel,
  kMaskline,
  kTabsline,
  kMember,
  kScan,
  kUserState,
  kVersion,
  kXstatus,
};
inline constexpr uint16_t kMacroQueryCount = 47;

enum class MacroAssignment : uint8_t {
  kNone = 0,
  // Profile settings, as the primary command of the same name.
  kAutolist,
  kAutonum,
  kCaps,
  kImacro,
  kNotes,
  kNulls,
  kPack,
  kRecovery,
  kRmacro,
  kSeq,
  kStats,
  kTabs,
  kXmacro,
  kHex,
  // Return code 20.
  kAutosave,
  kNumber,
  kBounds,
  kCursor,
  kLabel,
  kLevel,
  kVersion,
  kLine,
  kLineAfter,
  kLineBefore,
  kLrecl,
  kMaskline,
  kTabsline,
  kScan,
  kUserState,
  kXstatus,
};
inline constexpr uint16_t kMacroAssignmentCount = 30;

// The query or assignment of a name (upper case); kNone when there is none.
MacroQuery FindMacroQuery(std::string_view name);
MacroAssignment FindMacroAssignment(std::string_view name);
// The name of a query or assignment (for messages).
std::string_view MacroQueryName(MacroQuery query);
std::string_view MacroAssignmentName(MacroAssignment assignment);

}  // namespace qved
