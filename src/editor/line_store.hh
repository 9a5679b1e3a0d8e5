#pragma once
// The line store of one edit session: a doubly linked list of line records
// (data lines, the two markers, special lines, input and text-entry lines,
// and the records that stand for runs of excluded lines), and every
// operation that reads or changes it.
//
// Every change to the data goes through the operations below, typed input
// included: records, links and texts are not reachable for writing in any
// other way. Each changing operation tells the installed `LineJournal`
// before it changes anything, so that undo and crash recovery can be built
// on one hook without touching the callers.
//
// Excluded groups. A run of consecutive excluded lines is taken out of the
// main chain and replaced there by one LINE_GROUP record whose group-first
// and group-last fields point at its members; the members stay chained to
// each other, the first member's prev and the last member's next pointing
// back at the group record. A walk whose mask asks for excluded lines
// (mask & 0xa) descends into each group once, when it arrives from outside;
// other walks step over groups.
//
// Line numbers. A record's number is the count of data lines (shown or
// excluded, not deleted) from the top up to and including it; a non-data
// record carries the number of the data line above it. Changes do not
// renumber the list: the store remembers the last record whose number is
// known to be right, and `Number` renumbers from there up to the record
// asked for, so a change costs nothing until a number past it is wanted,
// and walking forward by number is amortised O(1). `LineAt` finds a data
// line by number from a cached position (sequential and nearby numbers are
// cheap).
//
// Deleted records (MARK_DELETED) are skipped by every walk and reclaimed by
// `CleanupPass`, which works on the records changed since the last pass
// when it has no reset flags and no range, and walks the whole list (or the
// range) otherwise.
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/line_arena.hh"
#include "editor/line_record.hh"
#include "foundation/units.hh"

namespace qved {

class LineStore;

// What is about to change, for the journal. `line` is the record concerned;
// for a link change `other` is the record it is linked next to.
struct LineChange {
  enum class What : uint8_t {
    kText,         // the text of `line` is about to be replaced
    kKind,         // the kind or subtype of `line` is about to change
    kLink,         // `line` is about to be linked next to `other`
    kExclude,      // `line` is about to move into a group
    kShow,         // the group `line` is about to be dissolved, or (with
                   // `other`) its member `other` taken out of it
    kDelete,       // `line` is about to be marked deleted
    kReclaim,      // the deleted record `line` is about to be freed
    kSessionLine,  // a shared session line (tabs, mask, bounds, cols)
  };
  What what;
  LineHandle line;
  LineHandle other;
};

// The change journal's hook; the store calls it before each change.
class LineJournal {
 public:
  virtual ~LineJournal() = default;
  virtual void BeforeChange(const LineStore& store, const LineChange& change) = 0;
};

// What the rest of the session must do when a line leaves the data: its
// pending line command is cancelled, its labels are removed. The session
// implements this; the store calls it from DeleteLine and ExcludeLine.
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void LineDeleted(LineHandle line) = 0;
  virtual void LineExcluded(LineHandle line) = 0;
  // RESET LABEL reached the line: its labels go.
  virtual void LabelsReset(LineHandle line) = 0;
};

class LineStore {
 public:
  LineStore() = default;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;
  ~LineStore();

  // Creates the subpools, the shared session lines and the two marker
  // records, linked as an empty store. False when storage is short.
  bool Open();
  // Releases every record and text at once.
  void Close();
  bool is_open() const { return arena_.is_open(); }

  const LineList& list() const { return list_; }
  void set_journal(LineJournal* journal) { journal_ = journal; }
  void set_observer(LineObserver* observer) { observer_ = observer; }

  // Set by every operation that alters data lines; the session clears it
  // after a successful save.
  bool data_changed() const { return data_changed_; }
  void clear_data_changed() { data_changed_ = false; }

  // --- Records -----------------------------------------------------------
  // A new unlinked record, or null (also while the memory manager reports
  // low memory). LINE_INPUT starts as a copy of the mask line; data and
  // text-entry lines get an empty text; special lines of subtypes 5..8 show
  // the session's line; other special lines get no text until
  // `ReplaceText` gives them one.
  LineHandle AllocLine(uint16_t kind, uint16_t subtype = 0);
  // A new data line (LINE_DATA and marks in `kind`) holding `text` inline,
  // as a loaded line does: one allocation instead of a record and a text.
  // Not linked; null when storage is short.
  LineHandle AllocDataLine(uint16_t kind, std::string_view text);
  // Links `new_line` next to `line`; a line inserted next to an excluded
  // line joins its group, any other becomes shown. False (and nothing
  // linked) when a record cannot be locked.
  bool InsertAfter(LineHandle new_line, LineHandle line);
  bool InsertBefore(LineHandle new_line, LineHandle line);

