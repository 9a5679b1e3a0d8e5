#pragma once
// The attribute record of a dialog variable (data item 2 of its pool entry):
// a 4-byte counted string holding the type and the number as 16-bit words.
// No record, a shorter one or type 0 means a plain variable.
#include <cstdint>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

enum VarAttributeType : uint16_t {
  kVarPlain = 0,
  kVarGetter = 1,  // computed on read by getter n (1 to 48)
  kVarSetter = 2,  // checked on write by setter n (1 to 62)
  kVarKey = 4,     // key variable: the number is the key's 2-byte code
};

inline constexpr uint16_t kVarGetterMax = 48;
inline constexpr uint16_t kVarSetterMax = 62;

struct VarAttribute {
  uint16_t type = kVarPlain;
  uint16_t number = 0;
  bool operator==(const VarAttribute&) const = default;
};

using VarAttributeRecord = CvsBuffer<4>;

// The record for `attribute` (type and number, low byte first).
VarAttributeRecord VarMakeAttributeRecord(VarAttribute attribute);

// Reads a record; plain for null or a record shorter than 4 bytes.
VarAttribute VarReadAttribute(const Cvs* record);
// The same through the record's handle (0 for none).
VarAttribute VarReadAttribute(MemHandle record);

}  // namespace qved
