// Byte helpers on raw buffers.
#include "foundation/far_memory.hh"

#include <cstring>

namespace qved {

void* FarCopy(void* dest, const void* src, size_t n) {
  // memmove copes with overlapping buffers; when n is 0 the call is skipped and dest is returned
  // untouched.
  if (n != 0) std::memmove(dest, src, n);
  return dest;
}

void* FarFill(void* dest, uint8_t byte, size_t n) {
  if (n != 0) std::memset(dest, byte, n);
  return dest;
}

size_t FarStrLen(const char* psz) {
  return std::strlen(psz);
}

}  // namespace qved
