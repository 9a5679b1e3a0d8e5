/*
 * Builds the text rows of the load progress box. The constructor frames twelve rows with border
 * characters and fills the fixed rows once; Update rewrites only the CURRENT row and returns the
 * whole set for display. Every inner row goes through SetRow, which clips or blank-pads its text
 * to 36 columns between two vertical bars, so each row is 38 characters wide.
 */
#include "editor/load_progress.hh"

#include <cstdio>
#include <string>

namespace qved {
namespace {

constexpr int kInner = 36;
constexpr char kTopLeft = char(201), kHorizontal = char(205), kTopRight = char(187);
constexpr char kVertical = char(186), kBottomLeft = char(200), kBottomRight = char(188);

std::string Clock(time_t when) {
  struct tm parts {};
  localtime_r(&when, &parts);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string Elapsed(double seconds) {
  // Hours are taken modulo 100 to keep the field two digits wide; 3725 seconds shows as 01:02:05.
  const auto total = static_cast<unsigned long>(seconds);
  char text[24];
  std::snprintf(text, sizeof text, "%02lu:%02lu:%02lu", total / 3600 % 100, total / 60 % 60,
                total % 60);
  return text;
}

}  // namespace

std::string ShortenName(std::string_view name) {
  if (name.size() <= kInner) return std::string(name);
  // Sixteen characters, three dots and seventeen characters make exactly the 36 columns of an
  // inner row.
  return std::string(name.substr(0, 16)) + "..." + std::string(name.substr(name.size() - 17));
}

LoadProgress::LoadProgress(std::string_view file_name, uint64_t file_size, uint32_t capacity_kb,
                           time_t start) {
  rows_[0] = std::string(1, kTopLeft) + std::string(kInner, kHorizontal) + kTopRight;
  rows_[11] = std::string(1, kBottomLeft) + std::string(kInner, kHorizontal) + kBottomRight;
  for (int row = 1; row < 11; ++row) SetRow(row, "");
  SetRow(1, "Loading...");
  SetRow(2, ShortenName(file_name));
  SetRow(4, "         TIME     FILE SIZE  MM CAPA");
  char line[64];
  std::snprintf(line, sizeof line, "START    %s %9llu %7luK", Clock(start).c_str(),
                static_cast<unsigned long long>(file_size),
                static_cast<unsigned long>(capacity_kb));
  SetRow(5, line);
  SetRow(7, "         TIME     RECORDS  BYTES/SEC");
  // Filling the CURRENT row here makes the box complete before the first record is read.
  Update(0, 0, 0);
}

void LoadProgress::SetRow(int row, std::string_view text) {
  std::string inner(text.substr(0, kInner));
  inner.resize(kInner, ' ');
  rows_[row] = std::string(1, kVertical) + inner + kVertical;
}

const ProgressRows& LoadProgress::Update(uint32_t records, uint64_t bytes, double elapsed_seconds) {
  // An elapsed time of zero gives a rate of 0 instead of a division by zero.
  const double rate = elapsed_seconds > 0 ? static_cast<double>(bytes) / elapsed_seconds : 0.0;
  char line[64];
  std::snprintf(line, sizeof line, "CURRENT  %s %9lu %10.0f", Elapsed(elapsed_seconds).c_str(),
                static_cast<unsigned long>(records), rate);
  SetRow(8, line);
  return rows_;
}

const ProgressRows& LoadProgress::Pause() {
  SetRow(10, "     PRESS ANY KEY TO CONTINUE");
  return rows_;
}

}  // namespace qved
