/*
 * Resolves the operands and pending line commands of the data transfer commands into concrete
 * lines. Range and destination words go one at a time through the Parse functions into
 * `RangeOperands` and `DestinationOperands`, and a clash is reported through `*error` rather than
 * the return value. `ResolveRange`, `CheckDestination` and `ResolveDestination` then turn them
 * into line handles, looking labels up through the session. The Collect functions copy the chosen
 * lines into a `LineBlock`, `InsertRepeated` places that block, and `FinishLineCommands` deletes
 * moved source lines and closes the pending entries after the command has used them.
 */
#include "editor/transfer_range.hh"

#include <utility>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/edit_session.hh"
#include "editor/transfer_messages.hh"

namespace qved {
namespace {

using namespace transfer_messages;

// The empty word is refused, so it is never read as a line number.
bool AllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// A line number operand: 0 for 0 or a number that does not fit.
uint32_t LineNumberOf(std::string_view word) {
  uint32_t value = 0;
  return OperandNumber(word, 0xFFFFFFFFu, &value) ? value : 0;
}

// Only ASCII a to z change; every other byte is kept as it is.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Whether `a` comes before `b` in the file (or is `b`). Line numbers
// decide; records that share a number (a group or a special line after
// the data line above it) are told apart by walking on from `a`.
bool ComesFirst(LineStore& store, LineHandle a, LineHandle b) {
  const uint32_t na = store.Number(a);
  const uint32_t nb = store.Number(b);
  if (na != nb) return na < nb;
  for (LineHandle line = a; line; line = store.NextLine(line, kMaskAny)) {
    if (line == b) return true;
    if (store.Number(line) != na) break;
  }
  return false;
}

}  // namespace

// True means the word was taken as a range operand even when `*error` was set, so the caller must
// check `*error` as well. Labels are tested first. A third label or number leaves the first two
// unchanged.
bool ParseRangeOperand(RangeOperands& range, std::string_view word, uint16_t* error) {
  if (!word.empty() && word.front() == '.') {
    if (range.label_count == 2) {
      *error = kConflict;
    } else {
      range.labels[range.label_count++] = std::string(word);
    }
    return true;
  }
  // False here lets the caller try the word as some other kind of operand.
  if (!AllDigits(word)) return false;
  const uint32_t number = LineNumberOf(word);
  if (number == 0) {
    *error = kBadOperand;
  } else if (range.number_count == 2) {
    *error = kConflict;
  } else {
    range.numbers[range.number_count++] = number;
  }
  return true;
}

// Inside a macro the label is looked up at level 1, outside it at level 0, relative to the cursor
// line. The lookup succeeds only when it reports `kLabelOk` and returns a real line. Without a
// session it always fails. On failure ZMSG01 gets the label upper-cased, with a period put in
// front if it lacks one; for example "abc" becomes ".ABC".
bool LabelLine(CommandContext& context, std::string_view label, LineHandle* line) {
  if (context.session != nullptr) {
    LabelRequest request;
    request.name = label;
    request.level = context.from_macro ? 1 : 0;
    request.cursor = context.view.cursor_line;
    if (context.session->labels().FindLabel(request) == kLabelOk && request.line) {
      *line = request.line;
      return true;
    }
  }
  std::string upper = Upper(label);
  if (upper.empty() || upper.front() != '.') upper.insert(upper.begin(), '.');
  (void)VarPut("ZMSG01", upper);
  return false;
}

// The checks run in order. Mixing numbers and labels is a conflict. A lone number gives
// `kMissingOperand`, and a lone label gives `kRangeIncomplete`. Each line number must name an
// existing line.
uint16_t ResolveRange(CommandContext& context, RangeOperands& range) {
  LineStore& store = context.store;
  if (range.number_count > 0 && range.label_count > 0) return kConflict;
  LineHandle ends[2];
  if (range.number_count > 0) {
    if (range.number_count == 1) return kMissingOperand;
    for (int i = 0; i < 2; ++i) {
      ends[i] = store.LineAt(range.numbers[i]);
      if (!ends[i]) return kBadOperand;
    }
  } else {
    if (range.label_count == 0) return kMissingOperand;
    if (range.label_count == 1) return kRangeIncomplete;
    for (int i = 0; i < 2; ++i)
      if (!LabelLine(context, range.labels[i], &ends[i])) return kNoSuchLabel;
  }
  // The ends are put in file order, so "20 10" resolves the same as "10 20".
  if (!ComesFirst(store, ends[0], ends[1])) std::swap(ends[0], ends[1]);
  range.first = ends[0];
  range.last = ends[1];
  return 0;
}

namespace {

// The lines of a range walk: data and special lines, shown or excluded.
constexpr uint16_t kRangeLines = kMaskData | LINE_SPECIAL | LINE_SPECIAL_X;
// The lines of a pending source walk: the main chain and excluded members.
constexpr uint16_t kSourceLines = kMaskMainChain | kMaskExcluded;

// The lines pending C n, CC, M n or MM marked, as `CollectSource` takes
// them, without copying: `lines` gets the walk and the source.
uint16_t FindSource(CommandContext& context, TransferLines* lines) {
  // Without a line-command engine both slots keep their defaults, and the slot `kSourceNone` is
  // not complete, so the answer is `kNoSource`.
  LineStore& store = context.store;
  PendingSource pending;
  PendingDestination destination;
  if (context.line_commands != nullptr) {
    pending = context.line_commands->TransferSource();
    destination = context.line_commands->TransferDestination();
  }
  // Any destination slot other than none refuses the source, conflict and O included.
  if (!pending.complete() || destination.slot != kDestinationNone || !pending.first)
    return kNoSource;
  LineHandle from = pending.first;
  LineHandle to = pending.first;
  // For CC and MM a missing partner makes a one-line source; two marks given in either order are
  // put in file order.
  if (pending.slot == kSourceCc || pending.slot == kSourceMm) {
    to = pending.second ? pending.second : pending.first;
    if (!ComesFirst(store, from, to)) std::swap(from, to);
  } else {
    // n lines along the main chain, an excluded group counting as one;
    // the bottom marker ends the count.
    for (uint32_t i = 1; i < pending.count; ++i) {
      const LineHandle next = store.NextLine(to, kMaskMainChain);
      if (!next || (store.Kind(next) & LINE_BOTTOM)) break;
      to = next;
    }
  }
  // A group comes whole: the copy walks into it and ends with its last
  // member.
  lines->first = from;
  // `last` is extended to the end of a group so the copy takes it whole. `source_last` keeps the
  // group line itself, which `FinishLineCommands` walks to along the main chain.
  lines->last = (store.Kind(to) & LINE_GROUP) ? store.GroupLast(to) : to;
  lines->mask = kSourceLines;
  lines->explicit_range = false;
  lines->source = pending;
  lines->source_first = from;
  lines->source_last = to;
  return 0;
}

}  // namespace

// A false answer from `CopyFrom` is treated as storage running short.
bool CollectRange(CommandContext& context, const RangeOperands& range, LineBlock& block) {
  if (!block.CopyFrom(context.store, range.first, range.last, kRangeLines)) return false;
  block.explicit_range = true;
  return true;
}

// `source`, `first` and `last` are written only on success.
uint16_t CollectSource(CommandContext& context, LineBlock& block, PendingSource* source,
                       LineHandle* first, LineHandle* last) {
  TransferLines lines;
  if (const uint16_t error = FindSource(context, &lines)) return error;
  if (!block.CopyFrom(context.store, lines.first, lines.last, lines.mask)) return kNoStorage;
  *source = lines.source;
  *first = lines.source_first;
  *last = lines.source_last;
  return 0;
}

// The lines are gathered first and deleted afterwards, so that no deletion can cut the `NextLine`
// walk short. The walk stops at the bottom marker or after `last`. C and CC sources delete
// nothing, but the engine's entries are finished for every slot.
void FinishLineCommands(CommandContext& context, uint16_t source_slot, LineHandle first,
                        LineHandle last) {
  LineStore& store = context.store;
  if ((source_slot == kSourceM || source_slot == kSourceMm) && first) {
    std::vector<LineHandle> lines;
    for (LineHandle line = first; line; line = store.NextLine(line, kMaskMainChain)) {
      if (store.Kind(line) & LINE_BOTTOM) break;
      lines.push_back(line);
      if (line == last) break;
    }
    for (LineHandle line : lines) (void)store.DeleteLine(line);
  }
  if (context.line_commands != nullptr) context.line_commands->FinishTransfer();
}

// Only word operands count. A leading period makes a label, digits make a line number, and
// otherwise the word must be a direction keyword.
bool ParseDestinationOperand(DestinationOperands& wanted, const Operand& operand, uint16_t* error) {
  if (operand.kind != OperandClass::kWord) return false;
  const std::string_view word = operand.text;
  if (!word.empty() && word.front() == '.') {
    if (!wanted.label.empty())
      *error = kConflict;
    else
      wanted.label = std::string(word);
    return true;
  }
  if (AllDigits(word)) {
    const uint32_t number = LineNumberOf(word);
    if (number == 0)
      *error = kBadOperand;
    else if (wanted.number != 0)
      *error = kConflict;
    else
      wanted.number = number;
    return true;
  }
  const std::string upper = operand.Upper();
  int direction = 0;
  // The keywords are compared upper-cased: "aft" or "After" give 1, "BEF" gives 2.
  if (upper == "AFTER" || upper == "AFT") direction = 1;
  if (upper == "BEFORE" || upper == "BEF") direction = 2;
  if (direction == 0) return false;
  // A second direction is a conflict even when it repeats the first, as in "AFTER AFT".
  if (wanted.direction != 0)
    *error = kConflict;
  else
    wanted.direction = direction;
  return true;
}

// With neither a label nor a number, a command typed on the screen may rely on a pending A or B,
// but only if no direction was given either. A macro must always name its destination. A label or
// number needs a direction, and a line number is accepted only from a macro.
uint16_t CheckDestination(const CommandContext& context, const DestinationOperands& wanted) {
  const bool label = !wanted.label.empty();
  const bool number = wanted.number != 0;
  if (label && number) return kConflict;
  if (!label && !number) {
    if (wanted.direction != 0 || context.from_macro) return kMissingOperand;
    return 0;
  }
  if (wanted.direction == 0) return kMissingOperand;
  if (number && !context.from_macro) return kBadOperand;
  return 0;
}

// The result is reset first, so `repeat` is 1 and `finish` is false unless the pending A or B case
// sets them.
uint16_t ResolveDestination(CommandContext& context, const DestinationOperands& wanted,
                            Destination* destination) {
  LineStore& store = context.store;
  *destination = Destination();
  if (!wanted.label.empty()) {
    if (!LabelLine(context, wanted.label, &destination->line)) return kNoSuchLabel;
    destination->before = wanted.direction == 2;
    return 0;
  }
  if (wanted.number != 0) {
    destination->line = store.LineAt(wanted.number);
    if (!destination->line) return kBadOperand;
    destination->before = wanted.direction == 2;
    return 0;
  }
  PendingSource source;
  PendingDestination pending;
  if (context.line_commands != nullptr) {
    source = context.line_commands->TransferSource();
    pending = context.line_commands->TransferDestination();
  }
  // Any source slot, even a half-marked CC, leaves no pending destination usable here.
  if (source.slot != kSourceNone) return kNoDestination;
  if ((pending.slot == kDestinationA || pending.slot == kDestinationB) && pending.line) {
    destination->line = pending.line;
    destination->before = pending.slot == kDestinationB;
    // An A or B with count 0 is taken as one copy; for example, "A3" inserts the block three
    // times.
    destination->repeat = pending.count == 0 ? 1 : pending.count;
    destination->finish = true;
    return 0;
  }
  const LineList& list = store.list();
  // When the first data or bottom record after `list.first` is `list.last`, the file holds no data
  // lines. The lines then go after `list.first`, and `before` stays false.
  if (pending.slot == kDestinationNone &&
      store.NextLine(list.first, kMaskData | LINE_BOTTOM) == list.last) {
    destination->line = list.first;
    destination->finish = true;
    return 0;
  }
  return kNoDestination;
}

// An empty block succeeds without inserting anything. Each pass inserts a new copy at the same
// line, and on failure the message is shown here.
bool InsertRepeated(CommandContext& context, const LineBlock& block,
                    const Destination& destination) {
  if (block.count() == 0) return true;
  for (uint32_t i = 0; i < destination.repeat; ++i) {
    if (!block.InsertInto(context.store, destination.line, destination.before)) {
      (void)MsgShowNumber(kNoStorage);
      return false;
    }
  }
  return true;
}

uint16_t FindTransferLines(CommandContext& context, RangeOperands& range, TransferLines* lines) {
  *lines = TransferLines{};
  // From the screen without a range, the pending source is used. A macro always goes through
  // `ResolveRange`, so a macro with no range gets `kMissingOperand`.
  if (!context.from_macro && !range.given()) return FindSource(context, lines);
  if (const uint16_t error = ResolveRange(context, range)) return error;
  lines->first = range.first;
  lines->last = range.last;
  lines->mask = kRangeLines;
  lines->explicit_range = true;
  return 0;
}

// The visitor's answer decides whether the walk goes on. It stops as soon as a data or special
// line is seen, or once `lines.last` has been visited.
bool TransferLinesEmpty(const LineStore& store, const TransferLines& lines) {
  bool empty = true;
  store.VisitLinesWithKind(lines.first, lines.mask,
                           [&](LineHandle line, uint16_t kind, std::string_view) {
                             if (kind & kRangeLines) empty = false;
                             return empty && line != lines.last;
                           });
  return empty;
}

// For a range, `lines` was reset by `FindTransferLines`, so `source`, `first` and `last` come back
// empty.
uint16_t CollectTransferLines(CommandContext& context, RangeOperands& range, LineBlock& block,
                              PendingSource* source, LineHandle* first, LineHandle* last) {
  TransferLines lines;
  if (const uint16_t error = FindTransferLines(context, range, &lines)) return error;
  if (!block.CopyFrom(context.store, lines.first, lines.last, lines.mask)) return kNoStorage;
  block.explicit_range = lines.explicit_range;
  *source = lines.source;
  *first = lines.source_first;
  *last = lines.source_last;
  return 0;
}

}  // namespace qved
