#pragma once
// Storage of line records and their texts (internal to the line store and
// line blocks).
//
// One memory-manager block per line would cost a block header, a place on a
// segment's suballocation queue and an allocation call for every record and
// again for every text. Instead the records live in pages: each page is one
// block that fills a whole 64 KB segment of the record subpool, and records
// are laid out in it one after the other, each a slot of
//
//   [LineRecord, 28 bytes][slot size, 4 bytes][Cvs: capacity, length, text]
//
// rounded to 8 bytes. A record's handle is the page's handle plus the slot's
// offset, so it is an ordinary memory-manager handle (segment entry : offset,
// 8-aligned) that MemLock accepts; the inline text's handle is the record's
// plus 32. A text that outgrows its inline room moves to a block of its own
// in the text subpool. Freed slots go on a free chain (through their next
// field) and are reused by later allocations. The newest slots can also be
// taken back off their page in the reverse order of their allocation (the
// low-memory trim of a load), which releases pages that become empty. Each
// page starts with 8 bytes: the handle of the page before it and the bytes
// of the page in use.
#include <cstdint>
#include <string_view>

#include "editor/line_record.hh"

namespace qved {

struct LineRecord {
  LineHandle next;
  LineHandle prev;
  uint32_t number = 0;
  uint16_t kind = 0;
  uint16_t subtype = 0;
  TextHandle text;
  LineHandle group_first;
  LineHandle group_last;
};
static_assert(sizeof(LineRecord) == 28);

// The word behind the record: the slot's size in bytes.
struct LineSlot {
  LineRecord record;
  uint32_t slot_bytes;
  Cvs inline_text;  // capacity may be 0
};
static_assert(sizeof(LineSlot) == 36);
inline constexpr uint32_t kSlotTextOffset = 32;

// A slot on the free chain carries only this kind.
inline constexpr uint16_t kFreeSlotKind = 0;

class LineArena {
 public:
  LineArena() = default;
  LineArena(const LineArena&) = delete;
  LineArena& operator=(const LineArena&) = delete;
  LineArena(LineArena&& other) noexcept;
  LineArena& operator=(LineArena&& other) noexcept;
  ~LineArena();

  // Creates the two subpools; false when they cannot be had.
  bool Open(uint16_t usage);
  // Releases every record and text at once.
  void Close();
  bool is_open() const { return record_sp_ != 0; }
  uint16_t record_subpool() const { return record_sp_; }
  uint16_t text_subpool() const { return text_sp_; }

  // A zeroed record whose inline text has room for `inline_capacity` bytes
  // (the text handle is left 0). Null when storage is short.
  LineHandle NewRecord(uint16_t inline_capacity);
  // A record with `text` stored inline; its text handle is set. The second
  // form starts from `header` (its text handle is replaced).
  LineHandle NewRecordWithText(std::string_view text);
  LineHandle NewRecordWithText(std::string_view text, const LineRecord& header);
  // Appending records one after the other (a load). `Pin` keeps the newest
  // page locked from one append to the next, so that an append takes no
  // lock of its own; a segment locked through any of its blocks stays where
  // it is, so every record on the page is reached from the page's address.
  struct Pin {
    MemLocked<uint8_t> page;
    MemHandle handle = kNullHandle;  // the page that `page` locks
  };
  // Whether freed slots wait for reuse (appends then take them first and
  // go through NewRecordWithText).
  bool has_free_slots() const { return free_chain_ != kNullHandle; }
  // A record with `text` inline, starting from `header`, in a fresh slot on
  // the newest page, written through `pin`. When the page is full a new one
  // is made: the old page's lock moves to `retired` (so that a record on it
  // can still be reached) and `pin` takes the new page. Null when storage
  // is short.
  LineHandle AppendRecord(std::string_view text, const LineRecord& header, Pin& pin, Pin& retired);
  // The address of `line` when it lies on the page that `pin` holds, else
  // null. Valid while the pin is held.
  static LineRecord* PinnedRecord(const Pin& pin, LineHandle line) {
    if (!pin.page || MemHandleEntry(line.raw()) != MemHandleEntry(pin.handle)) return nullptr;
    const auto distance = static_cast<int32_t>(MemHandleOffset(line.raw())) -
                          static_cast<int32_t>(MemHandleOffset(pin.handle));
    return reinterpret_cast<LineRecord*>(pin.page.get() + distance);
  }

  // Gives a record back: frees its text when that is a block of its own
  // (`owned_text`), then puts the slot on the free chain or, when it is the
  // newest slot, takes it off the page.
  void FreeRecord(LineHandle line, bool owned_text);
  // Takes the newest slot, which must be `line`, off its page (and the page
  // off the subpool when nothing is left on it).
  void ReleaseNewest(LineHandle line, bool owned_text);

  // Whether `text` is the inline text of `line`.
  static bool IsInlineText(LineHandle line, TextHandle text) {
    return line && text.raw() == line.raw() + kSlotTextOffset;
  }
  static TextHandle InlineText(LineHandle line) { return TextHandle(line.raw() + kSlotTextOffset); }

  // A text block of its own in the text subpool, holding `text`, with room
  // for at least `capacity` bytes.
  TextHandle NewText(std::string_view text, uint16_t capacity);
  void FreeText(TextHandle text);

  // Bytes the two subpools hold now.
  uint32_t BytesHeld() const;

 private:
  static void FillFreshSlot(LineSlot& slot, LineHandle line, uint32_t bytes, std::string_view text,
                            const LineRecord& header);
  bool NewPage();

  uint16_t record_sp_ = 0;
  uint16_t text_sp_ = 0;
  MemHandle page_ = kNullHandle;  // newest page
  uint32_t page_used_ = 0;        // bytes of the newest page in use (from its start)
  MemHandle free_chain_ = kNullHandle;
};

}  // namespace qved
