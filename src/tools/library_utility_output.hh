#pragma once
// Line output of the library tools. Text goes into a line buffer of 254
// characters and is written to the current output handle one whole line at a
// time. The byte 0x01 in a text stands for the end of a line. Within a line,
// CR moves the cursor back to the start (later characters overwrite), BS
// moves it back by one, other control characters are ignored; at the end of
// a line trailing blanks are removed and the line goes out ending in "\n".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/library_format.hh"

namespace qved {

inline constexpr char kToolNewLine = '\x01';

class ToolOutput {
 public:
  static constexpr size_t kLineCapacity = 254;

  explicit ToolOutput(int handle = 2) : handle_(handle) {}

  int handle() const { return handle_; }
  // Directs later lines to `handle` (1 standard output, 2 standard error).
  void set_handle(int handle) { handle_ = handle; }

  void PutText(std::string_view text);
  // A number in decimal, without leading zeros or blanks.
  void PutNumber(uint64_t number);
  // `text` followed by the end of the line.
  void PutLine(std::string_view text);

  // A line meant for standard output could not be written (a full disk, a
  // reader that went away): the run's output is incomplete.
  bool standard_output_failed() const { return standard_output_failed_; }

 private:
  void PutChar(uint8_t ch);
  void EndLine();

  int handle_;
  char line_[kLineCapacity + 1];
  size_t cursor_ = 0;
  size_t length_ = 0;
  bool standard_output_failed_ = false;
};

// Writes all of `text` to `handle` with no buffering (also usable in a
// signal handler); false when not all of it could be written.
bool ToolWriteDirect(int handle, std::string_view text);

// The list line of a member: a blank, the name padded to 12, the length
// right-aligned in 10, two blanks, the date as YY-MM-DD and, when the time
// is not 0:00:00, a blank and HH:MM.
void PutListLine(ToolOutput& out, const LibEntry& entry);

}  // namespace qved
