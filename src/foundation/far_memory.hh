#pragma once
// Byte helpers on raw buffers, used beside the counted strings where text is
// moved to or from storage that has no string header.
#include <cstddef>
#include <cstdint>

namespace qved {

// Copies n bytes; the buffers may overlap. Returns dest.
void* FarCopy(void* dest, const void* src, size_t n);
// Sets n bytes to byte. Returns dest.
void* FarFill(void* dest, uint8_t byte, size_t n);
// Number of bytes before the NUL.
size_t FarStrLen(const char* psz);

}  // namespace qved
