#pragma once
// The screen and the keyboard as the rest of the system sees them. The
// display services compose a cell image (two bytes per cell, character then
// PC attribute, row by row) and hand ranges of it to a `Screen`; keys come
// from a `KeyInput` as PC key codes. A terminal implements both over
// ncursesw, a headless implementation over a key script and a text image.
//
// A change of the screen's size is an event of the key input: the read
// that is waiting (or the next one) reports KeyRead::kResized before any
// key typed after the change, so that the caller lays its screen out again
// before a key can act on the old layout. The keyboard component turns the
// event into KEYBD_RESIZED (keyboard.hh) and, while the screen is smaller
// than the system needs, shows a notice instead and holds the keys back.
#include <cstdint>
#include <string>
#include <string_view>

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

  // Blanks the screen and shows `text` alone, wrapped at the width, until
  // the next change of size; Show draws nothing meanwhile (the image does
  // not fit). For a screen too small for the system.
  virtual void ShowNotice(std::string_view text) = 0;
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

// A report of the mouse, from a terminal that sends them: a button pressed
// or released, or the wheel turned, over a screen cell (0-based row and
// column). Motion is never reported.
struct MouseEvent {
  enum class Action : uint8_t { kPress, kRelease, kWheelUp, kWheelDown };
  Action action = Action::kPress;
  uint8_t button = 0;  // kPress, kRelease: 0 left, 1 middle, 2 right
  uint16_t row = 0, col = 0;
  uint16_t shift = 0;  // kShiftLeft, kShiftCtrl and kShiftAlt held with it
  bool operator==(const MouseEvent&) const = default;
};

// What a read of the key input brought.
enum class KeyRead : uint8_t {
  kKey,      // a key, in the PcKey
  kMouse,    // a mouse report, in LastMouse()
  kNone,     // no key is waiting (only without wait)
  kResized,  // the screen changed size: Mode() has the new one, the screen
             // is blank and the whole image must be shown again
  kEnded,    // input has ended for good (the terminal is gone, or a hangup
             // or termination signal came: OsHangupPending)
};

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  // The next key or event. With `wait` false returns kNone at once when
  // nothing is waiting; with `wait` true never returns kNone.
  virtual KeyRead Read(PcKey& key, bool wait) = 0;

  // As Read without wait, but a key stays waiting; a pending resize or
  // mouse report is reported and stays pending too.
  virtual KeyRead Peek(PcKey& key) = 0;

  // The shift state of the last key read.
  virtual uint16_t ShiftState() = 0;

  // The mouse report of the last read that answered KeyRead::kMouse.
  virtual MouseEvent LastMouse() const { return {}; }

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
