// The line store: records, links, walks, numbers and texts. Excluding,
// deleting and the cleanup pass are in line_cleanup.cc.
#include "editor/line_store.hh"

#include <algorithm>
#include <string>

#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// Usage code of the line store's subpools.
constexpr uint16_t kLineStoreUsage = 40;
// Capacity of the shared session lines (tabs, mask, bounds, cols).
constexpr uint16_t kSessionLineCapacity = 32000;
// Room given to a text that outgrows its block, beyond what it needs now.
constexpr uint32_t kTextSlack = 16;

using Rec = MemLocked<LineRecord>;

// Bumps the store's epoch when it goes out of scope, on every return path, early failures
// included. The walk caches last_walked_ and walked_ahead_ are trusted only while their saved
// epoch equals epoch_, so a method that relinks records or changes kinds holds one to discard them
// once it is done.
class ChangeScope {
 public:
  explicit ChangeScope(uint32_t* epoch) : epoch_(epoch) {}
  ~ChangeScope() { ++*epoch_; }

 private:
  uint32_t* epoch_;
};

// True for either excluded kind bit: a record in an excluded run carries LINE_DATA_X or
// LINE_SPECIAL_X in place of its shown bit.
constexpr bool IsExcludedKind(uint16_t kind) {
  return (kind & (LINE_DATA_X | LINE_SPECIAL_X)) != 0;
}
// Swaps the shown bit for its excluded twin, testing the data bit first. A kind with neither shown
// bit comes back unchanged; ShownForm below does the reverse.
constexpr uint16_t ExcludedForm(uint16_t kind) {
  if (kind & LINE_DATA) return static_cast<uint16_t>((kind & ~LINE_DATA) | LINE_DATA_X);
  if (kind & LINE_SPECIAL) return static_cast<uint16_t>((kind & ~LINE_SPECIAL) | LINE_SPECIAL_X);
  return kind;
}
constexpr uint16_t ShownForm(uint16_t kind) {
  if (kind & LINE_DATA_X) return static_cast<uint16_t>((kind & ~LINE_DATA_X) | LINE_DATA);
  if (kind & LINE_SPECIAL_X) return static_cast<uint16_t>((kind & ~LINE_SPECIAL_X) | LINE_SPECIAL);
  return kind;
}
// Whether a record is counted by the line numbers: it has a data bit and is not marked deleted.
constexpr bool CountsAsData(uint16_t kind) {
  return (kind & kMaskData) != 0 && (kind & MARK_DELETED) == 0;
}

}  // namespace

LineStore::~LineStore() {
  Close();
}

bool LineStore::Open() {
  // Opening a store that is already open first discards everything it held.
  Close();
  if (!arena_.Open(kLineStoreUsage)) return false;
  list_.record_subpool = arena_.record_subpool();
  list_.text_subpool = arena_.text_subpool();
  // Each of subtypes 5 to 8 maps to one of the four shared session lines and gets an empty text
  // with room for 32000 bytes; lines of those subtypes point at these texts rather than owning
  // one.
  for (uint16_t subtype = 5; subtype <= 8; ++subtype) {
    *SessionLineSlot(subtype) = arena_.NewText({}, kSessionLineCapacity);
  }
  list_.top_text = arena_.NewText("* * * Top of Data * * *", 80);
  list_.bottom_text = arena_.NewText("* * * Bottom of Data * * *", 80);
  const LineHandle top = arena_.NewRecord(0);
  const LineHandle bottom = arena_.NewRecord(0);
  // One check covers all eight allocations. On any failure Close releases whatever did succeed, so
  // a failed Open leaves the store closed.
  if (!list_.tabs_line || !list_.mask_line || !list_.bounds_line || !list_.cols_line ||
      !list_.top_text || !list_.bottom_text || !top || !bottom) {
    Close();
    return false;
  }
  {
    // The two sentinels link only to each other, so an empty store is top then bottom. The locks
    // end with the block, before the list ends are set.
    Rec t(top), b(bottom);
    t->kind = LINE_TOP;
    t->text = list_.top_text;
    t->next = bottom;
    b->kind = LINE_BOTTOM;
    b->text = list_.bottom_text;
    b->prev = top;
    t.modified();
    b.modified();
  }
  list_.first = top;
  list_.last = bottom;
  return true;
}

void LineStore::Close() {
  Changed();
  arena_.Close();
  list_ = LineList{};
  data_changed_ = false;
  loaded_count_ = 0;
  // A null numbered_through_ is what Number reads as every stored number being right, which holds
  // for an empty store.
  numbered_through_ = cursor_line_ = after_mark_ = LineHandle();
  touched_.clear();
  touched_overflow_ = false;
}

