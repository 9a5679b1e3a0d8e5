// Reading records: the class-table scanner for text lines and the counted
// reader for fixed-length and length-prefixed records.
//
// The scanner passes over runs of plain data (class 0) and stops only at
// bytes that need attention: a delimiter, a tab, Ctrl-Z, or a byte value not
// seen before in this file (class 2), whose statistics are taken once before
// it joins the plain data. After the first few lines of a text file nearly
// every byte is class 0, so the inner loop is the byte scanner of
// record_file_scan.hh, 32 bytes a step where the processor allows.
#include <algorithm>
#include <cstring>

#include "foundation/char_tables.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"
#include "platform/record_file_scan.hh"
#include "platform/record_file_work.hh"

namespace qved {

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCtrlZ = 0x1A;

void BuildClassTable(const RecordFile& file, RecordFileWork& work) {
  uint8_t* table = work.byte_class;
  std::memset(table, kRecClassUnseen, 256);
  if (work.kind != kRecDelimited) return;
  const uint16_t flags = file.format;
  if (flags & kRecCtrlZ) table[kCtrlZ] = kRecClassEnd;
  if (file.tab_width != 0) table[work.tab_char] = kRecClassTab;
  if (flags & kRecCr) table[kCr] = kRecClassEol;
  if (flags & kRecLf) table[kLf] = kRecClassEol;
  if (flags & kRecCrLf) table[kCr] = kRecClassCrLf;
  if (flags & kRecLfCr) table[kLf] = kRecClassLfCr;
  if (flags & kRecCrOrLf) {
    table[kCr] = kRecClassCrAny;
    table[kLf] = kRecClassLfAny;
  }
}

// First occurrence of a byte value: its case and control statistics (on its
// ASCII form for EBCDIC data) and its bit in the characters seen.
void TakeStatistics(RecordFile& file, RecordFileWork& work, uint8_t value) {
  const uint8_t ascii = work.ebcdic ? (*work.to_ascii)[value] : value;
  const char ch = static_cast<char>(ascii);
  if (CharToUpper(ch) != ch) file.state |= kRecSawLower;
  if (CharToLower(ch) != ch) file.state |= kRecSawUpper;
  if (ascii < 0x20 || ascii == 0x7F) file.state |= kRecSawControl;
  file.characters_seen[value >> 3] |= static_cast<uint8_t>(1u << (value & 7));
  work.byte_class[value] = kRecClassData;
  RecScanTablesTakeData(work, value);
}

// Fills the empty buffer from the input. `*got` is false when nothing more
// came (end of file or of the member; the state records it). An operating
// system failure is returned as its code.
OsCode Refill(RecordFile& file, RecordFileWork& work, bool* got) {
  work.stream_base += work.fill;
  work.pos = 0;
  work.fill = 0;
  *got = false;
  if (file.state & kRecAtEnd) return kOsOk;
  size_t want = work.buffer_size;
  if (work.ranged) {
    want = std::min<size_t>(want, work.range_left);
    if (want > 0) {
      if (OsCode rc = OsSeek(work.handle, work.range_next)) return rc;
    }
  }
  size_t count = 0;
  if (want > 0) {
    if (OsCode rc = OsReadBlock(work.handle, work.buffer, want, &count)) return rc;
  }
  if (count == 0) {
    file.state |= kRecAtEnd;
    return kOsOk;
  }
  if (work.ranged) {
    work.range_next += static_cast<uint32_t>(count);
    work.range_left -= static_cast<uint32_t>(count);
  }
  file.bytes += static_cast<uint32_t>(count);
  work.fill = static_cast<uint32_t>(count);
  *got = true;
  return kOsOk;
}

// Makes at least one byte available; false at the end of the input.
inline bool Available(RecordFile& file, RecordFileWork& work, OsCode* error) {
  if (work.pos < work.fill) return true;
  bool got = false;
  *error = Refill(file, work, &got);
  return got;
}

// Takes `count` raw bytes into `out` (may be null to skip them). Returns how
// many were there before the input ended.
uint32_t TakeRaw(RecordFile& file, RecordFileWork& work, uint8_t* out, uint32_t count,
                 OsCode* error) {
  uint32_t done = 0;
  while (done < count) {
    if (!Available(file, work, error)) break;
    const uint32_t step = std::min(count - done, work.fill - work.pos);
    if (out != nullptr) std::memcpy(out + done, work.buffer + work.pos, step);
    work.pos += step;
    done += step;
  }
  return done;
}

// One text line. Returns whether a record was read (false: the input ended
// before any byte of a new line).
//
// A line that lies whole in the buffer as it stands (no tab to expand, no
// refill in its middle) is not copied: `record_text` points at it in the
// buffer. Only when something breaks that (a refill would overwrite it, a
// tab expands) is what was read so far copied to the work string, and the
// rest of the line follows it there.
bool ReadLine(RecordFile& file, RecordFileWork& work, OsCode* error, bool* cut) {
  uint8_t* const table = work.byte_class;
  const uint32_t limit = work.record_length;
  const uint32_t tab_width = file.tab_width;
  uint32_t length = 0;
  bool storing = true;  // false once the record is full: the rest of the line is skipped
  bool ended = false;   // a delimiter ended the line
  // While in place, the line so far is buffer[start, start + length).
  bool in_place = !work.ebcdic;
  const uint32_t start = work.pos;
  const auto to_work_string = [&] {
    if (!in_place) return;
    std::memmove(work.text, work.buffer + start, length);
    in_place = false;
  };
  for (;;) {
    if (work.pos == work.fill) {
      to_work_string();
      if (!Available(file, work, error)) break;
    }
    const uint8_t* begin = work.buffer + work.pos;
    const uint8_t* end = work.buffer + work.fill;
    if (storing) {
      const uint8_t* stop = end - begin > limit - length ? begin + (limit - length) : end;
      const uint8_t* scan = RecSkipData(work, begin, stop);
      const uint32_t run = static_cast<uint32_t>(scan - begin);
      if (!in_place) std::memcpy(work.text + length, begin, run);
      length += run;
      work.pos += run;
      if (scan == stop) {
        if (length == limit) storing = false;
        continue;
      }
    } else {
      const uint8_t* scan = RecSkipData(work, begin, end);
      if (scan != begin) *cut = true;
      work.pos += static_cast<uint32_t>(scan - begin);
      if (scan == end) continue;
    }

    const uint8_t value = work.buffer[work.pos];
    switch (table[value]) {
      case kRecClassUnseen:
        TakeStatistics(file, work, value);
        continue;  // now plain data
      case kRecClassTab:
        to_work_string();
        ++work.pos;
        if (storing) {
          const uint32_t blanks = std::min(tab_width - length % tab_width, limit - length);
          std::memset(work.text + length, work.fill_char, blanks);
          length += blanks;
          if (length == limit) storing = false;
        }
        continue;
      case kRecClassEnd:
        file.state |= kRecAtEnd;
        break;
      case kRecClassEol:
        ++work.pos;
        ended = true;
        break;
      case kRecClassCrLf:
      case kRecClassLfCr: {
        ++work.pos;
        const uint8_t partner = value == kCr ? kLf : kCr;
        if (work.pos == work.fill) to_work_string();
        if (Available(file, work, error) && work.buffer[work.pos] == partner) {
          ++work.pos;
          ended = true;
          break;
        }
        if (*error != kOsOk) break;
        // A lone half of the pair is data (in place, it already follows
        // the line in the buffer).
        file.state |= table[value] == kRecClassCrLf ? kRecLoneCr : kRecLoneLf;
        if (storing) {
          if (!in_place) work.text[length] = static_cast<char>(value);
          ++length;
          if (length == limit) storing = false;
        } else {
          *cut = true;
        }
        continue;
      }
      default: {  // kRecClassCrAny, kRecClassLfAny
        ++work.pos;
        const uint8_t partner = value == kCr ? kLf : kCr;
        if (work.pos == work.fill) to_work_string();
        if (Available(file, work, error) && work.buffer[work.pos] == partner) ++work.pos;
        ended = true;
        break;
      }
    }
    break;
  }
  work.text_length = length;
  work.record_text = in_place ? reinterpret_cast<char*>(work.buffer + start) : work.text;
  // An empty line that no delimiter ended is the end of the input.
  return ended || length > 0;
}

// One fixed-length or length-prefixed record of `expected` data bytes, of
// which at most the record length are kept. Returns whether a record was read.
bool ReadCounted(RecordFile& file, RecordFileWork& work, uint32_t expected, OsCode* error,
                 bool* cut) {
  const uint32_t keep = std::min(expected, work.record_length);
  uint32_t length = 0;
  while (length < keep) {
    if (!Available(file, work, error)) break;
    const uint8_t* begin = work.buffer + work.pos;
    const uint32_t room = std::min(keep - length, work.fill - work.pos);
    const uint8_t* stop = begin + room;
    const uint8_t* scan = RecSkipData(work, begin, stop);
    const uint32_t run = static_cast<uint32_t>(scan - begin);
    std::memcpy(work.text + length, begin, run);
    length += run;
    work.pos += run;
    if (scan != stop) TakeStatistics(file, work, *scan);
  }
  work.text_length = length;
  if (length == keep && expected > keep && *error == kOsOk) {
    const uint32_t excess = expected - keep;
    TakeRaw(file, work, nullptr, excess, error);
    *cut = true;
  }
  // A record the input cut short is kept; one that never began is the end.
  return length > 0 || keep == 0;
}

// Reads a record prefix; false when the input ends first. `*expected`
// receives the data length it announces.
bool ReadPrefix(RecordFile& file, RecordFileWork& work, uint32_t* expected, OsCode* error) {
  uint8_t prefix[4];
  if (work.kind == kRecLengthPrefix) {
    if (TakeRaw(file, work, prefix, 2, error) != 2) return false;
    const uint32_t value = static_cast<uint32_t>(prefix[0] << 8 | prefix[1]);
    *expected = value > 2 ? value - 2 : 0;
    return true;
  }
  if (work.prefix_size == 4) {
    if (TakeRaw(file, work, prefix, 4, error) != 4) return false;
    *expected = static_cast<uint32_t>(prefix[2] << 8 | prefix[3]);
    return true;
  }
  if (TakeRaw(file, work, prefix, 2, error) != 2) return false;
  *expected = static_cast<uint32_t>(prefix[0] << 8 | prefix[1]) & 0x0FFF;
  return true;
}

}  // namespace

