#pragma once
// The copy and move line commands as the transfer commands see them: after
// the pending line commands of an interaction have run, the source slot
// tells whether C, CC, M or MM marked lines that no A, B, O or OO took,
// and the destination slot whether an A or B is waiting for lines. COPY,
// MOVE and PASTE take their destination from A and B; CREATE, REPLACE, CUT
// and PRINT take their lines from C, CC, M and MM. The line-command engine
// answers for both slots and finishes the entries once a command has used
// them.
#include <cstdint>

#include "editor/line_record.hh"

namespace qved {

// Source slot values.
enum TransferSourceSlot : uint16_t {
  kSourceNone = 0,
  kSourceConflict = 1,
  kSourceFirstCc = 2,  // one CC seen, its partner missing
  kSourceFirstMm = 3,
  kSourceC = 4,
  kSourceCc = 5,  // a complete CC pair
  kSourceM = 6,
  kSourceMm = 7,
};

// Destination slot values.
enum TransferDestinationSlot : uint16_t {
  kDestinationNone = 0,
  kDestinationConflict = 1,
  kDestinationFirstOo = 2,
  kDestinationO = 3,
  kDestinationOo = 4,
  kDestinationA = 5,
  kDestinationB = 6,
};

struct PendingSource {
  uint16_t slot = kSourceNone;
  // C and M: the command's line; CC and MM: the two marked lines.
  LineHandle first;
  LineHandle second;
  // C n and M n: how many lines (an excluded group counts as one).
  uint32_t count = 1;

  // A source is complete when its slot is above 3.
  bool complete() const { return slot > kSourceFirstMm; }
  bool moves() const { return slot == kSourceM || slot == kSourceMm; }
};

struct PendingDestination {
  uint16_t slot = kDestinationNone;
  LineHandle line;     // the line of A or B
  uint32_t count = 1;  // A n and B n: how many times
};

}  // namespace qved
