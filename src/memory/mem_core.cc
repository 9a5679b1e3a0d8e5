// Memory manager: state, start and stop, the API entry and error return,
// segments and control-segment slots, and the information functions.
#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "memory/mem_internal.hh"
#include "memory/reset_bound.hh"

namespace qved {
namespace mem {

const volatile std::sig_atomic_t kNoAbort = 0;
// Default target of abort_flag; it is only ever read as zero. MemGetAbortHook compares against its
// address so it can report an unset hook as null.
State g = [] {
  State s{};
  s.mmc.length = sizeof(MmcStruc);
  s.mmc.type = kRecControl;
  s.mmc.sticky_code = MEM_NOTINIT;
  s.abort_flag = &kNoAbort;
  return s;
}();

// Zeroes the whole control block, then restores length and type. Callers reset sticky_code and
// anything they saved beforehand, such as the dump fields.
void ClearMmc() {
  std::memset(&g.mmc, 0, sizeof g.mmc);
  g.mmc.length = sizeof(MmcStruc);
  g.mmc.type = kRecControl;
}

// fast is true only when no sticky error is set and no trace table exists, so it must be
// recomputed after either changes.
void UpdateFast() {
  g.fast = g.mmc.sticky_code == 0 && g.trace == nullptr;
}

// Saves the function code and up to five 16-bit arguments for a later error report. It returns the
// sticky code, so a nonzero result lets the caller bail out through Fail before touching state.
MemCode Enter(MemFn fn, uint16_t a0, uint16_t a1, uint16_t a2, uint16_t a3, uint16_t a4) {
  // Stored doubled; Fail halves it again to recover the function number.
  g.mmc.current_function = static_cast<uint8_t>(2 * static_cast<int>(fn));
  g.call_args[0] = a0;
  g.call_args[1] = a1;
  g.call_args[2] = a2;
  g.call_args[3] = a3;
  g.call_args[4] = a4;
  return g.mmc.sticky_code;
}

// Builds the last-error record from the function and arguments saved by the latest Enter, then
// traces the code. The error exit receives the stored record rather than the local copy, so it
// still points somewhere valid after return.
MemCode Fail(MemCode code) {
  MemErrorInfo info{};
  info.length = sizeof(MemErrorInfo);
  info.code = code;
  info.function = static_cast<uint16_t>(g.mmc.current_function / 2);
  std::copy(std::begin(g.call_args), std::end(g.call_args), info.args);
  g.mmc.last_error = info;
  TraceWrite(kTraceRc, code, 0, 0);
  if (MemExitRoutine exit = g.exits[MEM_EXIT_ERROR]) exit(&g.mmc.last_error);
  return code;
}

// Frame handed to the dump writer: reason in ax, fixed selectors, and ip holding the doubled
// current function code.
MemRegFrame ReasonFrame(uint16_t reason) {
  MemRegFrame f{};
  f.ax = reason;
  f.ds = kDataSelector;
  f.es = kDataSelector;
  f.cs = kCodeSelector;
  f.ss = kDataSelector;
  f.ip = g.mmc.current_function;
  return f;
}

// The dump must come before sticky_code is set, because MemTakeDump refuses once sticky_code is
// nonzero. Afterwards every entry through Enter fails with code until MemReset.
MemCode Damage(uint16_t reason, MemCode code, const MemRegFrame& frame) {
  MemTakeDump(reason, frame);
  g.mmc.sticky_code = code;
  UpdateFast();
  return Fail(code);
}

namespace {

// Rounds up to 4096-byte classes clamped to 1..16. For example, 5000 gives (5000+4095)/4096 = 2, 0
// gives 0 clamped to 1, and 70000 gives 18 clamped to 16.
uint16_t ClassFor(uint32_t length) {
  uint32_t k = (length + 4095) / 4096;
  return static_cast<uint16_t>(std::clamp<uint32_t>(k, 1, 16));
}

std::byte* RawAlloc(size_t n) {
  // The nothrow form yields nullptr on exhaustion, which the callers test instead of catching.
  return static_cast<std::byte*>(::operator new (n, std::align_val_t{16}, std::nothrow));
}
void RawFree(std::byte* p) {
  // Must pair with RawAlloc, since the aligned delete has to match the aligned new.
  if (p != nullptr) ::operator delete (p, std::align_val_t{16});
}

// A resident block outside the page table (trace table, keyboard segment).
std::byte* NewResident(uint16_t length, uint8_t type) {
  // Counted separately from the page-table segments; the block gets no page-table entry.
  if (g.mmc.res_cur_segments + 1 > g.mmc.options.res_max_segments) return nullptr;
  std::byte* p = RawAlloc(length);
  if (p == nullptr) return nullptr;
  std::memset(p, 0, length);
  // The first two bytes take the length and byte 2 the type, after the whole block is zeroed.
  std::memcpy(p, &length, 2);
  p[2] = static_cast<std::byte>(type);
  g.mmc.res_cur_segments++;
  // Capacity is counted in 4 KB classes, so a 512-byte keyboard block adds 1.
  g.mmc.res_cur_capacity = static_cast<uint16_t>(g.mmc.res_cur_capacity + ClassFor(length));
  return p;
}

}  // namespace

// Reuses freed page-table entries last-in first-out, otherwise advances the entry count by 16.
// entry >> 4 indexes g.bases. On a failed limit, table-room or allocation check it returns nullptr
// with the counters, free list and tables unchanged.
std::byte* NewSegment(uint16_t length_class, uint16_t subpool, uint8_t type, uint16_t* entry_out) {
  MmcStruc& m = g.mmc;
  if (m.mgr_cur_segments + 1u > m.options.mgr_max_segments ||
      m.mgr_cur_capacity + static_cast<uint32_t>(length_class) > m.options.mgr_max_capacity) {
    return nullptr;
  }
  uint16_t entry;
  if (!g.free_entries.empty()) {
    entry = g.free_entries.back();
  } else {
    // The first allocation takes kPageTableSelfEntry. pt_length is still zero while the page table
    // itself is being created, so the bound check below is skipped then.
    uint16_t next = m.page_table_entry_count == 0 ? kPageTableSelfEntry : m.page_table_entry_count;
    if (next >= g.pt_length && g.pt_length != 0) return nullptr;
    entry = next;
  }
  const uint16_t length = MemClassLength(length_class);
  std::byte* p = RawAlloc(length);
  if (p == nullptr) return nullptr;
  // The reserved entry is committed only after RawAlloc succeeds, so a failed allocation leaves
  // the free list and entry count as they were.
  if (!g.free_entries.empty()) {
    g.free_entries.pop_back();
  } else {
    m.page_table_entry_count = static_cast<uint16_t>(entry + 16);
  }
  // Zeroed so that a dump shows only what was written.
  std::memset(p, 0, length);
  auto* h = reinterpret_cast<MemSegHeader*>(p);
  h->length = length;
  h->type = type;
  h->entry = entry;
  h->subpool = subpool;
  // A subpool segment starts with one free block covering everything after the 16-byte header. A
  // length of 8192, for example, gives free_bytes 8176 at offset 16.
  if (type == kRecSubpoolSeg) {
    h->free_head = 16;
    h->free_bytes = static_cast<uint16_t>(length - 16);
    auto* f = At<MemFreeBlock>(p, 16);
    f->next = 0;
    f->size = h->free_bytes;
  }
  g.bases[entry >> 4] = p;
  // The page table is itself a segment; setting g.page_table here lets Entry address its own entry
  // on the next line.
  if (entry == kPageTableSelfEntry) g.page_table = p;
  MemPageEntry* e = Entry(entry);
  *e = MemPageEntry{};
  e->subpool = subpool;
  e->in_use = 1;
  e->selector = MemSelectorOf(entry);
  e->length = length;
  e->length_class = length_class;
  // Maps the base pointer back to its entry for lookups by address.
  g.by_address.emplace(p, entry);
  m.mgr_cur_segments++;
  m.mgr_cur_capacity = static_cast<uint16_t>(m.mgr_cur_capacity + length_class);
  TraceWrite(kTraceSegAlloc, entry, subpool, length);
  // Shortage warning once the manager passes 7/8 of either limit.
  const bool short_now = m.mgr_cur_capacity * 8u >= m.options.mgr_max_capacity * 7u ||
                         m.mgr_cur_segments * 8u >= m.options.mgr_max_segments * 7u;
  // Signals once per crossing. The flag stays set until ReleaseSegment drops below both 7/8
  // thresholds; with capacity 65520 the trigger is at 57330 classes.
  if (short_now && !m.lowmem_signalled) {
    m.lowmem_signalled = 1;
    if (MemExitRoutine exit = g.exits[MEM_EXIT_LOWMEM]) exit(&g.mmc);
  }
  *entry_out = entry;
  return p;
}

// Undoes NewSegment and ignores an entry with no base. The lock total is clamped so it cannot wrap
// below zero. The entry goes onto the free list for reuse.
void ReleaseSegment(uint16_t entry) {
  MmcStruc& m = g.mmc;
  std::byte* p = g.bases[entry >> 4];
  if (p == nullptr) return;
  MemPageEntry* e = Entry(entry);
  auto* h = reinterpret_cast<MemSegHeader*>(p);
  TraceWrite(kTraceSegFree, entry, e->subpool, h->length);
  m.total_lock_count =
      static_cast<uint16_t>(m.total_lock_count - std::min(m.total_lock_count, h->lock_count));
  m.mgr_cur_segments--;
  m.mgr_cur_capacity = static_cast<uint16_t>(m.mgr_cur_capacity - e->length_class);
  g.by_address.erase(p);
  *e = MemPageEntry{};
  g.bases[entry >> 4] = nullptr;
  g.free_entries.push_back(entry);
  RawFree(p);
  if (m.mgr_cur_capacity * 8u < m.options.mgr_max_capacity * 7u &&
      m.mgr_cur_segments * 8u < m.options.mgr_max_segments * 7u) {
    m.lowmem_signalled = 0;
  }
}

// The page table is freed after every other segment. Counters in g.mmc are left alone; callers
// clear them with ClearMmc afterwards.
void ReleaseAll() {
  for (int i = kMaxEntries - 1; i >= 1; --i) {
    if (g.bases[i] != nullptr && i != (kPageTableSelfEntry >> 4)) RawFree(g.bases[i]);
    if (i != (kPageTableSelfEntry >> 4)) g.bases[i] = nullptr;
  }
  RawFree(g.bases[kPageTableSelfEntry >> 4]);
  g.bases[kPageTableSelfEntry >> 4] = nullptr;
  RawFree(g.trace);
  RawFree(g.keyboard);
  g.page_table = nullptr;
  g.control = nullptr;
  g.trace = nullptr;
  g.keyboard = nullptr;
  g.pt_length = 0;
  g.free_entries.clear();
  g.by_address.clear();
  std::fill(std::begin(g.msc_of_sp), std::end(g.msc_of_sp), 0);
}

// Control segment: bytes 16..17 hold the first free slot, 18..19 the
// high-water mark; slots of 64 bytes start at offset 64.
uint16_t SlotAlloc(uint8_t kind) {
  // Pops the free chain, which is linked through bytes 2..3 of each free slot, or else advances
  // the high-water mark. Returns 0 when full; no real slot can be 0, since slots start at 64.
  std::byte* c = g.control;
  uint16_t free_head, high;
  std::memcpy(&free_head, c + 16, 2);
  std::memcpy(&high, c + 18, 2);
  uint16_t slot;
  if (free_head != 0) {
    slot = free_head;
    uint16_t next;
    std::memcpy(&next, c + slot + 2, 2);
    std::memcpy(c + 16, &next, 2);
  } else {
    const uint16_t length = reinterpret_cast<MemSegHeader*>(c)->length;
    if (static_cast<uint32_t>(high) + kControlSlot > length) return 0;
    // With high at 64, this returns slot 64 and moves high to 128.
    slot = high;
    high = static_cast<uint16_t>(high + kControlSlot);
    std::memcpy(c + 18, &high, 2);
  }
  // The slot is zeroed before kind goes into byte 0, so a reused slot keeps no stale chain link.
  std::memset(c + slot, 0, kControlSlot);
  c[slot] = static_cast<std::byte>(kind);
  return slot;
}

// offset must be a slot returned by SlotAlloc; it becomes the new chain head.
void SlotFree(uint16_t offset) {
  std::byte* c = g.control;
  std::memset(c + offset, 0, kControlSlot);
  std::memcpy(c + offset + 2, c + 16, 2);
  std::memcpy(c + 16, &offset, 2);
}

}  // namespace mem

using namespace mem;

MemOptions MemDefaultOptions() {
  MemOptions o{};
  o.global_options = 0;
  o.mgr_max_segments = 4094;
  // Capacity limits are sums of length classes, which NewSegment compares against.
  o.mgr_max_capacity = 65520;
  o.res_max_segments = 1024;
  o.res_max_capacity = 2048;
  o.media[0] = {16, 16384};
  o.media[1] = {16, 8192};
  for (int i = 2; i < kMediaCount; ++i) o.media[i] = {16, 65520};
  o.page_table_length = {4095, 65535};
  o.control_length = {4095, 65535};
  o.trace_length = 0;
  o.trace_trigger = 0;
  o.keyboard_length = 512;
  return o;
}

// A call while already running only counts nesting, saturating at 0xFFFF, and each such call needs
// its own MemTerm. Dump fields and sp_counter survive reinitialisation.
MemCode MemInit(const MemOptions* options) {
  g.mmc.current_function = 2 * static_cast<int>(MemFn::MemInit);
  if (g.mmc.sticky_code != 0 && g.mmc.sticky_code != MEM_NOTINIT) return Fail(g.mmc.sticky_code);
  if (g.mmc.nest_count > 0) {
    if (g.mmc.nest_count < 0xFFFF) g.mmc.nest_count++;
    return MEM_OK;
  }
  const uint8_t dump_taken = g.mmc.dump_taken;
  const uint16_t dump_reason = g.mmc.dump_reason;
  const uint16_t last_sp = g.mmc.sp_counter;
  ClearMmc();
  g.mmc.sticky_code = MEM_NOTINIT;
  g.mmc.dump_taken = dump_taken;
  g.mmc.dump_reason = dump_reason;
  g.mmc.sp_counter = last_sp;
  g.mmc.options = options != nullptr ? *options : MemDefaultOptions();
  g.mmc.version = kMemVersion;
  g.mmc.current_function = 2 * static_cast<int>(MemFn::MemInit);
  const MemOptions& o = g.mmc.options;

  uint16_t entry = 0;
  const uint16_t pt_class =
      ClassFor(std::max(o.page_table_length.maximum, o.page_table_length.minimum));
  g.pt_length = 0;
  // The page table comes first, while pt_length is 0. Setting pt_length afterwards bounds every
  // later entry.
  bool ok = NewSegment(pt_class, 0, kRecPageTable, &entry) != nullptr;
  if (ok) {
    g.pt_length = MemClassLength(pt_class);
    ok = NewSegment(ClassFor(std::max(o.control_length.maximum, o.control_length.minimum)), 0,
                    kRecControlSeg, &entry) != nullptr;
  }
  if (ok) {
    g.control = g.bases[kControlSegEntry >> 4];
    // Free head stays zero and high-water starts at 64, so the first SlotAlloc returns 64.
    const uint16_t first_slot = kControlSlot;
    std::memcpy(g.control + 18, &first_slot, 2);
  }
  if (ok && o.trace_length != 0) {
    // Entries are 8 bytes after kTraceFirstEntry; too short a length gives zero entries and fails
    // init. kTraceFirstEntry+20, for example, gives 2 entries, with trace_end at
    // kTraceFirstEntry+16.
    const uint32_t entries =
        o.trace_length >= kTraceFirstEntry + 8 ? (o.trace_length - kTraceFirstEntry) / 8 : 0;
    g.trace = entries > 0 ? NewResident(o.trace_length, kRecTrace) : nullptr;
    ok = g.trace != nullptr;
    if (ok) {
      g.mmc.trace_start = kTraceFirstEntry;
      g.mmc.trace_next = kTraceFirstEntry;
      g.mmc.trace_end = static_cast<uint16_t>(kTraceFirstEntry + entries * 8);
    }
  }
  if (ok) {
    const uint16_t kl = o.keyboard_length;
    // The keyboard block is required and needs room for its header plus 8 bytes.
    g.keyboard = kl >= sizeof(MemKeyboardHeader) + 8 ? NewResident(kl, kRecKeyboard) : nullptr;
    ok = g.keyboard != nullptr;
  }
  // Any failure frees everything allocated so far and returns to the not-initialised state. Only
  // the dump fields are kept.
  if (!ok) {
    ReleaseAll();
    ClearMmc();
    g.mmc.dump_taken = dump_taken;
    g.mmc.dump_reason = dump_reason;
    g.mmc.sticky_code = MEM_NOTINIT;
    UpdateFast();
    return MEM_INSUFMEM;
  }
  g.mmc.page_table_cur_length = g.pt_length;
  g.mmc.control_cur_length = reinterpret_cast<MemSegHeader*>(g.control)->length;
  g.trace_epoch_second = -1;
  g.mmc.nest_count = 1;
  g.mmc.sticky_code = 0;
  UpdateFast();
  return MEM_OK;
}

MemCode MemTerm() {
  if (MemCode rc = Enter(MemFn::MemTerm)) return Fail(rc);
  // Only the call that brings nesting to zero releases anything.
  if (--g.mmc.nest_count > 0) return MEM_OK;
  // Every handle is released below: values kept outside the manager that
  // hold them must read as unset in the manager's next run.
  ++g.generation;
  const uint8_t dump_taken = g.mmc.dump_taken;
  const uint16_t dump_reason = g.mmc.dump_reason;
  const uint16_t last_sp = g.mmc.sp_counter;
  ReleaseAll();
  ClearMmc();
  g.mmc.dump_taken = dump_taken;
  g.mmc.dump_reason = dump_reason;
  g.mmc.sp_counter = last_sp;
  g.mmc.sticky_code = MEM_NOTINIT;
  UpdateFast();
  return MEM_OK;
}

// Unconditional: it ignores nesting and sticky errors, also clears the exit routines, and unlike
// MemTerm does not keep dump fields.
void MemReset() {
  ++g.generation;
  ReleaseAll();
  ClearMmc();
  g.mmc.sticky_code = MEM_NOTINIT;
  std::fill(std::begin(g.exits), std::end(g.exits), nullptr);
  UpdateFast();
}

uint32_t MemGeneration() {
  return g.generation;
}

uint16_t MemGetVersion() {
  (void)Enter(MemFn::MemGetVersion);
  return kMemVersion;
}

MemExitRoutine MemRegExit(uint16_t kind, MemExitRoutine routine) {
  if (MemCode rc = Enter(MemFn::MemRegExit, kind)) {
    Fail(rc);
    return nullptr;
  }
  if (kind < MEM_EXIT_ERROR || kind > MEM_EXIT_MESSAGE) {
    Fail(MEM_INVLENG);
    return nullptr;
  }
  // Returns the previously registered routine so a caller can restore it.
  return std::exchange(g.exits[kind], routine);
}

MemCode MemGetLastError() {
  (void)Enter(MemFn::MemGetLastError);
  // A sticky code takes precedence and leaves the stored error intact. Otherwise the code is
  // returned and the record cleared, so a second call sees the cleared record.
  if (g.mmc.sticky_code != 0) return g.mmc.sticky_code;
  const MemCode code = g.mmc.last_error.code;
  g.mmc.last_error = MemErrorInfo{};
  return code;
}

const MemErrorInfo* MemGetErrorInfo() {
  (void)Enter(MemFn::MemGetErrorInfo);
  return &g.mmc.last_error;
}

namespace {
uint16_t HeaderBytes(uint16_t flags) {
  // PFX gives 8 bytes, else CVS gives 4.
  uint16_t header = (flags & MEM_VAR_PFX) ? 8 : (flags & MEM_VAR_CVS) ? 4 : 0;
  if (flags & (MEM_VAR_XDEBUG | MEM_VAR_XDEBUG2)) {
    header = static_cast<uint16_t>(header + 16);
    // Debug adds 16, trimmed by 8 past 20: PFX+debug gives 16, CVS+debug gives 20, debug alone
    // gives 16.
    if (header > 20) header = static_cast<uint16_t>(header - 8);
  }
  return header;
}
}  // namespace

uint16_t MemGetActSegLen(uint32_t length, uint16_t variant_flags) {
  if (Enter(MemFn::MemGetActSegLen, Lo(length), Hi(length), variant_flags) != 0) return 0;
  // With length 100 and CVS: 104 rounded to 8 stays 104, and 120 fits class 1, so the result is
  // 4095.
  const uint32_t size = RoundUp8(length + HeaderBytes(variant_flags));
  for (int k = 1; k <= 16; ++k) {
    if (size + 16u <= MemClassLength(k)) return static_cast<uint16_t>(k * 4096 - 1);
  }
  return 0;
}

uint16_t MemGetArbSegLen(uint32_t segment_length, uint16_t variant_flags) {
  if (Enter(MemFn::MemGetArbSegLen, Lo(segment_length), Hi(segment_length), variant_flags) != 0) {
    return 0;
  }
  const uint16_t k = ClassFor(segment_length);
  const uint32_t room = MemClassLength(k) - 16u;
  const uint16_t header = HeaderBytes(variant_flags);
  // The usable room after the header, rounded down to a multiple of 8.
  return room > header ? static_cast<uint16_t>((room - header) & ~7u) : 0;
}

namespace {
// The largest block a new segment could still give.
void RefreshComputed() {
  const MmcStruc& m = g.mmc;
  uint32_t avail = 0;
  if (m.sticky_code == 0 && m.mgr_cur_segments < m.options.mgr_max_segments &&
      m.mgr_cur_capacity < m.options.mgr_max_capacity) {
    // Remaining classes times 4096 bytes, capped at the largest single segment less its header.
    avail = static_cast<uint32_t>(m.options.mgr_max_capacity - m.mgr_cur_capacity) * 4096u;
  }
  g.mmc.max_contig_free = std::min<uint32_t>(avail, MemClassLength(16) - 16u);
}
}  // namespace

const MmcStruc* MemGetPageInfo() {
  (void)Enter(MemFn::MemGetPageInfo);
  RefreshComputed();
  return &g.mmc;
}

MemCode MemRegGblInfo(uint16_t a, uint16_t b, uint16_t c) {
  (void)Enter(MemFn::MemRegGblInfo, a, b, c);
  return MEM_OK;
}

uint32_t MemAvail() {
  if (MemCode rc = Enter(MemFn::MemAvail)) {
    Fail(rc);
    return 0;
  }
  const MmcStruc& m = g.mmc;
  if (m.mgr_cur_segments >= m.options.mgr_max_segments) return 0;
  if (m.mgr_cur_capacity >= m.options.mgr_max_capacity) return 0;
  return static_cast<uint32_t>(m.options.mgr_max_capacity - m.mgr_cur_capacity) * 4096u;
}

// Segments stay resident: the paging calls validate and succeed.
MemCode MemPageOutSp(uint16_t sp) {
  if (MemCode rc = Enter(MemFn::MemPageOutSp, sp)) return Fail(rc);
  MemCode rc = MEM_OK;
  return FindSubpool(sp, &rc) != nullptr ? MEM_OK : rc;
}
MemCode MemPageInSp(uint16_t sp) {
  if (MemCode rc = Enter(MemFn::MemPageInSp, sp)) return Fail(rc);
  MemCode rc = MEM_OK;
  return FindSubpool(sp, &rc) != nullptr ? MEM_OK : rc;
}
MemCode MemPageOut() {
  if (MemCode rc = Enter(MemFn::MemPageOut)) return Fail(rc);
  return MEM_OK;
}
MemCode MemPageIn() {
  if (MemCode rc = Enter(MemFn::MemPageIn)) return Fail(rc);
  return MEM_OK;
}

MemCode MemDump() {
  if (MemCode rc = Enter(MemFn::MemDump)) return Fail(rc);
  // A dump that could not be written completely (or a second one in this
  // run) is reported as an I/O failure.
  if (!MemTakeDump(kDumpUserRequest, ReasonFrame(kDumpUserRequest))) return Fail(MEM_PAGEINIO);
  return MEM_OK;
}

void MemSetDumpWriter(MemDumpWriter writer) {
  g.dump_writer = writer;
}

bool MemTakeDump(uint16_t reason, const MemRegFrame& entry) {
  // At most one dump until MemReset, since MemInit and MemTerm carry dump_taken over. It is also
  // refused after damage and when no writer is set.
  if (g.mmc.sticky_code != 0 || g.mmc.dump_taken || g.dump_writer == nullptr) return false;
  g.mmc.dump_taken = 1;
  g.mmc.dump_reason = reason;
  return g.dump_writer(reason, entry);
}

void MemSetAbortHook(const volatile std::sig_atomic_t* flag, void (*abort_routine)()) {
  // A null flag restores the default, which reads as zero.
  g.abort_flag = flag != nullptr ? flag : &kNoAbort;
  g.abort_routine = abort_routine;
}

MemAbortHook MemGetAbortHook() {
  return {g.abort_flag == &kNoAbort ? nullptr : g.abort_flag, g.abort_routine};
}

void MemPrintErrorInfo() {
  (void)Enter(MemFn::MemPrintErrorInfo);
  const MemErrorInfo& e = g.mmc.last_error;
  std::fprintf(stderr, "MemMgr error %04X (%s) in %s, arguments %04X %04X %04X %04X %04X\n", e.code,
               MemErrorText(e.code), MemFunctionName(e.function), e.args[0], e.args[1], e.args[2],
               e.args[3], e.args[4]);
}

void MemPrintPageInfo() {
  (void)Enter(MemFn::MemPrintPageInfo);
  const MmcStruc& m = g.mmc;
  std::fprintf(stderr, "MemMgr segments %u/%u, capacity %uK/%uK, subpools %u, total locks %u\n",
               m.mgr_cur_segments, m.options.mgr_max_segments, m.mgr_cur_capacity * 4u,
               m.options.mgr_max_capacity * 4u, m.sp_count, m.total_lock_count);
}

MemStateView MemGetStateView() {
  RefreshComputed();
  MemStateView v;
  v.mmc = &g.mmc;
  if (g.keyboard != nullptr) {
    v.keyboard = {g.keyboard, g.mmc.options.keyboard_length};
  }
  if (g.trace != nullptr) v.trace = {g.trace, g.mmc.options.trace_length};
  if (g.page_table != nullptr) v.page_table = {g.page_table, g.pt_length};
  // The frame is rebuilt on every call from the saved arguments. The returned pointer refers to
  // global storage that the next call overwrites.
  g.call_frame = ReasonFrame(0);
  g.call_frame.ax = 0;
  g.call_frame.bx = g.call_args[0];
  g.call_frame.dx = g.call_args[1];
  g.call_frame.cx = g.call_args[2];
  g.call_frame.si = g.call_args[3];
  g.call_frame.di = g.call_args[4];
  v.call_frame = &g.call_frame;
  return v;
}

std::span<std::byte> MemSegmentBytes(uint16_t entry) {
  // Only entries on a 16 boundary inside the page table are accepted; anything else gives an empty
  // span.
  if ((entry & 15) != 0 || entry < kPageTableSelfEntry || entry >= g.pt_length) return {};
  std::byte* p = g.bases[entry >> 4];
  if (p == nullptr) return {};
  return {p, reinterpret_cast<MemSegHeader*>(p)->length};
}

MemExitRoutine MemMessageExit() {
  return g.exits[MEM_EXIT_MESSAGE];
}

}  // namespace qved