void LineStore::Note(LineChange::What what, LineHandle line, LineHandle other) const {
  // Note is const so const methods can report, and Changed is reached through a cast. Callers note
  // a change before altering anything, so the journal sees the record in its prior state.
  const_cast<LineStore*>(this)->Changed();
  // A record that goes away may come back as another one. (Excluding and
  // showing keep the order of the records; the one move that does not,
  // ShowLine's, sees to the mark itself.)
  if (what == LineChange::What::kReclaim) after_mark_ = LineHandle();
  // When a journal is set, it is told of the change before it happens: the kind, the record and,
  // for links, the neighbour it goes beside.
  if (journal_ != nullptr) journal_->BeforeChange(*this, LineChange{what, line, other});
}

// Maps a special-line subtype to the field of list_ holding its shared text. Any other subtype
// gives nullptr, which SessionLine turns into a null handle.
TextHandle* LineStore::SessionLineSlot(uint16_t subtype) {
  switch (static_cast<SpecialLine>(subtype)) {
    case SpecialLine::kTabs:
      return &list_.tabs_line;
    case SpecialLine::kMask:
      return &list_.mask_line;
    case SpecialLine::kBounds:
      return &list_.bounds_line;
    case SpecialLine::kCols:
      return &list_.cols_line;
    default:
      return nullptr;
  }
}

TextHandle LineStore::SessionLine(uint16_t subtype) const {
  return const_cast<LineStore*>(this)->SessionLineSlot(subtype) != nullptr
             ? *const_cast<LineStore*>(this)->SessionLineSlot(subtype)
             : TextHandle();
}

// A record owns its text unless the text is null, a top or bottom marker text, or one of the four
// session lines; kind plays no part. StoreText and ChangeKind use this to choose between writing
// in place, sharing and freeing.
bool LineStore::OwnsText(uint16_t kind, TextHandle text) const {
  if (!text || text == list_.top_text || text == list_.bottom_text) return false;
  (void)kind;
  return text != list_.tabs_line && text != list_.mask_line && text != list_.bounds_line &&
         text != list_.cols_line;
}

// --- Records ---------------------------------------------------------------

LineHandle LineStore::AllocLine(uint16_t kind, uint16_t subtype) {
  // Gives an unlinked record, which the caller links with InsertAfter or InsertBefore. Nothing is
  // allocated on a closed store or once the memory manager has flagged low memory.
  if (!is_open()) return LineHandle();
  const MmcStruc* info = MemGetPageInfo();
  if (info != nullptr && info->lowmem_signalled) return LineHandle();
  LineHandle line;
  // An input line starts as a copy of the mask line. Data and text-entry lines get an empty text
  // of their own; other kinds get none.
  if (kind & LINE_INPUT) {
    LineText mask(list_.mask_line);
    line = arena_.NewRecordWithText(mask.view());
  } else if (kind & (kMaskData | LINE_TEXTENTRY)) {
    line = arena_.NewRecordWithText({});
  } else {
    line = arena_.NewRecord(0);
  }
  if (!line) return line;
  Rec r(line);
  if (!r) return LineHandle();
  r->kind = kind;
  r->subtype = subtype;
  // A special line of a shared subtype points at the session line instead, so it shows later
  // SetSessionLine changes.
  if ((kind & (LINE_SPECIAL | LINE_SPECIAL_X)) && SharesSessionLine(subtype)) {
    r->text = SessionLine(subtype);
  }
  r.modified();
  return line;
}

LineHandle LineStore::AllocDataLine(uint16_t kind, std::string_view text) {
  if (!is_open()) return LineHandle();
  const MmcStruc* info = MemGetPageInfo();
  if (info != nullptr && info->lowmem_signalled) return LineHandle();
  // Text beyond line_limit_ is cut, not refused. The record comes back unlinked, with only its
  // kind set.
  if (text.size() > line_limit_) text = text.substr(0, line_limit_);
  LineRecord header;
  header.kind = kind;
  return arena_.NewRecordWithText(text, header);
}

