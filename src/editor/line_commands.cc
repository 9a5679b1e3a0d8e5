// The pending table and the pass over it: parsing prefix fields, the
// checks before a pass, picking entries by priority, block pairing and the
// messages for what is left. The commands themselves are in
// line_command_lines.cc, line_command_text.cc and line_command_transfer.cc.
#include "editor/line_commands.hh"

#include <algorithm>
#include <cstring>

#include "editor/edit_session.hh"

namespace qved {
namespace {

// True only for the eight copy, move and destination commands; RunEntry hands these to
// RecordTransfer instead of running them, and their lines are changed later by MakeTransfer.
bool IsTransfer(uint16_t index) {
  switch (index) {
    case kLcCopy:
    case kLcCopyBlock:
    case kLcMove:
    case kLcMoveBlock:
    case kLcAfter:
    case kLcBefore:
    case kLcOverlay:
    case kLcOverlayBlock:
      return true;
    default:
      return false;
  }
}

// The entry's priority; an unknown name runs (and fails) before anything.
uint8_t PriorityOf(uint16_t index) {
  // A missing row gives 0, the lowest value, so both the check order in CheckBeforeRun and the
  // pick in RunLineCommands reach such an entry first.
  const LineCommandRow* row = LineCommandRowOf(index);
  return row == nullptr ? 0 : row->priority;
}

}  // namespace

LineCommands::LineCommands(EditSession& session, EditView& view) : session_(session), view_(view) {
  // Registers this object as the session's line observer, so deleted or excluded lines cancel
  // their entries; the destructor clears the registration again.
  session_.set_line_command_observer(this);
}

LineCommands::~LineCommands() {
  session_.set_line_command_observer(nullptr);
}

LineStore& LineCommands::store() {
  return session_.store();
}

void LineCommands::Message(uint16_t number, std::string_view zmsg01) {
  session_.host().ShowMessage(number, zmsg01, {});
}

void LineCommands::ErrorLine(LineHandle line) {
  // Only moves the cursor to column 0 of the line and asks the view to place it; the line's marks
  // are left as they are.
  view_.cursor_line = line;
  view_.cursor_column = Column(0);
  view_.request = CursorRequest::kPlace;
}

void LineCommands::MarkError(LineHandle line) {
  (void)store().SetMarks(line, MARK_ERROR, 0);
}

// --- The table ---------------------------------------------------------------

bool LineCommands::ParsePrefix(LineHandle line, std::string_view text) {
  // With no shown text, ParsePrefixField takes the typed text whole instead of combining it with
  // what the field showed.
  return ParsePrefixField(line, text, {});
}

bool LineCommands::ParsePrefixField(LineHandle line, std::string_view typed,
                                    std::string_view shown) {
  if (!line) return false;
  const int old = pending_.Find(line);
  // `own` can be true only when something was shown, and then only if it matches the line's
  // pending text or starts with '.'; it decides how PrefixTypedText treats the shown text.
  const bool own =
      !shown.empty() && ((old >= 0 && pending_[old].typed() == shown) || shown.front() == '.');
  const std::string text = shown.empty() ? std::string(typed) : PrefixTypedText(typed, shown, own);
  const PrefixCommand command = ParsePrefixCommand(text);
  // An empty command cancels any entry already on the line and still returns false.
  if (command.empty()) {
    if (old >= 0) pending_.Cancel(store(), static_cast<size_t>(old));
    return false;
  }
  PendingLineCommand entry;
  entry.line = line;
  entry.index = command.index;
  entry.count = command.count;
  if (command.number_typed) entry.state |= kLcNumberTyped;
  entry.text_length = static_cast<uint8_t>(command.text.size());
  std::memcpy(entry.text, command.text.data(), command.text.size());
  // A full table ignores the new text.
  return pending_.Add(store(), entry);
}

bool LineCommands::PendingText(LineHandle line, std::string* text) const {
  const int i = pending_.Find(line);
  // `text` is left untouched when the line has no entry.
  if (i < 0) return false;
  *text = std::string(pending_[i].typed());
  return true;
}

void LineCommands::CancelAll() {
  // Each entry is cancelled in place and the table is compacted once afterwards, so the indices
  // stay valid for the whole loop.
  for (size_t i = 0; i < pending_.size(); ++i) pending_.Cancel(store(), i);
  pending_.Compact();
  source_ = kSrcNone;
  destination_ = kDstNone;
}

void LineCommands::LineDeleted(LineHandle line) {
  // Only lines carrying MARK_PENDING are searched for, so most deletions skip the table lookup.
  if (!(store().Kind(line) & MARK_PENDING)) return;
  const int i = pending_.Find(line);
  if (i >= 0) pending_.Cancel(store(), static_cast<size_t>(i));
}

void LineCommands::LineExcluded(LineHandle line) {
  LineDeleted(line);
}

void LineCommands::Finish(size_t i) {
  pending_.Cancel(store(), i);
}

// --- Checks --------------------------------------------------------------------

bool LineCommands::ValidOn(uint16_t index, LineHandle line) const {
  const LineCommandRow* row = LineCommandRowOf(index);
  const uint16_t kind = session_.store().Kind(line);
  // Unknown commands, kind 0, deleted lines and text-entry lines are rejected before the
  // per-command rule. For example, a kNotMarkers command on the top-of-data record (kind 0x0010)
  // returns false.
  if (row == nullptr || kind == 0 || (kind & (MARK_DELETED | LINE_TEXTENTRY))) return false;
  switch (row->valid_on) {
    case LcValidOn::kDataLines:
      return kind & LINE_DATA;
    case LcValidOn::kNotMarkers:
      return !(kind & (LINE_TOP | LINE_BOTTOM));
    case LcValidOn::kNotBottom:
      return !(kind & LINE_BOTTOM);
    case LcValidOn::kNotTop:
      return !(kind & LINE_TOP);
    case LcValidOn::kExcludedGroup:
      return kind & LINE_GROUP;
  }
  return false;
}

// Everything that would stop the pass is found before anything changes:
// the first offender in running order is made the error line.
bool LineCommands::CheckBeforeRun() {
  std::vector<size_t> order;
  for (size_t i = 0; i < pending_.size(); ++i)
    if (!pending_[i].finished()) order.push_back(i);
  // A stable sort keeps the table order among equal priorities, and that table order is line order
  // after SortByLine.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return PriorityOf(pending_[a].index) < PriorityOf(pending_[b].index);
  });
  for (size_t i : order) {
    const PendingLineCommand& e = pending_[i];
    if (e.index == kLcNone) {
      ErrorLine(e.line);
      Message(kMsgLcUnknown);
      return false;
    }
    if (!ValidOn(e.index, e.line)) {
      ErrorLine(e.line);
      Message(kMsgLcWrongLine);
      return false;
    }
    if (e.index == kLcLabel) {
      const std::string_view name = e.typed();
      size_t length = 1;
      while (length < name.size() && name[length] != ' ') ++length;
      const char first = length > 1 ? name[1] : ' ';
      if (length < 2 || length > 6 || first == 'Z' || first == 'z') {
        ErrorLine(e.line);
        Message(kMsgLcBadLabel);
        return false;
      }
    }
  }
  // Blocks of different commands that cross each other: which one was
  // meant is anybody's guess.
  struct Range {
    uint16_t index;
    size_t first, second;  // entries, in line order
  };
  std::vector<Range> ranges;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingLineCommand& e = pending_[i];
    const LineCommandRow* row = LineCommandRowOf(e.index);
    if (e.finished() || row == nullptr || !row->block) continue;
    // Block entries pair in table order: each one closes the open range of the same command or
    // else opens a new one, and an odd one keeps `second` at SIZE_MAX.
    auto open = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) {
      return r.index == e.index && r.second == SIZE_MAX;
    });
    if (open != ranges.end()) {
      open->second = i;
    } else {
      ranges.push_back({e.index, i, SIZE_MAX});
    }
  }
  for (const Range& a : ranges) {
    for (const Range& b : ranges) {
      if (a.second == SIZE_MAX || b.second == SIZE_MAX || a.index == b.index) continue;
      // Only a true crossing is refused; a range nested inside another is allowed. With DD at
      // entries 1 and 5 and XX at 3 and 8, a=(1,5) and b=(3,8) give 1<3<5<8, so XX's first line
      // becomes the error line.
      if (a.first < b.first && b.first < a.second && a.second < b.second) {
        ErrorLine(pending_[b.first].line);
        Message(kMsgLcConflict);
        return false;
      }
    }
  }
  return true;
}

