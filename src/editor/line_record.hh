#pragma once
// The vocabulary of the line store: line and text handles, the kind word of
// a line record with its mark bits, the special-line subtypes, the common
// walk masks and the list header of one edit session.
//
// A line record is reached only through its handle and the line store's
// operations (line_store.hh); its layout is private to the store, so no
// caller can write a link, a kind or a text in place.
#include <cstdint>

#include "foundation/cvs.hh"
#include "memory/mem_lock.hh"

namespace qved {

struct LineRecord;  // layout private to the line store
using LineHandle = Handle<LineRecord>;
using TextHandle = Handle<Cvs>;

// Kind bits: the low byte says what the record is, the high byte carries
// marks.
inline constexpr uint16_t LINE_DATA = 0x0001;       // data line, shown
inline constexpr uint16_t LINE_DATA_X = 0x0002;     // data line, excluded (a group member)
inline constexpr uint16_t LINE_SPECIAL = 0x0004;    // special (non-data) line, shown
inline constexpr uint16_t LINE_SPECIAL_X = 0x0008;  // special line, excluded
inline constexpr uint16_t LINE_TOP = 0x0010;        // top-of-data marker
inline constexpr uint16_t LINE_BOTTOM = 0x0020;     // bottom-of-data marker
inline constexpr uint16_t LINE_INPUT = 0x0040;      // empty input line, not yet data
inline constexpr uint16_t LINE_GROUP = 0x0080;      // stands for a run of excluded lines
inline constexpr uint16_t LINE_TEXTENTRY = 0x0100;  // text-entry line
inline constexpr uint16_t MARK_CHANGED = 0x0400;    // changed by CHANGE
inline constexpr uint16_t MARK_ERROR = 0x0800;      // a change failed here (also: cut on load)
inline constexpr uint16_t MARK_DELETED = 0x1000;    // skipped by every walk until the cleanup pass
inline constexpr uint16_t MARK_PENDING = 0x2000;    // has a pending line command
inline constexpr uint16_t MARK_LABEL = 0x4000;      // carries a user label

inline constexpr uint16_t kLineKindMask = 0x01FF;
inline constexpr uint16_t kLineMarkMask = 0xFC00;
// The marks a caller may set and clear with `SetMarks` (deletion goes
// through `DeleteLine`).
inline constexpr uint16_t kLineSettableMarks =
    MARK_CHANGED | MARK_ERROR | MARK_PENDING | MARK_LABEL;

// Walk masks in common use.
inline constexpr uint16_t kMaskMainChain = 0x01F5;  // every record except excluded members
inline constexpr uint16_t kMaskData = LINE_DATA | LINE_DATA_X;
inline constexpr uint16_t kMaskShownData = LINE_DATA;
inline constexpr uint16_t kMaskExcluded = LINE_DATA_X | LINE_SPECIAL_X;
inline constexpr uint16_t kMaskAny = kLineKindMask;

// Subtypes of special lines.
enum class SpecialLine : uint16_t {
  kNone = 0,
  kProfile1 = 1,  // 1..4: profile display lines, own text
  kProfile4 = 4,
  kTabs = 5,  // 5..8 show the session's shared line
  kMask = 6,
  kBounds = 7,
  kCols = 8,
  kInfo = 9,  // 9..11: macro lines, own text
  kMessage = 10,
  kNote = 11,
};
constexpr bool SharesSessionLine(uint16_t subtype) {
  return subtype >= 5 && subtype <= 8;
}

// Reset flags of the cleanup pass (those of RESET, plus the PROFILE one).
inline constexpr uint16_t kResetChange = 0x01;
inline constexpr uint16_t kResetCommand = 0x02;
inline constexpr uint16_t kResetError = 0x04;
inline constexpr uint16_t kResetExcluded = 0x08;
inline constexpr uint16_t kResetLabel = 0x10;
inline constexpr uint16_t kResetSpecial = 0x20;
inline constexpr uint16_t kResetProfileLines = 0x40;

// The list header of one edit session.
struct LineList {
  LineHandle first;     // the top-of-data record
  LineHandle last;      // the bottom-of-data record
  TextHandle top_text;  // texts of the two marker records
  TextHandle bottom_text;
  uint16_t record_subpool = 0;  // line records (and their inline texts)
  uint16_t text_subpool = 0;    // texts that do not live inline
  uint16_t save_stats[2] = {};  // shortest and longest record of the last save
  // The session's shared lines, shown by special lines of subtypes 5..8.
  TextHandle tabs_line;
  TextHandle mask_line;
  TextHandle bounds_line;
  TextHandle cols_line;
};

// Read access to a line's text for the duration of a scope. The text is
// locked while the object lives; it cannot be written through it.
class LineText {
 public:
  LineText() = default;
  explicit LineText(TextHandle h) : lock_(h.raw()) {}
  explicit operator bool() const { return static_cast<bool>(lock_); }
  const Cvs* cvs() const { return lock_.get(); }
  std::string_view view() const { return lock_ ? lock_->view() : std::string_view(); }
  uint16_t length() const { return lock_ ? lock_->effective_length() : 0; }

 private:
  MemLocked<Cvs> lock_;
};

}  // namespace qved
