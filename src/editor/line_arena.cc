/*
 * Keeps line records in fixed slots packed one after another into page-sized blocks of a record
 * subpool, and keeps longer texts as separate blocks in a text subpool. Open creates both
 * subpools, and Close destroys them, which drops every record and text at once. NewRecord,
 * NewRecordWithText and AppendRecord carve slots off the end of the newest page, tracked by page_
 * and page_used_; NewRecord first tries the head of free_chain_. NewPage chains pages backward and
 * saves the old page's fill level in its header. ReleaseNewest uses that saved level to fall back
 * onto the previous page once the newest one is empty.
 */
#include "editor/line_arena.hh"

#include <cstring>
#include <utility>

#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// A page fills a whole segment of the largest class: 65520 bytes less the
// 16-byte segment header.
constexpr uint32_t kPageBytes = 65504;
// The first slot of a page starts after the header, so a page whose fill level is back to this
// value holds no record.
constexpr uint32_t kPageHeader = 8;
constexpr uint32_t kSegmentBytes = 65536;

struct PageHeader {
  MemHandle previous;
  uint32_t used;
};

// Rounds the slot size up to a multiple of 8 so every slot, and so every record handle, stays
// 8-aligned. For example, inline 10 gives (36+10+7)&~7 = 48, and inline 0 gives 40, which still
// leaves 4 bytes of inline room.
constexpr uint32_t SlotBytes(uint32_t inline_capacity) {
  return (sizeof(LineSlot) + inline_capacity + 7u) & ~7u;
}

}  // namespace

// The source is left with zero subpools and null handles, so its destructor's Close releases
// nothing.
LineArena::LineArena(LineArena&& other) noexcept
    : record_sp_(std::exchange(other.record_sp_, 0)),
      text_sp_(std::exchange(other.text_sp_, 0)),
      page_(std::exchange(other.page_, kNullHandle)),
      page_used_(std::exchange(other.page_used_, 0)),
      free_chain_(std::exchange(other.free_chain_, kNullHandle)) {}

LineArena& LineArena::operator=(LineArena&& other) noexcept {
  if (this != &other) {
    // Releases this arena's own subpools before taking over the other's.
    Close();
    record_sp_ = std::exchange(other.record_sp_, 0);
    text_sp_ = std::exchange(other.text_sp_, 0);
    page_ = std::exchange(other.page_, kNullHandle);
    page_used_ = std::exchange(other.page_used_, 0);
    free_chain_ = std::exchange(other.free_chain_, kNullHandle);
  }
  return *this;
}

LineArena::~LineArena() {
  Close();
}

bool LineArena::Open(uint16_t usage) {
  // Closing first means reopening an open arena does not leave its old subpools behind.
  Close();
  record_sp_ = MemCreateSp(kSegmentBytes, kSegmentBytes, 0, usage);
  text_sp_ = MemCreateSp(kSegmentBytes, kSegmentBytes, 0, usage);
  if (record_sp_ == 0 || text_sp_ == 0) {
    // Destroys whichever subpool was created, so a failed Open leaves is_open false.
    Close();
    return false;
  }
  return true;
}

void LineArena::Close() {
  if (record_sp_ != 0) (void)MemDestroySp(record_sp_);
  if (text_sp_ != 0) (void)MemDestroySp(text_sp_);
  // Zeroing makes Close repeatable; the page and free-chain handles pointed into the destroyed
  // subpool.
  record_sp_ = text_sp_ = 0;
  page_ = free_chain_ = kNullHandle;
  page_used_ = 0;
}

bool LineArena::NewPage() {
  MemHandle h = kNullHandle;
  auto* header = static_cast<PageHeader*>(MemAllocLock(record_sp_, kPageBytes, &h));
  if (header == nullptr) return false;
  // The new page remembers its predecessor so ReleaseNewest can step back to it.
  header->previous = page_;
  header->used = kPageHeader;
  (void)MemModUnlock(h);
  if (page_ != kNullHandle) {
    MemLocked<PageHeader> old(page_);
    if (old) {
      // The fill level of the newest page lives only in page_used_; it is written into the old
      // page's header here, where ReleaseNewest reads it back.
      old->used = page_used_;
      old.modified();
    }
  }
  page_ = h;
  page_used_ = kPageHeader;
  return true;
}

