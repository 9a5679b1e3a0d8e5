#pragma once
// Internal state and helpers shared by the memory manager's source files.
#include <csignal>
#include <cstring>
#include <map>
#include <vector>

#include "memory/mem_mgr.hh"
#include "memory/mem_state.hh"

namespace qved::mem {

inline constexpr int kMaxEntries = 4096;  // page table entries: offsets 0x10..0xFFF0

struct State {
  MmcStruc mmc;  // first: the control structure heads the state block
  // Stand-in registers of the API call in progress: BX, DX, CX, SI, DI hold
  // the call's argument words 0..4 (a handle gives its offset word, then its
  // page table word), IP the function number x 2.
  MemRegFrame call_frame;
  uint16_t call_args[5];
  std::byte* page_table;
  uint16_t pt_length;  // handles' high words must be below this
  std::byte* control;
  std::byte* trace;
  std::byte* keyboard;
  // The MemLock fast path applies: sticky code 0 and no trace table.
  bool fast;
  const volatile std::sig_atomic_t* abort_flag;
  void (*abort_routine)();
  MemExitRoutine exits[4];
  MemDumpWriter dump_writer;
  std::byte* bases[kMaxEntries];                    // segment address by entry offset / 16
  uint16_t msc_of_sp[4096];                         // control-segment offset of each subpool's MSC
  std::vector<uint16_t> free_entries;               // page table entries ready for reuse
  std::map<const std::byte*, uint16_t> by_address;  // segment start -> entry
  int64_t trace_epoch_second;                       // last wall-clock second seen by the trace
  uint32_t generation;                              // resets and ends so far (MemGeneration)
};
extern State g;
extern const volatile std::sig_atomic_t kNoAbort;

// Little helpers over raw segment bytes.
template <typename T>
inline T* At(std::byte* base, uint16_t offset) {
  return reinterpret_cast<T*>(base + offset);
}
inline MemSegHeader* Seg(uint16_t entry) {
  return At<MemSegHeader>(g.bases[entry >> 4], 0);
}
inline MemPageEntry* Entry(uint16_t entry) {
  return At<MemPageEntry>(g.page_table, entry);
}
inline constexpr uint32_t RoundUp8(uint32_t n) {
  return (n + 7u) & ~7u;
}

// API entry: records the function and its argument words; returns the
// sticky code (0 when the call may proceed).
MemCode Enter(MemFn fn, uint16_t a0 = 0, uint16_t a1 = 0, uint16_t a2 = 0, uint16_t a3 = 0,
              uint16_t a4 = 0);
inline uint16_t Lo(uint32_t v) {
  return static_cast<uint16_t>(v & 0xFFFF);
}
inline uint16_t Hi(uint32_t v) {
  return static_cast<uint16_t>(v >> 16);
}

// Error return: fills the error information, traces "RC =", calls the error
// exit. Returns `code`.
MemCode Fail(MemCode code);
// Damage: takes the dump with `reason` and the entry frame, makes `code`
// sticky, then fails with it.
MemCode Damage(uint16_t reason, MemCode code, const MemRegFrame& frame);
MemRegFrame ReasonFrame(uint16_t reason);
void UpdateFast();
// Zeroes the control structure, keeping its record length and type.
void ClearMmc();

// Trace (no-ops without a trace table).
void TraceWrite(uint8_t type, uint16_t d0, uint16_t d1, uint16_t d2);
void TraceClear();

// Validates a handle's high word; 0 or the failing code (after its dump).
MemCode CheckEntry(MemHandle h);
// Validates the whole handle (entry, then offset range and alignment).
MemCode CheckHandle(MemHandle h);

// Segments.
std::byte* NewSegment(uint16_t length_class, uint16_t subpool, uint8_t type, uint16_t* entry_out);
void ReleaseSegment(uint16_t entry);
void ReleaseAll();

// Control segment slots.
uint16_t SlotAlloc(uint8_t kind);
void SlotFree(uint16_t offset);
// The MSC of subpool `sp`, or null after failing with MEM_SPNOTDEF (or the
// queue damage dump).
MscStruc* FindSubpool(uint16_t sp, MemCode* rc);
inline uint16_t DataOffsetOf(size_t mmc_field_offset) {
  return static_cast<uint16_t>(16 + mmc_field_offset);
}

// Lock and unlock behind the fast paths (the caller has done the API entry).
void* LockCore(MemHandle h);
MemCode UnlockCore(MemHandle h, bool modified);

// Extended debugging.
uint32_t Checksum(const std::byte* p, uint32_t n);

}  // namespace qved::mem