uint16_t RecOpenRead(RecordFile& file) {
  if (uint16_t rc = RecCheckRequest(file, false)) return rc;
  if (uint16_t rc = RecAllocateWork(file, false)) return rc;
  RecordFileWork& work = *file.work;
  BuildClassTable(file, work);
  work.vector_scan = RecVectorScanAvailable();
  RecBuildScanTables(work);

  if (file.library_member.handle != kOsNoHandle) {
    work.handle = file.library_member.handle;
    work.ranged = true;
    work.range_next = file.library_member.start;
    work.range_left = file.library_member.size;
  } else if (file.file_handle != kOsNoHandle) {
    work.handle = file.file_handle;
  } else {
    const uint16_t mode = file.open_mode != 0 ? file.open_mode : kOsModeRead;
    work.owned = OsFile(OsOpen(OsName(file.file_name), mode));
    if (!work.owned) return RecFail(file, OsLastError());
    work.handle = work.owned.get();
  }

  if (work.kind == kRecPrefixed) {
    OsCode error = kOsOk;
    const uint32_t got = TakeRaw(file, work, work.header, kRecHeaderSize, &error);
    if (error != kOsOk) return RecFail(file, error);
    work.prefix_size = got == kRecHeaderSize ? RecCheckHeader(work.header) : 0;
    if (work.prefix_size == 0) {
      OsSetLastError(kRecErrorBadHeader);
      return RecFail(file, kRecErrorBadHeader);
    }
  }
  return kRecOk;
}

