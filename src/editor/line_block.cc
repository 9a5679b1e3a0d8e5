#include "editor/line_block.hh"

#include <string>

namespace qved {
namespace {

using Rec = MemLocked<LineRecord>;

constexpr uint16_t kLineBlockUsage = 41;

constexpr uint16_t Shown(uint16_t kind) {
  if (kind & LINE_DATA_X) kind = static_cast<uint16_t>((kind & ~LINE_DATA_X) | LINE_DATA);
  if (kind & LINE_SPECIAL_X) kind = static_cast<uint16_t>((kind & ~LINE_SPECIAL_X) | LINE_SPECIAL);
  return kind;
}

}  // namespace

bool LineBlock::CopyFrom(const LineStore& store, LineHandle first, LineHandle last, uint16_t mask) {
  Free();
  if (!arena_.Open(kLineBlockUsage)) return false;
  for (LineHandle line = store.FirstLine(first, mask); line; line = store.NextLine(line, mask)) {
    const uint16_t kind = store.Kind(line);
    if (kind & (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X)) {
      const LineHandle copy = arena_.NewRecordWithText(store.Text(line).view());
      Rec c(copy);
      if (!c) {
        Free();
        return false;
      }
      // Only the marks that travel with a line's text are copied.
      c->kind = static_cast<uint16_t>(Shown(kind) & (kLineKindMask | MARK_CHANGED | MARK_ERROR));
      c->subtype = store.Subtype(line);
      c->prev = last_;
      c.modified();
      if (last_) {
        Rec p(last_);
        p->next = copy;
        p.modified();
      } else {
        first_ = copy;
      }
      last_ = copy;
      ++count_;
    }
    if (line == last) break;
  }
  return true;
}

LineHandle LineBlock::InsertInto(LineStore& store, LineHandle at, bool before) const {
  LineHandle previous;
  LineHandle first_inserted;
  for (LineHandle line = first_; line; line = Next(line)) {
    const uint16_t kind = Kind(line);
    const uint16_t subtype = Subtype(line);
    const LineHandle copy = store.AllocLine(kind & kLineKindMask, subtype);
    bool ok = copy && (SharesSessionLine(subtype) && (kind & LINE_SPECIAL)
                           ? true
                           : store.ReplaceText(copy, Text(line).view()));
    if (ok) ok = store.SetMarks(copy, kind & (MARK_CHANGED | MARK_ERROR), 0);
    if (ok) {
      ok = previous ? store.InsertAfter(copy, previous)
                    : (before ? store.InsertBefore(copy, at) : store.InsertAfter(copy, at));
    }
    if (!ok) {
      // Take back what was inserted.
      for (LineHandle h = first_inserted; h;) {
        const LineHandle next = store.NextLine(h, kMaskAny);
        store.DeleteLine(h);
        if (h == previous) break;
        h = next;
      }
      store.CleanupPass(0);
      return LineHandle();
    }
    if (!first_inserted) first_inserted = copy;
    previous = copy;
  }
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
