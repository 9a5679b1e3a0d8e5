#include "platform/headless.hh"

#include <cstdio>

#include "platform/cp437.hh"
#include "platform/keyboard_codes.hh"

namespace qved {

HeadlessTerminal::HeadlessTerminal(uint16_t rows, uint16_t cols, bool colour)
    : cols_(cols), cells_(static_cast<size_t>(rows) * cols * 2, 0) {
  mode_.rows = rows;
  mode_.cols = cols;
  mode_.colour = colour;
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

void HeadlessTerminal::Resize(uint16_t rows, uint16_t cols) {
  mode_.rows = rows;
  mode_.cols = cols;
  cols_ = cols;
  cells_.assign(static_cast<size_t>(rows) * cols * 2, 0);
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
  resized_ = true;
}

bool HeadlessTerminal::Type(std::string_view script, std::string* error) {
  std::vector<PcKey> keys;
  if (!ParseKeyScript(script, keys, error)) return false;
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  return true;
}

std::string HeadlessTerminal::Row(uint16_t row) const {
  std::string line;
  size_t end = cols_;
  while (end > 0 && (CharAt(row, static_cast<uint16_t>(end - 1)) == ' ' ||
                     CharAt(row, static_cast<uint16_t>(end - 1)) == 0))
    --end;
  for (size_t c = 0; c < end; ++c) AppendCp437AsUtf8(CharAt(row, static_cast<uint16_t>(c)), line);
  return line;
}

std::string HeadlessTerminal::Text(bool attributes) const {
  std::string out;
  for (uint16_t r = 0; r < mode_.rows; ++r) {
    out += Row(r);
    out += '\n';
    if (!attributes) continue;
    out += "@";
    uint16_t c = 0;
    while (c < cols_) {
      const uint8_t a = AttrAt(r, c);
      uint16_t n = 0;
      while (c < cols_ && AttrAt(r, c) == a) {
        ++c;
        ++n;
      }
      char run[16];
      std::snprintf(run, sizeof run, " %02X*%u", a, n);
      out += run;
    }
    out += '\n';
  }
  return out;
}

void HeadlessTerminal::Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) {
  const uint32_t cells = static_cast<uint32_t>(mode_.rows) * cols_;
  if (cols != cols_) return;  // an image of another size: the screen was resized under it
  if (first >= cells) return;
  if (count > cells - first) count = cells - first;
  for (uint32_t i = first; i < first + count; ++i) {
    cells_[i * 2] = image[i * 2];
    cells_[i * 2 + 1] = image[i * 2 + 1];
  }
  cells_shown_ += count;
}

void HeadlessTerminal::SetCursor(uint16_t row, uint16_t col) {
  cursor_row_ = row;
  cursor_col_ = col;
}

bool HeadlessTerminal::TakeResized() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

bool HeadlessTerminal::Read(PcKey& key, bool /*wait*/) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  shift_ = key.shift;
  return true;
}

bool HeadlessTerminal::Peek(PcKey& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  return true;
}

bool HeadlessTerminal::ReadLine(std::string& line) {
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  return true;
}

}  // namespace qved
