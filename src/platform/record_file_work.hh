#pragma once
// Internal state of an open record file, shared by the reader and the writer.
// Not for use outside the record file service.
#include <cstdint>
#include <memory>

#include "foundation/char_tables.hh"
#include "memory/mem_lock.hh"
#include "platform/record_file.hh"

namespace qved {

// Byte classes of the reader's class table. A byte of class 0 is plain data;
// every other class makes the scanner stop and look at it.
enum RecByteClass : uint8_t {
  kRecClassData = 0,
  kRecClassUnseen = 2,  // first occurrence: take statistics, then data
  kRecClassTab = 4,     // expand to the next tab stop
  kRecClassEnd = 6,     // Ctrl-Z: end of file
  kRecClassEol = 8,     // ends the record
  kRecClassCrLf = 10,   // ends the record when LF follows
  kRecClassLfCr = 12,   // ends the record when CR follows
  kRecClassCrAny = 14,  // ends the record; a following LF belongs to it
  kRecClassLfAny = 16,  // ends the record; a following CR belongs to it
};

struct RecordFileWork {
  // Work storage: the class table, the buffer and the work string, in one
  // block of 260 + buffer size + record length bytes, locked while the file
  // is open in a subpool of its own. Without a memory manager (tools, tests)
  // the block comes from the heap.
  uint16_t subpool = 0;
  MemLocked<uint8_t> block;
  std::unique_ptr<uint8_t[]> heap_storage;
  uint8_t* byte_class = nullptr;  // 256 entries
  uint8_t* buffer = nullptr;
  char* text = nullptr;  // work string, capacity = record length
  // The record just read: the work string, or a line where it lies in the
  // buffer when it needed no change (valid until the next read).
  char* record_text = nullptr;
  // The class table as the vector scanner reads it (record_file_scan.hh).
  bool vector_scan = false;
  uint8_t scan_low[16] = {};
  uint8_t scan_high[16] = {};
  uint32_t buffer_size = 0;
  uint32_t record_length = 0;

  uint16_t kind = kRecDelimited;  // the record format: one of the four format bits
  uint8_t fill_char = ' ';
  uint8_t tab_char = '\t';
  uint8_t prefix_size = 2;  // prefixed format: 2 or 4
  bool ebcdic = false;
  const CharTable* to_ascii = nullptr;
  const CharTable* to_ebcdic = nullptr;

  // Buffer state: reading takes bytes [pos, fill); writing appends at fill.
  uint32_t pos = 0;
  uint32_t fill = 0;
  uint64_t stream_base = 0;  // stream offset of buffer[0]
  uint32_t text_length = 0;
  bool delivered = false;  // the last read produced a record

  // Input: the handle and, for a byte range, where the next read starts and
  // how much of the range is left.
  OsHandle handle = kOsNoHandle;
  OsFile owned;  // the handle when the service opened it by name
  bool ranged = false;
  uint32_t range_next = 0;
  uint32_t range_left = 0;

  // Output: a named file is written through a replacement; a given handle
  // directly.
  bool writing = false;
  OsReplacement replacement;
  uint32_t header_pos = 0;  // where the prefixed header was written
  uint8_t header[kRecHeaderSize] = {};
};

// Shared helpers of record_file.cc.
uint16_t RecCheckRequest(const RecordFile& file, bool writing);
uint16_t RecAllocateWork(RecordFile& file, bool writing);
void RecReleaseWork(RecordFile& file);
// Records an operating-system failure: keeps the code, releases everything
// and returns kRecIoError.
uint16_t RecFail(RecordFile& file, uint16_t code);
// Hands the work string to the caller: a copy in the caller's subpool becomes
// the record (when a subpool is given). kRecNoStorage when it cannot be had.
uint16_t RecStoreRecord(RecordFile& file);

// The prefixed format's header record.
void RecBuildHeader(uint8_t* header, uint16_t length_field, uint16_t shortest, bool four_byte);
// Checks a header; on success returns the prefix size (2 or 4), else 0.
uint8_t RecCheckHeader(const uint8_t* header);

}  // namespace qved
