#pragma once
// The line commands typed into the prefix area: one row per command name,
// with what its number means, the priority it runs at (lower first) and the
// kind of line it may stand on. A row's position is its command index;
// index 0 means no valid command.
#include <cstdint>
#include <span>
#include <string_view>

namespace qved {

enum LineCommandIndex : uint16_t {
  kLcNone = 0,
  kLcLabel = 1,
  kLcColLeft = 2,         // (
  kLcColLeftBlock = 3,    // ((
  kLcColRight = 4,        // )
  kLcColRightBlock = 5,   // ))
  kLcDataLeft = 6,        // <
  kLcDataLeftBlock = 7,   // <<
  kLcDataRight = 8,       // >
  kLcDataRightBlock = 9,  // >>
  kLcAfter = 10,
  kLcBefore = 11,
  kLcBounds = 12,
  kLcCopy = 13,
  kLcCopyBlock = 14,
  kLcCols = 15,
  kLcDelete = 16,
  kLcDeleteBlock = 17,
  kLcFirst = 18,
  kLcInsert = 19,
  kLcLast = 20,
  kLcLower = 21,
  kLcLowerBlock = 22,
  kLcMove = 23,
  kLcMoveBlock = 24,
  kLcMask = 25,
  kLcMakeData = 26,
  kLcMakeDataBlock = 27,
  kLcOverlay = 28,
  kLcOverlayBlock = 29,
  kLcRepeat = 30,
  kLcRepeatBlock = 31,
  kLcShow = 32,
  kLcTabs = 33,
  kLcTextEntry = 34,
  kLcTextFlow = 35,
  kLcTextJoin = 36,
  kLcTextSplit = 37,
  kLcUpper = 38,
  kLcUpperBlock = 39,
  kLcExclude = 40,
  kLcExcludeBlock = 41,
};
inline constexpr uint16_t kLineCommandCount = 41;

// What digits after the name mean.
enum class LcNumber : uint8_t {
  kNone,      // digits are ignored
  kDefault,   // a count; `default_count` when none (or 0) is typed
  kOptional,  // a column or count; kLcNoNumber when none is typed
};
// The value passed on for an optional number that was not typed.
inline constexpr uint32_t kLcNoNumber = 65535;

// The kinds of line a command may stand on.
enum class LcValidOn : uint8_t {
  kDataLines,      // shown data lines
  kNotMarkers,     // anything but the top and bottom markers
  kNotBottom,      // anything but the bottom marker
  kNotTop,         // anything but the top marker
  kExcludedGroup,  // the record of an excluded group
};

struct LineCommandRow {
  std::string_view name;
  LcNumber number;
  uint8_t default_count;
  uint8_t priority;
  LcValidOn valid_on;
  bool block;  // one of a pair that encloses lines
};

// The row of command `index` (1..kLineCommandCount); null otherwise.
const LineCommandRow* LineCommandRowOf(uint16_t index);
// The command named `name` (upper case): an exact name first, then an
// alias of exactly its length; kLcNone when there is none.
uint16_t LookUpLineCommand(std::string_view name);

}  // namespace qved