bool LineStore::InsertAfter(LineHandle new_line, LineHandle line) {
  ChangeScope scope(&epoch_);
  // Both records must lock, and so must the old successor if there is one, before anything is
  // noted or relinked. A false return therefore leaves the list untouched.
  Rec n(new_line), l(line);
  if (!n || !l) return false;
  const LineHandle old_next = l->next;
  Rec o(old_next);
  if (old_next && !o) return false;
  Note(LineChange::What::kLink, new_line, line);
  n->prev = line;
  n->next = old_next;
  l->next = new_line;
  // When `line` is a group's last member, its next is the group record itself. The new line then
  // becomes the last member, and the group's prev, which points into the outer chain, must stay as
  // it is.
  const bool closes_group = o && (o->kind & LINE_GROUP) && o->group_last == line;
  if (closes_group) {
    o->group_last = new_line;
  } else if (o) {
    o->prev = new_line;
  }
  // The new line takes the excluded or shown form of the line it joins: inserted after an excluded
  // data line, a LINE_DATA record becomes LINE_DATA_X.
  n->kind = IsExcludedKind(l->kind) ? ExcludedForm(n->kind) : ShownForm(n->kind);
  if (n->kind & kMaskData) data_changed_ = true;
  n.modified();
  l.modified();
  if (o) o.modified();
  // The locks are given up before the numbering update, which locks neighbouring records itself.
  n.release();
  l.release();
  o.release();
  NumbersChangedAfter(new_line);
  return true;
}

bool LineStore::InsertBefore(LineHandle new_line, LineHandle line) {
  ChangeScope scope(&epoch_);
  Rec n(new_line), l(line);
  if (!n || !l) return false;
  const LineHandle old_prev = l->prev;
  Rec o(old_prev);
  if (old_prev && !o) return false;
  Note(LineChange::What::kLink, new_line, line);
  n->next = line;
  n->prev = old_prev;
  l->prev = new_line;
  // Mirrors InsertAfter. When `line` is a group's first member, its prev is the group record; the
  // group's group_first moves to the new line, while its next keeps the outer link.
  const bool opens_group = o && (o->kind & LINE_GROUP) && o->group_first == line;
  if (opens_group) {
    o->group_first = new_line;
  } else if (o) {
    o->next = new_line;
  }
  n->kind = IsExcludedKind(l->kind) ? ExcludedForm(n->kind) : ShownForm(n->kind);
  if (n->kind & kMaskData) data_changed_ = true;
  n.modified();
  l.modified();
  if (o) o.modified();
  n.release();
  l.release();
  o.release();
  NumbersChangedAfter(new_line);
  return true;
}

// --- Walks -------------------------------------------------------------------

LineHandle LineStore::NextLine(LineHandle line, uint16_t mask) const {
  // Walks forward to the next record whose kind matches `mask` and is not deleted. It starts from
  // the cached links when `line` was the last record returned and the epoch has not moved since.
  LineHandle current = line, next, first;
  uint16_t kind = 0;
  if (line && line == last_walked_.handle && last_walked_.epoch == epoch_) {
    next = last_walked_.next;
    first = last_walked_.group_first;
    kind = last_walked_.kind;
  } else {
    Rec r(line);
    if (!r) return LineHandle();
    next = r->next;
    first = r->group_first;
    kind = r->kind;
  }
  bool back_from_member = false;
  for (;;) {
    // A group's members are entered only when the mask asks for excluded lines; otherwise the
    // group's next skips them all. Example: with A, group G holding m1 and m2, then B,
    // kMaskExcluded gives steps G, m1, m2, back to G (skipped), then B; without it the steps are
    // G, then B.
    const bool descend =
        (kind & LINE_GROUP) && (mask & kMaskExcluded) && first && !back_from_member;
    const LineHandle step = descend ? first : next;
    if (!step) return LineHandle();
    LineHandle step_next, step_prev, step_first, step_last;
    uint16_t step_kind;
    if (step == walked_ahead_.handle && walked_ahead_.epoch == epoch_) {
      step_next = walked_ahead_.next;
      step_prev = walked_ahead_.prev;
      step_first = walked_ahead_.group_first;
      step_last = walked_ahead_.group_last;
      step_kind = walked_ahead_.kind;
    } else {
      Rec r(step);
      if (!r) return LineHandle();
      step_next = r->next;
      step_prev = r->prev;
      step_first = r->group_first;
      step_last = r->group_last;
      step_kind = r->kind;
      // The record after it usually lies on the same page, which this lock
      // holds in place: its links are read now, so that the next step takes
      // no lock of its own.
      if (step_next && MemHandleEntry(step_next.raw()) == MemHandleEntry(step.raw())) {
        // Both records sit on the same locked page, so the successor's address is this record's
        // address plus the difference of their offsets.
        const auto distance = static_cast<int32_t>(MemHandleOffset(step_next.raw())) -
                              static_cast<int32_t>(MemHandleOffset(step.raw()));
        const LineRecord& after =
            *reinterpret_cast<const LineRecord*>(reinterpret_cast<const char*>(r.get()) + distance);
        walked_ahead_ = Links{step_next,        after.next, after.prev, after.group_first,
                              after.group_last, epoch_,     after.kind};
      }
    }
    // Leaving a group's last member brings the walk back to the group
    // record, which was visited on the way in.
    back_from_member = (step_kind & LINE_GROUP) && step_last == current;
    // The hit is cached with its links, so a walk that continues from it takes no lock for its
    // start record.
    if (!back_from_member && (step_kind & mask) && !(step_kind & MARK_DELETED)) {
      last_walked_.handle = step;
      last_walked_.epoch = epoch_;
      last_walked_.next = step_next;
      last_walked_.prev = step_prev;
      last_walked_.group_first = step_first;
      last_walked_.group_last = step_last;
      last_walked_.kind = step_kind;
      return step;
    }
    current = step;
    next = step_next;
    first = step_first;
    kind = step_kind;
  }
}

