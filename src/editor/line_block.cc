#include "editor/line_block.hh"

#include <string>
#include <utility>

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

LineBlock::LineBlock(LineBlock&& other) noexcept
    : explicit_range(other.explicit_range),
      overlap(other.overlap),
      arena_(std::move(other.arena_)),
      first_(std::exchange(other.first_, LineHandle())),
      last_(std::exchange(other.last_, LineHandle())),
      count_(std::exchange(other.count_, 0)) {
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
  if (AppendFrom(store, first, last, mask)) return true;
  Free();
  return false;
}

LineHandle LineBlock::Append(std::string_view text, uint16_t kind, uint16_t subtype) {
  if (!arena_.is_open() && !arena_.Open(kLineBlockUsage)) return LineHandle();
  const LineHandle copy = arena_.NewRecordWithText(text);
  Rec c(copy);
  if (!c) return LineHandle();
  c->kind = kind;
  c->subtype = subtype;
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
  return copy;
}

void LineBlock::TruncateAfter(LineHandle keep, uint32_t count) {
  LineHandle line = keep ? Next(keep) : first_;
  while (line) {
    const LineHandle next = Next(line);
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
  return Append(text, Shown(kind) & kLineKindMask, subtype);
}

bool LineBlock::AppendFrom(const LineStore& store, LineHandle first, LineHandle last,
                           uint16_t mask) {
  const LineHandle old_last = last_;
  const uint32_t old_count = count_;
  bool ok = arena_.is_open() || arena_.Open(kLineBlockUsage);
  if (ok) {
    store.VisitLines(first, mask, [&](LineHandle line, std::string_view text) {
      const uint16_t kind = store.Kind(line);
      if (kind & (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X)) {
        // Only the marks that travel with a line's text are copied.
        const uint16_t copied =
            static_cast<uint16_t>(Shown(kind) & (kLineKindMask | MARK_CHANGED | MARK_ERROR));
        if (!Append(text, copied, store.Subtype(line))) {
          ok = false;
          return false;
        }
      }
      return line != last;
    });
  }
  if (!ok) TruncateAfter(old_last, old_count);
  return ok;
}

bool LineBlock::AppendBlock(const LineBlock& other) {
  const LineHandle old_last = last_;
  const uint32_t old_count = count_;
  for (LineHandle line = other.first_; line; line = other.Next(line)) {
    if (!Append(other.Text(line).view(), other.Kind(line), other.Subtype(line))) {
      TruncateAfter(old_last, old_count);
      return false;
    }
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
