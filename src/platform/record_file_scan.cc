#include "platform/record_file_scan.hh"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// The C library's header is written in C: its _Bool is bool here (g++
// takes _Bool as an extension, clang++ does not).
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif

namespace qved {
namespace {

// One table lookup a byte, unrolled.
const uint8_t* SkipByTable(const uint8_t* table, const uint8_t* scan, const uint8_t* stop) {
  while (stop - scan >= 8) {
    if (table[scan[0]] | table[scan[1]] | table[scan[2]] | table[scan[3]] | table[scan[4]] |
        table[scan[5]] | table[scan[6]] | table[scan[7]]) {
      break;
    }
    scan += 8;
  }
  while (scan < stop && table[*scan] == kRecClassData) ++scan;
  return scan;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) const uint8_t* SkipByVector(const RecordFileWork& work,
                                                            const uint8_t* scan,
                                                            const uint8_t* stop) {
  const __m256i low =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(work.scan_low)));
  const __m256i high = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(work.scan_high)));
  const __m256i bit_of_row =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i top_bit = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i zero = _mm256_setzero_si256();
  while (stop - scan >= 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(scan));
    // A shuffle gives 0 where the index has its top bit set: the first
    // table answers for bytes below 0x80, the second for the others.
    const __m256i rows =
        _mm256_or_si256(_mm256_shuffle_epi8(low, bytes),
                        _mm256_shuffle_epi8(high, _mm256_xor_si256(bytes, top_bit)));
    const __m256i row = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    const __m256i hits = _mm256_and_si256(rows, _mm256_shuffle_epi8(bit_of_row, row));
    const auto clear = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hits, zero)));
    if (clear != 0xFFFFFFFFu) return scan + __builtin_ctz(~clear);
    scan += 32;
  }
  return SkipByTable(work.byte_class, scan, stop);
}
#endif

}  // namespace

void RecBuildScanTables(RecordFileWork& work) {
  std::memset(work.scan_low, 0, sizeof work.scan_low);
  std::memset(work.scan_high, 0, sizeof work.scan_high);
  for (unsigned value = 0; value < 256; ++value) {
    if (work.byte_class[value] == kRecClassData) continue;
    const unsigned row = value >> 4;
    uint8_t* table = row < 8 ? work.scan_low : work.scan_high;
    table[value & 15] |= static_cast<uint8_t>(1u << (row & 7));
  }
}

void RecScanTablesTakeData(RecordFileWork& work, uint8_t value) {
  const unsigned row = value >> 4u;
  uint8_t* table = row < 8 ? work.scan_low : work.scan_high;
  table[value & 15u] &= static_cast<uint8_t>(~(1u << (row & 7u)));
}

const uint8_t* RecSkipData(const RecordFileWork& work, const uint8_t* scan, const uint8_t* stop) {
#if defined(__x86_64__)
  if (work.vector_scan) return SkipByVector(work, scan, stop);
#endif
  return SkipByTable(work.byte_class, scan, stop);
}

bool RecVectorScanAvailable() {
#if defined(__x86_64__)
  // What the C library found at start-up (the processor has AVX2 and the
  // system saves its registers): asking the processor again costs a trap
  // to the hypervisor for each question in a virtual machine.
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

}  // namespace qved
