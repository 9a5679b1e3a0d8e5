#pragma once
// A screen and keyboard without a terminal: keys come from a key script,
// and what would be on the screen is kept as a cell image that tests read
// back as text (and attributes, when asked) to compare with golden screens.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.hh"

namespace qved {

class HeadlessTerminal : public Screen, public KeyInput {
 public:
  HeadlessTerminal(uint16_t rows, uint16_t cols, bool colour = true);

  // Changes the size now, as a terminal window does: the screen is blank,
  // `Mode` reports the new size, `TakeResized` is true, and the next read
  // reports KeyRead::kResized before any key still queued.
  void Resize(uint16_t rows, uint16_t cols);

  // Queues the keys of a key script (see ParseKeyScript). The script may
  // also hold "<Resize COLSxROWS>": the size changes when the reads reach
  // that point; and mouse reports at a 0-based screen cell: "<Click R,C>"
  // (the left button pressed), "<Release R,C>", "<WheelUp R,C>" and
  // "<WheelDown R,C>". False on a bad key name, with nothing queued.
  bool Type(std::string_view script, std::string* error = nullptr);
  void Type(PcKey key) { keys_.push_back({key, 0, 0, false, {}}); }
  void Type(const MouseEvent& event) { keys_.push_back({PcKey{}, 0, 0, true, event}); }
  // Lines for `ReadLine`.
  void TypeLine(std::string line) { lines_.push_back(std::move(line)); }
  size_t PendingKeys() const { return keys_.size(); }

  // The screen as text: one line per row, characters as UTF-8 glyphs of code
  // page 437, trailing blanks removed. With `attributes` every row is
  // followed by a line "@ " and runs "AA*n" of attribute byte and length.
  std::string Text(bool attributes = false) const;
  std::string Row(uint16_t row) const;

  uint8_t CharAt(uint16_t row, uint16_t col) const { return cells_[(row * cols_ + col) * 2]; }
  uint8_t AttrAt(uint16_t row, uint16_t col) const { return cells_[(row * cols_ + col) * 2 + 1]; }
  uint16_t CursorRow() const { return cursor_row_; }
  uint16_t CursorCol() const { return cursor_col_; }
  int CursorShape() const { return cursor_shape_; }
  int Beeps() const { return beeps_; }
  bool ShowingNotice() const { return notice_; }
  // Cells written by `Show` since the start, to check that only what changed
  // is sent.
  uint64_t CellsShown() const { return cells_shown_; }

  // Screen
  VideoMode Mode() override { return mode_; }
  void Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) override;
  void SetCursor(uint16_t row, uint16_t col) override;
  void SetCursorShape(int insert_mode) override { cursor_shape_ = insert_mode; }
  void Beep() override { ++beeps_; }
  bool TakeResized() override;
  void ShowNotice(std::string_view text) override;

  // KeyInput: `Read` with wait returns kEnded once the script is used up.
  KeyRead Read(PcKey& key, bool wait) override;
  KeyRead Peek(PcKey& key) override;
  uint16_t ShiftState() override { return shift_; }
  MouseEvent LastMouse() const override { return mouse_; }
  bool ReadLine(std::string& line) override;

 private:
  VideoMode mode_;
  uint16_t cols_;
  std::vector<uint8_t> cells_;
  // A key, a change of size (rows nonzero) or a mouse report.
  struct Entry {
    PcKey key;
    uint16_t rows, cols;
    bool mouse;
    MouseEvent event;
  };
  std::deque<Entry> keys_;
  std::deque<std::string> lines_;
  uint16_t shift_ = 0;
  MouseEvent mouse_;
  uint16_t cursor_row_ = 0, cursor_col_ = 0;
  int cursor_shape_ = 0;
  int beeps_ = 0;
  bool resized_ = false;
  bool resize_pending_ = false;
  bool notice_ = false;
  uint64_t cells_shown_ = 0;
};

}  // namespace qved
