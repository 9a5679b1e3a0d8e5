#pragma once
// The record file service: every text the system reads or writes record by
// record goes through it. It turns a byte stream (a plain file, an open
// handle, or a member of a library) into records of at most a given length
// and back, in one of four record formats, with a choice of line delimiters,
// tab expansion and compression, an end-of-file marker, and ASCII or EBCDIC
// data. While reading it gathers statistics about the records and the
// characters that occur.
//
// The caller owns the `RecordFile` block: it fills the request fields, calls
// an open function, then reads or writes, then closes. The service keeps its
// working state behind `work`; destroying the block releases that state (an
// unfinished output is abandoned, leaving any old file in place).
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "platform/os_files.hh"

namespace qved {

// Results of every record file operation.
enum RecResult : uint16_t {
  kRecOk = 0,
  kRecNoStorage = 1,  // storage exhausted
  kRecIoError = 2,    // input/output error; `system_error` holds the code
  kRecInvalid = 3,    // invalid request
};

// Format flags. The low four bits select the record format; a value other
// than 2, 4 or 8 is taken as 1 (delimited).
inline constexpr uint16_t kRecDelimited = 0x0001;     // text lines; needs a delimiter bit
inline constexpr uint16_t kRecFixed = 0x0002;         // exactly `record_length` bytes each
inline constexpr uint16_t kRecPrefixed = 0x0004;      // header record, aligned record prefixes
inline constexpr uint16_t kRecLengthPrefix = 0x0008;  // 2-byte big-endian length + 2
inline constexpr uint16_t kRecFormatMask = 0x000F;
inline constexpr uint16_t kRecCr = 0x0010;      // CR ends a record
inline constexpr uint16_t kRecLf = 0x0020;      // LF ends a record
inline constexpr uint16_t kRecCrLf = 0x0040;    // CR LF ends a record; a lone CR is data
inline constexpr uint16_t kRecLfCr = 0x0080;    // LF CR ends a record; a lone LF is data
inline constexpr uint16_t kRecCrOrLf = 0x0100;  // CR or LF, with its partner, ends a record
inline constexpr uint16_t kRecDelimiterMask = 0x01F0;
inline constexpr uint16_t kRecEbcdic = 0x0200;         // data is EBCDIC
inline constexpr uint16_t kRecDisplayXlate = 0x0400;   // display tables instead of exact
inline constexpr uint16_t kRecCtrlZ = 0x0800;          // Ctrl-Z ends input / is written at the end
inline constexpr uint16_t kRecNoTabCompress = 0x1000;  // output: keep blanks as they are
inline constexpr uint16_t kRecHeaderLongest = 0x2000;  // output: header holds the longest record

// Record flags.
inline constexpr uint16_t kRecordWasCut = 0x0001;

// State flags.
inline constexpr uint16_t kRecSawLower = 0x0001;    // a character with another upper-case form
inline constexpr uint16_t kRecSawUpper = 0x0002;    // a character with another lower-case form
inline constexpr uint16_t kRecSawCut = 0x0004;      // a record was cut
inline constexpr uint16_t kRecAtEnd = 0x0008;       // end of file reached
inline constexpr uint16_t kRecSawControl = 0x0010;  // a control character (< 0x20 or 0x7F)
inline constexpr uint16_t kRecLoneCr = 0x0400;      // a CR not followed by LF was kept as data
inline constexpr uint16_t kRecLoneLf = 0x2000;      // an LF not followed by CR was kept as data

// The value the block size field must hold.
inline constexpr uint16_t kRecordFileBlockSize = 250;

// Size of the header record of the prefixed format.
inline constexpr uint16_t kRecHeaderSize = 128;

// Operating-system error code for a prefixed file whose header is not valid.
inline constexpr uint16_t kRecErrorBadHeader = 6003;

// A byte range of an open file: where a library member's data lies. The
// library reader's member lookup provides it; the service reads the range
// with positioned reads and never moves past its end.
struct RecordSource {
  OsHandle handle = kOsNoHandle;  // the open file; 0 = none
  uint32_t start = 0;             // offset of the first byte in the file
  uint32_t size = 0;              // number of bytes
};

struct RecordFileWork;

struct RecordFile {
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Request, filled by the caller.
  uint16_t block_size = kRecordFileBlockSize;  // must be 250
  uint16_t buffer_size = 0;                    // input or output buffer in bytes; nonzero
  uint16_t record_length = 0;                  // the longest record; nonzero
  uint16_t subpool = 0;                // memory-manager subpool that receives each record read
  const Cvs* file_name = nullptr;      // name of a plain file
  uint16_t format = 0;                 // format flags
  uint16_t tab_width = 0;              // 0 = no tab handling
  OsHandle file_handle = kOsNoHandle;  // an already open file to use instead; 0 = none
  RecordSource library_member;         // a library member to read instead; handle 0 = none
  uint16_t open_mode = 0;              // open mode for a named input file; 0 = read, deny write

  // Results, kept by the service.
  uint16_t system_error = 0;         // last operating-system error, 0 = none
  uint32_t records = 0;              // records read or written
  uint32_t bytes = 0;                // bytes read (or written)
  uint32_t record = 0;               // handle of the record just read (a `Cvs`); 0 at the end
  uint16_t record_flags = 0;         // kRecordWasCut
  uint16_t shortest = 0;             // shortest record; starts at the record length
  uint16_t longest = 0;              // longest record
  uint16_t state = 0;                // kRecSaw..., kRecAtEnd, kRecLone...
  uint8_t characters_seen[32] = {};  // one bit per byte value that occurred

  RecordFileWork* work = nullptr;  // internal state while open
};

// Reading. `RecRead` delivers the next record: into a new `Cvs` block of the
// caller's subpool (the `record` handle) when `subpool` is nonzero, and in
// every case as the view that `RecRecordText` returns until the next call. At
// the end of the file it returns kRecOk with `record` 0 and `RecHasRecord`
// false.
[[nodiscard]] uint16_t RecOpenRead(RecordFile& file);
[[nodiscard]] uint16_t RecRead(RecordFile& file);
[[nodiscard]] uint16_t RecClose(RecordFile& file);

// Whether the last `RecRead` delivered a record, and its text (translated to
// ASCII for EBCDIC data). The view stays valid until the next read or close.
bool RecHasRecord(const RecordFile& file);
std::string_view RecRecordText(const RecordFile& file);

// Writing. A named output is written to a new file beside the target and
// renamed over it by `RecCloseWrite`, so an existing file stays intact until
// the new one is complete; after any failure, or after `RecAbandonWrite`, the
// new file is removed and the old one is untouched. A given handle is written
// from its current position.
[[nodiscard]] uint16_t RecOpenWrite(RecordFile& file);
[[nodiscard]] uint16_t RecWrite(RecordFile& file, const Cvs& record);
[[nodiscard]] uint16_t RecWrite(RecordFile& file, std::string_view record);
[[nodiscard]] uint16_t RecCloseWrite(RecordFile& file);
// Stops an output without replacing anything (for example after an
// interrupt); always succeeds.
void RecAbandonWrite(RecordFile& file);

// Whether byte `value` occurred in the data read.
inline bool RecCharacterSeen(const RecordFile& file, uint8_t value) {
  return (file.characters_seen[value >> 3] >> (value & 7)) & 1;
}

}  // namespace qved
