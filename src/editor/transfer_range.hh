#pragma once
// The three mechanisms the data transfer commands share: a range operand
// (two labels, or two line numbers), the lines marked by pending C, CC, M
// and MM line commands, and a destination (a label or line number with
// AFTER or BEFORE, or a pending A or B).
//
// Every function that can refuse sets its message and answers false (or a
// message number where the caller decides when to show it).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_context.hh"
#include "editor/line_block.hh"

namespace qved {

// The range operand of one command.
struct RangeOperands {
  std::string labels[2];     // as typed, the period included
  uint32_t numbers[2] = {};  // 0: not given
  int label_count = 0;
  int number_count = 0;
  // After `ResolveRange`: the first and last line, in file order.
  LineHandle first;
  LineHandle last;

  bool given() const { return label_count + number_count > 0; }
};

// Takes `word` into `range` when it is a range operand: a word beginning
// with "." is a label, one of digits a line number. False for any other
// word. `*error` gets 205 for a third label or number and 211 for the
// number 0 or one too large.
bool ParseRangeOperand(RangeOperands& range, std::string_view word, uint16_t* error);

// Turns the operands into the first and last line; 0, or the message to
// show (ZMSG01 holds a label that was not found).
uint16_t ResolveRange(CommandContext& context, RangeOperands& range);

// The line a label names at the running macro's level (the user's labels
// outside a macro); false with ZMSG01 = the label upper-cased when there is
// none.
bool LabelLine(CommandContext& context, std::string_view label, LineHandle* line);

// The lines of a resolved range, every data and special line shown or
// excluded, into `block` (marked as an explicit range). False when storage
// is short.
bool CollectRange(CommandContext& context, const RangeOperands& range, LineBlock& block);

// The lines pending C n, CC, M n or MM marked, into `block`; an excluded
// group counts as one line and comes whole. 0, or 402 when no complete
// source waits or a destination is pending too, or 101 for storage.
// `first` and `last` get the source's first and last line along the main
// chain.
uint16_t CollectSource(CommandContext& context, LineBlock& block, PendingSource* source,
                       LineHandle* first, LineHandle* last);

// The lines a transfer takes, into `block`: the pending C/CC/M/MM source
// when the command came from the screen without a range, otherwise the
// resolved `range`. 0, or the message number of the failure. `source`,
// `first` and `last` describe the pending source (left empty for a range).
uint16_t CollectTransferLines(CommandContext& context, RangeOperands& range, LineBlock& block,
                              PendingSource* source, LineHandle* first, LineHandle* last);

// The lines a transfer takes, found but not copied: a walk with `mask` from
// `first` that ends once it has visited `last` meets them (data and special
// lines are taken, other records passed), as `CollectTransferLines` copies
// them.
struct TransferLines {
  LineHandle first;
  LineHandle last;
  uint16_t mask = 0;
  bool explicit_range = false;  // a label or number range
  PendingSource source;         // the pending source (empty for a range)
  LineHandle source_first;      // its first and last line along the main chain
  LineHandle source_last;
};
uint16_t FindTransferLines(CommandContext& context, RangeOperands& range, TransferLines* lines);
// True when the walk of `lines` takes no line (the copy would be empty).
bool TransferLinesEmpty(const LineStore& store, const TransferLines& lines);

// After a command used the pending copy and move commands: the lines of an
// M or MM source are deleted (from `first` to `last` along the main chain,
// groups whole), then every source and destination entry is finished.
void FinishLineCommands(CommandContext& context, uint16_t source_slot, LineHandle first,
                        LineHandle last);

// A destination operand set: a label or line number, and a direction.
struct DestinationOperands {
  std::string label;
  uint32_t number = 0;
  int direction = 0;  // 0 none, 1 after, 2 before
};

// Takes a destination operand (a label, a line number, AFTER/AFT,
// BEFORE/BEF) into `wanted`. False for any other word; `*error` gets 205 for
// a second one of a kind and 211 for the line number 0.
bool ParseDestinationOperand(DestinationOperands& wanted, const Operand& operand, uint16_t* error);

// The consistency rules of a destination operand set: 0 or the message.
uint16_t CheckDestination(const CommandContext& context, const DestinationOperands& wanted);

// Where lines go: the line, the direction and how many times. `finish` is
// set when the pending A or B must be finished afterwards.
struct Destination {
  LineHandle line;
  bool before = false;
  uint32_t repeat = 1;
  bool finish = false;
};

// Resolves the destination in the order label, line number, pending A or
// B, an empty file. 0 or the message (212 with ZMSG01, 211, 401).
uint16_t ResolveDestination(CommandContext& context, const DestinationOperands& wanted,
                            Destination* destination);

// Inserts the block's lines `destination.repeat` times (a fresh copy each
// time). False with message 101 when storage ran short; copies already
// inserted stay.
bool InsertRepeated(CommandContext& context, const LineBlock& block,
                    const Destination& destination);

}  // namespace qved