uint16_t RecRead(RecordFile& file) {
  RecordFileWork* const work = file.work;
  if (work == nullptr || work->writing) return kRecInvalid;
  work->delivered = false;
  work->text_length = 0;
  work->record_text = work->text;
  file.record = 0;
  file.record_flags = 0;
  if (file.state & kRecAtEnd) return kRecOk;

  OsCode error = kOsOk;
  bool cut = false;
  bool got = false;
  switch (work->kind) {
    case kRecDelimited:
      got = ReadLine(file, *work, &error, &cut);
      break;
    case kRecFixed:
      got = ReadCounted(file, *work, work->record_length, &error, &cut);
      break;
    default: {
      uint32_t expected = 0;
      if (ReadPrefix(file, *work, &expected, &error)) {
        got = ReadCounted(file, *work, expected, &error, &cut);
      }
      if (work->kind == kRecPrefixed && error == kOsOk) {
        // The next prefix starts on a 4-byte boundary of the file.
        const uint64_t position = work->stream_base + work->pos;
        TakeRaw(file, *work, nullptr, static_cast<uint32_t>(-position & 3), &error);
      }
      break;
    }
  }
  if (error != kOsOk) return RecFail(file, error);
  if (!got) return kRecOk;

  const uint16_t length = static_cast<uint16_t>(work->text_length);
  ++file.records;
  if (length < file.shortest) file.shortest = length;
  if (length > file.longest) file.longest = length;
  if (cut) {
    file.record_flags |= kRecordWasCut;
    file.state |= kRecSawCut;
  }
  if (work->ebcdic) {
    const CharTable& table = *work->to_ascii;
    for (uint32_t i = 0; i < length; ++i) {
      work->text[i] = static_cast<char>(table[static_cast<uint8_t>(work->text[i])]);
    }
  }
  work->delivered = true;
  return RecStoreRecord(file);
}

}  // namespace qved
