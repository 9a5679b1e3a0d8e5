#pragma once
// SORT: reorders the data lines of a range by up to five column keys, each
// ascending or descending, optionally only the shown (NX) or only the
// excluded (X) lines.
//
// Operands, in any order: NX or X; up to two labels; up to ten columns,
// taken in pairs (start, end) that each make a key; up to five order
// letters A or D, each standing directly before or after its key's pair.
// No column: one key over the bounds. One column alone: a key from it to
// the right bound. Keys lie within the bounds and do not overlap.
//
// The order. Lines compare key by key on the bytes in the key's columns as
// unsigned values, a column past the end of a line counting as the byte 0
// (so a shorter line sorts before one with blanks there); a descending key
// reverses its comparison; lines equal on every key keep their file order.
//
// Write-back. The selected lines are visited again in file order and the
// n-th of them takes the text of the n-th in sorted order: with bounds over
// the whole record, the whole line; otherwise only the columns between the
// bounds move, and the text left and right of them stays where it was.
// Trailing blanks are removed. Lines keep their labels and marks.
//
// Cost. Each line's text between the bounds is copied once into one pool;
// an index of small entries (eight key bytes as an integer, the place in
// the pool, the file position) is sorted on those integers, eight key bytes
// at a time (see sort_command.cc); then one pass writes back. O(n log n)
// integer compares per round, linear copying, no allocation per line.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/command_environment.hh"
#include "editor/line_store.hh"
#include "foundation/units.hh"

namespace qved {

struct SortKey {
  Column start;
  Column end;
  bool descending = false;
};

struct SortRequest {
  SortKey keys[5];
  uint8_t key_count = 0;
  uint16_t selection = 0;  // kind mask: LINE_DATA, LINE_DATA_X or both
  std::string labels[2];
  uint8_t label_count = 0;
};

// Parses the operands against the bounds. 0, or the message: 211 (an
// unknown operand, a second selection word, a letter or column out of
// place), 318 (one label), 319 (keys that do not pair, letters that are not
// one per key, keys outside the bounds or overlapping).
[[nodiscard]] uint16_t ParseSortOperands(std::span<const std::string_view> operands,
                                         Column left_bound, Column right_bound, SortRequest* out);

struct SortSettings {
  Column left_bound = Column(1);
  Column right_bound = Column(250);
  uint16_t record_length = 250;
};

struct SortOutcome {
  uint16_t message = 0;  // 0 sorted; else 101, 212, 320 or a parse refusal
  bool carried_out = false;
  uint32_t lines = 0;  // lines sorted
  std::string zmsg01;  // the missing label (212)
};

// Parses and carries out SORT.
SortOutcome SortLines(LineStore& store, const SortSettings& settings,
                      std::span<const std::string_view> operands, CommandEnvironment& environment);

}  // namespace qved
