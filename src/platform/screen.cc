/*
 * Holds the screen and key input in use as two file-local pointers, read and set through plain
 * accessors, and words the start-up message for a screen below the minimum size.
 */
#include "platform/screen.hh"

namespace qved {
namespace {
Screen* g_screen = nullptr;
KeyInput* g_key_input = nullptr;
}  // namespace

std::string ScreenSizeProblem(const VideoMode& mode) {
  // The screen must meet both minimums; for example, 100 columns by 3 rows fails.
  if (mode.rows >= kMinScreenRows && mode.cols >= kMinScreenCols) return {};
  return "The screen has " + std::to_string(mode.cols) + " columns and " +
         std::to_string(mode.rows) + " rows; Qorvin VED needs at least " +
         std::to_string(kMinScreenCols) + " columns and " + std::to_string(kMinScreenRows) +
         " rows.";
}

Screen* ActiveScreen() {
  return g_screen;
}
void SetActiveScreen(Screen* screen) {
  g_screen = screen;
}
KeyInput* ActiveKeyInput() {
  return g_key_input;
}
void SetActiveKeyInput(KeyInput* input) {
  g_key_input = input;
}

}  // namespace qved
