/*
 * Gives a panel's field block room for a run of dynamic fields and reports where that run lies.
 * PanReserveDynamic allocates a new block, copies the panel's own field records and its overlay
 * records into it, then swaps it into the panel record. The record's dynamic_count still holds the
 * old count while the copy runs, because the old block size and the old overlay positions are
 * worked out from it.
 */
#include "dialog/pan_dynamic.hh"

#include <cstring>

#include "dialog/pan_record.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"

namespace qved {

int PanReserveDynamic(PanHandle panel, uint16_t count) {
  MemLocked<PanelRecord> record(panel);
  if (!record) return 0;
  // Asking again for the same count leaves the block alone, so values the user typed are kept.
  if (record->dynamic_count == count) return 1;
  const uint16_t own = record->field_count;
  const uint32_t total = static_cast<uint32_t>(own) + count + kPanOverlayCount;
  // One block holds the whole field list.
  if (total > (0xFFF0 - sizeof(DpsFieldBlockHeader)) / sizeof(DpsField)) return 0;
  const uint32_t size = DpsFieldBlockSize(static_cast<uint16_t>(total));
  const uint32_t old_size =
      DpsFieldBlockSize(static_cast<uint16_t>(own + record->dynamic_count + kPanOverlayCount));
  MemHandle fresh = kNullHandle;
  auto* block = static_cast<uint8_t*>(MemAllocLock(record->subpool, size, &fresh));
  // A failed allocation returns before the record changes, so the old block stays in use.
  if (block == nullptr) return 0;
  std::memset(block, 0, size);
  {
    MemLocked<uint8_t> old(record->block);
    if (old) {
      std::memcpy(block, old.get(), sizeof(DpsFieldBlockHeader));
      auto copy = [&](uint16_t from, uint16_t to) {
        auto* f = reinterpret_cast<DpsField*>(block + DpsFieldOffset(to));
        std::memcpy(f, old.get() + DpsFieldOffset(from), sizeof(DpsField));
        // What was typed is dropped: the chain's offsets do not survive.
        if (f->pending != kNullHandle) (void)MemFreeCvs(f->pending);
        f->pending = kNullHandle;
        f->chain = 0;
      };
      for (uint16_t i = 0; i < own; ++i) copy(i, i);
      for (uint16_t i = 0; i < kPanOverlayCount; ++i)
        copy(PanOverlayIndex(*record, i), static_cast<uint16_t>(own + count + i));
    }
  }
  auto* header = reinterpret_cast<DpsFieldBlockHeader*>(block);
  header->field_count = static_cast<uint16_t>(total);
  // Every copied field had its pending value and chain cleared, so the new block starts with no
  // modification list to walk.
  header->current_field = 0xFFFF;
  header->current_offset = 0;
  header->mod_head = 0;
  header->mod_count = 0;
  (void)MemModUnlock(fresh);
  // The old block is freed only after its records have been copied.
  if (record->block != kNullHandle) (void)MemFree(record->block, old_size);
  record->block = fresh;
  record->dynamic_count = count;
  record.modified();
  return 1;
}

int PanQueryDynamic(PanHandle panel, PanDynamicArea* area) {
  MemLocked<PanelRecord> record(panel);
  if (!record) return 0;
  area->block = record->block;
  area->first = record->field_count;
  area->count = record->dynamic_count;
  return 1;
}

}  // namespace qved
