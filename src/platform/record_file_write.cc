// Writing records: trailing-blank removal, tab compression, padding,
// translation, prefixes and delimiters, through one output buffer.
#include <algorithm>
#include <cstring>

#include "foundation/char_tables.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"
#include "platform/record_file_work.hh"

namespace qved {

namespace {

// Writes the buffered bytes [0, fill) as one block. Only on success are they counted and
// `stream_base` advanced, so `stream_base + fill` stays the stream offset of the next byte. A
// failure leaves `fill` as it was.
OsCode Flush(RecordFile& file, RecordFileWork& work) {
  if (work.fill == 0) return kOsOk;
  if (OsCode rc = OsWriteBlock(work.handle, work.buffer, work.fill)) return rc;
  file.bytes += work.fill;
  work.stream_base += work.fill;
  work.fill = 0;
  return kOsOk;
}

// Copies in pieces that fit the buffer, flushing only when it is already full, so bytes may stay
// buffered after return. For example, with buffer_size 4096, fill 4000 and count 200: 96 bytes are
// copied, the buffer is flushed, then 104 more are copied.
OsCode Put(RecordFile& file, RecordFileWork& work, const void* data, uint32_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (work.fill == work.buffer_size) {
      if (OsCode rc = Flush(file, work)) return rc;
    }
    const uint32_t step = std::min(count, work.buffer_size - work.fill);
    std::memcpy(work.buffer + work.fill, bytes, step);
    work.fill += step;
    bytes += step;
    count -= step;
  }
  return kOsOk;
}

// Replaces runs of blanks that end a tab-width chunk by a tab, in place. The
// last chunk, when partial, stays as it is. Returns the new length.
uint32_t CompressTabs(char* text, uint32_t length, uint32_t tab_width) {
  // Most lines hold no two blanks in a row, and then nothing changes.
  if (memmem(text, length, "  ", 2) == nullptr) return length;
  // `out` never passes `start`, so each chunk moves left or stays put, and memmove handles the
  // overlap. Example with tab_width 8: "ab" plus six blanks plus "cd" (length 10) becomes "ab\tcd"
  // (length 5).
  uint32_t out = 0;
  uint32_t start = 0;
  for (; start + tab_width <= length; start += tab_width) {
    uint32_t last = start + tab_width;  // one past the chunk's last non-blank
    while (last > start && text[last - 1] == ' ') --last;
    // A single trailing blank is kept, because a tab would save nothing. A chunk of blanks only
    // becomes one tab.
    const uint32_t trailing = start + tab_width - last;
    if (trailing >= 2) {
      std::memmove(text + out, text + start, last - start);
      out += last - start;
      text[out++] = '\t';
    } else {
      std::memmove(text + out, text + start, tab_width);
      out += tab_width;
    }
  }
  std::memmove(text + out, text + start, length - start);
  return out + (length - start);
}

// The header carries the longest record written when kRecHeaderLongest is set, else the record
// length.
uint16_t HeaderLengthField(const RecordFile& file) {
  return (file.format & kRecHeaderLongest) ? file.longest : file.record_length;
}

}  // namespace

// A given handle is written directly, and the header goes at its current offset. A name is written
// through a replacement that is committed at close. The prefixed header is written now with the
// lengths known so far and rewritten at close. RecFail releases the work on any failure.
uint16_t RecOpenWrite(RecordFile& file) {
  if (uint16_t rc = RecCheckRequest(file, true)) return rc;
  if (uint16_t rc = RecAllocateWork(file, true)) return rc;
  RecordFileWork& work = *file.work;

  if (file.file_handle != kOsNoHandle) {
    work.handle = file.file_handle;
    if (work.kind == kRecPrefixed) {
      work.header_pos = OsTell(work.handle);
      if (work.header_pos == kOsSizeError) return RecFail(file, OsLastError());
    }
  } else {
    if (OsCode rc = work.replacement.Begin(OsName(file.file_name))) return RecFail(file, rc);
    work.handle = work.replacement.handle();
  }

  if (work.kind == kRecPrefixed) {
    RecBuildHeader(work.header, HeaderLengthField(file), file.shortest, work.prefix_size == 4);
    if (OsCode rc = Put(file, work, work.header, kRecHeaderSize)) return RecFail(file, rc);
  }
  return kRecOk;
}

uint16_t RecWrite(RecordFile& file, const Cvs& record) {
  return RecWrite(file, record.view());
}