// The same walk run backwards. It enters a group at its last member and leaves when a step reaches
// the group record from its first member. This direction keeps no read-ahead.
LineHandle LineStore::PrevLine(LineHandle line, uint16_t mask) const {
  LineHandle current = line, prev, last;
  uint16_t kind = 0;
  if (line && line == last_walked_.handle && last_walked_.epoch == epoch_) {
    prev = last_walked_.prev;
    last = last_walked_.group_last;
    kind = last_walked_.kind;
  } else {
    Rec r(line);
    if (!r) return LineHandle();
    prev = r->prev;
    last = r->group_last;
    kind = r->kind;
  }
  bool back_from_member = false;
  for (;;) {
    const bool descend = (kind & LINE_GROUP) && (mask & kMaskExcluded) && last && !back_from_member;
    const LineHandle step = descend ? last : prev;
    if (!step) return LineHandle();
    LineHandle step_next, step_prev, step_first, step_last;
    uint16_t step_kind;
    {
      Rec r(step);
      if (!r) return LineHandle();
      step_next = r->next;
      step_prev = r->prev;
      step_first = r->group_first;
      step_last = r->group_last;
      step_kind = r->kind;
    }
    back_from_member = (step_kind & LINE_GROUP) && step_first == current;
    if (!back_from_member && (step_kind & mask) && !(step_kind & MARK_DELETED)) {
      last_walked_.handle = step;
      last_walked_.epoch = epoch_;
      last_walked_.next = step_next;
      last_walked_.prev = step_prev;
      last_walked_.group_first = step_first;
      last_walked_.group_last = step_last;
      last_walked_.kind = step_kind;
      return step;
    }
    current = step;
    prev = step_prev;
    last = step_last;
    kind = step_kind;
  }
}

// Returns `line` itself when it already matches the mask and is not deleted; otherwise it returns
// the next record that does. A null handle has kind 0, so it never matches.
LineHandle LineStore::FirstLine(LineHandle line, uint16_t mask) const {
  const uint16_t kind = Kind(line);
  if ((kind & mask) && !(kind & MARK_DELETED)) return line;
  return NextLine(line, mask);
}

LineHandle LineStore::LastLine(LineHandle line, uint16_t mask) const {
  const uint16_t kind = Kind(line);
  if ((kind & mask) && !(kind & MARK_DELETED)) return line;
  return PrevLine(line, mask);
}

// Each record is locked as a whole slot, so a text stored inline in the slot is read without a
// second lock; any other text is locked through LineText. The walk stops when `visit` returns
// false or a lock fails.
void LineStore::VisitLinesImpl(LineHandle first, uint16_t mask, void* context,
                               VisitFunction visit) const {
  LineHandle current = first;
  LineHandle previous;
  bool at_start = true;
  while (current) {
    MemLocked<LineSlot> slot(current.raw());
    if (!slot) return;
    const LineRecord& r = slot->record;
    // Coming back to a group record from its last member: step over it.
    const bool back_from_member = !at_start && (r.kind & LINE_GROUP) && r.group_last == previous;
    if (!back_from_member && (r.kind & mask) && !(r.kind & MARK_DELETED)) {
      bool go_on;
      if (LineArena::IsInlineText(current, r.text)) {
        go_on = visit(context, current, r.kind, slot->inline_text.view());
      } else {
        LineText text(r.text);
        go_on = visit(context, current, r.kind, text.view());
      }
      if (!go_on) return;
    }
    const bool descend =
        (r.kind & LINE_GROUP) && (mask & kMaskExcluded) && r.group_first && !back_from_member;
    previous = current;
    current = descend ? r.group_first : r.next;
    at_start = false;
  }
}

