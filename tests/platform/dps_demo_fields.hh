#pragma once
// Builds field blocks for the display services from a short description:
// used by the demonstration program and by the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"

namespace qved::demo {

struct FieldSpec {
  uint16_t row = 0;
  uint16_t column = 0;
  uint16_t width = 0;
  uint8_t attribute = 0;
  std::string value;
  uint16_t max_length = 0;
  uint8_t display_type = 0;
  uint16_t group = 0;
  uint8_t colour = 0;
  // A field of a group may show the value of an earlier field (its index).
  int share_value_of = -1;
};

// Allocates the block and the field values in subpool `sp`; 0 on failure.
inline MemHandle BuildFieldBlock(uint16_t sp, const std::vector<FieldSpec>& specs) {
  const auto count = static_cast<uint16_t>(specs.size());
  MemHandle block = kNullHandle;
  auto* base = static_cast<uint8_t*>(MemAllocLock(sp, DpsFieldBlockSize(count), &block));
  if (base == nullptr) return kNullHandle;
  std::memset(base, 0, DpsFieldBlockSize(count));
  auto* header = reinterpret_cast<DpsFieldBlockHeader*>(base);
  header->field_count = count;
  header->current_field = 0xFFFF;
  for (uint16_t i = 0; i < count; ++i) {
    const FieldSpec& s = specs[i];
    auto* f = reinterpret_cast<DpsField*>(base + DpsFieldOffset(i));
    f->row = s.row;
    f->column = s.column;
    f->width = s.width;
    f->attribute = s.attribute;
    f->colour = s.colour;
    f->display_type = s.display_type;
    f->flags = kDpsFieldDisplay;
    f->group = s.group;
    f->max_length = s.max_length;
    if (s.share_value_of >= 0) {
      f->value = reinterpret_cast<DpsField*>(
                     base + DpsFieldOffset(static_cast<uint16_t>(s.share_value_of)))
                     ->value;
      continue;
    }
    MemHandle h = kNullHandle;
    Cvs* v = MemAllocLockCvs(sp, static_cast<uint32_t>(s.value.size()), &h);
    if (v == nullptr) return kNullHandle;
    std::memcpy(v->text(), s.value.data(), s.value.size());
    v->length = static_cast<uint16_t>(s.value.size());
    (void)MemModUnlock(h);
    f->value = h;
  }
  (void)MemModUnlock(block);
  return block;
}

inline std::string CvsText(MemHandle h) {
  if (h == kNullHandle) return {};
  MemLocked<Cvs> v(h);
  return v ? std::string(v->view()) : std::string();
}

// A copy of field record `index`.
inline DpsField FieldRecord(MemHandle block, uint16_t index) {
  MemLocked<uint8_t> b(block);
  DpsField f;
  std::memcpy(&f, b.get() + DpsFieldOffset(index), sizeof f);
  return f;
}

inline DpsFieldBlockHeader BlockHeader(MemHandle block) {
  MemLocked<uint8_t> b(block);
  DpsFieldBlockHeader h;
  std::memcpy(&h, b.get(), sizeof h);
  return h;
}

}  // namespace qved::demo
