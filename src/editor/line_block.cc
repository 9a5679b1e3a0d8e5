/*
 * Keeps a detached, doubly linked chain of line records in a LineArena of its own, which opens on
 * the first append; each record holds its text inline. CopyFrom and AppendFrom copy lines out of a
 * LineStore, AppendBlock copies another block, and InsertInto copies the chain back into a store.
 * Before appending, the append paths remember last_ and count_, and TruncateAfter rolls back to
 * them on failure. Free closes the arena, which releases every record at once.
 */
#include "editor/line_block.hh"

#include <string>
#include <utility>

namespace qved {
namespace {

using Rec = MemLocked<LineRecord>;

constexpr uint16_t kLineBlockUsage = 41;

// Maps excluded kinds to their shown counterparts and keeps the other bits; for example,
// LINE_DATA_X | MARK_CHANGED becomes LINE_DATA | MARK_CHANGED.
constexpr uint16_t Shown(uint16_t kind) {
  if (kind & LINE_DATA_X) kind = static_cast<uint16_t>((kind & ~LINE_DATA_X) | LINE_DATA);
  if (kind & LINE_SPECIAL_X) kind = static_cast<uint16_t>((kind & ~LINE_SPECIAL_X) | LINE_SPECIAL);
  return kind;
}

}  // namespace

LineBlock::LineBlock(LineBlock&& other) noexcept
    : explicit_range(other.explicit_range),
      overlap(other.overlap),
      arena_(std::move(other.arena_)),
      first_(std::exchange(other.first_, LineHandle())),
      last_(std::exchange(other.last_, LineHandle())),
      count_(std::exchange(other.count_, 0)) {
  // Together with the exchanges above, this leaves the source an empty block.
  other.explicit_range = other.overlap = false;
}

LineBlock& LineBlock::operator=(LineBlock&& other) noexcept {
  if (this != &other) {
    Free();
    explicit_range = std::exchange(other.explicit_range, false);
    overlap = std::exchange(other.overlap, false);
    arena_ = std::move(other.arena_);
    first_ = std::exchange(other.first_, LineHandle());
    last_ = std::exchange(other.last_, LineHandle());
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

bool LineBlock::CopyFrom(const LineStore& store, LineHandle first, LineHandle last, uint16_t mask) {
  Free();
  // On failure AppendFrom has already emptied the chain; Free then also closes the arena and
  // clears the flags.
  if (AppendFrom(store, first, last, mask)) return true;
  Free();
  return false;
}

LineHandle LineBlock::Append(std::string_view text, uint16_t kind, uint16_t subtype) {
  if (!arena_.is_open() && !arena_.Open(kLineBlockUsage)) return LineHandle();
  LineRecord header;
  header.kind = kind;
  header.subtype = subtype;
  // The back link is set before allocation, so the record is created already pointing at the old
  // last line; the forward link is written afterwards.
  header.prev = last_;
  // NewRecordWithText takes free slots first, so slots released by an earlier TruncateAfter are
  // reused.
  const LineHandle copy = arena_.NewRecordWithText(text, header);
  if (!copy) return LineHandle();
  if (last_) {
    Rec p(last_);
    p->next = copy;
    p.modified();
  } else {
    first_ = copy;
  }
  last_ = copy;
  ++count_;
  return copy;
}

void LineBlock::VisitImpl(void* context, VisitFunction visit) const {
  // Every record of a block holds its text inline, in the same slot.
  for (LineHandle line = first_; line;) {
    MemLocked<LineSlot> slot(line.raw());
    // A record that cannot be locked ends the walk with no sign to the caller.
    if (!slot) return;
    const LineRecord& r = slot->record;
    // Records whose text handle is not the inline one are visited with empty text.
    const std::string_view text =
        LineArena::IsInlineText(line, r.text) ? slot->inline_text.view() : std::string_view();
    if (!visit(context, line, r.kind, r.subtype, text)) return;
    line = r.next;
  }
}

void LineBlock::TruncateAfter(LineHandle keep, uint32_t count) {
  // With a null `keep`, every line is freed.
  LineHandle line = keep ? Next(keep) : first_;
  while (line) {
    // The next link is read first because FreeRecord clears the record.
    const LineHandle next = Next(line);
    // Texts are never separate blocks here, so none is freed; the slots go onto the free chain.
    arena_.FreeRecord(line, false);
    line = next;
  }
  if (keep) {
    Rec k(keep);
    if (k) {
      k->next = LineHandle();
      k.modified();
    }
  } else {
    first_ = LineHandle();
  }
  last_ = keep;
  count_ = count;
}

LineHandle LineBlock::AppendLine(std::string_view text, uint16_t kind, uint16_t subtype) {
  // Excluded kinds come out shown, and the mask drops everything beyond the kind bits, marks
  // included.
  return Append(text, Shown(kind) & kLineKindMask, subtype);
}

bool LineBlock::AppendFrom(const LineStore& store, LineHandle first, LineHandle last,
                           uint16_t mask) {
  const LineHandle old_last = last_;
  const uint32_t old_count = count_;
  bool ok = arena_.is_open() || arena_.Open(kLineBlockUsage);
  if (ok) {
    store.VisitLinesWithKind(
        first, mask, [&](LineHandle line, uint16_t kind, std::string_view text) {
          // Only data and special lines, shown or excluded, are copied; any other visited record
          // is skipped.
          if (kind & (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X)) {
            // Only the marks that travel with a line's text are copied.
            const uint16_t copied =
                static_cast<uint16_t>(Shown(kind) & (kLineKindMask | MARK_CHANGED | MARK_ERROR));
            // Only special lines have a subtype.
            const uint16_t subtype = (kind & kMaskData) ? 0 : store.Subtype(line);
            if (!Append(text, copied, subtype)) {
              ok = false;
              return false;
            }
          }
          // The walk stops once `last` has been visited, whether or not it was copied.
          return line != last;
        });
  }
  if (!ok) TruncateAfter(old_last, old_count);
  return ok;
}

bool LineBlock::AppendBlock(const LineBlock& other) {
  const LineHandle old_last = last_;
  const uint32_t old_count = count_;
  bool ok = true;
  other.VisitLines([&](LineHandle, uint16_t kind, uint16_t subtype, std::string_view text) {
    // Kind and subtype are copied as stored, with no conversion by Shown.
    ok = static_cast<bool>(Append(text, kind, subtype));
    return ok;
  });
  if (!ok) TruncateAfter(old_last, old_count);
  return ok;
}

LineHandle LineBlock::InsertInto(LineStore& store, LineHandle at, bool before) const {
  LineHandle previous;
  LineHandle first_inserted;
  bool ok = true;
  VisitLines([&](LineHandle, uint16_t kind, uint16_t subtype, std::string_view text) {
    const uint16_t marks = kind & (MARK_CHANGED | MARK_ERROR);
    LineHandle copy;
    if ((kind & kLineKindMask) == LINE_DATA) {
      // Most lines: the record and its text in one piece.
      copy = store.AllocDataLine(static_cast<uint16_t>(LINE_DATA | marks), text);
      ok = static_cast<bool>(copy);
    } else {
      copy = store.AllocLine(kind & kLineKindMask, subtype);
      ok = copy &&
           ((SharesSessionLine(subtype) && (kind & LINE_SPECIAL)) || store.ReplaceText(copy, text));
      if (ok && marks != 0) ok = store.SetMarks(copy, marks, 0);
    }
    if (ok) {
      // The first copy goes before or after `at`; each later one follows the copy before it, which
      // keeps the block's order.
      ok = previous ? store.InsertAfter(copy, previous)
                    : (before ? store.InsertBefore(copy, at) : store.InsertAfter(copy, at));
    }
    if (!ok) return false;
    if (!first_inserted) first_inserted = copy;
    previous = copy;
    return true;
  });
  if (!ok) {
    // Take back what was inserted.
    for (LineHandle h = first_inserted; h;) {
      const LineHandle next = store.NextLine(h, kMaskAny);
      store.DeleteLine(h);
      if (h == previous) break;
      h = next;
    }
    // The deleted records are reclaimed at once.
    store.CleanupPass(0);
    return LineHandle();
  }
  // An empty block also returns null, since nothing set `previous`.
  return previous;
}

void LineBlock::Free() {
  arena_.Close();
  first_ = last_ = LineHandle();
  count_ = 0;
  explicit_range = overlap = false;
}

LineHandle LineBlock::Next(LineHandle line) const {
  Rec r(line);
  // These accessors give null or 0 when the record cannot be locked.
  return r ? r->next : LineHandle();
}

uint16_t LineBlock::Kind(LineHandle line) const {
  Rec r(line);
  return r ? r->kind : 0;
}

uint16_t LineBlock::Subtype(LineHandle line) const {
  Rec r(line);
  return r ? r->subtype : 0;
}

LineText LineBlock::Text(LineHandle line) const {
  Rec r(line);
  return r ? LineText(r->text) : LineText();
}

}  // namespace qved