// Gives the successor in full order, where a group record comes before its members. From a group
// it descends to the first member; from a last member, whose next is the group record, it moves on
// to the group's next.
LineHandle LineStore::RawNext(LineHandle line) const {
  LineHandle next;
  {
    Rec r(line);
    if (!r) return LineHandle();
    if ((r->kind & LINE_GROUP) && r->group_first) return r->group_first;
    next = r->next;
  }
  Rec n(next);
  if (n && (n->kind & LINE_GROUP) && n->group_last == line) return n->next;
  return next;
}

// Gives the predecessor in full order. When `line`'s prev is a group record, `line` is either its
// first member, whose predecessor is the group itself, or the record after the group, whose
// predecessor is the group's last member. Example: in G, m1, m2, B, the predecessor of B is m2 and
// that of m1 is G.
LineHandle LineStore::RawPrevious(LineHandle line) const {
  LineHandle prev;
  {
    Rec r(line);
    if (!r) return LineHandle();
    prev = r->prev;
  }
  Rec p(prev);
  if (p && (p->kind & LINE_GROUP) && p->group_first != line && p->group_last) return p->group_last;
  return prev;
}

// --- Reading -----------------------------------------------------------------

uint16_t LineStore::Kind(LineHandle line) const {
  // A record that fails to lock reads as kind 0, which matches no mask.
  Rec r(line);
  return r ? r->kind : 0;
}

uint16_t LineStore::Subtype(LineHandle line) const {
  Rec r(line);
  return r ? r->subtype : 0;
}

LineText LineStore::Text(LineHandle line) const {
  Rec r(line);
  return r ? LineText(r->text) : LineText();
}

LineHandle LineStore::GroupOf(LineHandle line) const {
  {
    Rec r(line);
    // Only a line with an excluded bit can be a member; any other line gives a null handle.
    if (!r || !(r->kind & kMaskExcluded)) return LineHandle();
  }
  // The members are chained to each other; the first one's prev and the
  // last one's next are the group record. Both ways are walked in turn, so
  // the cost is twice the distance to the nearer end.
  LineHandle ahead = line, behind = line;
  for (;;) {
    bool moved = false;
    for (LineHandle* h : {&ahead, &behind}) {
      if (!*h) continue;
      Rec r(*h);
      if (!r) return LineHandle();
      const LineHandle step = h == &ahead ? r->next : r->prev;
      r.release();
      Rec s(step);
      if (!s) {
        *h = LineHandle();
        continue;
      }
      if (s->kind & LINE_GROUP) return step;
      *h = step;
      moved = true;
    }
    // Both directions ended without meeting a group record.
    if (!moved) return LineHandle();
  }
}

// The handle is returned as stored, so it may be a shared session line or a marker text.
TextHandle LineStore::ShownText(LineHandle line) const {
  Rec r(line);
  return r ? r->text : TextHandle();
}

LineHandle LineStore::GroupFirst(LineHandle group) const {
  Rec r(group);
  return r && (r->kind & LINE_GROUP) ? r->group_first : LineHandle();
}

LineHandle LineStore::GroupLast(LineHandle group) const {
  Rec r(group);
  return r && (r->kind & LINE_GROUP) ? r->group_last : LineHandle();
}

// --- Numbers -----------------------------------------------------------------

// Whether `a` comes before `b` in full order. Two walkers go forward in
// turn, one from each record; the first to meet the other's start or the
// end decides, so the cost is twice the smaller of the distance between the
// two and the distance from the later one to the end.
bool LineStore::IsBefore(LineHandle a, LineHandle b) const {
  // A record is never before itself.
  if (a == b) return false;
  LineHandle x = a, y = b;
  for (;;) {
    x = RawNext(x);
    if (x == b) return true;
    // x ran out without meeting b, so b lies before a.
    if (!x) return false;
    y = RawNext(y);
    if (y == a) return false;
    // y ran out without meeting a, so a cannot lie after b.
    if (!y) return true;
  }
}