// --- The pass --------------------------------------------------------------

bool LineCommands::RunLineCommands() {
  // Sorting first makes table index equal line order, which the block pairing and the tie-break in
  // the pick loop rely on.
  pending_.SortByLine(store());
  if (pending_.size() == 0) return true;
  // Per-pass bits are cleared, while kLcFinished and kLcNumberTyped stay; entries left waiting by
  // an earlier pass take part again.
  for (size_t i = 0; i < pending_.size(); ++i)
    pending_[i].state &=
        static_cast<uint8_t>(~(kLcWaiting | kLcSource | kLcDestination | kLcVisited));
  source_ = kSrcNone;
  destination_ = kDstNone;
  source_entries_[0] = source_entries_[1] = -1;
  destination_entries_[0] = destination_entries_[1] = -1;
  open_block_ = -1;
  shift_incomplete_ = false;
  if (!CheckBeforeRun()) return false;

  bool ok = true;
  for (;;) {
    int pick = -1;
    for (size_t i = 0; i < pending_.size(); ++i) {
      const PendingLineCommand& e = pending_[i];
      if (e.state & (kLcFinished | kLcWaiting | kLcVisited)) continue;
      // The strict < makes the earliest entry win a tie. kLcVisited then keeps an entry that stays
      // unfinished, such as a block opener or a transfer, from being picked again.
      if (pick < 0 || PriorityOf(e.index) < PriorityOf(pending_[pick].index))
        pick = static_cast<int>(i);
    }
    if (pick < 0) break;
    ok = RunEntry(static_cast<size_t>(pick));
    pending_[pick].state |= kLcVisited;
    if (!ok) break;
  }
  // The transfer is made only after every entry ran without failure.
  if (ok) ok = MakeTransfer();
  if (shift_incomplete_) Message(kMsgLcShiftIncomplete);
  // Compacting only at the end keeps open_block_ and the slot indices pointing at the same entries
  // throughout the pass.
  pending_.Compact();
  return ok;
}

