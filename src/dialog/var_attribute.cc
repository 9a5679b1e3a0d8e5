/*
 * Packs and unpacks the 4-byte attribute record of a dialog variable, with each 16-bit word stored
 * low byte first. Reading through a handle locks the block only for the length of the call.
 */
#include "dialog/var_attribute.hh"

#include "memory/mem_lock.hh"

namespace qved {

VarAttributeRecord VarMakeAttributeRecord(VarAttribute attribute) {
  VarAttributeRecord record;
  char* text = record->text();
  // For example, type 2 with number 300 (0x012C) gives the bytes 02 00 2C 01.
  text[0] = static_cast<char>(attribute.type & 0xFF);
  text[1] = static_cast<char>(attribute.type >> 8);
  text[2] = static_cast<char>(attribute.number & 0xFF);
  text[3] = static_cast<char>(attribute.number >> 8);
  record->length = 4;
  return record;
}

VarAttribute VarReadAttribute(const Cvs* record) {
  if (record == nullptr || record->effective_length() < 4) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(record->text());
  return {static_cast<uint16_t>(b[0] | (b[1] << 8)), static_cast<uint16_t>(b[2] | (b[3] << 8))};
}

VarAttribute VarReadAttribute(MemHandle record) {
  if (record == kNullHandle) return {};
  MemLocked<Cvs> locked(record);
  return locked ? VarReadAttribute(locked.get()) : VarAttribute{};
}

}  // namespace qved