// Numbers after `line`'s predecessor may be wrong now. Nothing is to do when
// that record lies at or after the mark; the runs that block commands make
// (lines inserted or deleted one after another) are recognised in O(1) by
// `after_mark_`, the last record found at or after the mark, so that only a
// change in a new place pays for the order test.
void LineStore::NumbersChangedAfter(LineHandle line) {
  // numbered_through_ is the last record whose number is known to be right, and a null mark means
  // all of them are. The record before a change keeps a right number, so it is the candidate mark.
  const LineHandle before = RawPrevious(line);
  if (!before) return;
  // Example of a block insert after X with no mark: the first insert sets the mark and after_mark_
  // to X. The second, after L1, finds RawPrevious(L1) equal to after_mark_, so it only moves
  // after_mark_ to L1.
  if (numbered_through_ && (before == numbered_through_ || before == after_mark_ ||
                            (after_mark_ && RawPrevious(before) == after_mark_))) {
    after_mark_ = before;
    return;
  }
  // Otherwise the mark moves back to `before` if `before` lies earlier; a change past the mark
  // leaves the mark where it is.
  if (!numbered_through_ || IsBefore(before, numbered_through_)) numbered_through_ = before;
  after_mark_ = before;
}

// A line after the mark is numbered by counting forward from the mark's own number, adding one for
// each counted data line. Records of other kinds carry the count of the data line before them, so
// the bottom record holds the total. Numbers are written only where they differ, so unchanged
// pages are not marked modified.
uint32_t LineStore::Number(LineHandle line) {
  if (!line) return 0;
  if (numbered_through_ && line != numbered_through_ && !IsBefore(line, numbered_through_)) {
    uint32_t count = 0;
    {
      Rec r(numbered_through_);
      if (!r) return 0;
      count = r->number;
    }
    LineHandle current = numbered_through_;
    while (current != line) {
      current = RawNext(current);
      if (!current) break;
      Rec r(current);
      if (!r) break;
      if (CountsAsData(r->kind)) ++count;
      if (r->number != count) {
        r->number = count;
        r.modified();
      }
    }
    // The mark now sits at `line`. Reaching the bottom means every number is right again, which a
    // null mark shows.
    numbered_through_ = line == list_.last ? LineHandle() : line;
    after_mark_ = LineHandle();
  }
  Rec r(line);
  return r ? r->number : 0;
}

uint32_t LineStore::DataLineCount() {
  return Number(list_.last);
}

LineHandle LineStore::LineAt(uint32_t number) {
  if (number == 0 || !is_open()) return LineHandle();
  LineHandle current = list_.first;
  uint32_t at = 0;
  // Starts from the cached cursor line when that is a counted data line and nearer than the top.
  // Example: with the cursor at 100, target 60 gives 40 < 60, so the walk goes back from 100; for
  // target 30, 70 is not below 30, so the walk goes forward from the top.
  if (cursor_line_) {
    const uint32_t cursor_number = Number(cursor_line_);
    if (cursor_number != 0 && (CountsAsData(Kind(cursor_line_))) &&
        (number >= cursor_number || cursor_number - number < number)) {
      current = cursor_line_;
      at = cursor_number;
    }
  }
  // The top record counts as 0. Walking onto the bottom means `number` exceeds the number of data
  // lines.
  while (at < number) {
    current = NextLine(current, kMaskData);
    if (!current || current == list_.last) return LineHandle();
    ++at;
  }
  while (at > number) {
    current = PrevLine(current, kMaskData);
    if (!current) return LineHandle();
    --at;
  }
  if (!CountsAsData(Kind(current))) return LineHandle();
  // The line found becomes the starting point for the next lookup.
  cursor_line_ = current;
  return current;
}

// --- Texts -------------------------------------------------------------------

bool LineStore::StoreText(LineHandle line, std::string_view text) {
  // Text beyond line_limit_ is cut. Top, bottom, group and deleted records refuse new text.
  if (text.size() > line_limit_) text = text.substr(0, line_limit_);
  Rec r(line);
  if (!r) return false;
  if (r->kind & (LINE_TOP | LINE_BOTTOM | LINE_GROUP | MARK_DELETED)) return false;
  Note(LineChange::What::kText, line);
  if (r->kind & kMaskData) data_changed_ = true;
  const TextHandle current = r->text;
  if (current && !OwnsText(r->kind, current)) {
    // A shared session line: every line of its subtype shows the change.
    MemLocked<Cvs> shared(current.raw());
    if (!shared) return false;
    CvsCopyView(shared.get(), text);
    shared.modified();
    return true;
  }
  // A text of its own that has room is overwritten in place; a longer one needs a new block.
  if (current) {
    MemLocked<Cvs> cvs(current.raw());
    if (!cvs) return false;
    if (text.size() <= cvs->capacity) {
      CvsCopyView(cvs.get(), text);
      cvs.modified();
      return true;
    }
  }
  // The new block gets 16 bytes of slack, capped at 0xFFF0 because the room is 16-bit: a 100-byte
  // text gets room 116.
  const uint32_t room = std::min<uint32_t>(text.size() + kTextSlack, 0xFFF0);
  const TextHandle fresh = arena_.NewText(text, static_cast<uint16_t>(room));
  if (!fresh) return false;
  // The old block is freed only after the new one exists, and never when it is the text stored
  // inline in the record's slot.
  if (current && !LineArena::IsInlineText(line, current)) arena_.FreeText(current);
  r->text = fresh;
  r.modified();
  return true;
}

