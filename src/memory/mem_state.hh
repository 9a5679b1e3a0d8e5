#pragma once
// Read access to the manager's internal structures for the dump writer: the
// process-wide state block, the segments, the trace table and the keyboard
// segment, all as bytes in the layouts of mem_types.hh.
#include <cstddef>
#include <cstdint>
#include <span>

#include "memory/mem_types.hh"

namespace qved {

// The manager's state in one block: the control structure first.
struct MemStateView {
  const MmcStruc* mmc = nullptr;
  std::span<std::byte> keyboard;  // keyboard segment (record type 10)
  std::span<std::byte> trace;     // trace segment, empty without a trace table
  std::span<const std::byte> page_table;
  // The register frame saved on entry to the function in progress.
  const MemRegFrame* call_frame = nullptr;
};
MemStateView MemGetStateView();

// The segment behind a page table entry offset; empty when the entry is not
// in use.
std::span<std::byte> MemSegmentBytes(uint16_t entry);

// The exit registered for dump messages (MemRegExit kind 3), or null.
MemExitRoutine MemMessageExit();

// Offset of the control structure in the data segment image of the dump.
inline constexpr uint16_t kDataMmcOffset = 16;

// Stand-in selectors: the data segment and a segment by page table entry.
inline constexpr uint16_t kDataSelector = 0x0007;
inline constexpr uint16_t kCodeSelector = 0x000F;
constexpr uint16_t MemSelectorOf(uint16_t entry) {
  return static_cast<uint16_t>(((entry >> 4) << 3) | 7);
}

// Layout of the keyboard segment: a 16-byte header (length, type 10, flags,
// next slot index, count of key records held), then a ring of 8-byte key
// records, oldest overwritten first.
struct MemKeyboardHeader {
  uint16_t length;
  uint8_t type;
  uint8_t flags;
  uint16_t next;
  uint16_t count;
  uint16_t reserved[4];
};
static_assert(sizeof(MemKeyboardHeader) == 16);

}  // namespace qved
