// Memory manager: subpools, the four block variants, suballocation inside
// segments, reallocation and named blocks.
#include <algorithm>

#include "memory/mem_internal.hh"

namespace qved {
namespace mem {
namespace {

// Variant bit used only for named blocks. Because it is neither CVS nor PFX, HeaderBytes gives it
// no header, and Resolve sizes it from the length recorded with the name.
inline constexpr uint16_t kVarName = 0x80;  // internal: named block
// Distinct from 0 (no room) and from every real block offset, since blocks start at 16 or later.
inline constexpr int kFitDamaged = -1;

// Either debugging option gives every block of the subpool a debugging prefix.
bool Xdebug(const MscStruc* msc) {
  return (msc->options & (MEM_SP_XDEBUG | MEM_SP_XDEBUG2)) != 0;
}

// Gives header bytes of 0 for plain, 4 for CVS and 8 for PFX. With the debugging prefix 16 is
// added but the result is capped at 20, so plain is 16, CVS is 20 and PFX is 24 minus 8, that is
// 16; the PFX length is then kept in the debugging prefix instead.
uint16_t HeaderBytes(uint16_t variant, bool xd) {
  uint16_t header = (variant & MEM_VAR_PFX) ? 8 : (variant & MEM_VAR_CVS) ? 4 : 0;
  if (xd) {
    header = static_cast<uint16_t>(header + 16);
    if (header > 20) header = static_cast<uint16_t>(header - 8);
  }
  return header;
}

// Offset of the caller's bytes inside the block.
uint16_t CallerOffset(uint16_t variant, bool xd) {
  // The handle points at the caller's bytes. For CVS these start with the Cvs header, so its 4
  // bytes count in HeaderBytes but not in this offset.
  if (xd) return 16;
  return (variant & MEM_VAR_PFX) ? 8 : 0;
}

// Control-area records are addressed by 16-bit offsets into the control segment.
MscStruc* Msc(uint16_t offset) {
  return At<MscStruc>(g.control, offset);
}
SsdStruc* Ssd(uint16_t offset) {
  return At<SsdStruc>(g.control, offset);
}
NmbStruc* Nmb(uint16_t offset) {
  return At<NmbStruc>(g.control, offset);
}

// Records where the damaged queue's anchor lives before taking the dump.
MemCode QueueDamage(uint16_t anchor_selector, uint16_t anchor_offset) {
  MemRegFrame f = ReasonFrame(kDumpQueueDamage);
  f.ds = anchor_selector;
  f.bx = anchor_offset;
  return Damage(kDumpQueueDamage, MEM_DAMAGE, f);
}
MemCode MscQueueDamage() {
  return QueueDamage(kDataSelector, DataOffsetOf(offsetof(MmcStruc, msc_head)));
}
MemCode SsdQueueDamage(const MscStruc* msc) {
  // Offset of this subpool's ssd_head field within the control segment, found from the record's
  // address.
  const auto at = static_cast<uint16_t>(reinterpret_cast<const std::byte*>(msc) - g.control +
                                        offsetof(MscStruc, ssd_head));
  return QueueDamage(MemSelectorOf(kControlSegEntry), at);
}
MemCode NmbQueueDamage() {
  return QueueDamage(kDataSelector, DataOffsetOf(offsetof(MmcStruc, nmb_head)));
}
MemCode SuballocDamage(uint16_t entry) {
  MemRegFrame f = ReasonFrame(kDumpSuballocDamage);
  f.ds = MemSelectorOf(entry);
  return Damage(kDumpSuballocDamage, MEM_DAMAGE, f);
}
MemCode OffsetDamage(uint16_t entry, uint16_t offset) {
  MemRegFrame f = ReasonFrame(kDumpInvalidHandleOffset);
  f.es = MemSelectorOf(entry);
  f.si = offset;
  return Damage(kDumpInvalidHandleOffset, MEM_INVHANDOFF, f);
}

// Takes `size` bytes from the segment's suballocation queue, first fit.
// Returns the block offset, 0 when no free block is large enough, or
// kFitDamaged after the dump for a damaged queue.
int FitInSegment(uint16_t entry, uint16_t size, uint16_t at = 0) {
  // The first 16 bytes of a segment are its header, so the free-block walk starts its bound at 16.
  std::byte* base = g.bases[entry >> 4];
  auto* h = reinterpret_cast<MemSegHeader*>(base);
  uint16_t* link = &h->free_head;
  uint32_t last_end = 16;
  for (uint16_t off = h->free_head; off != 0;) {
    // Each free block must be 8-aligned, start after the previous one ends, and have room for its
    // 8-byte free header inside the segment. Any break in these rules dumps the segment as
    // damaged.
    if (off < last_end || (off & 7) != 0 || off + 8u > h->length) {
      SuballocDamage(entry);
      return kFitDamaged;
    }
    auto* f = At<MemFreeBlock>(base, off);
    if (f->size == 0 || (f->size & 7) != 0 || off + static_cast<uint32_t>(f->size) > h->length) {
      SuballocDamage(entry);
      return kFitDamaged;
    }
    // With `at`, only the free block starting exactly there will do.
    if (at != 0 && off > at) return 0;
    // An exact fit is unlinked whole. Otherwise the front is taken and the rest becomes a free
    // block. Example: a free block at 64 of size 48 asked for 16 returns 64 and leaves a free
    // block at 80 of size 32.
    if (f->size >= size && (at == 0 || off == at)) {
      if (f->size == size) {
        *link = f->next;
      } else {
        const auto rest = static_cast<uint16_t>(off + size);
        auto* r = At<MemFreeBlock>(base, rest);
        r->next = f->next;
        r->size = static_cast<uint16_t>(f->size - size);
        *link = rest;
      }
      h->free_bytes = static_cast<uint16_t>(h->free_bytes - size);
      return off;
    }
    last_end = off + static_cast<uint32_t>(f->size);
    link = &f->next;
    off = f->next;
  }
  return 0;
}

// Returns a block to the segment's queue, merging with its neighbours. A
// block that overlaps a free one (freed twice, or a wrong length) is an
// invalid handle offset.
MemCode FreeInSegment(uint16_t entry, uint16_t off, uint16_t size) {
  std::byte* base = g.bases[entry >> 4];
  auto* h = reinterpret_cast<MemSegHeader*>(base);
  // The block must lie after the segment header, be 8-aligned and non-empty, and end within the
  // segment.
  if (off < 16 || (off & 7) != 0 || size == 0 || off + static_cast<uint32_t>(size) > h->length) {
    return OffsetDamage(entry, off);
  }
  uint16_t prev = 0;
  uint16_t* link = &h->free_head;
  uint32_t last_end = 16;
  uint16_t next = h->free_head;
  // Walks to the first free block at or after `off`, checking each block it passes just as
  // FitInSegment does.
  while (next != 0 && next < off) {
    if (next < last_end || (next & 7) != 0 || next + 8u > h->length) return SuballocDamage(entry);
    auto* f = At<MemFreeBlock>(base, next);
    if (f->size == 0 || (f->size & 7) != 0 || next + static_cast<uint32_t>(f->size) > h->length) {
      return SuballocDamage(entry);
    }
    last_end = next + static_cast<uint32_t>(f->size);
    prev = next;
    link = &f->next;
    next = f->next;
  }
  // The following free block is not walked over, so it is checked here on its own.
  if (next != 0 && ((next & 7) != 0 || next + 8u > h->length)) return SuballocDamage(entry);
  // The freed block must not overlap the preceding free block, start where a free block starts, or
  // run into the next one; each of these counts as an invalid handle offset.
  if (last_end > off || next == off || (next != 0 && off + static_cast<uint32_t>(size) > next)) {
    return OffsetDamage(entry, off);
  }
  auto* b = At<MemFreeBlock>(base, off);
  b->next = next;
  b->size = size;
  *link = off;
  // Merges with the following block, then with the preceding one. Example: freeing 32 to 48 next
  // to a free block at 48 of size 24 makes 32 of size 40, and a preceding free block at 16 of size
  // 16 then grows to size 56.
  if (next != 0 && off + static_cast<uint32_t>(size) == next) {
    auto* n = At<MemFreeBlock>(base, next);
    b->size = static_cast<uint16_t>(b->size + n->size);
    b->next = n->next;
  }
  if (prev != 0) {
    auto* p = At<MemFreeBlock>(base, prev);
    if (prev + static_cast<uint32_t>(p->size) == off) {
      p->size = static_cast<uint16_t>(p->size + b->size);
      p->next = b->next;
    }
  }
  // Counts the freed size whether or not blocks merged.
  h->free_bytes = static_cast<uint16_t>(h->free_bytes + size);
  return MEM_OK;
}

// Puts the segment in the first directory record that has room, or else pushes a new record onto
// the front. The segment's ssd back-link is set either way, which SsdRemove relies on.
bool SsdAdd(MscStruc* msc, uint16_t entry) {
  for (uint16_t s = msc->ssd_head; s != 0; s = Ssd(s)->next) {
    SsdStruc* ssd = Ssd(s);
    if (ssd->count < kSsdEntries) {
      ssd->entries[ssd->count++] = entry;
      Seg(entry)->ssd = s;
      return true;
    }
  }
  const uint16_t s = SlotAlloc(kSlotSsd);
  if (s == 0) return false;
  SsdStruc* ssd = Ssd(s);
  ssd->subpool = msc->subpool;
  ssd->next = msc->ssd_head;
  ssd->count = 1;
  ssd->entries[0] = entry;
  msc->ssd_head = s;
  Seg(entry)->ssd = s;
  return true;
}

// Fills the hole with the record's last entry and updates that moved segment's back-link. A record
// left empty is unlinked and freed.
void SsdRemove(MscStruc* msc, uint16_t entry) {
  const uint16_t s = Seg(entry)->ssd;
  SsdStruc* ssd = Ssd(s);
  for (int i = 0; i < ssd->count; ++i) {
    if (ssd->entries[i] == entry) {
      const uint16_t last = ssd->entries[--ssd->count];
      ssd->entries[i] = last;
      ssd->entries[ssd->count] = 0;
      if (i < ssd->count) Seg(last)->ssd = s;
      break;
    }
  }
  if (ssd->count != 0) return;
  uint16_t* link = &msc->ssd_head;
  while (*link != 0 && *link != s) link = &Ssd(*link)->next;
  if (*link == s) *link = ssd->next;
  SlotFree(s);
}

// Finds room for `size` bytes in the subpool. Returns the block offset and
// its segment, or 0 after failing (MEM_INSUFMEM or a damage dump).
uint16_t Suballoc(MscStruc* msc, uint16_t size, uint16_t* entry_out, MemCode* rc) {
  // The hint segment is tried first. free_bytes counts every free byte, not one run of them, so it
  // only filters out segments and a fit can still fail.
  if (msc->hint_entry != 0 && Seg(msc->hint_entry)->free_bytes >= size) {
    const int off = FitInSegment(msc->hint_entry, size);
    if (off == kFitDamaged) return *rc = MEM_DAMAGE, 0;
    if (off > 0) return *entry_out = msc->hint_entry, static_cast<uint16_t>(off);
  }
  // The directory is walked only after a free in a segment other than the hint. A walk that finds
  // nothing clears the flag, so later allocations go straight to a new segment.
  if (msc->walk_needed) {
    for (uint16_t s = msc->ssd_head; s != 0; s = Ssd(s)->next) {
      SsdStruc* ssd = Ssd(s);
      if (ssd->kind != kSlotSsd || ssd->subpool != msc->subpool || ssd->count > kSsdEntries) {
        *rc = SsdQueueDamage(msc);
        return 0;
      }
      for (int i = 0; i < ssd->count; ++i) {
        const uint16_t e = ssd->entries[i];
        if (e == msc->hint_entry || Seg(e)->free_bytes < size) continue;
        const int off = FitInSegment(e, size);
        if (off == kFitDamaged) return *rc = MEM_DAMAGE, 0;
        if (off > 0) {
          msc->hint_entry = e;
          return *entry_out = e, static_cast<uint16_t>(off);
        }
      }
    }
    msc->walk_needed = 0;
  }
  // Picks the smallest class from min_class up whose segment holds the block plus the 16-byte
  // segment header.
  uint16_t k = msc->min_class;
  while (k < 16 && size + 16u > MemClassLength(k)) ++k;
  uint16_t entry = 0;
  std::byte* seg = NewSegment(k, msc->subpool, kRecSubpoolSeg, &entry);
  if (seg == nullptr) return *rc = Fail(MEM_INSUFMEM), 0;
  // Marks the segment so Resolve knows its blocks carry debugging prefixes.
  if (Xdebug(msc)) reinterpret_cast<MemSegHeader*>(seg)->flags |= kSegXdebug;
  // A segment that cannot be recorded in the directory is released again at once.
  if (!SsdAdd(msc, entry)) {
    ReleaseSegment(entry);
    return *rc = Fail(MEM_INSUFMEM), 0;
  }
  msc->segments++;
  msc->hint_entry = entry;
  const int off = FitInSegment(entry, size);
  // A fresh segment was sized to hold the block, so failing to fit here is treated as damage.
  if (off <= 0) return *rc = MEM_DAMAGE, 0;
  *entry_out = entry;
  return static_cast<uint16_t>(off);
}

// Describes one block: its segment entry, where it starts, its rounded size, where the caller's
// bytes begin, and whether it has a debugging prefix.
struct Block {
  uint16_t entry;
  uint16_t offset;  // block start
  uint16_t size;
  uint16_t caller;  // offset of the caller's bytes
  bool xd;
};

// Rewrites the headers after an allocation or an in-place resize. CVS capacity is the block size
// minus the header, and the length is clipped to it. The debugging prefix records magic, size,
// variant, length and a checksum of the caller's area; the plain PFX prefix holds the length in
// its first two bytes.
void WritePrefixes(const Block& b, uint16_t variant, uint32_t length) {
  std::byte* base = g.bases[b.entry >> 4];
  const uint16_t header = HeaderBytes(variant, b.xd);
  if (variant & MEM_VAR_CVS) {
    auto* c = At<Cvs>(base, b.caller);
    c->capacity = static_cast<uint16_t>(b.size - header);
    c->length = std::min<uint16_t>(c->length, c->capacity);
  }
  if (b.xd) {
    auto* x = At<XdpStruc>(base, b.offset);
    x->magic = kXdpMagic;
    x->size = b.size;
    x->variant = static_cast<uint8_t>(variant);
    x->pfx_length = static_cast<uint16_t>(length);
    x->flags |= kXdpMarked;
    x->checksum = Checksum(base + b.caller, b.size - 16u);
  } else if (variant & MEM_VAR_PFX) {
    const auto len16 = static_cast<uint16_t>(length);
    std::memset(base + b.offset, 0, 8);
    std::memcpy(base + b.offset, &len16, 2);
  }
}

// Allocation common to every variant. Fails with the caller's code.
MemHandle AllocCore(uint16_t sp, uint32_t length, uint16_t variant, Block* out) {
  MemCode rc = MEM_OK;
  MscStruc* msc = FindSubpool(sp, &rc);
  if (msc == nullptr) return kNullHandle;
  const bool xd = Xdebug(msc);
  const uint16_t header = HeaderBytes(variant, xd);
  // Zero length is allowed only for CVS, whose block still holds the Cvs header.
  if (length == 0 && !(variant & MEM_VAR_CVS)) return Fail(MEM_INVLENG), kNullHandle;
  // Example: a 10-byte CVS block without debugging is 10 + 4, rounded up to 16; with debugging it
  // is 10 + 20, rounded up to 32.
  const uint32_t size = RoundUp8(length + header);
  // The limit leaves room for the segment header in the largest segment class, plus 8 more bytes
  // with debugging.
  const uint32_t limit = MemClassLength(msc->max_class) - 16u - (xd ? 8u : 0u);
  if (length > 0xFFFF || size > 0xFFFF || size > limit) return Fail(MEM_INVLENG), kNullHandle;
  Block b{};
  b.xd = xd;
  b.size = static_cast<uint16_t>(size);
  b.offset = Suballoc(msc, b.size, &b.entry, &rc);
  if (b.offset == 0) return kNullHandle;
  b.caller = static_cast<uint16_t>(b.offset + CallerOffset(variant, xd));
  // The free-queue link left in the block is cleared; a new string is empty.
  // A debugging prefix starts from zero (lock count, flags).
  std::memset(g.bases[b.entry >> 4] + b.offset, 0, xd ? sizeof(XdpStruc) : sizeof(MemFreeBlock));
  if (variant & MEM_VAR_CVS) At<Cvs>(g.bases[b.entry >> 4], b.caller)->length = 0;
  WritePrefixes(b, variant, length);
  msc->alloc_count++;
  msc->total_alloc += size;
  TraceWrite(kTraceAlloc, b.entry, b.caller, b.size);
  if (out != nullptr) *out = b;
  // The handle carries the caller's offset, not the block start; Resolve steps back by
  // CallerOffset.
  return MemMakeHandle(b.entry, b.caller);
}

// Locates the block behind a valid handle. Returns 0 or the failing code.
MemCode Resolve(MemHandle h, uint16_t variant, uint32_t length, Block* b, MscStruc** msc_out) {
  // Finds the block start from the handle and the variant, then its size from CVS capacity, the
  // stored PFX length, or the length the caller gives for plain and named blocks.
  if (MemCode rc = CheckHandle(h)) return rc;
  b->entry = MemHandleEntry(h);
  b->caller = MemHandleOffset(h);
  std::byte* base = g.bases[b->entry >> 4];
  MemSegHeader* seg = Seg(b->entry);
  MemCode rc = MEM_OK;
  MscStruc* msc = FindSubpool(seg->subpool, &rc);
  if (msc == nullptr) return rc;
  *msc_out = msc;
  b->xd = (seg->flags & kSegXdebug) != 0;
  const uint16_t co = CallerOffset(variant, b->xd);
  // An offset too small to leave room for the segment header and the prefix cannot belong to a
  // block.
  if (b->caller < 16 + co) return OffsetDamage(b->entry, b->caller);
  b->offset = static_cast<uint16_t>(b->caller - co);
  const uint16_t header = HeaderBytes(variant, b->xd);
  uint32_t size = 0;
  if (b->xd) {
    auto* x = At<XdpStruc>(base, b->offset);
    // Under debugging, a wrong magic or an impossible size in the prefix is dumped before anything
    // is freed.
    if (x->magic != kXdpMagic || x->size < 16 || (x->size & 7) != 0) {
      MemRegFrame f = ReasonFrame(kDumpXdMemoryDamage);
      f.es = MemSelectorOf(b->entry);
      f.bx = b->offset;
      return Damage(kDumpXdMemoryDamage, MEM_DAMAGE, f);
    }
  }
  if (variant & MEM_VAR_CVS) {
    size = static_cast<uint32_t>(At<Cvs>(base, b->caller)->capacity) + header;
  } else if (variant & MEM_VAR_PFX) {
    uint16_t stored;
    if (b->xd) {
      stored = At<XdpStruc>(base, b->offset)->pfx_length;
    } else {
      std::memcpy(&stored, base + b->offset, 2);
    }
    size = RoundUp8(static_cast<uint32_t>(stored) + header);
  } else {
    if (length == 0) return Fail(MEM_INVLENG);
    size = RoundUp8(length + header);
  }
  // Under debugging, the recomputed size must match the prefix, so a plain free with the wrong
  // length is caught here.
  if (b->xd && At<XdpStruc>(base, b->offset)->size != size) {
    MemRegFrame f = ReasonFrame(kDumpXdMemoryDamage);
    f.es = MemSelectorOf(b->entry);
    f.bx = b->offset;
    return Damage(kDumpXdMemoryDamage, MEM_DAMAGE, f);
  }
  if ((size & 7) != 0 || size > 0xFFFF || b->offset + size > seg->length) {
    return SuballocDamage(b->entry);
  }
  b->size = static_cast<uint16_t>(size);
  return MEM_OK;
}

MemCode FreeBlock(const Block& b, MscStruc* msc) {
  // Under debugging, freeing a block that is still locked is dumped instead of done.
  if (b.xd && At<XdpStruc>(g.bases[b.entry >> 4], b.offset)->lock_count != 0) {
    MemRegFrame f = ReasonFrame(kDumpXdFreeLocked);
    f.es = MemSelectorOf(b.entry);
    f.bx = b.offset;
    return Damage(kDumpXdFreeLocked, MEM_DAMAGE, f);
  }
  if (MemCode rc = FreeInSegment(b.entry, b.offset, b.size)) return rc;
  msc->free_count++;
  msc->total_free += b.size;
  TraceWrite(kTraceFree, b.entry, b.caller, b.size);
  MemSegHeader* seg = Seg(b.entry);
  // The hint segment is never released. Any other segment that is now wholly free and unlocked
  // goes back; a partly free one sets walk_needed so Suballoc looks at it again.
  if (b.entry != msc->hint_entry) {
    if (seg->free_bytes == seg->length - 16u && seg->lock_count == 0) {
      SsdRemove(msc, b.entry);
      ReleaseSegment(b.entry);
      msc->segments--;
    } else {
      msc->walk_needed = 1;
    }
  }
  return MEM_OK;
}

MemCode FreeCommon(MemFn fn, MemHandle h, uint32_t length, uint16_t variant, bool unlock) {
  if (MemCode rc = Enter(fn, Lo(h), Hi(h), Lo(length), Hi(length))) return Fail(rc);
  Block b{};
  MscStruc* msc = nullptr;
  if (MemCode rc = Resolve(h, variant, length, &b, &msc)) return rc;
  // The UnlockFree variants drop the lock before the block is freed.
  if (unlock) {
    if (MemCode rc = UnlockCore(h, false)) return rc;
  }
  return FreeBlock(b, msc);
}

// A failed allocation passes through as nullptr, and the handle is reported only once the lock
// succeeds.
void* LockNew(MemHandle h, MemHandle* h_out) {
  if (h == kNullHandle) return nullptr;
  void* p = LockCore(h);
  if (p == nullptr) return nullptr;
  if (h_out != nullptr) *h_out = h;
  return p;
}

// Resizes a block in place when it can. Shrinking frees the tail; growing takes a free block that
// starts right at the block's end. Otherwise the block moves to a new one in the same subpool.
MemHandle ReallocCommon(MemFn fn, MemHandle h, uint32_t old_length, uint32_t new_length,
                        uint16_t variant) {
  if (MemCode rc = Enter(fn, Lo(h), Hi(h), Lo(old_length), Lo(new_length))) {
    return Fail(rc), kNullHandle;
  }
  Block b{};
  MscStruc* msc = nullptr;
  if (Resolve(h, variant, old_length, &b, &msc) != 0) return kNullHandle;
  const uint16_t header = HeaderBytes(variant, b.xd);
  if (new_length == 0 && !(variant & MEM_VAR_CVS)) return Fail(MEM_INVLENG), kNullHandle;
  const uint32_t new_size = RoundUp8(new_length + header);
  const uint32_t limit = MemClassLength(msc->max_class) - 16u - (b.xd ? 8u : 0u);
  if (new_length > 0xFFFF || new_size > limit) return Fail(MEM_INVLENG), kNullHandle;
  std::byte* base = g.bases[b.entry >> 4];
  msc->realloc_count++;
  Block nb = b;
  nb.size = static_cast<uint16_t>(new_size);
  bool in_place = true;
  // Example: a 48-byte block shrunk to 24 gives the 24 bytes at offset + 24 back to the free
  // queue.
  if (new_size < b.size) {
    if (FreeInSegment(b.entry, static_cast<uint16_t>(b.offset + new_size),
                      static_cast<uint16_t>(b.size - new_size)) != 0) {
      return kNullHandle;
    }
    msc->total_free += b.size - new_size;
  } else if (new_size > b.size) {
    // Asks for exactly the missing bytes starting at the block's end. A result of 0 means that
    // space is not free, and the block moves.
    const int got = FitInSegment(b.entry, static_cast<uint16_t>(new_size - b.size),
                                 static_cast<uint16_t>(b.offset + b.size));
    if (got == kFitDamaged) return kNullHandle;
    in_place = got > 0;
    if (in_place) msc->total_alloc += new_size - b.size;
  }
  if (in_place) {
    WritePrefixes(nb, variant, new_length);
    TraceWrite(kTraceRealloc, nb.entry, nb.caller, nb.size);
    return h;
  }
  // Move: a new block in the same subpool, the caller's bytes copied over.
  if (b.xd && At<XdpStruc>(base, b.offset)->lock_count != 0) {
    MemRegFrame f = ReasonFrame(kDumpXdFreeLocked);
    f.es = MemSelectorOf(b.entry);
    f.bx = b.offset;
    return Damage(kDumpXdFreeLocked, MEM_DAMAGE, f), kNullHandle;
  }
  uint16_t cvs_length = 0;
  if (variant & MEM_VAR_CVS) cvs_length = At<Cvs>(base, b.caller)->length;
  // The new block comes from AllocCore, and alloc_count here and free_count below are stepped back
  // so a move counts only as a realloc. total_alloc and total_free still take both sizes.
  const MemHandle moved = AllocCore(msc->subpool, new_length, variant, &nb);
  if (moved == kNullHandle) return kNullHandle;
  msc->alloc_count--;
  std::byte* nbase = g.bases[nb.entry >> 4];
  const uint16_t co = CallerOffset(variant, b.xd);
  // Copies as much of the caller's area as both blocks hold.
  const uint32_t copy = std::min<uint32_t>(b.size - co, nb.size - co);
  std::memcpy(nbase + nb.caller, base + b.caller, copy);
  // The copy overwrote the new block's Cvs header with the old one, so capacity is set again and
  // the saved length is clipped to it.
  if (variant & MEM_VAR_CVS) {
    auto* c = At<Cvs>(nbase, nb.caller);
    c->capacity = static_cast<uint16_t>(nb.size - header);
    c->length = std::min(cvs_length, c->capacity);
  }
  // The checksum AllocCore wrote covered the bytes before the copy, so it is computed again.
  if (b.xd) At<XdpStruc>(nbase, nb.offset)->checksum = Checksum(nbase + nb.caller, nb.size - 16u);
  // The old block is freed only once its contents are in the new one.
  if (FreeBlock(b, msc) != 0) return kNullHandle;
  msc->free_count--;
  TraceWrite(kTraceRealloc, nb.entry, nb.caller, nb.size);
  return moved;
}

}  // namespace

MscStruc* FindSubpool(uint16_t sp, MemCode* rc) {
  // Only numbers 1 to 4095 can name a subpool; any other number, or one with no record, is not
  // defined.
  const uint16_t off = sp > 0 && sp < 4096 ? g.msc_of_sp[sp] : 0;
  if (off == 0) {
    *rc = Fail(MEM_SPNOTDEF);
    return nullptr;
  }
  MscStruc* msc = Msc(off);
  // A slot that is not a subpool record for this number means the subpool queue is damaged.
  if (msc->kind != kSlotMsc || msc->subpool != sp) {
    *rc = MscQueueDamage();
    return nullptr;
  }
  return msc;
}

// Hashes the n bytes one at a time with an xor followed by a multiply. This is the checksum kept
// in debugging prefixes.
uint32_t Checksum(const std::byte* p, uint32_t n) {
  uint32_t sum = 2166136261u;
  for (uint32_t i = 0; i < n; ++i) sum = (sum ^ static_cast<uint8_t>(p[i])) * 16777619u;
  return sum;
}

}  // namespace mem

using namespace mem;

uint16_t MemCreateSp(uint32_t min_seg_length, uint32_t max_seg_length, uint16_t options,
                     uint16_t usage) {
  if (MemCode rc =
          Enter(MemFn::MemCreateSp, Lo(min_seg_length), Lo(max_seg_length), options, usage)) {
    return Fail(rc), 0;
  }
  MmcStruc& m = g.mmc;
  // Subpool numbers run from 1 to 4095, so a 4096th subpool cannot be created.
  if (m.sp_count >= 4095) return Fail(MEM_INSUFMEM), 0;
  // Rounds a length up to whole 4096-byte units, from 1 to 16. Example: 5000 gives 2 and 0 gives
  // 1; the maximum is then raised to at least the minimum.
  auto class_of = [](uint32_t n) {
    return static_cast<uint16_t>(std::clamp<uint32_t>((n + 4095) / 4096, 1, 16));
  };
  const uint16_t min_class = class_of(min_seg_length);
  const uint16_t max_class = std::max(min_class, class_of(max_seg_length));
  // The tail of the queue must be sound before a record is linked to it.
  if (m.msc_tail != 0 && (Msc(m.msc_tail)->kind != kSlotMsc || Msc(m.msc_tail)->next != 0)) {
    return MscQueueDamage(), 0;
  }
  const uint16_t slot = SlotAlloc(kSlotMsc);
  if (slot == 0) return Fail(MEM_INSUFMEM), 0;
  // Numbering goes on from the last number given out, wraps from 4095 to 1 and skips numbers in
  // use. Because the count is below 4095, a free number always exists.
  uint16_t sp = m.sp_counter;
  do {
    sp = static_cast<uint16_t>(sp % 4095 + 1);
  } while (g.msc_of_sp[sp] != 0);
  MscStruc* msc = Msc(slot);
  msc->subpool = sp;
  msc->min_class = min_class;
  msc->max_class = max_class;
  msc->options = options;
  msc->usage = usage;
  msc->prev = m.msc_tail;
  if (m.msc_tail != 0) {
    Msc(m.msc_tail)->next = slot;
  } else {
    m.msc_head = slot;
  }
  m.msc_tail = slot;
  g.msc_of_sp[sp] = slot;
  m.sp_count++;
  m.sp_counter = sp;
  // The trace packs the minimum class into the low byte and the maximum class into the high byte.
  TraceWrite(kTraceCreate, sp, static_cast<uint16_t>(min_class | (max_class << 8)), options);
  return sp;
}

MemCode MemGetSpInfo(uint16_t sp, MemSpInfo* info) {
  if (MemCode rc = Enter(MemFn::MemGetSpInfo, sp)) return Fail(rc);
  MemCode rc = MEM_OK;
  const MscStruc* msc = FindSubpool(sp, &rc);
  if (msc == nullptr) return rc;
  // A null info pointer is checked only after the subpool is found.
  if (info == nullptr) return Fail(MEM_INVLENG);
  *info = MemSpInfo{};
  info->subpool = sp;
  info->min_seg_length = MemClassLength(msc->min_class);
  info->max_seg_length = MemClassLength(msc->max_class);
  info->options = msc->options;
  info->usage = msc->usage;
  info->segments = msc->segments;
  info->alloc_count = msc->alloc_count;
  info->realloc_count = msc->realloc_count;
  info->free_count = msc->free_count;
  info->total_alloc = msc->total_alloc;
  info->total_free = msc->total_free;
  return MEM_OK;
}

MemCode MemDestroySp(uint16_t sp) {
  if (MemCode rc = Enter(MemFn::MemDestroySp, sp)) return Fail(rc);
  MemCode rc = MEM_OK;
  MscStruc* msc = FindSubpool(sp, &rc);
  if (msc == nullptr) return rc;
  MmcStruc& m = g.mmc;
  const uint16_t slot = g.msc_of_sp[sp];
  // Unlinking checks both neighbours' links back to this record.
  if ((msc->prev == 0 ? m.msc_head != slot : Msc(msc->prev)->next != slot) ||
      (msc->next == 0 ? m.msc_tail != slot : Msc(msc->next)->prev != slot)) {
    return MscQueueDamage();
  }
  // Releases every segment named in every directory record of the subpool, then frees the records
  // themselves.
  for (uint16_t s = msc->ssd_head; s != 0;) {
    SsdStruc* ssd = Ssd(s);
    if (ssd->kind != kSlotSsd || ssd->subpool != sp || ssd->count > kSsdEntries) {
      return SsdQueueDamage(msc);
    }
    for (int i = 0; i < ssd->count; ++i) ReleaseSegment(ssd->entries[i]);
    const uint16_t next = ssd->next;
    SlotFree(s);
    s = next;
  }
  // Named blocks of this subpool lost their memory with its segments, so their records are
  // unlinked and freed.
  for (uint16_t n = m.nmb_head; n != 0;) {
    NmbStruc* nmb = Nmb(n);
    const uint16_t next = nmb->next;
    if (nmb->subpool == sp) {
      if (nmb->prev != 0)
        Nmb(nmb->prev)->next = nmb->next;
      else
        m.nmb_head = nmb->next;
      if (nmb->next != 0)
        Nmb(nmb->next)->prev = nmb->prev;
      else
        m.nmb_tail = nmb->prev;
      SlotFree(n);
    }
    n = next;
  }
  if (msc->prev != 0)
    Msc(msc->prev)->next = msc->next;
  else
    m.msc_head = msc->next;
  if (msc->next != 0)
    Msc(msc->next)->prev = msc->prev;
  else
    m.msc_tail = msc->prev;
  SlotFree(slot);
  g.msc_of_sp[sp] = 0;
  m.sp_count--;
  TraceWrite(kTraceDestroy, sp, 0, 0);
  return MEM_OK;
}

// Plain blocks keep no length, so their free and realloc calls must be given the same length the
// block was allocated with.
MemHandle MemAlloc(uint16_t sp, uint32_t length) {
  if (MemCode rc = Enter(MemFn::MemAlloc, sp, Lo(length), Hi(length))) return Fail(rc), kNullHandle;
  return AllocCore(sp, length, 0, nullptr);
}
void* MemAllocLock(uint16_t sp, uint32_t length, MemHandle* h_out) {
  if (MemCode rc = Enter(MemFn::MemAllocLock, sp, Lo(length), Hi(length))) {
    return Fail(rc), nullptr;
  }
  return LockNew(AllocCore(sp, length, 0, nullptr), h_out);
}
MemHandle MemRealloc(MemHandle h, uint32_t old_length, uint32_t new_length) {
  return ReallocCommon(MemFn::MemRealloc, h, old_length, new_length, 0);
}
MemCode MemUnlockFree(MemHandle h, uint32_t length) {
  return FreeCommon(MemFn::MemUnlockFree, h, length, 0, true);
}
MemCode MemFree(MemHandle h, uint32_t length) {
  return FreeCommon(MemFn::MemFree, h, length, 0, false);
}

// A CVS block keeps its size in its capacity field, so its free and realloc calls take no old
// length.
MemHandle MemAllocCvs(uint16_t sp, uint32_t length) {
  if (MemCode rc = Enter(MemFn::MemAllocCvs, sp, Lo(length), Hi(length))) {
    return Fail(rc), kNullHandle;
  }
  return AllocCore(sp, length, MEM_VAR_CVS, nullptr);
}
Cvs* MemAllocLockCvs(uint16_t sp, uint32_t length, MemHandle* h_out) {
  if (MemCode rc = Enter(MemFn::MemAllocLockCvs, sp, Lo(length), Hi(length))) {
    return Fail(rc), nullptr;
  }
  return static_cast<Cvs*>(LockNew(AllocCore(sp, length, MEM_VAR_CVS, nullptr), h_out));
}
MemHandle MemReallocCvs(MemHandle h, uint32_t new_length) {
  return ReallocCommon(MemFn::MemReallocCvs, h, 0, new_length, MEM_VAR_CVS);
}
MemCode MemUnlockFreeCvs(MemHandle h) {
  return FreeCommon(MemFn::MemUnlockFreeCvs, h, 0, MEM_VAR_CVS, true);
}
MemCode MemFreeCvs(MemHandle h) {
  return FreeCommon(MemFn::MemFreeCvs, h, 0, MEM_VAR_CVS, false);
}

// A PFX block keeps its length in its prefix, where MemGetPfxLen reads it.
MemHandle MemAllocPfx(uint16_t sp, uint32_t length) {
  if (MemCode rc = Enter(MemFn::MemAllocPfx, sp, Lo(length), Hi(length))) {
    return Fail(rc), kNullHandle;
  }
  return AllocCore(sp, length, MEM_VAR_PFX, nullptr);
}
void* MemAllocLockPfx(uint16_t sp, uint32_t length, MemHandle* h_out) {
  if (MemCode rc = Enter(MemFn::MemAllocLockPfx, sp, Lo(length), Hi(length))) {
    return Fail(rc), nullptr;
  }
  return LockNew(AllocCore(sp, length, MEM_VAR_PFX, nullptr), h_out);
}
MemHandle MemReallocPfx(MemHandle h, uint32_t new_length) {
  return ReallocCommon(MemFn::MemReallocPfx, h, 0, new_length, MEM_VAR_PFX);
}
MemCode MemUnlockFreePfx(MemHandle h) {
  return FreeCommon(MemFn::MemUnlockFreePfx, h, 0, MEM_VAR_PFX, true);
}
MemCode MemFreePfx(MemHandle h) {
  return FreeCommon(MemFn::MemFreePfx, h, 0, MEM_VAR_PFX, false);
}

uint16_t MemGetPfxLen(MemHandle h) {
  if (MemCode rc = Enter(MemFn::MemGetPfxLen, Lo(h), Hi(h))) return Fail(rc), 0;
  Block b{};
  MscStruc* msc = nullptr;
  if (Resolve(h, MEM_VAR_PFX, 0, &b, &msc) != 0) return 0;
  std::byte* base = g.bases[b.entry >> 4];
  // Under debugging the length is kept in the debugging prefix, not in the block's first two
  // bytes.
  if (b.xd) return At<XdpStruc>(base, b.offset)->pfx_length;
  uint16_t stored;
  std::memcpy(&stored, base + b.offset, 2);
  return stored;
}

namespace {
// Searches from the head, newest first, for an exact match of the stored name. A record of the
// wrong kind on the queue dumps and ends the search with 0.
uint16_t FindNameSlot(const Cvs* name) {
  if (name == nullptr) return 0;
  const std::string_view wanted = name->view();
  for (uint16_t n = g.mmc.nmb_head; n != 0; n = Nmb(n)->next) {
    const NmbStruc* nmb = Nmb(n);
    if (nmb->kind != kSlotNmb) {
      NmbQueueDamage();
      return 0;
    }
    if (std::string_view(nmb->name, nmb->name_length) == wanted) return n;
  }
  return 0;
}
}  // namespace

MemHandle MemAllocName(uint16_t sp, uint32_t length, const Cvs* name) {
  if (MemCode rc = Enter(MemFn::MemAllocName, sp, Lo(length), Hi(length))) {
    return Fail(rc), kNullHandle;
  }
  // The name must have 1 to kMemNameMax effective characters.
  if (name == nullptr || name->effective_length() == 0 || name->effective_length() > kMemNameMax) {
    return Fail(MEM_INVLENG), kNullHandle;
  }
  // The name record is reserved first and given back if the block cannot be allocated.
  const uint16_t slot = SlotAlloc(kSlotNmb);
  if (slot == 0) return Fail(MEM_INSUFMEM), kNullHandle;
  const MemHandle h = AllocCore(sp, length, kVarName, nullptr);
  if (h == kNullHandle) {
    SlotFree(slot);
    return kNullHandle;
  }
  MmcStruc& m = g.mmc;
  NmbStruc* nmb = Nmb(slot);
  nmb->subpool = sp;
  nmb->handle = h;
  // Named blocks are plain blocks, so their length is recorded for MemFreeName to resolve them
  // with.
  nmb->length = static_cast<uint16_t>(length);
  nmb->name_length = static_cast<uint8_t>(name->effective_length());
  std::memcpy(nmb->name, name->text(), nmb->name_length);
  // Newest first, so a repeated name finds its latest block.
  nmb->next = m.nmb_head;
  if (m.nmb_head != 0)
    Nmb(m.nmb_head)->prev = slot;
  else
    m.nmb_tail = slot;
  m.nmb_head = slot;
  return h;
}

MemCode MemFreeName(const Cvs* name) {
  if (MemCode rc = Enter(MemFn::MemFreeName)) return Fail(rc);
  const uint16_t slot = FindNameSlot(name);
  // A sticky code already set, including one from a damage found during the search, is returned in
  // place of not-found.
  if (g.mmc.sticky_code != 0) return g.mmc.sticky_code;
  if (slot == 0) return Fail(MEM_INVHANDOFF);
  NmbStruc* nmb = Nmb(slot);
  Block b{};
  MscStruc* msc = nullptr;
  // Resolves the block with the length recorded when it was allocated.
  if (MemCode rc = Resolve(nmb->handle, kVarName, nmb->length, &b, &msc)) return rc;
  if (MemCode rc = FreeBlock(b, msc)) return rc;
  MmcStruc& m = g.mmc;
  if (nmb->prev != 0)
    Nmb(nmb->prev)->next = nmb->next;
  else
    m.nmb_head = nmb->next;
  if (nmb->next != 0)
    Nmb(nmb->next)->prev = nmb->prev;
  else
    m.nmb_tail = nmb->prev;
  SlotFree(slot);
  return MEM_OK;
}

MemHandle MemFindName(const Cvs* name) {
  // Returns null while a sticky code is set. Unlike the other calls it goes through no Enter step.
  if (g.mmc.sticky_code != 0) return kNullHandle;
  const uint16_t slot = FindNameSlot(name);
  return slot != 0 ? Nmb(slot)->handle : kNullHandle;
}

}  // namespace qved