bool LineStore::ReplaceText(LineHandle line, std::string_view text) {
  return StoreText(line, text);
}

// Pads with spaces up to `at`, then overwrites as many characters as `text` has, growing the line
// where it runs past the end. Example: abcdef at 2 with XY gives abXYef; abc at 5 with xy gives
// abc, two spaces, then xy.
bool LineStore::OverlayText(LineHandle line, Offset at, std::string_view text) {
  std::string result(Text(line).view());
  const size_t start = at.value();
  if (result.size() < start) result.resize(start, ' ');
  result.replace(start, std::min(text.size(), result.size() - start), text);
  return StoreText(line, result);
}

// Pads as OverlayText does, then pushes the rest of the line right.
bool LineStore::InsertText(LineHandle line, Offset at, std::string_view text) {
  std::string result(Text(line).view());
  const size_t start = at.value();
  if (result.size() < start) result.resize(start, ' ');
  result.insert(start, text);
  return StoreText(line, result);
}

bool LineStore::DeleteText(LineHandle line, Offset at, uint32_t count) {
  std::string result(Text(line).view());
  const size_t start = at.value();
  // Deleting past the end changes nothing and reports success only if the line exists.
  if (start >= result.size()) return Kind(line) != 0;
  // erase stops at the end of the text, so a count reaching past the end takes only what remains.
  result.erase(start, count);
  return StoreText(line, result);
}

bool LineStore::ChangeKind(LineHandle line, uint16_t kind, uint16_t subtype) {
  ChangeScope scope(&epoch_);
  constexpr uint16_t kChangeable =
      kMaskData | LINE_SPECIAL | LINE_SPECIAL_X | LINE_INPUT | LINE_TEXTENTRY;
  // The new kind needs at least one kind bit, and every one of its kind bits must be in
  // kChangeable. The old kind must have a changeable bit too, checked below.
  if ((kind & kLineKindMask) == 0 || (kind & ~kChangeable & kLineKindMask) != 0) return false;
  uint16_t old_kind = 0;
  {
    Rec r(line);
    if (!r || !(r->kind & kChangeable) || (r->kind & MARK_DELETED)) return false;
    Note(LineChange::What::kKind, line);
    old_kind = r->kind;
    // Mark bits come from the old kind and kind bits from the new one. The result keeps the old
    // record's excluded or shown form.
    uint16_t new_kind = static_cast<uint16_t>((r->kind & kLineMarkMask) | (kind & kLineKindMask));
    new_kind = IsExcludedKind(old_kind) ? ExcludedForm(new_kind) : ShownForm(new_kind);
    r->kind = new_kind;
    r->subtype = subtype;
    // A special line of subtypes 5..8 shows its session line; a line that
    // stops being one gets a text of its own.
    const bool shares_now =
        (new_kind & (LINE_SPECIAL | LINE_SPECIAL_X)) && SharesSessionLine(subtype);
    if (shares_now) {
      // An owned block is freed before the line points at the shared text, unless that block is
      // stored inline.
      if (OwnsText(old_kind, r->text) && !LineArena::IsInlineText(line, r->text)) {
        arena_.FreeText(r->text);
      }
      r->text = SessionLine(subtype);
    } else if (!OwnsText(old_kind, r->text)) {
      // A line that was sharing gets a copy of the shared text, sized exactly to it.
      std::string copy(LineText(r->text).view());
      r->text = arena_.NewText(copy, static_cast<uint16_t>(copy.size()));
    }
    if ((old_kind | new_kind) & kMaskData) data_changed_ = true;
    r.modified();
  }
  // Numbers are stale only when the data bits of the old kind and of the requested kind differ.
  if ((old_kind & kMaskData) != (kind & kMaskData)) NumbersChangedAfter(line);
  return true;
}