  // --- Walks -------------------------------------------------------------
  LineHandle NextLine(LineHandle line, uint16_t mask) const;
  LineHandle PrevLine(LineHandle line, uint16_t mask) const;
  // `line` itself when it matches, else the next (previous) match.
  LineHandle FirstLine(LineHandle line, uint16_t mask) const;
  LineHandle LastLine(LineHandle line, uint16_t mask) const;

  // Visits `first` (when it matches) and every later record that a walk
  // with `mask` returns, in order, with its text, until `visit` returns
  // false or the walk ends. One lock per record: the fast way through a
  // whole file (saving, searching, sorting). The visitor may change texts
  // and marks, and insert or delete lines; it must not run the cleanup pass
  // (which frees records) while the walk goes on.
  template <typename Visit>
  void VisitLines(LineHandle first, uint16_t mask, Visit&& visit) const {
    VisitLinesImpl(first, mask, &visit, [](void* f, LineHandle h, uint16_t, std::string_view text) {
      return (*static_cast<Visit*>(f))(h, text);
    });
  }
  // The same walk, with each record's kind: `visit(line, kind, text)`.
  template <typename Visit>
  void VisitLinesWithKind(LineHandle first, uint16_t mask, Visit&& visit) const {
    VisitLinesImpl(first, mask, &visit,
                   [](void* f, LineHandle h, uint16_t kind, std::string_view text) {
                     return (*static_cast<Visit*>(f))(h, kind, text);
                   });
  }

  // --- Reading -----------------------------------------------------------
  uint16_t Kind(LineHandle line) const;
  uint16_t Subtype(LineHandle line) const;
  LineText Text(LineHandle line) const;
  // The handle of the line's text, for a display that shows the text by
  // reference. Nothing may be written through it: changes go through the
  // operations below.
  TextHandle ShownText(LineHandle line) const;
  // The group record an excluded line belongs to (null for other records).
  LineHandle GroupOf(LineHandle line) const;
  // The group record's first and last members (null for other records).
  LineHandle GroupFirst(LineHandle group) const;
  LineHandle GroupLast(LineHandle group) const;
  // The line's number (see above); 0 for a null handle.
  uint32_t Number(LineHandle line);
  // The data line (shown or excluded) numbered `number`, or null.
  LineHandle LineAt(uint32_t number);
  // How many data lines the store holds.
  uint32_t DataLineCount();

  // --- Changes -----------------------------------------------------------
  // Moves a shown data or special line into an excluded group.
  bool ExcludeLine(LineHandle line);
  // Returns the members of a group to the main chain as shown lines.
  bool ShowGroup(LineHandle group);
  // Takes one excluded line out of its group and shows it where it stands;
  // the members before and after it stay excluded (a member in the middle
  // splits the group in two).
  bool ShowLine(LineHandle line);
  // Marks a line deleted (not the markers); cancels its pending command and
  // removes its labels through the observer.
  bool DeleteLine(LineHandle line);
  // Renumbers and tidies the list; see the file comment and line_cleanup.cc.
  void CleanupPass(uint16_t reset_flags, LineHandle first = LineHandle(),
                   LineHandle last = LineHandle());

  // Text changes. `limit` is the longest text the session allows; longer
  // results are cut there. False when storage is short or the record has
  // no text of its own to change (markers, groups).
  bool ReplaceText(LineHandle line, std::string_view text);
  // Writes `text` over the line from `at`, padding with blanks up to `at`.
  bool OverlayText(LineHandle line, Offset at, std::string_view text);
  bool InsertText(LineHandle line, Offset at, std::string_view text);
  bool DeleteText(LineHandle line, Offset at, uint32_t count);
  // Changes the kind of an input, text-entry, data or special line to one
  // of those kinds (for example an input line that was typed on becomes a
  // data line); the excluded forms follow the line's place.
  bool ChangeKind(LineHandle line, uint16_t kind, uint16_t subtype = 0);
  // Sets and clears marks from `kLineSettableMarks`.
  bool SetMarks(LineHandle line, uint16_t set, uint16_t clear);
  // Replaces a shared session line (every special line of its subtype
  // shows the new text).
  bool SetSessionLine(SpecialLine which, std::string_view text);
  bool SetMarkerTexts(std::string_view top, std::string_view bottom);
  uint16_t line_limit() const { return line_limit_; }
  void set_line_limit(uint16_t limit) { line_limit_ = limit; }

