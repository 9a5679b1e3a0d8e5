// What a terminal sends, turned into PC keys: ESC pairing, Alt and Ctrl+Alt
// letters, sequences that are dropped whole, characters beyond ASCII.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/terminal_keys.hh"

namespace qved::test {
namespace {

// Feeds the units in order; an empty unit stands for a pause (nothing
// arrives within the time asked for).
std::vector<PcKey> Decode(std::deque<TermInput> units) {
  TerminalKeyDecoder decoder;
  std::vector<PcKey> keys;
  auto source = [&units](int) {
    if (units.empty()) return TermInput::None();
    TermInput t = units.front();
    units.pop_front();
    return t;
  };
  PcKey key;
  while (!units.empty()) {
    if (decoder.Next(source, key, true)) keys.push_back(key);
  }
  return keys;
}

std::deque<TermInput> Chars(const std::u32string& text) {
  std::deque<TermInput> units;
  for (char32_t c : text) units.push_back(c == U'|' ? TermInput::None() : TermInput::Char(c));
  return units;
}

std::vector<uint16_t> Codes(const std::vector<PcKey>& keys) {
  std::vector<uint16_t> codes;
  for (const PcKey& k : keys) codes.push_back(k.code);
  return codes;
}

struct DecodeCase {
  const char* name;
  std::u32string input;  // "|" is a pause
  std::vector<uint16_t> codes;
};

const DecodeCase kCases[] = {
    {"PlainText", U"aZ1", {0x1E61, 0x2C5A, 0x0231}},
    {"LoneEscape", U"\x1b|", {0x011B}},
    {"AltLetter", U"\x1bx", {0x2D00}},
    {"AltDigit",
     U"\x1b"
     U"1",
     {0x7800}},
    {"CtrlAltLetter", U"\x1b\x04", {0x2000}},
    {"AltEnter", U"\x1b\r", {0x1C00}},
    {"EscapeEscape", U"\x1b\x1b|", {0x011B, 0x011B}},
    {"UnknownCsiDropped", U"\x1b[99~a", {0x1E61}},
    {"UnknownCsiWithParametersDropped", U"\x1b[1;2;3Xb", {0x3062}},
    {"UnknownSs3Dropped", U"\x1bOzc", {0x2E63}},
    {"AltBracketAlone", U"\x1b[|", {0x1A00}},
    {"NumericEnter", U"\x1bOM", {0xE00D}},
    {"Ss3F1", U"\x1bOP", {0x3B00}},
    {"ControlKeys", U"\r\t\x7f\x08\x01", {0x1C0D, 0x0F09, 0x0E08, 0x0E08, 0x1E01}},
    {"CodePage437Letter", U"\u00e9\u2502", {0x0082, 0x00B3}},
    {"NoGlyphDropped",
     U"\u20ac"
     U"d",
     {0x2064}},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Codes(Decode(Chars(c.input))), c.codes);
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, DecodeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalKeysTest, FunctionAndCursorKeysWithModifiers) {
  const std::vector<PcKey> keys = Decode({
      TermInput::Function(3, kModShift),
      TermInput::Grey(GreyKey::kLeft, kModCtrl),
      TermInput::Named(NamedKey::kBacktab, 0),
      TermInput::Char(0x1b),
      TermInput::Function(5, 0),  // ESC before a key: Alt with that key
      TermInput::Ignored(),
      TermInput::Grey(GreyKey::kUp, 0),
  });
  EXPECT_EQ(Codes(keys), (std::vector<uint16_t>{0x5600, 0x73E0, 0x0F00, 0x6C00, 0x48E0}));
  EXPECT_EQ(keys[0].shift & kShiftLeft, kShiftLeft);
  EXPECT_EQ(keys[3].shift & kShiftAlt, kShiftAlt);
}

TEST(TerminalKeysTest, NothingWaiting) {
  TerminalKeyDecoder decoder;
  PcKey key;
  EXPECT_FALSE(decoder.Next([](int) { return TermInput::None(); }, key, false));
}

}  // namespace
}  // namespace qved::test
