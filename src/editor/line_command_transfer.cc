// Copy, move and overlay: C, CC, M and MM name the source, A, B, O and OO
// the destination. Each entry only takes its slot during the pass; the
// transfer is made once every entry has run, when both slots are complete.
#include <algorithm>
#include <vector>

#include "editor/edit_session.hh"
#include "editor/line_block.hh"
#include "editor/line_commands.hh"
#include "editor/line_text_edits.hh"

namespace qved {
namespace {

// Whether `line` is one of the main-chain records from `first` to `last`.
bool InRange(const LineStore& store, LineHandle line, LineHandle first, LineHandle last) {
  for (LineHandle h = first; h; h = store.NextLine(h, kMaskMainChain)) {
    if (h == line) return true;
    if (h == last || (store.Kind(h) & LINE_BOTTOM)) break;
  }
  return false;
}

// The data lines from `first` to `last`, the members of groups included.
std::vector<LineHandle> DataLines(const LineStore& store, LineHandle first, LineHandle last) {
  std::vector<LineHandle> lines;
  const LineHandle through = (store.Kind(last) & LINE_GROUP) ? store.GroupLast(last) : last;
  for (LineHandle h = store.FirstLine(first, kMaskAny); h; h = store.NextLine(h, kMaskAny)) {
    if (store.Kind(h) & kMaskData) lines.push_back(h);
    if (h == through || (store.Kind(h) & LINE_BOTTOM)) break;
  }
  return lines;
}

}  // namespace

bool LineCommands::RecordTransfer(size_t i) {
  PendingLineCommand& e = pending_[i];
  const int entry = static_cast<int>(i);
  auto take = [&](uint8_t* slot, int* entries, uint8_t empty_to, uint8_t first_half,
                  uint8_t complete) {
    if (*slot == 0) {
      *slot = empty_to;
      entries[0] = entry;
    } else if (first_half != 0 && *slot == first_half) {
      *slot = complete;
      entries[1] = entry;
    } else {
      *slot = 1;
    }
  };
  switch (e.index) {
    case kLcCopy:
      take(&source_, source_entries_, kSrcC, 0, 0);
      break;
    case kLcMove:
      take(&source_, source_entries_, kSrcM, 0, 0);
      break;
    case kLcCopyBlock:
      take(&source_, source_entries_, kSrcFirstCC, kSrcFirstCC, kSrcCC);
      break;
    case kLcMoveBlock:
      take(&source_, source_entries_, kSrcFirstMM, kSrcFirstMM, kSrcMM);
      break;
    case kLcAfter:
      take(&destination_, destination_entries_, kDstA, 0, 0);
      break;
    case kLcBefore:
      take(&destination_, destination_entries_, kDstB, 0, 0);
      break;
    case kLcOverlay:
      take(&destination_, destination_entries_, kDstO, 0, 0);
      break;
    case kLcOverlayBlock:
      take(&destination_, destination_entries_, kDstFirstOO, kDstFirstOO, kDstOO);
      break;
    default:
      return false;
  }
  const bool source = e.index == kLcCopy || e.index == kLcMove || e.index == kLcCopyBlock ||
                      e.index == kLcMoveBlock;
  e.state |= static_cast<uint8_t>(kLcWaiting | (source ? kLcSource : kLcDestination));
  return true;
}

bool LineCommands::MakeTransfer() {
  if (source_ <= kSrcFirstMM || destination_ <= kDstFirstOO) return true;
  LineStore& s = store();
  const PendingLineCommand& src = pending_[source_entries_[0]];
  const PendingLineCommand& dst = pending_[destination_entries_[0]];
  const bool block_source = source_ == kSrcCC || source_ == kSrcMM;
  const bool move = source_ == kSrcM || source_ == kSrcMM;

  LineHandle first = src.line;
  LineHandle last =
      block_source ? pending_[source_entries_[1]].line : LastOfCount(first, src.count);
  if (first != last && s.Number(first) > s.Number(last)) std::swap(first, last);

  LineBlock block;
  const LineHandle through = (s.Kind(last) & LINE_GROUP) ? s.GroupLast(last) : last;
  if (!block.CopyFrom(s, first, through, kMaskMainChain | kMaskExcluded)) {
    Message(kMsgLcNoStorage);
    return false;
  }

  bool ok = true;
  if (destination_ == kDstA || destination_ == kDstB) {
    block.overlap = InRange(s, dst.line, first, last);
    const bool before = destination_ == kDstB;
    LineHandle at = dst.line;
    for (uint32_t n = 0; n < dst.count && block.count() > 0 && ok; ++n) {
      const LineHandle inserted = block.InsertInto(s, at, before);
      if (!inserted) {
        Message(kMsgLcNoStorage);
        ok = false;
      } else if (!before) {
        at = inserted;
      }
    }
  } else {
    // Overlay: onto n lines from O (as many as the source has data lines
    // when no number was typed), or onto the OO block; the source lines
    // are used in turn, from the first again when the destination is longer.
    std::vector<std::string> texts;
    for (LineHandle h = block.first(); h; h = block.Next(h))
      if (block.Kind(h) & kMaskData) texts.emplace_back(block.Text(h).view());
    LineHandle to_first = dst.line;
    LineHandle to_last =
        destination_ == kDstOO
            ? pending_[destination_entries_[1]].line
            : LastOfCount(to_first, (dst.state & kLcNumberTyped)
                                        ? dst.count
                                        : static_cast<uint32_t>(std::max<size_t>(texts.size(), 1)));
    if (to_first != to_last && s.Number(to_first) > s.Number(to_last)) std::swap(to_first, to_last);
    block.overlap = InRange(s, to_first, first, last) || InRange(s, first, to_first, to_last);
    const std::vector<LineHandle> targets = DataLines(s, to_first, to_last);
    const Column left = session_.left_bound(), right = session_.right_bound();
    for (size_t n = 0; n < targets.size() && !texts.empty() && ok; ++n) {
      const std::string text(s.Text(targets[n]).view());
      const std::string overlaid = OverlayLine(text, texts[n % texts.size()], left, right);
      if (overlaid != text && !s.ReplaceText(targets[n], overlaid)) {
        Message(kMsgLcNoStorage);
        ok = false;
      }
    }
  }
  if (ok && move) {
    if (block.overlap) {
      Message(kMsgLcCopiedNotMoved);
    } else {
      ok = DeleteLines(first, last);
    }
  }
  block.Free();
  if (!ok) return false;
  for (int i :
       {source_entries_[0], source_entries_[1], destination_entries_[0], destination_entries_[1]}) {
    if (i >= 0) {
      pending_[static_cast<size_t>(i)].state &= static_cast<uint8_t>(~kLcWaiting);
      Finish(static_cast<size_t>(i));
    }
  }
  source_ = kSrcNone;
  destination_ = kDstNone;
  return true;
}

// The slots as the last pass left them, for the transfer commands: the
// entries are found by their marks again, since finished entries were
// dropped from the table; a slot whose entries went away (their lines were
// deleted) reads as empty.
PendingSource LineCommands::TransferSource() const {
  PendingSource out;
  if (source_ == kSrcNone) return out;
  if (source_ == kSrcConflict) {
    out.slot = kSourceConflict;
    return out;
  }
  int found = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingLineCommand& e = pending_[i];
    if (e.finished() || !(e.state & kLcSource)) continue;
    if (found == 0) {
      out.first = e.line;
      out.count = e.count == 0 ? 1 : e.count;
    } else {
      out.second = e.line;
    }
    ++found;
  }
  if (found != (source_ == kSrcCC || source_ == kSrcMM ? 2 : 1)) return {};
  out.slot = source_;
  return out;
}

PendingDestination LineCommands::TransferDestination() const {
  PendingDestination out;
  if (destination_ == kDstNone) return out;
  if (destination_ == kDstConflict) {
    out.slot = kDestinationConflict;
    return out;
  }
  int found = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingLineCommand& e = pending_[i];
    if (e.finished() || !(e.state & kLcDestination)) continue;
    if (found == 0) {
      out.line = e.line;
      out.count = e.count == 0 ? 1 : e.count;
    }
    ++found;
  }
  if (found != (destination_ == kDstOO ? 2 : 1)) return {};
  out.slot = destination_;
  return out;
}

void LineCommands::FinishTransfer() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    PendingLineCommand& e = pending_[i];
    if (e.finished() || !(e.state & (kLcSource | kLcDestination))) continue;
    e.state &= static_cast<uint8_t>(~kLcWaiting);
    Finish(i);
  }
  pending_.Compact();
  source_ = kSrcNone;
  destination_ = kDstNone;
}

}  // namespace qved