  // --- Loading (used by the loader) ---------------------------------------
  // Appends a data line with `text` before the bottom record, numbered as
  // the next line; null when storage is short. The caller checks low memory.
  LineHandle AppendLoadedLine(std::string_view text, uint16_t kind_marks = 0);
  // Appends many lines in a row, as AppendLoadedLine does, with the bottom
  // record and the newest page of records kept locked from one line to the
  // next (a whole file costs a lock a page rather than three a line). While
  // an appender lives, nothing else may change or walk the store.
  class Appender {
   public:
    explicit Appender(LineStore& store);
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    LineHandle Append(std::string_view text, uint16_t kind_marks = 0);

   private:
    LineStore& store_;
    MemLocked<LineRecord> bottom_;
    LineArena::Pin pin_;
    LineArena::Pin retired_;
  };
  // Drops the newest loaded line (the one just before the bottom record).
  bool DropLastLoadedLine();
  uint32_t BytesHeld() const { return arena_.BytesHeld(); }
  // The record writer's shortest and longest record of the last save.
  void set_save_stats(uint16_t shortest, uint16_t longest) {
    list_.save_stats[0] = shortest;
    list_.save_stats[1] = longest;
  }

  // Lines copied out of a session into a block, and blocks copied in.
  friend class LineBlock;

 private:
  using VisitFunction = bool (*)(void* context, LineHandle line, uint16_t kind,
                                 std::string_view text);
  void VisitLinesImpl(LineHandle first, uint16_t mask, void* context, VisitFunction visit) const;
  void Note(LineChange::What what, LineHandle line, LineHandle other = LineHandle()) const;
  void Touch(LineHandle line);
  void NumbersChangedAfter(LineHandle line);
  bool IsBefore(LineHandle a, LineHandle b) const;
  // One step in full order: a group record, then its members, then what
  // follows the group.
  LineHandle RawNext(LineHandle line) const;
  LineHandle RawPrevious(LineHandle line) const;
  bool OwnsText(uint16_t kind, TextHandle text) const;
  void ForgetRecord(LineHandle line);
  bool StoreText(LineHandle line, std::string_view text);
  void Reclaim(LineHandle line);
  void FullCleanup(uint16_t reset_flags, LineHandle first, LineHandle last);
  void TouchedCleanup();
  void UnlinkAndReclaim(LineHandle line, bool merge);
  void MergeGroups(LineHandle first, LineHandle second);
  void MergeWithNeighbours(LineHandle group);
  void DissolveGroup(LineHandle group);
  void ApplyReset(LineHandle line, uint16_t reset_flags);
  TextHandle SessionLine(uint16_t subtype) const;
  TextHandle* SessionLineSlot(uint16_t subtype);

  // The links and kind of one record, as read under its lock. A walk keeps
  // those of the record it returned, so the next step locks only the
  // record after it: one lock per record walked. Any change to the store
  // moves `epoch_` on and so invalidates the copy.
  struct Links {
    LineHandle handle, next, prev, group_first, group_last;
    uint32_t epoch = 0;
    uint16_t kind = 0;
  };
  void Changed() { ++epoch_; }

  LineArena arena_;
  LineList list_;
  uint32_t epoch_ = 1;
  mutable Links last_walked_;
  // The links of the record after the one a forward walk last locked, when
  // that lock could reach it (the same page).
  mutable Links walked_ahead_;
  friend class ChangeScope;
  LineJournal* journal_ = nullptr;
  LineObserver* observer_ = nullptr;
  bool data_changed_ = false;
  uint16_t line_limit_ = 32000;
  uint32_t loaded_count_ = 0;
  // The last record whose number is known to be right; null when all are.
  LineHandle numbered_through_;
  // Null, or a record known to lie at or after `numbered_through_`.
  mutable LineHandle after_mark_;
  // The last `LineAt` answer.
  LineHandle cursor_line_;
  // Records deleted or regrouped since the last cleanup pass.
  std::vector<LineHandle> touched_;
  bool touched_overflow_ = false;
};

}  // namespace qved
