// Memory manager: handle validation, locking and unlocking, and the
// conversions between handles, pointers and subpools.
#include <iterator>

#include "memory/mem_internal.hh"

namespace qved {
namespace mem {
namespace {

// A block's debugging prefix occupies the 16 bytes just before the data the handle addresses, so
// the handle's offset minus 16 locates it; for offset 0x40 the prefix starts at 0x30.
XdpStruc* XdpOf(MemHandle h) {
  return At<XdpStruc>(g.bases[MemHandleEntry(h) >> 4],
                      static_cast<uint16_t>(MemHandleOffset(h) - 16));
}

// The damage frame names the segment's selector in ES and the prefix offset in BX; Damage makes
// MEM_DAMAGE sticky, so every later call fails.
MemCode XdDamage(uint16_t reason, MemHandle h) {
  MemRegFrame f = ReasonFrame(reason);
  f.es = MemSelectorOf(MemHandleEntry(h));
  f.bx = static_cast<uint16_t>(MemHandleOffset(h) - 16);
  return Damage(reason, MEM_DAMAGE, f);
}

// A segment word of 0 in DX reports the manager-wide total count; otherwise DX holds the selector
// of the segment whose own count broke its limit.
MemCode LockCountDamage(uint16_t reason, uint16_t segment) {
  MemRegFrame f = ReasonFrame(reason);
  f.dx = segment;
  return Damage(reason, MEM_DAMAGE, f);
}

// The debugging prefix of a block in an extended-debugging segment, checked.
XdpStruc* CheckedXdp(MemHandle h, MemCode* rc) {
  // Below 32 there is no room for both the segment's 16-byte header and a 16-byte prefix, so the
  // prefix would overlap the header.
  if (MemHandleOffset(h) < 32) {
    *rc = XdDamage(kDumpXdMemoryDamage, h);
    return nullptr;
  }
  XdpStruc* x = XdpOf(h);
  // The prefix's size counts the prefix itself (the checksum covers size - 16 data bytes), and the
  // block must end inside the segment: offset 0x40 with size 0x30 ends at 0x50 and needs a segment
  // length of at least 0x50.
  if (x->magic != kXdpMagic || x->size < 16 ||
      MemHandleOffset(h) - 16u + x->size > Seg(MemHandleEntry(h))->length) {
    *rc = XdDamage(kDumpXdMemoryDamage, h);
    return nullptr;
  }
  return x;
}

}  // namespace

MemCode CheckEntry(MemHandle h) {
  const uint16_t e = MemHandleEntry(h);
  // Entries lie 16 bytes apart, so a valid high word is a multiple of 16 from the first segment
  // entry up to pt_length, names an entry in use (non-zero selector) and has a mapped segment
  // base.
  if ((e & 15) != 0 || e < kFirstSegmentEntry || e >= g.pt_length || Entry(e)->selector == 0 ||
      g.bases[e >> 4] == nullptr) {
    MemRegFrame f = ReasonFrame(kDumpInvalidHandleSegment);
    f.dx = e;
    return Damage(kDumpInvalidHandleSegment, MEM_INVHANDSEG, f);
  }
  return MEM_OK;
}

MemCode CheckHandle(MemHandle h) {
  if (MemCode rc = CheckEntry(h)) return rc;
  const uint16_t e = MemHandleEntry(h);
  const uint16_t off = MemHandleOffset(h);
  const MemSegHeader* seg = Seg(e);
  // Block data starts past the 16-byte header on 8-byte boundaries, lies inside the segment, and
  // only subpool segments hold blocks.
  if (off < 16 || (off & 7) != 0 || off >= seg->length || seg->type != kRecSubpoolSeg) {
    MemRegFrame f = ReasonFrame(kDumpInvalidHandleOffset);
    f.es = MemSelectorOf(e);
    f.si = off;
    return Damage(kDumpInvalidHandleOffset, MEM_INVHANDOFF, f);
  }
  return MEM_OK;
}

void* LockCore(MemHandle h) {
  if (CheckHandle(h) != 0) return nullptr;
  const uint16_t e = MemHandleEntry(h);
  MemSegHeader* seg = Seg(e);
  // Both counts stop at 32767; the comma form takes the dump, discards its code and yields null,
  // leaving the code in the last-error information.
  if (g.mmc.total_lock_count >= 32767) return LockCountDamage(kDumpLockOverflow, 0), nullptr;
  if (seg->lock_count >= 32767) {
    return LockCountDamage(kDumpLockOverflow, MemSelectorOf(e)), nullptr;
  }
  if (seg->flags & kSegXdebug) {
    MemCode rc = MEM_OK;
    XdpStruc* x = CheckedXdp(h, &rc);
    if (x == nullptr) return nullptr;
    if (x->lock_count >= 32767) return XdDamage(kDumpXdLockOverflow, h), nullptr;
    const std::byte* data = g.bases[e >> 4] + MemHandleOffset(h);
    // The checksum is compared only when the block is unlocked, because a lock holder may write; a
    // mismatch then means a write without any lock.
    if (x->lock_count == 0 && Checksum(data, x->size - 16u) != x->checksum) {
      return XdDamage(kDumpXdModifiedWhileUnlocked, h), nullptr;
    }
    x->lock_count++;
  }
  // The counts change only after every check has passed, so a failed lock leaves them as they
  // were.
  g.mmc.total_lock_count++;
  seg->lock_count++;
  TraceWrite(kTraceLock, e, MemHandleOffset(h), seg->lock_count);
  return g.bases[e >> 4] + MemHandleOffset(h);
}

MemCode UnlockCore(MemHandle h, bool modified) {
  if (MemCode rc = CheckHandle(h)) return rc;
  const uint16_t e = MemHandleEntry(h);
  MemSegHeader* seg = Seg(e);
  // Both underflow checks come before any change, so a failed unlock leaves all counts untouched.
  if (seg->lock_count == 0) return LockCountDamage(kDumpLockUnderflow, MemSelectorOf(e));
  if (g.mmc.total_lock_count == 0) return LockCountDamage(kDumpLockUnderflow, 0);
  if (seg->flags & kSegXdebug) {
    MemCode rc = MEM_OK;
    XdpStruc* x = CheckedXdp(h, &rc);
    if (x == nullptr) return rc;
    if (x->lock_count == 0) return XdDamage(kDumpXdLockUnderflow, h);
    if (modified) x->flags |= kXdpMarked;
    // On the last unlock the checksum is recomputed; a change not announced by MemModUnlock or
    // MemMarkMod while locked is damage, otherwise the new sum is stored and the mark cleared for
    // the next lock cycle.
    if (--x->lock_count == 0) {
      const uint32_t sum = Checksum(g.bases[e >> 4] + MemHandleOffset(h), x->size - 16u);
      if (sum != x->checksum && !(x->flags & kXdpMarked)) {
        return XdDamage(kDumpXdModifiedWithoutNotify, h);
      }
      x->checksum = sum;
      x->flags = static_cast<uint8_t>(x->flags & ~kXdpMarked);
    }
  }
  if (modified) seg->flags |= kSegModified;
  seg->lock_count--;
  g.mmc.total_lock_count--;
  TraceWrite(kTraceUnlock, e, MemHandleOffset(h), seg->lock_count);
  return MEM_OK;
}

}  // namespace mem

using namespace mem;

// The fast paths: no trace, no error frame; every other case (sticky code,
// trace on, abort pending, bad handle, count limits, extended debugging)
// goes through the full path, which validates and reports.
void* MemLock(MemHandle h) {
  // The fast path requires the abort flag clear, so a pending abort always reaches the full path
  // and its abort routine; it repeats the handle checks inline and leaves no-lock and
  // extended-debugging segments to LockCore.
  if (g.fast && *g.abort_flag == 0) {
    const uint16_t e = MemHandleEntry(h);
    const uint16_t off = MemHandleOffset(h);
    if ((e & 15) == 0 && e >= kFirstSegmentEntry && e < g.pt_length && Entry(e)->selector != 0) {
      std::byte* base = g.bases[e >> 4];
      auto* seg = reinterpret_cast<MemSegHeader*>(base);
      if ((seg->flags & (kSegNoLock1 | kSegNoLock2 | kSegXdebug)) == 0 && off >= 16 &&
          (off & 7) == 0 && off < seg->length && seg->lock_count < 32767 &&
          g.mmc.total_lock_count < 32767) {
        ++g.mmc.total_lock_count;
        ++seg->lock_count;
        return base + off;
      }
    }
  }
  // Enter records the call; a non-zero sticky code fails the call with null before the handle is
  // touched.
  if (MemCode rc = Enter(MemFn::MemLock, Lo(h), Hi(h))) return Fail(rc), nullptr;
  // The abort routine runs before the lock is taken; if it returns, the lock proceeds.
  if (*g.abort_flag != 0 && g.abort_routine != nullptr) g.abort_routine();
  return LockCore(h);
}

MemCode MemUnlock(MemHandle h) {
  // Unlike MemLock this fast path ignores the abort flag and the no-lock flags; only
  // extended-debugging segments need the full path's checksum work.
  if (g.fast) {
    const uint16_t e = MemHandleEntry(h);
    const uint16_t off = MemHandleOffset(h);
    if ((e & 15) == 0 && e >= kFirstSegmentEntry && e < g.pt_length && Entry(e)->selector != 0) {
      auto* seg = reinterpret_cast<MemSegHeader*>(g.bases[e >> 4]);
      if ((seg->flags & kSegXdebug) == 0 && off >= 16 && (off & 7) == 0 && off < seg->length &&
          seg->lock_count > 0 && g.mmc.total_lock_count > 0) {
        --g.mmc.total_lock_count;
        --seg->lock_count;
        return MEM_OK;
      }
    }
  }
  if (MemCode rc = Enter(MemFn::MemUnlock, Lo(h), Hi(h))) return Fail(rc);
  return UnlockCore(h, false);
}

MemCode MemModUnlock(MemHandle h) {
  // Unlocking a modified block is as common as a plain unlock on the
  // editor's paths; the same fast path applies, and marks the segment.
  if (g.fast) {
    const uint16_t e = MemHandleEntry(h);
    const uint16_t off = MemHandleOffset(h);
    if ((e & 15) == 0 && e >= kFirstSegmentEntry && e < g.pt_length && Entry(e)->selector != 0) {
      auto* seg = reinterpret_cast<MemSegHeader*>(g.bases[e >> 4]);
      if ((seg->flags & kSegXdebug) == 0 && off >= 16 && (off & 7) == 0 && off < seg->length &&
          seg->lock_count > 0 && g.mmc.total_lock_count > 0) {
        seg->flags |= kSegModified;
        --g.mmc.total_lock_count;
        --seg->lock_count;
        return MEM_OK;
      }
    }
  }
  if (MemCode rc = Enter(MemFn::MemModUnlock, Lo(h), Hi(h))) return Fail(rc);
  return UnlockCore(h, true);
}

MemCode MemMarkMod(MemHandle h) {
  if (MemCode rc = Enter(MemFn::MemMarkMod, Lo(h), Hi(h))) return Fail(rc);
  if (MemCode rc = CheckHandle(h)) return rc;
  MemSegHeader* seg = Seg(MemHandleEntry(h));
  // An extended-debugging block must be locked to be marked, since the mark is consumed by its
  // last unlock.
  if (seg->flags & kSegXdebug) {
    MemCode rc = MEM_OK;
    XdpStruc* x = CheckedXdp(h, &rc);
    if (x == nullptr) return rc;
    if (x->lock_count == 0) return XdDamage(kDumpXdMarkModUnlocked, h);
    x->flags |= kXdpMarked;
  }
  seg->flags |= kSegModified;
  TraceWrite(kTraceMarkMod, MemHandleEntry(h), MemHandleOffset(h), 0);
  return MEM_OK;
}

uint16_t MemHandToSp(MemHandle h) {
  if (MemCode rc = Enter(MemFn::MemHandToSp, Lo(h), Hi(h))) return Fail(rc);
  // Only the high word is validated; the offset plays no part in finding the subpool.
  if (MemCode rc = CheckEntry(h)) return rc;
  return Entry(MemHandleEntry(h))->subpool;
}

void* MemHandToPtr(MemHandle h) {
  if (MemCode rc = Enter(MemFn::MemHandToPtr, Lo(h), Hi(h))) return Fail(rc), nullptr;
  if (CheckHandle(h) != 0) return nullptr;
  MemSegHeader* seg = Seg(MemHandleEntry(h));
  // No-lock segments yield null; otherwise kSegPtrOut records that a raw pointer left the manager
  // without a lock count.
  if (seg->flags & (kSegNoLock1 | kSegNoLock2)) return nullptr;
  seg->flags |= kSegPtrOut;
  return g.bases[MemHandleEntry(h) >> 4] + MemHandleOffset(h);
}

MemHandle MemPtrToHand(const void* pointer) {
  const auto address = reinterpret_cast<uintptr_t>(pointer);
  if (MemCode rc = Enter(MemFn::MemPtrToHand, Lo(static_cast<uint32_t>(address)),
                         Hi(static_cast<uint32_t>(address)))) {
    return Fail(rc), kNullHandle;
  }
  const auto* p = static_cast<const std::byte*>(pointer);
  // upper_bound finds the first segment starting after p, and its predecessor is the segment with
  // the greatest start not above p: with segments at 0x1000 and 0x3000, p = 0x1050 gives 0x1000
  // and offset 0x50.
  auto it = g.by_address.upper_bound(p);
  if (p == nullptr || it == g.by_address.begin()) return Fail(MEM_INVHANDSEG), kNullHandle;
  --it;
  const std::byte* base = it->first;
  const auto* seg = reinterpret_cast<const MemSegHeader*>(base);
  const auto offset = static_cast<size_t>(p - base);
  // A pointer into the header or past the segment fails without a dump; the offset need not be
  // 8-byte aligned.
  if (offset < 16 || offset >= seg->length || seg->type != kRecSubpoolSeg) {
    return Fail(MEM_INVHANDSEG), kNullHandle;
  }
  // The segment header names its own page table entry.
  if (seg->entry != it->second) {
    // The address map and the segment header disagree about the entry, which is treated as damage
    // rather than a bad argument.
    MemRegFrame f = ReasonFrame(kDumpInvalidHandleSegment);
    f.dx = seg->entry;
    return Damage(kDumpInvalidHandleSegment, MEM_INVHANDSEG, f), kNullHandle;
  }
  return MemMakeHandle(seg->entry, static_cast<uint16_t>(offset));
}

}  // namespace qved