bool LineCommands::RunEntry(size_t i) {
  PendingLineCommand& e = pending_[i];
  if (e.index == kLcNone) {
    ErrorLine(e.line);
    Message(kMsgLcUnknown);
    return false;
  }
  if (!ValidOn(e.index, e.line)) {
    ErrorLine(e.line);
    Message(kMsgLcWrongLine);
    return false;
  }
  if (IsTransfer(e.index)) return RecordTransfer(i);
  const LineCommandRow* row = LineCommandRowOf(e.index);
  if (row->block) return RunBlock(i);
  const LineHandle line = e.line;
  const uint32_t count = e.count;
  bool ok = true;
  switch (e.index) {
    case kLcLabel:
      ok = SetLabel(line, e.typed());
      break;
    case kLcFirst:
    case kLcLast:
    case kLcShow:
      ok = ShowMembers(line, e.index, count);
      break;
    case kLcInsert:
      ok = InsertInputLines(line, count);
      break;
    case kLcBounds:
    case kLcCols:
    case kLcMask:
    case kLcTabs:
      ok = InsertSpecialLine(line, e.index);
      break;
    case kLcTextFlow:
      ok = TextFlow(line, count);
      break;
    case kLcTextJoin:
      ok = TextJoin(line);
      break;
    case kLcTextSplit: {
      // The split uses the cursor's column only when the cursor is in this line's data; otherwise
      // it uses column 0.
      const bool on_line = view_.cursor_line == line && view_.cursor_class == kCursorData;
      ok = TextSplit(line, count, on_line ? view_.cursor_column : Column(0));
      break;
    }
    case kLcTextEntry:
      // kLcNoNumber becomes 0, which leaves the default to OpenTextEntry.
      ok = OpenTextEntry(line, count == kLcNoNumber ? 0 : count);
      break;
    case kLcRepeat:
      ok = RepeatLines(line, line, count);
      break;
    case kLcColLeft:
    case kLcColRight:
    case kLcDataLeft:
    case kLcDataRight:
      // This line, shifted by n columns.
      ok = RunRange(e.index, line, line, count);
      break;
    default:
      // D, X, UC, LC and MD on n lines from this one.
      ok = RunRange(e.index, line, LastOfCount(line, count), count);
      break;
  }
  // A command that failed has marked its line and set its message; the
  // pass stops, later entries stay.
  Finish(i);
  return ok;
}

// A block command: the first of a pair opens the block and waits, the
// second runs it from the first one's line to its own.
bool LineCommands::RunBlock(size_t i) {
  PendingLineCommand& e = pending_[i];
  // An entry becomes the opener when no block is open or the open one is of another command. The
  // earlier opener is then simply replaced and stays waiting.
  if (open_block_ < 0 || pending_[open_block_].index != e.index) {
    e.state |= kLcWaiting;
    open_block_ = static_cast<int>(i);
    return true;
  }
  const PendingLineCommand& opener = pending_[open_block_];
  // The count typed on either line (the first one's when both have one).
  const uint32_t count = (opener.state & kLcNumberTyped) ? opener.count : e.count;
  const LineHandle first = opener.line;
  const LineHandle last = e.line;
  const size_t opener_index = static_cast<size_t>(open_block_);
  open_block_ = -1;
  // The opener's waiting bit is cleared before the range runs, and both entries are finished
  // whether or not it succeeds.
  pending_[opener_index].state &= static_cast<uint8_t>(~kLcWaiting);
  const bool ok = RunRange(e.index, first, last, count);
  Finish(opener_index);
  Finish(i);
  return ok;
}

LineHandle LineCommands::LastOfCount(LineHandle line, uint32_t count) const {
  const LineStore& s = session_.store();
  LineHandle last = line;
  // A count of 0 or 1 returns the line itself. Otherwise the walk follows the main chain and stops
  // before the bottom marker: a count of 3 reaches two lines further when there is room.
  for (uint32_t n = 1; n < count; ++n) {
    const LineHandle next = s.NextLine(last, kMaskMainChain);
    if (!next || (s.Kind(next) & LINE_BOTTOM)) break;
    last = next;
  }
  return last;
}

void LineCommands::ReportUnfinished() {
  // A conflict message is shown first. Then every waiting entry except labels is listed by its
  // typed text, joined by commas, so entries typed DD and MM give "DD,MM".
  if (source_ == kSrcConflict || destination_ == kDstConflict) Message(kMsgLcConflict);
  std::string list;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingLineCommand& e = pending_[i];
    if (e.finished() || !(e.state & kLcWaiting) || e.index == kLcLabel) continue;
    if (!list.empty()) list += ',';
    list += e.typed();
  }
  if (!list.empty()) Message(kMsgLcPending, list);
}

}  // namespace qved