uint16_t RecWrite(RecordFile& file, std::string_view record) {
  RecordFileWork* const work = file.work;
  if (work == nullptr || !work->writing) return kRecInvalid;
  char* const text = work->text;
  const uint32_t limit = work->record_length;

  // The record is cut to the record length, then its trailing blanks are dropped. For example,
  // "abc  " is written from length 3, and the fixed format pads it back.
  uint32_t length = static_cast<uint32_t>(std::min<size_t>(record.size(), limit));
  while (length > 0 && record[length - 1] == ' ') --length;
  std::memcpy(text, record.data(), length);

  if (work->kind == kRecDelimited && !(file.format & kRecNoTabCompress) && file.tab_width != 0) {
    length = CompressTabs(text, length, file.tab_width);
  } else if (work->kind == kRecFixed) {
    std::memset(text + length, ' ', limit - length);
    length = limit;
  }
  // Translation comes after tab compression and padding, so the inserted tabs and padding blanks
  // are translated too.
  if (work->ebcdic) {
    const CharTable& table = *work->to_ebcdic;
    for (uint32_t i = 0; i < length; ++i) {
      text[i] = static_cast<char>(table[static_cast<uint8_t>(text[i])]);
    }
  }

  // The statistics count the text as written, without prefix or delimiter.
  ++file.records;
  if (length < file.shortest) file.shortest = static_cast<uint16_t>(length);
  if (length > file.longest) file.longest = static_cast<uint16_t>(length);

  OsCode rc = kOsOk;
  // Each prefixed record starts at a stream offset that is a multiple of 4. For example, at
  // position 10, -10 & 3 gives 2 zero bytes, so the record starts at 12.
  if (work->kind == kRecPrefixed) {
    static constexpr uint8_t kZeros[4] = {};
    const uint64_t position = work->stream_base + work->fill;
    rc = Put(file, *work, kZeros, static_cast<uint32_t>(-position & 3));
    uint8_t prefix[4];
    // The 2-byte prefix puts the top four bits of the length in the low nibble of 0x40. For
    // example, length 300 (0x12C) becomes 0x41 0x2C.
    if (work->prefix_size == 4) {
      prefix[0] = 0x40;
      prefix[1] = 0x00;
      prefix[2] = static_cast<uint8_t>(length >> 8);
      prefix[3] = static_cast<uint8_t>(length);
    } else {
      prefix[0] = static_cast<uint8_t>(0x40 | ((length >> 8) & 0x0F));
      prefix[1] = static_cast<uint8_t>(length);
    }
    if (rc == kOsOk) rc = Put(file, *work, prefix, work->prefix_size);
  } else if (work->kind == kRecLengthPrefix) {
    // The count includes the two prefix bytes, big-endian. For example, length 5 gives 0x00 0x07.
    const uint32_t value = length + 2;
    const uint8_t prefix[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    rc = Put(file, *work, prefix, 2);
  }
  if (rc == kOsOk) rc = Put(file, *work, text, length);
  if (rc == kOsOk && work->kind == kRecDelimited) {
    const uint16_t flags = file.format;
    static constexpr uint8_t kCrLf[2] = {0x0D, 0x0A};
    static constexpr uint8_t kLfCr[2] = {0x0A, 0x0D};
    // CrLf or CrOrLf write CR LF, and LfCr writes LF CR. Cr alone uses the first byte of kCrLf;
    // any other format uses the first byte of kLfCr, a single LF.
    if (flags & (kRecCrLf | kRecCrOrLf)) {
      rc = Put(file, *work, kCrLf, 2);
    } else if (flags & kRecLfCr) {
      rc = Put(file, *work, kLfCr, 2);
    } else if (flags & kRecCr) {
      rc = Put(file, *work, kCrLf, 1);
    } else {
      rc = Put(file, *work, kLfCr, 1);
    }
  }
  // After a failure the work is released, so later writes answer kRecInvalid.
  if (rc != kOsOk) return RecFail(file, rc);
  return kRecOk;
}

uint16_t RecCloseWrite(RecordFile& file) {
  RecordFileWork* const work = file.work;
  if (work == nullptr || !work->writing) {
    // A write that failed already released everything and reported it.
    return work == nullptr && file.system_error != 0 ? kRecIoError : kRecInvalid;
  }
  OsCode rc = kOsOk;
  if (work->kind == kRecDelimited && (file.format & kRecCtrlZ)) {
    static constexpr uint8_t kCtrlZ = 0x1A;
    rc = Put(file, *work, &kCtrlZ, 1);
  }
  // The Ctrl-Z goes into the buffer before the final flush, so that it is counted and the header
  // rewrite below sees the full length.
  if (rc == kOsOk) rc = Flush(file, *work);
  if (rc == kOsOk && work->kind == kRecPrefixed) {
    // The header now records the final lengths.
    RecBuildHeader(work->header, HeaderLengthField(file), file.shortest, work->prefix_size == 4);
    // After the flush, stream_base is the total written since the header position, so `end` is
    // where the file ends. The seek back there is skipped when `end` does not fit the 32-bit
    // offset.
    const uint64_t end = work->header_pos + work->stream_base;
    rc = OsSeek(work->handle, work->header_pos);
    if (rc == kOsOk) rc = OsWriteBlock(work->handle, work->header, kRecHeaderSize);
    if (rc == kOsOk && end <= kOsSizeError) rc = OsSeek(work->handle, static_cast<uint32_t>(end));
  }
  // Only a file opened by name has a replacement to commit.
  if (rc == kOsOk && file.file_handle == kOsNoHandle) rc = work->replacement.Commit();
  if (rc != kOsOk) return RecFail(file, rc);
  RecReleaseWork(file);
  return kRecOk;
}

// Releases the work without flushing, rewriting the header or committing, so nothing buffered is
// written. It does nothing when no write is open.
void RecAbandonWrite(RecordFile& file) {
  if (file.work != nullptr && file.work->writing) RecReleaseWork(file);
}

}  // namespace qved
