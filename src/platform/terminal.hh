#pragma once
// The screen and keyboard of a character terminal. Output goes through
// ncursesw: screen bytes are drawn as the Unicode glyphs of code page 437
// with the PC colours mapped to the terminal's (16 colours, or 8 with bold
// for the bright ones, or normal, bold and reverse on a monochrome
// terminal), and only rows that differ from what the terminal already shows
// are sent. Input is read from the terminal directly and decoded by
// TerminalKeyDecoder (terminal_keys.hh), which knows the sequences of the
// common terminals whatever their description says.
//
// While it is open the terminal reports the mouse (terminal_mouse.hh):
// clicks and the wheel arrive as KeyRead::kMouse. Reporting is switched
// off whenever the terminal is handed back (Suspend, a stop, the abort
// path, the end) and on again when it is taken back.
//
// Signals while the terminal is open: a change of size (SIGWINCH) ends the
// waiting read with KeyRead::kResized; a stop (SIGTSTP, SIGSTOP) gives the
// terminal back to the shell and, on continuing, takes it again, keypad mode
// included, and repaints the screen before the next key is read; a hangup or
// termination (os_hangup.hh) ends the input.
#include <bitset>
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
  // cannot be used: an unknown type, or one that cannot place the cursor.
  // The size is not checked here: start-up asks ScreenSizeProblem(Mode()).
  // While it is open, the platform's terminal hooks (platform/os_console.hh)
  // act on it: programs the editor runs get the terminal and the screen is
  // sent whole afterwards, the bell rings here, and the abort path blanks
  // the screen and leaves full-screen mode.
  static std::unique_ptr<Terminal> Open(std::string* error, FILE* out = nullptr,
                                        FILE* in = nullptr);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back (before running another program) and takes it
  // again afterwards; the whole screen is sent again on the next Show.
  void Suspend();
  void Resume();
  // Asks the terminal for mouse reports, or stops them (done here when the
  // terminal is handed over and taken back; the abort path stops them).
  void MouseReporting(bool on);

  // Screen
  VideoMode Mode() override;
  void Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) override;
  void SetCursor(uint16_t row, uint16_t col) override;
  void SetCursorShape(int insert_mode) override;
  void Beep() override;
  bool TakeResized() override;
  void ShowNotice(std::string_view text) override;

  // KeyInput
  KeyRead Read(PcKey& key, bool wait) override;
  KeyRead Peek(PcKey& key) override;
  uint16_t ShiftState() override { return shift_; }
  MouseEvent LastMouse() const override { return mouse_; }
  bool ReadLine(std::string& line) override;

  // Rows sent to the terminal so far (for tests of the row diff).
  uint64_t RowsSent() const { return rows_sent_; }
  // The colours in use: 16, 8 (bright ones drawn bold) or 0 (monochrome).
  int Colours() const { return colours_; }

 private:
  Terminal() = default;
  void SetUpColours();
  // Defines colour pair `pair` (1 to 128) of the scheme in use.
  void DefinePair(short pair);
  void AddTerminfoKeys();
  void ForgetShown();
  // The decoder's byte source (see TerminalKeyDecoder::ByteSource).
  int ReadByte(int timeout_ms);
  // Handles the signals that came since the last look; true with `event`
  // set when the caller must hear of one.
  bool TakeEvent(KeyRead& event);
  void StopForShell();
  void Reenter();
  void TakeNewSize();

  int colours_ = 0;
  std::bitset<129> pairs_defined_;
  std::vector<uint8_t> shown_;  // what the terminal shows, two bytes a cell
  uint16_t shown_cols_ = 0;
  uint16_t cursor_row_ = 0, cursor_col_ = 0;
  uint16_t shift_ = 0;
  bool resized_ = false;
  bool resize_waiting_ = false;  // taken by Peek, not yet reported by Read
  bool notice_ = false;
  bool input_ended_ = false;
  bool have_peeked_ = false;
  KeyRead peeked_kind_ = KeyRead::kKey;  // kKey or kMouse
  PcKey peeked_;
  MouseEvent mouse_;
  bool mouse_on_ = false;
  FILE* out_ = nullptr;
  TerminalKeyDecoder decoder_;
  int in_fd_ = 0, out_fd_ = 1;
  // Takes what was typed before the program's modes were set.
  void TakeTypeAhead();
  uint8_t buffer_[4096];
  size_t buffer_pos_ = 0, buffer_len_ = 0;
  bool installed_hangup_ = false;
  uint64_t rows_sent_ = 0;
  void* screen_ = nullptr;  // the ncurses SCREEN
};

}  // namespace qved