bool LineStore::SetMarks(LineHandle line, uint16_t set, uint16_t clear) {
  ChangeScope scope(&epoch_);
  // Only settable mark bits are accepted. Clearing is applied after setting, so a bit in both ends
  // up clear. An unchanged kind is neither noted nor written, yet the call still returns true.
  if (((set | clear) & ~kLineSettableMarks) != 0) return false;
  Rec r(line);
  if (!r) return false;
  const auto kind = static_cast<uint16_t>((r->kind | set) & ~clear);
  if (kind != r->kind) {
    Note(LineChange::What::kKind, line);
    r->kind = kind;
    r.modified();
  }
  return true;
}

bool LineStore::SetSessionLine(SpecialLine which, std::string_view text) {
  TextHandle* slot = SessionLineSlot(static_cast<uint16_t>(which));
  if (slot == nullptr) return false;
  MemLocked<Cvs> cvs(slot->raw());
  if (!cvs) return false;
  // Noted with a null line, since the change reaches every line of that subtype.
  Note(LineChange::What::kSessionLine, LineHandle());
  CvsCopyView(cvs.get(), text);
  cvs.modified();
  return true;
}

bool LineStore::SetMarkerTexts(std::string_view top, std::string_view bottom) {
  // The top text is written first, so a failed lock on the bottom text returns false with the top
  // already changed. Nothing here is noted to the journal.
  for (auto [handle, text] :
       {std::pair{list_.top_text, top}, std::pair{list_.bottom_text, bottom}}) {
    MemLocked<Cvs> cvs(handle.raw());
    if (!cvs) return false;
    CvsCopyView(cvs.get(), text);
    cvs.modified();
  }
  return true;
}

// --- Loading -----------------------------------------------------------------

LineHandle LineStore::AppendLoadedLine(std::string_view text, uint16_t kind_marks) {
  return Appender(*this).Append(text, kind_marks);
}

// The bottom record stays locked for the Appender's lifetime. It is marked modified at once, since
// every Append rewrites its prev and number.
LineStore::Appender::Appender(LineStore& store) : store_(store), bottom_(store.list_.last) {
  bottom_.modified();
}

LineHandle LineStore::Appender::Append(std::string_view text, uint16_t kind_marks) {
  store_.Changed();
  if (!bottom_) return LineHandle();
  LineRecord header;
  // The new line goes just before the bottom and is numbered loaded_count_ + 1. That number is
  // right only while every data line came through appending, in order.
  header.kind = static_cast<uint16_t>(LINE_DATA | kind_marks);
  header.number = store_.loaded_count_ + 1;
  header.prev = bottom_->prev;
  header.next = store_.list_.last;
  LineArena& arena = store_.arena_;
  // A free slot is reused when there is one; otherwise AppendRecord places the record, updating
  // the pins held in pin_ and retired_.
  const LineHandle line = arena.has_free_slots() ? arena.NewRecordWithText(text, header)
                                                 : arena.AppendRecord(text, header, pin_, retired_);
  if (!line) return line;
  // The line before is nearly always on the page just written to.
  LineRecord* previous = LineArena::PinnedRecord(pin_, header.prev);
  // The predecessor may lie on the page held in retired_. Only when neither pin holds it is it
  // locked separately.
  if (previous == nullptr) previous = LineArena::PinnedRecord(retired_, header.prev);
  if (previous != nullptr) {
    previous->next = line;
  } else {
    Rec p(header.prev);
    if (!p) return LineHandle();
    p->next = line;
    p.modified();
  }
  // retired_ is dropped once the predecessor is linked.
  retired_ = LineArena::Pin{};
  ++store_.loaded_count_;
  // bottom_'s prev and number track the last appended line and the count of loaded lines.
  bottom_->prev = line;
  bottom_->number = store_.loaded_count_;
  return line;
}

// Undoes the latest append: the line before the bottom is unlinked and freed, and the bottom's
// number and loaded_count_ go down by one. With no loaded lines, the bottom's prev is the top,
// which is refused.
bool LineStore::DropLastLoadedLine() {
  Changed();
  LineHandle line;
  {
    Rec b(list_.last);
    if (!b) return false;
    line = b->prev;
  }
  if (!line || line == list_.first) return false;
  {
    Rec n(line), b(list_.last);
    if (!n || !b) return false;
    Rec p(n->prev);
    if (!p) return false;
    p->next = list_.last;
    b->prev = n->prev;
    b->number = --loaded_count_;
    p.modified();
    b.modified();
  }
  // Cached positions that point at the freed record are cleared, since its handle may be reused.
  if (cursor_line_ == line) cursor_line_ = LineHandle();
  if (numbered_through_ == line) numbered_through_ = LineHandle();
  after_mark_ = LineHandle();
  arena_.ReleaseNewest(line, true);
  return true;
}

}  // namespace qved
