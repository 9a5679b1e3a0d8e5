#pragma once
// The counted string: a 16-bit capacity, a 16-bit length, then `capacity`
// bytes of text with no implied terminator. Every operation on it truncates
// at the destination's capacity and never allocates; the caller owns storage.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qved {

struct Cvs {
  uint16_t capacity;
  uint16_t length;

  // The text storage follows the header directly.
  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  // The length every operation uses: a stored length above the capacity is
  // tolerated on reading.
  uint16_t effective_length() const { return length < capacity ? length : capacity; }
  std::string_view view() const { return {text(), effective_length()}; }
};
static_assert(sizeof(Cvs) == 4);

// A counted string with its storage, for locals and record fields.
template <uint16_t Capacity>
struct CvsBuffer {
  Cvs head{Capacity, 0};
  char storage[Capacity > 0 ? Capacity : 1];

  Cvs* get() { return &head; }
  const Cvs* get() const { return &head; }
  operator Cvs*() { return &head; }
  operator const Cvs*() const { return &head; }
  Cvs* operator->() { return &head; }
  const Cvs* operator->() const { return &head; }
};

}  // namespace qved