LineHandle LineArena::NewRecord(uint16_t inline_capacity) {
  if (record_sp_ == 0) return LineHandle();
  // The head of the free chain serves when its inline room suffices.
  if (free_chain_ != kNullHandle) {
    MemLocked<LineSlot> slot(free_chain_);
    // Only the head of the chain is tried, with no search further down it. For example, a freed
    // 48-byte slot serves a request for inline 4 (SlotBytes 40) and then offers capacity 12.
    if (slot && slot->slot_bytes >= SlotBytes(inline_capacity)) {
      const MemHandle h = free_chain_;
      // A free slot's next field links the chain.
      free_chain_ = slot->record.next.raw();
      const uint32_t bytes = slot->slot_bytes;
      slot->record = LineRecord{};
      slot->inline_text.capacity = static_cast<uint16_t>(bytes - sizeof(LineSlot));
      slot->inline_text.length = 0;
      slot.modified();
      return LineHandle(h);
    }
  }
  const uint32_t bytes = SlotBytes(inline_capacity);
  // A slot never straddles pages: when the rest of the page is too small, a new page is started.
  if (page_ == kNullHandle || page_used_ + bytes > kPageBytes) {
    if (!NewPage()) return LineHandle();
  }
  // A record handle is the page handle plus the slot's offset within the page.
  const MemHandle h = page_ + page_used_;
  page_used_ += bytes;
  MemLocked<LineSlot> slot(h);
  if (!slot) return LineHandle();
  slot->record = LineRecord{};
  slot->slot_bytes = bytes;
  slot->inline_text.capacity = inline_capacity;
  slot->inline_text.length = 0;
  slot.modified();
  return LineHandle(h);
}

// A slot just taken from the end of the newest page: the record, its
// inline text and the room the slot has.
void LineArena::FillFreshSlot(LineSlot& slot, LineHandle line, uint32_t bytes,
                              std::string_view text, const LineRecord& header) {
  const auto length = static_cast<uint16_t>(text.size());
  slot.record = header;
  slot.record.text = InlineText(line);
  slot.slot_bytes = bytes;
  slot.inline_text.capacity = static_cast<uint16_t>(bytes - sizeof(LineSlot));
  slot.inline_text.length = length;
  if (length != 0) std::memcpy(slot.inline_text.text(), text.data(), length);
}

LineHandle LineArena::NewRecordWithText(std::string_view text) {
  return NewRecordWithText(text, LineRecord{});
}

LineHandle LineArena::NewRecordWithText(std::string_view text, const LineRecord& header) {
  const auto length = static_cast<uint16_t>(text.size());
  const uint32_t bytes = SlotBytes(length);
  // The common case (loading): a fresh slot on the newest page, one lock.
  if (free_chain_ != kNullHandle || page_ == kNullHandle || page_used_ + bytes > kPageBytes) {
    const LineHandle line = NewRecord(length);
    if (!line) return line;
    MemLocked<LineSlot> slot(line.raw());
    if (!slot) return LineHandle();
    if (length != 0) std::memcpy(slot->inline_text.text(), text.data(), length);
    slot->inline_text.length = length;
    // The header is copied after the text and then gets the inline text handle, so the caller's
    // text handle is always replaced.
    slot->record = header;
    slot->record.text = InlineText(line);
    slot.modified();
    return line;
  }
  const MemHandle h = page_ + page_used_;
  MemLocked<LineSlot> slot(h);
  if (!slot) return LineHandle();
  // The fill level moves on only after the lock succeeds, so a failed lock leaves the page
  // unchanged.
  page_used_ += bytes;
  FillFreshSlot(*slot, LineHandle(h), bytes, text, header);
  slot.modified();
  return LineHandle(h);
}

