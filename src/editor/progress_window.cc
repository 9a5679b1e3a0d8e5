// The default drawing of the load progress window: a box in the middle of
// the active screen, drawn over what the screen shows; the covered cells
// are taken from the display services' image and put back at the end.
#include <vector>

#include "editor/edit_session.hh"
#include "platform/dps.hh"
#include "platform/screen.hh"

namespace qved {
namespace {

constexpr uint8_t kWindowAttribute = 0x1F;  // bright white on blue
constexpr uint16_t kWindowRows = 12;
constexpr uint16_t kWindowCols = 38;

}  // namespace

void EditHost::ShowProgress(const ProgressRows& rows) {
  Screen* screen = ActiveScreen();
  if (screen == nullptr) return;
  const VideoMode mode = screen->Mode();
  if (mode.rows < kWindowRows || mode.cols < kWindowCols) return;
  const uint32_t cells = static_cast<uint32_t>(mode.rows) * mode.cols;
  if (!window_shown_) {
    window_shown_ = true;
    screen_cols_ = mode.cols;
    window_first_ = static_cast<uint32_t>((mode.rows - kWindowRows) / 2) * mode.cols +
                    (mode.cols - kWindowCols) / 2;
    // What the display services show now, to put back afterwards.
    std::vector<uint8_t> characters(cells), attributes(cells);
    covered_.clear();
    if (DpsCopyBuf(0, characters.data()) == DPS_OK && DpsCopyBuf(1, attributes.data()) == DPS_OK) {
      covered_.resize(cells * 2);
      for (uint32_t i = 0; i < cells; ++i) {
        covered_[2 * i] = characters[i];
        covered_[2 * i + 1] = attributes[i];
      }
    }
  }
  if (mode.cols != screen_cols_) return;  // resized under the window
  std::vector<uint8_t> image(cells * 2);
  for (uint16_t row = 0; row < kWindowRows; ++row) {
    const uint32_t first = window_first_ + static_cast<uint32_t>(row) * screen_cols_;
    const std::string& text = rows[row];
    for (uint16_t col = 0; col < kWindowCols; ++col) {
      image[2 * (first + col)] = col < text.size() ? static_cast<uint8_t>(text[col]) : ' ';
      image[2 * (first + col) + 1] = kWindowAttribute;
    }
    screen->Show(image.data(), screen_cols_, first, kWindowCols);
  }
}

void EditHost::WaitForKey() {
  if (KeyInput* keys = ActiveKeyInput()) {
    PcKey key;
    (void)keys->Read(key, true);
  }
}

void EditHost::EndProgress() {
  Screen* screen = ActiveScreen();
  if (window_shown_ && screen != nullptr && !covered_.empty() &&
      screen->Mode().cols == screen_cols_) {
    for (uint16_t row = 0; row < kWindowRows; ++row) {
      screen->Show(covered_.data(), screen_cols_,
                   window_first_ + static_cast<uint32_t>(row) * screen_cols_, kWindowCols);
    }
  }
  covered_.clear();
  window_shown_ = false;
}

}  // namespace qved
