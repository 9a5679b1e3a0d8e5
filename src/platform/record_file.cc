/*
 * Prepares and tears down the working state behind a RecordFile for the reader and writer. It
 * validates a request, carves one storage block into a class table, a buffer and a work string,
 * builds and checks the prefixed-format header, and copies each record read into the caller's
 * subpool. RecCheckRequest runs before RecAllocateWork. RecReleaseWork, reached directly, through
 * RecFail, through RecClose or from the destructor, frees everything and clears file.work, so a
 * second call does nothing.
 */
#include "platform/record_file.hh"

#include <algorithm>
#include <cstring>
#include <new>

#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/record_file_work.hh"

namespace qved {

namespace {

// Keeps the low four bits only when they name exactly fixed, prefixed or length-prefix; for
// example, format 0x0023 has low bits 3 and is treated as delimited.
uint16_t FormatKind(uint16_t format) {
  const uint16_t low = format & kRecFormatMask;
  if (low == kRecFixed || low == kRecPrefixed || low == kRecLengthPrefix) return low;
  return kRecDelimited;
}

}  // namespace

RecordFile::~RecordFile() {
  if (work == nullptr) return;
  if (work->writing) {
    RecAbandonWrite(*this);
  } else {
    RecReleaseWork(*this);
  }
}

// Returns kRecOk or kRecInvalid. A file that is already open is refused, and a library member
// counts as a source only for reading.
uint16_t RecCheckRequest(const RecordFile& file, bool writing) {
  if (file.work != nullptr) return kRecInvalid;
  if (file.block_size != kRecordFileBlockSize) return kRecInvalid;
  if (file.buffer_size == 0 || file.record_length == 0) return kRecInvalid;
  // The work storage (class table, buffer, work string) must fit in 16 bits.
  if (260u + file.buffer_size + file.record_length > 0xFFFFu) return kRecInvalid;
  if (FormatKind(file.format) == kRecDelimited && (file.format & kRecDelimiterMask) == 0) {
    return kRecInvalid;
  }
  const bool named = file.file_name != nullptr;
  const bool handle = file.file_handle != kOsNoHandle;
  const bool member = !writing && file.library_member.handle != kOsNoHandle;
  if (!named && !handle && !member) return kRecInvalid;
  return kRecOk;
}

namespace {

// Usage code of the work storage's subpool: "File Load/Save Services".
constexpr uint16_t kWorkUsage = 8;

// Allocates the work block: from a subpool of its own when the memory
// manager runs, else from the heap. Null when storage is exhausted.
uint8_t* AllocateStorage(RecordFileWork& work, uint32_t size) {
  // One segment: the block, its 8-byte rounding and the segment header.
  const uint32_t segment = std::min<uint32_t>((size + 8 + 16 + 4095) / 4096 * 4096, 65536);
  // For size 4612 the segment is 4612 plus 24, rounded up to 8192; the cap keeps it at most 65536.
  work.subpool = MemCreateSp(segment, segment, 0, kWorkUsage);
  if (work.subpool != 0) {
    MemAllocLocked<uint8_t> block(work.subpool, size);
    if (block) {
      work.block = block.keep_locked();
      return work.block.get();
    }
    (void)MemDestroySp(work.subpool);
    work.subpool = 0;
    return nullptr;
  }
  // Only an uninitialised memory manager falls back to the heap; any other subpool failure, or a
  // failed nothrow new, yields null.
  if (MemGetLastError() != MEM_NOTINIT) return nullptr;
  work.heap_storage.reset(new (std::nothrow) uint8_t[size]);
  return work.heap_storage.get();
}

void ReleaseStorage(RecordFileWork& work) {
  if (work.subpool == 0) return;
  (void)work.block.release();
  (void)MemDestroySp(work.subpool);
  work.subpool = 0;
}

}  // namespace

uint16_t RecAllocateWork(RecordFile& file, bool writing) {
  auto* work = new (std::nothrow) RecordFileWork;
  if (work == nullptr) return kRecNoStorage;
  const uint32_t size = 260u + file.buffer_size + file.record_length;
  uint8_t* base = AllocateStorage(*work, size);
  if (base == nullptr) {
    delete work;
    return kRecNoStorage;
  }
  // Class table at 0, buffer from 256, work string from 260 plus the buffer size; for buffer 4096
  // and record 256 the string starts at 4356 in a 4612-byte block.
  work->byte_class = base;
  work->buffer = base + 256;
  work->text = reinterpret_cast<char*>(base + 260 + file.buffer_size);
  work->buffer_size = file.buffer_size;
  work->record_length = file.record_length;
  work->kind = FormatKind(file.format);
  work->writing = writing;
  work->ebcdic = (file.format & kRecEbcdic) != 0;
  if (work->ebcdic) {
    // For EBCDIC data, tabs are matched and expanded with the EBCDIC tab and blank values.
    work->fill_char = 0x40;
    work->tab_char = 0x05;
    const bool display = (file.format & kRecDisplayXlate) != 0;
    work->to_ascii = display ? &EbcdicToAsciiDisplayTable() : &EbcdicToAsciiTable();
    work->to_ebcdic = display ? &AsciiToEbcdicDisplayTable() : &AsciiToEbcdicTable();
  }
  // Records of 4096 or more need 4-byte prefixes; a prefixed input overwrites this value from its
  // header.
  work->prefix_size = file.record_length >= 4096 ? 4 : 2;

  file.work = work;
  file.system_error = 0;
  file.records = 0;
  file.bytes = 0;
  file.record = 0;
  file.record_flags = 0;
  file.shortest = file.record_length;
  file.longest = 0;
  file.state = 0;
  std::memset(file.characters_seen, 0, sizeof file.characters_seen);
  return kRecOk;
}

void RecReleaseWork(RecordFile& file) {
  RecordFileWork* work = file.work;
  if (work == nullptr) return;
  // Closing an input opened by name cannot lose data; its result is moot.
  if (work->owned) (void)work->owned.Close();
  work->replacement.Abandon();
  ReleaseStorage(*work);
  delete work;
  file.work = nullptr;
}

// Stores the operating-system code, frees the working state and reports kRecIoError, so any
// failure leaves the file closed.
uint16_t RecFail(RecordFile& file, uint16_t code) {
  file.system_error = code;
  RecReleaseWork(file);
  return kRecIoError;
}

// The length field and the shortest record are stored big-endian at 0x38 and 0x3C; the marker in
// byte 1 or byte 3 tells RecCheckHeader which prefix size applies.
void RecBuildHeader(uint8_t* header, uint16_t length_field, uint16_t shortest, bool four_byte) {
  std::memset(header, 0, kRecHeaderSize);
  header[0] = '0';
  if (four_byte) {
    header[3] = 0x7C;
  } else {
    header[1] = '~';
  }
  header[0x25] = 0x3E;
  header[0x27] = 1;
  header[0x30] = 1;
  header[0x38] = static_cast<uint8_t>(length_field >> 8);
  header[0x39] = static_cast<uint8_t>(length_field);
  header[0x3C] = static_cast<uint8_t>(shortest >> 8);
  header[0x3D] = static_cast<uint8_t>(shortest);
}

uint8_t RecCheckHeader(const uint8_t* header) {
  if (header[0x24] != 0x00 || header[0x25] != 0x3E || header[0x27] != 1 || header[0x30] != 1) {
    return 0;
  }
  const bool four = header[0] == '0' && header[1] == 0 && header[2] == 0 && header[3] == 0x7C;
  const uint16_t length = static_cast<uint16_t>(header[0x38] << 8 | header[0x39]);
  // A length field of 4096 or more is valid only with the four-byte marker; below that, a byte-1
  // marker selects 2-byte prefixes before the four-byte marker is tried.
  if (length >= 4096) return four ? 4 : 0;
  if (header[0] == '0' && (header[1] == '|' || header[1] == '~')) return 2;
  return four ? 4 : 0;
}

uint16_t RecStoreRecord(RecordFile& file) {
  RecordFileWork& work = *file.work;
  // With no subpool, the record reaches the caller only through RecRecordText.
  if (file.subpool == 0) return kRecOk;
  MemAllocLocked<Cvs> copy(file.subpool, work.text_length);
  if (!copy) return kRecNoStorage;
  std::memcpy(copy->text(), work.record_text, work.text_length);
  copy->length = static_cast<uint16_t>(work.text_length);
  file.record = copy.keep();
  return kRecOk;
}

uint16_t RecClose(RecordFile& file) {
  if (file.work == nullptr) return kRecInvalid;
  if (file.work->writing) return kRecInvalid;
  RecReleaseWork(file);
  return kRecOk;
}

bool RecHasRecord(const RecordFile& file) {
  return file.work != nullptr && !file.work->writing && file.work->delivered;
}

std::string_view RecRecordText(const RecordFile& file) {
  if (!RecHasRecord(file)) return {};
  return {file.work->record_text, file.work->text_length};
}

}  // namespace qved