LineHandle LineArena::AppendRecord(std::string_view text, const LineRecord& header, Pin& pin,
                                   Pin& retired) {
  if (record_sp_ == 0) return LineHandle();
  const auto length = static_cast<uint16_t>(text.size());
  const uint32_t bytes = SlotBytes(length);
  // Appends never consult the free chain.
  if (page_ == kNullHandle || page_used_ + bytes > kPageBytes) {
    if (!NewPage()) return LineHandle();
  }
  // The pin is taken again only when the page changed or nothing is pinned. Moving the old lock
  // into `retired` keeps records on the previous page addressable.
  if (pin.handle != page_ || !pin.page) {
    retired = std::move(pin);
    pin.page = MemLocked<uint8_t>(page_);
    pin.handle = page_;
    if (!pin.page) return LineHandle();
    // The page is marked modified once when pinned, because later writes go straight through the
    // pointer.
    pin.page.modified();
  }
  const MemHandle h = page_ + page_used_;
  page_used_ += bytes;
  // h - page_ is the old fill level, so the slot is addressed from the pinned page's start.
  auto* slot = reinterpret_cast<LineSlot*>(pin.page.get() + (h - page_));
  FillFreshSlot(*slot, LineHandle(h), bytes, text, header);
  return LineHandle(h);
}

void LineArena::FreeRecord(LineHandle line, bool owned_text) {
  MemLocked<LineSlot> slot(line.raw());
  if (!slot) return;
  // Only a text in a block of its own is freed; an inline text goes with the slot.
  if (owned_text && slot->record.text && !IsInlineText(line, slot->record.text)) {
    FreeText(slot->record.text);
  }
  slot->record = LineRecord{};
  // slot_bytes survives the reset, so NewRecord can tell how much room the slot offers when it is
  // reused.
  slot->record.kind = kFreeSlotKind;
  slot->record.next = LineHandle(free_chain_);
  slot.modified();
  free_chain_ = line.raw();
}

void LineArena::ReleaseNewest(LineHandle line, bool owned_text) {
  // Records share their page's segment entry, so comparing entries tells whether `line` lies on
  // the newest page.
  const bool newest = page_ != kNullHandle && MemHandleEntry(line.raw()) == MemHandleEntry(page_);
  if (!newest) return FreeRecord(line, owned_text);
  {
    MemLocked<LineSlot> slot(line.raw());
    if (!slot) return;
    if (owned_text && slot->record.text && !IsInlineText(line, slot->record.text)) {
      FreeText(slot->record.text);
    }
    slot->record = LineRecord{};
    slot.modified();
  }
  // The fill level drops back to the slot's offset. For example, a single 40-byte slot at offset 8
  // gives page_used_ = 8, and the page is then released.
  page_used_ = line.raw() - page_;
  if (page_used_ > kPageHeader) return;
  // The page is empty: release it and continue on the one before.
  MemHandle previous = kNullHandle;
  {
    MemLocked<PageHeader> header(page_);
    if (header) previous = header->previous;
  }
  (void)MemFree(page_, kPageBytes);
  page_ = previous;
  // With no previous page the fill level is 0 and page_ is null, so the next allocation starts a
  // new page.
  page_used_ = 0;
  if (page_ != kNullHandle) {
    MemLocked<PageHeader> header(page_);
    if (header) page_used_ = header->used;
  }
}

TextHandle LineArena::NewText(std::string_view text, uint16_t capacity) {
  // The capacity is raised to at least the text's length, so the copy always fits.
  if (capacity < text.size()) capacity = static_cast<uint16_t>(text.size());
  MemHandle h = kNullHandle;
  Cvs* cvs = MemAllocLockCvs(text_sp_, capacity, &h);
  if (cvs == nullptr) return TextHandle();
  CvsCopyView(cvs, text);
  (void)MemModUnlock(h);
  return TextHandle(h);
}

void LineArena::FreeText(TextHandle text) {
  if (text) (void)MemFreeCvs(text.raw());
}

uint32_t LineArena::BytesHeld() const {
  uint32_t held = 0;
  for (uint16_t sp : {record_sp_, text_sp_}) {
    MemSpInfo info{};
    // A subpool that is closed or whose info query fails adds nothing.
    if (sp != 0 && MemGetSpInfo(sp, &info) == MEM_OK) held += info.total_alloc - info.total_free;
  }
  return held;
}

}  // namespace qved
