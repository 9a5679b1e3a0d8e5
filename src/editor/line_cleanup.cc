// The line store's structural changes: excluding lines into groups, showing
// groups again, deleting, and the cleanup pass that reclaims deleted records,
// merges neighbouring groups and applies the reset flags.
#include <algorithm>

#include "editor/line_store.hh"

namespace qved {
namespace {

using Rec = MemLocked<LineRecord>;

// Moves the store's epoch on when a changing operation ends, whichever way
// it ends, so no walk keeps links read while the change was under way.
class ChangeScope {
 public:
  explicit ChangeScope(uint32_t* epoch) : epoch_(epoch) {}
  ~ChangeScope() { ++*epoch_; }

 private:
  uint32_t* epoch_;
};

// Past this many changed records a cleanup pass walks the whole list.
constexpr size_t kTouchedLimit = 4096;

constexpr bool IsMemberKind(uint16_t kind) {
  return (kind & (LINE_DATA_X | LINE_SPECIAL_X)) != 0;
}
constexpr bool IsLiveGroup(uint16_t kind) {
  return (kind & LINE_GROUP) && !(kind & MARK_DELETED);
}

}  // namespace

void LineStore::Touch(LineHandle line) {
  if (touched_.size() >= kTouchedLimit) {
    touched_overflow_ = true;
    return;
  }
  touched_.push_back(line);
}

bool LineStore::ExcludeLine(LineHandle line) {
  ChangeScope scope(&epoch_);
  LineHandle prev, next;
  uint16_t kind = 0;
  {
    Rec r(line);
    if (!r) return false;
    kind = r->kind;
    if (!(kind & (LINE_DATA | LINE_SPECIAL)) || (kind & MARK_DELETED)) {
      return IsMemberKind(kind) && !(kind & MARK_DELETED);
    }
    prev = r->prev;
    next = r->next;
  }
  Rec p(prev), n(next);
  if (!p || !n) return false;
  if (observer_ != nullptr) observer_->LineExcluded(line);
  Note(LineChange::What::kExclude, line);
  Rec r(line);
  if (IsLiveGroup(p->kind)) {
    // Append to the group just before: it becomes the last member.
    Rec old_last(p->group_last);
    if (!old_last) return false;
    p->next = next;
    n->prev = prev;
    old_last->next = line;
    r->prev = p->group_last;
    r->next = prev;
    p->group_last = line;
    old_last.modified();
    Touch(prev);
  } else {
    const LineHandle group = arena_.NewRecord(0);
    Rec g(group);
    if (!g) return false;
    g->kind = LINE_GROUP;
    g->prev = prev;
    g->next = next;
    g->group_first = line;
    g->group_last = line;
    // The group carries the number of the data line above its member.
    g->number = r->number - ((kind & LINE_DATA) ? 1 : 0);
    p->next = group;
    n->prev = group;
    r->prev = group;
    r->next = group;
    g.modified();
    Touch(group);
  }
  // The kind as it is now: the observer has taken the pending mark off.
  const uint16_t now = r->kind;
  r->kind = static_cast<uint16_t>(now & LINE_DATA ? (now & ~LINE_DATA) | LINE_DATA_X
                                                  : (now & ~LINE_SPECIAL) | LINE_SPECIAL_X);
  r.modified();
  p.modified();
  n.modified();
  return true;
}

bool LineStore::ShowGroup(LineHandle group) {
  ChangeScope scope(&epoch_);
  LineHandle first, last, next;
  {
    Rec g(group);
    if (!g || !IsLiveGroup(g->kind) || !g->group_first) return false;
    first = g->group_first;
    last = g->group_last;
    next = g->next;
  }
  Note(LineChange::What::kShow, group);
  for (LineHandle m = first;;) {
    Rec r(m);
    if (!r) return false;
    if (r->kind & LINE_DATA_X)
      r->kind = static_cast<uint16_t>((r->kind & ~LINE_DATA_X) | LINE_DATA);
    if (r->kind & LINE_SPECIAL_X) {
      r->kind = static_cast<uint16_t>((r->kind & ~LINE_SPECIAL_X) | LINE_SPECIAL);
    }
    r.modified();
    if (m == last) break;
    m = r->next;
  }
  // The group record stays in the chain, deleted, just before its former
  // first member, until the cleanup pass reclaims it.
  Rec g(group), l(last), n(next);
  if (!g || !l || !n) return false;
  g->next = first;
  g->group_first = g->group_last = LineHandle();
  g->kind |= MARK_DELETED;
  l->next = next;
  n->prev = last;
  g.modified();
  l.modified();
  n.modified();
  Touch(group);
  return true;
}

bool LineStore::ShowLine(LineHandle line) {
  LineHandle group, prev, next;
  {
    Rec r(line);
    if (!r || !IsMemberKind(r->kind) || (r->kind & MARK_DELETED)) return false;
    prev = r->prev;
    next = r->next;
  }
  // The group record is the neighbour whose member field names the line;
  // inside a run both neighbours are members.
  bool first = false, last = false;
  {
    Rec p(prev), n(next);
    if (!p || !n) return false;
    first = (p->kind & LINE_GROUP) && p->group_first == line;
    last = (n->kind & LINE_GROUP) && n->group_last == line;
  }
  if (first && last) return ShowGroup(prev);
  if (first) {
    group = prev;
  } else if (last) {
    group = next;
  } else {
    // Walk to the end of the run to find the group record.
    LineHandle m = next;
    for (;;) {
      Rec r(m);
      if (!r) return false;
      if ((r->kind & LINE_GROUP) && r->group_last != LineHandle()) {
        group = m;
        break;
      }
      m = r->next;
    }
  }
  Note(LineChange::What::kShow, group, line);
  Rec g(group), r(line);
  if (!g || !r) return false;
  if (first) {
    // The line goes before the group in the main chain.
    Rec before(g->prev), after(next);
    if (!before || !after) return false;
    g->group_first = next;
    after->prev = group;
    r->prev = g->prev;
    r->next = group;
    before->next = line;
    g->prev = line;
    before.modified();
    after.modified();
  } else if (last) {
    // The line goes after the group.
    Rec before(prev), after(g->next);
    if (!before || !after) return false;
    g->group_last = prev;
    before->next = group;
    r->prev = group;
    r->next = g->next;
    after->prev = line;
    g->next = line;
    before.modified();
    after.modified();
  } else {
    // The group keeps the members before the line; a new group takes those
    // after it.
    const LineHandle second = arena_.NewRecord(0);
    Rec s(second), before(prev), after(next), old_last(g->group_last), outside(g->next);
    if (!s || !before || !after || !old_last || !outside) return false;
    s->kind = LINE_GROUP;
    s->number = r->number;  // the data line above its first member
    s->group_first = next;
    s->group_last = g->group_last;
    s->prev = line;
    s->next = g->next;
    old_last->next = second;
    after->prev = second;
    outside->prev = second;
    g->next = line;
    g->group_last = prev;
    before->next = group;
    r->prev = group;
    r->next = second;
    s.modified();
    before.modified();
    after.modified();
    old_last.modified();
    outside.modified();
  }
  r->kind =
      static_cast<uint16_t>(r->kind & LINE_DATA_X ? (r->kind & ~LINE_DATA_X) | LINE_DATA
                                                  : (r->kind & ~LINE_SPECIAL_X) | LINE_SPECIAL);
  r.modified();
  g.modified();
  r.release();
  g.release();
  // A first member that went before its group leaves the group record a
  // new data line above it: its number must be counted again. The two
  // changed places, so neither may stand for the order any more.
  if (first) {
    if (after_mark_ == line || after_mark_ == group) after_mark_ = LineHandle();
    NumbersChangedAfter(group);
  }
  return true;
}

bool LineStore::DeleteLine(LineHandle line) {
  ChangeScope scope(&epoch_);
  uint16_t kind = 0;
  LineHandle first;
  {
    Rec r(line);
    if (!r) return false;
    kind = r->kind;
    first = r->group_first;
  }
  if (kind & (LINE_TOP | LINE_BOTTOM)) return false;
  if (kind & MARK_DELETED) return true;
  // Deleting the record of an excluded group deletes the lines it stands for.
  if (kind & LINE_GROUP) {
    for (LineHandle m = first; m;) {
      LineHandle next;
      {
        Rec r(m);
        if (!r) break;
        next = r->next;
      }
      if (!DeleteLine(m)) return false;
      if (next == line) break;
      m = next;
    }
  }
  if (observer_ != nullptr) observer_->LineDeleted(line);
  Note(LineChange::What::kDelete, line);
  {
    Rec r(line);
    if (!r) return false;
    r->kind |= MARK_DELETED;
    r.modified();
  }
  if (kind & kMaskData) {
    data_changed_ = true;
    NumbersChangedAfter(line);
  }
  Touch(line);
  return true;
}

void LineStore::ForgetRecord(LineHandle line) {
  // A record about to be freed may still carry a pending line command (an
  // excluded group's record, dissolved, merged or emptied): the command
  // goes with it, or it would name whatever record takes the slot next.
  if (observer_ != nullptr && (Kind(line) & MARK_PENDING)) observer_->LineDeleted(line);
  Changed();
  after_mark_ = LineHandle();
  if (numbered_through_ == line) {
    numbered_through_ = RawPrevious(line);
  }
  // The cursor of LineAt moves to the data line before (whose number is as
  // good as the forgotten one's).
  if (cursor_line_ == line) {
    LineHandle before = RawPrevious(line);
    while (before && !(Kind(before) & kMaskData)) before = RawPrevious(before);
    cursor_line_ = before;
  }
}

// Unlinks a record from wherever it is (main chain or a group) and frees it.
// A group that loses its last member goes too; with `merge`, two groups
// that end up side by side become one.
void LineStore::UnlinkAndReclaim(LineHandle line, bool merge) {
  ChangeScope scope(&epoch_);
  LineHandle prev, next;
  uint16_t kind = 0;
  TextHandle text;
  {
    Rec r(line);
    if (!r || r->kind == kFreeSlotKind) return;
    prev = r->prev;
    next = r->next;
    kind = r->kind;
    text = r->text;
  }
  Note(LineChange::What::kReclaim, line);
  ForgetRecord(line);
  LineHandle emptied_group;
  {
    Rec p(prev), n(next);
    if (!p || !n) return;
    const bool first_member = (p->kind & LINE_GROUP) && p->group_first == line;
    const bool last_member = (n->kind & LINE_GROUP) && n->group_last == line;
    if (first_member && last_member) {
      // The only member: the group is empty now.
      p->group_first = p->group_last = LineHandle();
      emptied_group = prev;
    } else if (first_member) {
      p->group_first = next;
      n->prev = prev;
    } else if (last_member) {
      n->group_last = prev;
      p->next = next;
    } else {
      p->next = next;
      n->prev = prev;
    }
    p.modified();
    n.modified();
  }
  arena_.FreeRecord(line, OwnsText(kind, text));
  if (emptied_group) {
    {
      Rec g(emptied_group);
      if (g) {
        g->kind |= MARK_DELETED;
        g.modified();
      }
    }
    UnlinkAndReclaim(emptied_group, merge);
  } else if (merge) {
    // Two groups that now stand side by side become one.
    Rec p(prev);
    if (p && IsLiveGroup(p->kind) && p->next == next) {
      p.release();
      Rec n(next);
      if (n && IsLiveGroup(n->kind)) {
        n.release();
        MergeGroups(prev, next);
      }
    }
  }
}

// Appends the members of `second`, which directly follows `first` in the
// main chain, to `first`, and reclaims `second`.
void LineStore::MergeGroups(LineHandle first, LineHandle second) {
  ChangeScope scope(&epoch_);
  Changed();
  if (Kind(first) == kFreeSlotKind || Kind(second) == kFreeSlotKind) return;
  ForgetRecord(second);
  {
    Rec a(first), b(second);
    if (!a || !b || a->next != second) return;
    Rec a_last(a->group_last), b_first(b->group_first), b_last(b->group_last), after(b->next);
    if (!a_last || !b_first || !b_last || !after) return;
    a_last->next = b->group_first;
    b_first->prev = a->group_last;
    b_last->next = first;
    a->group_last = b->group_last;
    a->next = b->next;
    after->prev = first;
    for (Rec* r : {&a, &a_last, &b_first, &b_last, &after}) r->modified();
  }
  arena_.FreeRecord(second, false);
}

void LineStore::MergeWithNeighbours(LineHandle group) {
  LineHandle prev, next;
  {
    Rec g(group);
    if (!g || !IsLiveGroup(g->kind)) return;
    prev = g->prev;
    next = g->next;
  }
  if (IsLiveGroup(Kind(next))) MergeGroups(group, next);
  if (IsLiveGroup(Kind(prev))) MergeGroups(prev, group);
}

void LineStore::DissolveGroup(LineHandle group) {
  if (ShowGroup(group)) UnlinkAndReclaim(group, false);
}

void LineStore::ApplyReset(LineHandle line, uint16_t reset_flags) {
  ChangeScope scope(&epoch_);
  Rec r(line);
  if (!r || (r->kind & (LINE_TOP | LINE_BOTTOM | LINE_GROUP | MARK_DELETED))) return;
  uint16_t kind = r->kind;
  if ((reset_flags & kResetLabel) && (kind & MARK_LABEL)) {
    kind &= static_cast<uint16_t>(~MARK_LABEL);
    if (observer_ != nullptr) observer_->LabelsReset(line);
  }
  if (reset_flags & kResetChange) kind &= static_cast<uint16_t>(~MARK_CHANGED);
  if (reset_flags & kResetError) kind &= static_cast<uint16_t>(~MARK_ERROR);
  const bool special = (kind & (LINE_SPECIAL | LINE_SPECIAL_X)) != 0;
  bool remove = (reset_flags & kResetSpecial) && (special || (kind & LINE_INPUT));
  if ((reset_flags & kResetProfileLines) && special && r->subtype >= 1 && r->subtype <= 8) {
    remove = true;
  }
  if (kind != r->kind || remove) Note(LineChange::What::kKind, line);
  if (remove) {
    if (observer_ != nullptr) observer_->LineDeleted(line);
    if (OwnsText(kind, r->text) && !LineArena::IsInlineText(line, r->text)) {
      arena_.FreeText(r->text);
    }
    kind = MARK_DELETED;
    r->subtype = 0;
    r->text = TextHandle();
  }
  if (kind != r->kind) {
    r->kind = kind;
    r.modified();
  }
}

void LineStore::CleanupPass(uint16_t reset_flags, LineHandle first, LineHandle last) {
  ChangeScope scope(&epoch_);
  if (!is_open()) return;
  if (reset_flags == 0 && !first && !last && !touched_overflow_) {
    TouchedCleanup();
  } else {
    FullCleanup(reset_flags, first, last);
  }
  touched_.clear();
  touched_overflow_ = false;
}

// Only the records changed since the last pass: deleted ones are reclaimed,
// emptied groups go, neighbouring groups merge. Numbers follow lazily.
void LineStore::TouchedCleanup() {
  std::vector<LineHandle> touched;
  touched.swap(touched_);
  for (LineHandle line : touched) {
    uint16_t kind = 0;
    LineHandle first;
    {
      Rec r(line);
      if (!r || r->kind == kFreeSlotKind) continue;
      kind = r->kind;
      first = r->group_first;
    }
    if (kind & LINE_GROUP) {
      // Members deleted inside the group go first, while their links still
      // lead to a live group record; an emptied group goes with them. (A
      // group deleted with its lines still has them; one dissolved by
      // ShowGroup has none.)
      for (LineHandle m = first; m && m != line;) {
        LineHandle next;
        uint16_t member_kind = 0;
        {
          Rec r(m);
          if (!r) break;
          next = r->next;
          member_kind = r->kind;
        }
        if (member_kind & MARK_DELETED) UnlinkAndReclaim(m, true);
        m = next;
      }
      const uint16_t now = Kind(line);
      if (now == kFreeSlotKind) continue;
      if (now & MARK_DELETED) {
        UnlinkAndReclaim(line, true);
      } else if (IsLiveGroup(now)) {
        MergeWithNeighbours(line);
      }
    } else if (kind & MARK_DELETED) {
      UnlinkAndReclaim(line, true);
    }
  }
}

// The whole list: every record is renumbered; deleted records are
// reclaimed; groups whose members are all deleted go, groups are dissolved
// by the reset of excluded lines or merged with a group just before them;
// the reset flags apply between `first` and `last`.
void LineStore::FullCleanup(uint16_t reset_flags, LineHandle first, LineHandle last) {
  uint32_t count = 0;
  bool in_range = !first;
  LineHandle previous_main;
  for (LineHandle current = list_.first; current;) {
    if (current == first) in_range = true;
    uint16_t kind = Kind(current);
    LineHandle next_main;
    {
      Rec r(current);
      if (!r) return;
      next_main = r->next;
    }
    if (kind & LINE_GROUP) {
      const LineHandle group = current;
      if (!(kind & MARK_DELETED)) {
        {
          Rec g(group);
          g->number = count;
          g.modified();
        }
        for (LineHandle m = GroupFirst(group); m && m != group;) {
          if (m == first) in_range = true;
          LineHandle next;
          {
            Rec r(m);
            if (!r) break;
            next = r->next;
          }
          if (in_range && reset_flags) ApplyReset(m, reset_flags);
          const bool at_last = m == last;
          Rec r(m);
          if (r->kind & MARK_DELETED) {
            r.release();
            UnlinkAndReclaim(m, false);
          } else {
            if (r->kind & kMaskData) ++count;
            r->number = count;
            r.modified();
          }
          if (at_last) in_range = false;
          m = next;
        }
      }
      // The group may have gone with its last member.
      kind = Kind(group);
      if (kind == kFreeSlotKind) {
        current = next_main;
        continue;
      }
      if (kind & MARK_DELETED) {
        const LineHandle after = next_main;
        UnlinkAndReclaim(group, false);
        current = after;
        continue;
      }
      {
        Rec g(group);
        next_main = g->next;
      }
      if ((reset_flags & kResetExcluded) && in_range) {
        const LineHandle after = next_main;
        const LineHandle last_member = GroupLast(group);
        DissolveGroup(group);
        previous_main = last_member;
        current = after;
        continue;
      }
      if (previous_main && IsLiveGroup(Kind(previous_main))) {
        const LineHandle after = next_main;
        MergeGroups(previous_main, group);
        current = after;
        continue;
      }
    } else {
      if (in_range && reset_flags) ApplyReset(current, reset_flags);
      Rec r(current);
      if (r->kind & MARK_DELETED) {
        r.release();
        UnlinkAndReclaim(current, false);
        if (current == last) in_range = false;
        current = next_main;
        continue;
      }
      if (r->kind & kMaskData) ++count;
      r->number = count;
      r.modified();
    }
    if (current == last) in_range = false;
    previous_main = current;
    current = next_main;
  }
  numbered_through_ = after_mark_ = LineHandle();
}

}  // namespace qved
