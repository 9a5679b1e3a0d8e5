#pragma once
// DELETE: removes the lines of a range, or only its excluded (X) or only
// its shown (NX) lines.
//
// Operands, in any order: range operands (labels; inside a macro also line
// numbers), ALL, and X or NX. From the command line the whole file needs
// ALL with X or NX, and a label range exactly one of ALL, X and NX; a macro
// may also name a range (or one line) alone, and ALL with X or NX.
//
// The walk visits every line of the range once, the members of excluded
// groups included, and marks each selected data or special line deleted
// through the line store; the cleanup pass after the interaction reclaims
// them. Marker and group records are never deleted themselves. Linear in
// the lines of the range.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/command_environment.hh"
#include "editor/line_store.hh"

namespace qved {

struct DeleteOutcome {
  uint16_t message = 0;  // 231 done, 232 nothing deleted, or the refusal
  bool carried_out = false;
  uint32_t deleted = 0;
  std::string zmsg01;  // the count (231) or the missing label (212)
};

// Parses and carries out DELETE. `in_macro` selects the macro's operand
// rules. `carried_out` is false for a refusal, and for nothing deleted
// outside a macro.
DeleteOutcome DeleteLines(LineStore& store, std::span<const std::string_view> operands,
                          bool in_macro, CommandEnvironment& environment);

}  // namespace qved
