/*
 * Output of the library tools goes through ToolOutput, which collects characters into a fixed line
 * buffer and writes only complete lines. PutText, PutNumber and PutLine all pass through PutChar,
 * and the end-of-line byte or "\n" triggers EndLine, which flushes the line with ToolWriteDirect.
 * PutListLine builds one member line for a listing and hands it to PutLine.
 */
#include "tools/library_utility_output.hh"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace qved {

// Loops because write may take only part of the text; an interrupted call (EINTR) is retried, and
// a write of zero bytes counts as failure so the loop cannot spin forever.
bool ToolWriteDirect(int handle, std::string_view text) {
  const char* data = text.data();
  size_t size = text.size();
  while (size > 0) {
    const ssize_t done = ::write(handle, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

void ToolOutput::PutText(std::string_view text) {
  for (const char ch : text) PutChar(static_cast<uint8_t>(ch));
}

void ToolOutput::PutNumber(uint64_t number) {
  // Room for the 20 digits of the largest 64-bit value plus the terminating zero.
  char digits[24];
  const int n =
      std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(number));
  PutText(std::string_view(digits, static_cast<size_t>(n)));
}

void ToolOutput::PutLine(std::string_view text) {
  PutText(text);
  EndLine();
}

// Worked: "ABC\rX" leaves "XBC" in the line and "AB\bC" leaves "AC"; printable characters past the
// 254th of a line are dropped.
void ToolOutput::PutChar(uint8_t ch) {
  switch (ch) {
    case kToolNewLine:
      cursor_ = 0;
      EndLine();
      return;
    case '\r':
      cursor_ = 0;
      return;
    case '\n':
      EndLine();
      return;
    case '\b':
      if (cursor_ > 0) --cursor_;
      return;
    default:
      break;
  }
  if (ch < 0x20) return;
  if (cursor_ < kLineCapacity) {
    line_[cursor_++] = static_cast<char>(ch);
    if (cursor_ > length_) length_ = cursor_;
  }
}

// The "\n" lands at line_[length_], which the extra byte of line_ keeps in bounds even for a full
// line of 254; only a failed line on handle 1 is recorded, one on standard error is lost without
// trace.
void ToolOutput::EndLine() {
  while (length_ > 0 && line_[length_ - 1] == ' ') --length_;
  line_[length_] = '\n';
  if (!ToolWriteDirect(handle_, std::string_view(line_, length_ + 1)) && handle_ == 1) {
    standard_output_failed_ = true;
  }
  cursor_ = 0;
  length_ = 0;
}

void PutListLine(ToolOutput& out, const LibEntry& entry) {
  std::string line = " ";
  line.append(entry.name_view());
  // resize both pads and cuts, so a name longer than 12 characters is shortened to keep the
  // columns aligned.
  line.resize(1 + 12, ' ');
  char rest[48];
  // Year from bit 9 on (plus 80, two digits), month in bits 5 to 8, day in bits 0 to 4: 22639
  // gives 44, 3 and 15, shown as "24-03-15".
  const unsigned year = ((entry.date >> 9) + 80) % 100;
  const unsigned month = (entry.date >> 5) & 15;
  const unsigned day = entry.date & 31;
  int n = std::snprintf(rest, sizeof rest, "%10lu  %02u-%02u-%02u",
                        static_cast<unsigned long>(entry.length), year, month, day);
  line.append(rest, static_cast<size_t>(n));
  if (entry.time != 0) {
    n = std::snprintf(rest, sizeof rest, " %02u:%02u", static_cast<unsigned>(entry.time >> 11),
                      static_cast<unsigned>((entry.time >> 5) & 63));
    line.append(rest, static_cast<size_t>(n));
  }
  out.PutLine(line);
}

}  // namespace qved
