#pragma once
// The screen and keyboard of a character terminal, over ncursesw. Screen
// bytes are drawn as the Unicode glyphs of code page 437 with the PC colours
// mapped to the terminal's; only rows that differ from what the terminal
// already shows are sent. Keys become PC key codes (see terminal_keys.hh).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.hh"
#include "platform/terminal_keys.hh"

namespace qved {

class Terminal : public Screen, public KeyInput {
 public:
  // Takes over the terminal on `out` and `in` (standard output and input
  // unless given). Returns null with a message in `error` when the terminal
  // cannot be used. The size is not checked here: start-up asks
  // ScreenSizeProblem(Mode()). While it is open, the platform's terminal
  // hooks (platform/os_console.hh) act on it: programs the editor runs get
  // the terminal and the screen is sent whole afterwards, the bell rings
  // here, and the abort path blanks the screen and leaves full-screen mode.
  static std::unique_ptr<Terminal> Open(std::string* error, FILE* out = nullptr,
                                        FILE* in = nullptr);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back (before running another program) and takes it
  // again afterwards; the whole screen is sent again on the next Show.
  void Suspend();
  void Resume();

  // Screen
  VideoMode Mode() override;
  void Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) override;
  void SetCursor(uint16_t row, uint16_t col) override;
  void SetCursorShape(int insert_mode) override;
  void Beep() override;
  bool TakeResized() override;

  // KeyInput
  bool Read(PcKey& key, bool wait) override;
  bool Peek(PcKey& key) override;
  uint16_t ShiftState() override { return shift_; }
  bool ReadLine(std::string& line) override;

  // Rows sent to the terminal so far (for tests of the row diff).
  uint64_t RowsSent() const { return rows_sent_; }

 private:
  Terminal() = default;
  void SetUpColours();
  TermInput NextInput(int timeout_ms);
  void ForgetShown();

  bool colour_ = false;
  bool bright_colours_ = false;
  std::vector<uint8_t> shown_;  // what the terminal shows, two bytes a cell
  uint16_t shown_cols_ = 0;
  uint16_t cursor_row_ = 0, cursor_col_ = 0;
  uint16_t shift_ = 0;
  bool resized_ = false;
  bool input_ended_ = false;
  int failed_waits_ = 0;
  bool have_peeked_ = false;
  PcKey peeked_;
  TerminalKeyDecoder decoder_;
  uint64_t rows_sent_ = 0;
  void* screen_ = nullptr;  // the ncurses SCREEN
};

}  // namespace qved
