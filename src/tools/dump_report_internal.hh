#pragma once
// Pieces shared by the dump printer's report sections.
#include <cstdarg>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/dump_report.hh"

namespace qved::dumpreport {

// Bounds-checked little-endian reads; out of range reads give 0.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> data) : data_(data) {}
  size_t size() const { return data_.size(); }
  bool has(size_t at, size_t n) const { return at <= data_.size() && n <= data_.size() - at; }
  uint8_t u8(size_t at) const { return at < data_.size() ? data_[at] : 0; }
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
  uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  std::span<const uint8_t> span(size_t at, size_t n) const {
    return has(at, n) ? data_.subspan(at, n) : std::span<const uint8_t>();
  }

 private:
  std::span<const uint8_t> data_;
};

struct Record {
  size_t at = 0;
  uint16_t length = 0;
  uint8_t type = 0;
};

// The records of a dump file, located once.
struct DumpFile {
  explicit DumpFile(std::span<const uint8_t> data) : bytes(data) {}
  Bytes bytes;
  Record header, keyboard, mmc;
  std::optional<Record> trace, dgroup;
  std::vector<Record> segments;
  std::map<uint16_t, Record> by_entry;  // segment records by page table entry offset
  std::optional<Record> page_table, control;
  // Reads of the control structure by its field offset.
  uint16_t Mmc16(size_t field) const { return bytes.u16(mmc.at + field); }
  uint32_t Mmc32(size_t field) const { return bytes.u32(mmc.at + field); }
};

class Out {
 public:
  explicit Out(std::string& text, bool wide) : text_(text), wide_(wide) {}
  bool wide() const { return wide_; }
  int width() const { return wide_ ? 132 : 80; }
  __attribute__((format(printf, 2, 3))) void Line(const char* format, ...);
  void Text(const std::string& line) { text_ += line + "\n"; }

 private:
  std::string& text_;
  bool wide_;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sections after the header part.
void ControlSummary(const DumpFile& f, Out& out);
void PageTableSummary(const DumpFile& f, Out& out);
void PagingStatistics(const DumpFile& f, Out& out);
void SegmentDump(const DumpFile& f, const std::vector<uint16_t>& subpools, Out& out);
void DgroupDump(const DumpFile& f, Out& out);
// Hexadecimal and character lines of `data`, addressed as selector:offset;
// runs of equal lines collapse into "   thru ... contains ...".
void HexLines(std::span<const uint8_t> data, uint16_t selector, Out& out);

}  // namespace qved::dumpreport
