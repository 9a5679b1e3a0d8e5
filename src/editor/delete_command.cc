/*
 * Parses the DELETE operands into a selection and up to two range ends. It checks their
 * combination against the command-line or macro rules and resolves the ends to lines. It then
 * deletes backwards through the store. The outcome carries the message number and the count; for a
 * missing label it carries the label's name in upper case.
 */
#include "editor/delete_command.hh"

#include <algorithm>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

constexpr uint16_t kMsgStorage = 101;
constexpr uint16_t kMsgMissingOperand = 204;
constexpr uint16_t kMsgConflict = 205;
constexpr uint16_t kMsgInvalidOperand = 211;
constexpr uint16_t kMsgLabelNotFound = 212;
constexpr uint16_t kMsgDeleted = 231;
constexpr uint16_t kMsgNothingDeleted = 232;

enum class Selection : uint8_t { kEvery, kShown, kExcluded };

constexpr uint16_t kDataAndSpecial = kMaskData | LINE_SPECIAL | LINE_SPECIAL_X;

uint16_t MaskOf(Selection selection) {
  switch (selection) {
    case Selection::kShown:
      return LINE_DATA | LINE_SPECIAL;
    case Selection::kExcluded:
      return LINE_DATA_X | LINE_SPECIAL_X;
    default:
      return kDataAndSpecial;
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

DeleteOutcome DeleteLines(LineStore& store, std::span<const std::string_view> operands,
                          bool in_macro, CommandEnvironment& environment) {
  DeleteOutcome out;
  bool all = false, filtered = false;
  Selection selection = Selection::kEvery;
  std::string_view ends[2];
  size_t end_count = 0;
  for (std::string_view operand : operands) {
    if (operand.empty()) continue;
    std::string upper(operand);
    for (char& ch : upper) ch = CharToUpper(ch);
    if (upper == "ALL") {
      // Repeating ALL, or giving both X and NX or either of them twice, is a conflict.
      if (all) return out.message = kMsgConflict, out;
      all = true;
    } else if (upper == "X" || upper == "NX") {
      if (filtered) return out.message = kMsgConflict, out;
      filtered = true;
      selection = upper == "X" ? Selection::kExcluded : Selection::kShown;
    } else if (operand.front() == '.' || (in_macro && AllDigits(operand))) {
      if (end_count == 2) return out.message = kMsgInvalidOperand, out;
      ends[end_count++] = operand;
    } else {
      return out.message = kMsgInvalidOperand, out;
    }
  }

  // Which lines: the whole file, or a range given by its ends.
  bool whole = false;
  if (!in_macro) {
    if (end_count == 0) {
      if (!(all && filtered)) return out.message = kMsgMissingOperand, out;
      whole = true;
    } else {
      // From the command line, DELETE .A .B X deletes only the excluded lines between the labels.
      // Giving .A alone, or .A .B with none of ALL, X or NX, is refused as a missing operand.
      if (end_count == 1 || (!all && !filtered)) return out.message = kMsgMissingOperand, out;
      if (all && filtered) return out.message = kMsgConflict, out;
    }
  } else if (end_count == 0) {
    if (!filtered || !all) return out.message = kMsgMissingOperand, out;
    whole = true;
  }

  LineHandle first, last;
  if (whole) {
    first = store.NextLine(store.list().first, kDataAndSpecial);
    last = store.PrevLine(store.list().last, kDataAndSpecial);
  } else {
    LineHandle lines[2];
    for (size_t i = 0; i < end_count; ++i) {
      bool found = false;
      if (ends[i].front() == '.') {
        found = environment.ResolveLabel(ends[i], &lines[i]);
      } else {
        uint32_t number = 0;
        // The sum is capped, so a long digit string cannot wrap around into a small line number.
        for (char ch : ends[i]) number = std::min<uint32_t>(number * 10 + (ch - '0'), 0xFFFFFFF);
        lines[i] = store.LineAt(number);
        found = static_cast<bool>(lines[i]);
      }
      if (!found) {
        out.message = kMsgLabelNotFound;
        out.zmsg01.assign(ends[i]);
        for (char& ch : out.zmsg01) ch = CharToUpper(ch);
        return out;
      }
    }
    if (end_count == 1) lines[1] = lines[0];
    // Ends may come in either order and are sorted by line number here; a single end gives a
    // one-line range.
    if (store.Number(lines[1]) < store.Number(lines[0])) std::swap(lines[0], lines[1]);
    first = lines[0];
    last = lines[1];
  }

  const uint16_t mask = MaskOf(selection);
  // The walk must reach the first line whatever its kind. It goes from the
  // last line to the first: each deletion tells the store that the numbers
  // after it changed, which costs the distance to the previous deletion
  // when they come in this order, and the distance from the first one
  // (quadratic over a long range) in file order.
  const uint16_t walk_mask = static_cast<uint16_t>(mask | (store.Kind(first) & kDataAndSpecial));
  bool failed = false;
  for (LineHandle line = last; line;) {
    const uint16_t kind = store.Kind(line);
    if ((kind & mask) && !(kind & MARK_DELETED)) {
      if (!store.DeleteLine(line)) {
        failed = true;
        break;
      }
      ++out.deleted;
    }
    // This check comes after the deletion test, so the first line itself is considered before the
    // walk stops.
    if (line == first) break;
    line = store.PrevLine(line, walk_mask);
  }
  out.carried_out = true;
  if (failed) {
    out.message = kMsgStorage;
  } else if (out.deleted == 0) {
    out.message = kMsgNothingDeleted;
    // Finding nothing to delete counts as a refusal only outside a macro.
    out.carried_out = in_macro;
  } else {
    out.message = kMsgDeleted;
  }
  if (out.deleted > 0) out.zmsg01 = std::to_string(out.deleted);
  return out;
}

}  // namespace qved
