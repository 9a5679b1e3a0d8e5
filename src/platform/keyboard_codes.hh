#pragma once
// The PC keyboard's key codes (scan code in the high byte, character in the
// low byte) for every key a terminal can report, and the symbolic key names
// that key scripts use ("<F3>", "<S-Tab>", "<C-a>", "<A-x>", "<Enter>").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.hh"

namespace qved {

// Modifier bits for the key builders below.
inline constexpr int kModShift = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModAlt = 4;

// The grey cursor block, in the order of its scan codes.
enum class GreyKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };

// Keys that are neither characters nor function or cursor keys.
enum class NamedKey { kEnter, kNumEnter, kTab, kBacktab, kEsc, kBackspace };

// A typed character 0x20-0xFF (bytes above 0x7E have scan code 0).
PcKey PcCharKey(uint8_t ch);
// A control character as a terminal sends it (0x00-0x1F, 0x7F): Ctrl
// letters, and Enter, Tab, Backspace and Esc for their codes.
PcKey PcControlKey(uint8_t ch);
// Alt with a printable ASCII character; with `ctrl` a Ctrl+Alt letter.
PcKey PcAltKey(uint8_t ch, bool ctrl = false);
// F1-F12 with modifiers.
PcKey PcFunctionKey(int number, int mods);
PcKey PcGreyKey(GreyKey key, int mods);
PcKey PcNamedKey(NamedKey key, int mods);
// A key of the numeric pad with Num Lock on: '0'-'9', '.', '+', '-', '*',
// '/' give their character with the pad's scan code (Ctrl and Alt with the
// operators give the PC's codes for those); '5' with `centre` is the middle
// key with Num Lock off, which types nothing.
PcKey PcKeypadKey(char key, int mods, bool centre = false);

// One symbolic name without the angle brackets: "F3", "S-F3", "C-Left",
// "A-x", "C-A-d", "Enter", "NumEnter", "Tab", "Backtab", "Esc", "BS",
// "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins",
// "Del", "Space", "lt" (the character "<"), the numeric pad's "Num0" to
// "Num9", "Num.", "Num+", "Num-", "Num*", "Num/" and "NumCentre" (the
// middle key with Num Lock off).
bool ParsePcKeyName(std::string_view name, PcKey& key);

// A key script: text typed as it stands, with symbolic names in angle
// brackets. Returns false and the offending name in `error` on a bad name.
bool ParseKeyScript(std::string_view script, std::vector<PcKey>& keys, std::string* error);

}  // namespace qved
