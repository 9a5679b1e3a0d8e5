#pragma once
// The screen and the keyboard as the rest of the system sees them. The
// display services compose a cell image (two bytes per cell, character then
// PC attribute, row by row) and hand ranges of it to a `Screen`; keys come
// from a `KeyInput` as PC key codes. A terminal implements both over
// ncursesw, a headless implementation over a key script and a text image.
#include <cstdint>
#include <string>

namespace qved {

// The terminal's size and kind, standing for the video mode.
struct VideoMode {
  uint16_t rows = 0;
  uint16_t cols = 0;
  bool colour = false;
  uint16_t cell_width = 8;    // pixels, for callers that ask
  uint16_t cell_height = 16;  // pixels
};

// The smallest screen the system works on.
inline constexpr uint16_t kMinScreenRows = 4;
inline constexpr uint16_t kMinScreenCols = 80;

// Empty when `mode` is large enough, else the message start-up shows
// before it stops.
std::string ScreenSizeProblem(const VideoMode& mode);

class Screen {
 public:
  virtual ~Screen() = default;

  // The current size; a terminal notices a resize here.
  virtual VideoMode Mode() = 0;

  // Copies `count` cells of `image` (laid out with `cols` columns), starting
  // at cell `first`, to the physical screen. Implementations send only what
  // differs from what the screen already shows.
  virtual void Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) = 0;

  // Places the cursor (0-based row and column).
  virtual void SetCursor(uint16_t row, uint16_t col) = 0;

  // Cursor shape for insert mode 0 (overtype), 1 or 2 (insert).
  virtual void SetCursorShape(int insert_mode) = 0;

  virtual void Beep() {}

  // True once after the size changed since the last call.
  virtual bool TakeResized() { return false; }
};

// A key as the PC keyboard reports it: character in the low byte of `code`,
// scan code in the high byte; `shift` as in the key record.
struct PcKey {
  uint16_t code = 0;
  uint16_t shift = 0;
  bool operator==(const PcKey&) const = default;
};

// Shift state bits of the key record.
inline constexpr uint16_t kShiftRight = 0x0001;
inline constexpr uint16_t kShiftLeft = 0x0002;
inline constexpr uint16_t kShiftCtrl = 0x0004;
inline constexpr uint16_t kShiftAlt = 0x0008;
inline constexpr uint16_t kShiftLeftCtrl = 0x0100;
inline constexpr uint16_t kShiftLeftAlt = 0x0200;
inline constexpr uint16_t kShiftRightCtrl = 0x0400;
inline constexpr uint16_t kShiftRightAlt = 0x0800;

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  // The next key. With `wait` false returns false at once when none is
  // waiting; with `wait` true returns false only when input has ended.
  virtual bool Read(PcKey& key, bool wait) = 0;

  // The next key without removing it; false when none is waiting.
  virtual bool Peek(PcKey& key) = 0;

  // The shift state of the last key read.
  virtual uint16_t ShiftState() = 0;

  // Reads a line with echo, for use before the full screen is set up.
  // False at end of input.
  virtual bool ReadLine(std::string& line) = 0;
};

// The screen and key input in use; null until the driver attaches them.
Screen* ActiveScreen();
void SetActiveScreen(Screen* screen);
KeyInput* ActiveKeyInput();
void SetActiveKeyInput(KeyInput* input);

}  // namespace qved
