#pragma once
// The progress window of a file load: a box of 12 rows, 38 columns wide, in
// the PC double-line box characters, with the file's name, the start time,
// the file's size and the memory capacity, and a CURRENT line (elapsed time,
// records read, bytes per second) refreshed at most every 2 seconds.
#include <cstdint>
#include <ctime>
#include <string_view>

#include "editor/edit_session.hh"

namespace qved {

class LoadProgress {
 public:
  // `start` is the wall-clock start; `capacity_kb` the memory manager's
  // capacity in kilobytes.
  LoadProgress(std::string_view file_name, uint64_t file_size, uint32_t capacity_kb, time_t start);
  // The rows as they stand after `records` records and `bytes` bytes at
  // `elapsed_seconds`.
  const ProgressRows& Update(uint32_t records, uint64_t bytes, double elapsed_seconds);
  // The closing row asking for a key.
  const ProgressRows& Pause();
  const ProgressRows& rows() const { return rows_; }

 private:
  void SetRow(int row, std::string_view text);
  ProgressRows rows_;
};

// A name shown in at most 36 columns: longer ones as the first 16
// characters, "...", and the last 17.
std::string ShortenName(std::string_view name);

}  // namespace qved
