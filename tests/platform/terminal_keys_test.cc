// What terminals send, turned into PC keys: the sequences of each family
// of terminals, ESC pairing for Alt, the timing of split sequences, and
// characters beyond ASCII. Time is simulated: "{n}" in an input is a pause
// of n milliseconds before the next byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard_codes.hh"
#include "platform/terminal_keys.hh"

namespace qved::test {
namespace {

// Bytes and pauses, with a clock that moves only through the pauses and the
// waits that end without a byte.
class ScriptedBytes {
 public:
  explicit ScriptedBytes(const std::string& input) {
    for (size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '{') {
        const size_t close = input.find('}', i);
        items_.push_back({-1, std::stoi(input.substr(i + 1, close - i - 1))});
        i = close;
      } else {
        items_.push_back({static_cast<uint8_t>(input[i]), 0});
      }
    }
  }

  int Next(int timeout_ms) {
    while (!items_.empty()) {
      Item& item = items_.front();
      if (item.pause == 0) {
        const int b = item.byte;
        items_.pop_front();
        return b;
      }
      if (timeout_ms == 0) return TerminalKeyDecoder::kNoByte;
      if (timeout_ms < 0 || timeout_ms >= item.pause) {
        now_ += item.pause;
        items_.pop_front();
        continue;
      }
      now_ += timeout_ms;
      item.pause -= timeout_ms;
      return TerminalKeyDecoder::kNoByte;
    }
    if (timeout_ms > 0) now_ += timeout_ms;
    return TerminalKeyDecoder::kNoByte;
  }
  bool Empty() const { return items_.empty(); }
  int64_t Now() const { return now_; }

 private:
  struct Item {
    int byte;
    int pause;
  };
  std::deque<Item> items_;
  int64_t now_ = 0;
};

std::string Describe(PcKey key) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X/%04X ", key.code, key.shift);
  return text;
}

// The keys decoded from `input`, one "code/shift" per key, "beep" for a
// character that has no key.
std::string Decode(const std::string& input, TerminalKeyDecoder* decoder = nullptr) {
  ScriptedBytes bytes(input);
  TerminalKeyDecoder own({}, [&bytes] { return bytes.Now(); });
  TerminalKeyDecoder& d = decoder != nullptr ? *decoder : own;
  auto source = [&bytes](int timeout_ms) { return bytes.Next(timeout_ms); };
  std::string out;
  while (!bytes.Empty() || d.HasPending()) {
    PcKey key;
    switch (d.Next(source, key, true)) {
      case DecodeResult::kKey:
        out += Describe(key);
        break;
      case DecodeResult::kUnmappable:
        out += "beep ";
        break;
      default:
        break;
    }
  }
  return out;
}

// The same for a key script ("<C-Left>a"), with "<beep>" for a beep.
std::string Expect(std::string script) {
  std::string out;
  for (;;) {
    const size_t beep = script.find("<beep>");
    std::vector<PcKey> keys;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(script.substr(0, beep), keys, &error)) << error;
    for (const PcKey& k : keys) out += Describe(k);
    if (beep == std::string::npos) return out;
    out += "beep ";
    script.erase(0, beep + 6);
  }
}

struct DecodeCase {
  const char* name;
  const char* input;
  const char* keys;
};

const DecodeCase kCases[] = {
    // Characters and control keys.
    {"PlainText", "aZ1", "aZ1"},
    {"ControlKeys", "\r\t\x7f\x08\x01\n", "<Enter><Tab><BS><BS><C-a><C-Enter>"},
    {"CodePage437Characters", "\xc3\xa9\xe2\x94\x82", "é│"},
    {"CharacterOutsideTheCodePageBeeps",
     "\xe2\x82\xac"
     "d\xe4\xb8\xad",
     "<beep>d<beep>"},
    {"BrokenUtf8Beeps", "\xc3x", "<beep>x"},
    // Esc and the Alt prefix.
    {"LoneEscape", "\x1b", "<Esc>"},
    {"AltLetter", "\x1bx", "<A-x>"},
    {"AltShiftedLetter", "\x1bX", "<A-X>"},
    {"AltDigit",
     "\x1b"
     "1",
     "<A-1>"},
    {"CtrlAltLetter", "\x1b\x04", "<C-A-d>"},
    {"AltEnterAndBackspace", "\x1b\r\x1b\x7f", "<A-Enter><A-BS>"},
    {"AltEscape", "\x1b\x1b", "<A-Esc>"},
    {"TwoEscapePresses", "\x1b{200}\x1b", "<Esc><Esc>"},
    {"AltBeforeASequence", "\x1b\x1b[A\x1b\x1bOP", "<A-Up><A-F1>"},
    {"AltBracketAlone", "\x1b[", "<A-[>"},
    {"AltOAlone", "\x1bO", "<A-O>"},
    {"AltWithANonAsciiCharacterBeeps",
     "\x1b\xc3\xa9"
     "a",
     "<beep>a"},
    // xterm and its descendants (tmux, screen with xterm keys, PuTTY in
    // xterm mode): F-keys and cursor keys with every modifier.
    {"XtermF1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "<F1><F2><F3><F4>"},
    {"XtermF5ToF12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", "<F5><F6><F10><F11><F12>"},
    {"XtermModifiedF1ToF4", "\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;7S\x1b[1;6P",
     "<S-F1><C-F2><A-F3><C-A-F4><C-S-F1>"},
    {"XtermModifiedF5ToF12", "\x1b[15;2~\x1b[24;5~\x1b[17;7~\x1b[20;3~\x1b[23;4~",
     "<S-F5><C-F12><C-A-F6><A-F9><S-A-F11>"},
    {"MetaCountsAsAlt", "\x1b[1;9P\x1b[1;13A", "<A-F1><C-A-Up>"},
    {"CursorKeysInBothModes", "\x1b[A\x1bOB\x1b[C\x1bOD\x1b[H\x1bOF",
     "<Up><Down><Right><Left><Home><End>"},
    {"ModifiedCursorKeys", "\x1b[1;5D\x1b[1;2A\x1b[1;3B\x1b[1;5H\x1b[1;5F\x1b[1;6C",
     "<C-Left><S-Up><A-Down><C-Home><C-End><C-S-Right>"},
    {"ModifiedEditingKeys", "\x1b[3;5~\x1b[5;5~\x1b[2;3~\x1b[6;2~",
     "<C-Del><C-PgUp><A-Ins><S-PgDn>"},
    {"Backtab", "\x1b[Z", "<Backtab>"},
    // VT220 forms (tmux's and PuTTY's Home and End, F1-F4 as ESC [ 11 ~).
    {"Vt220EditingKeys", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     "<Home><End><Ins><Del><PgUp><PgDn>"},
    {"Vt220F1ToF4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "<F1><F2><F3><F4>"},
    // The Linux console: its own F1-F5, and Shift+F3 to Shift+F10 as the
    // VT220's F13-F20.
    {"LinuxF1ToF5", "\x1b[[A\x1b[[B\x1b[[E", "<F1><F2><F5>"},
    {"LinuxShiftedFunctionKeys", "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[34~",
     "<S-F3><S-F4><S-F5><S-F6><S-F7><S-F10>"},
    {"LinuxKeypadCentre", "\x1b[G", "<NumCentre>"},
    // rxvt.
    {"RxvtHomeEnd", "\x1b[7~\x1b[8~", "<Home><End>"},
    {"RxvtModifiers", "\x1b[2$\x1b[5^\x1b[13^\x1b[3@\x1b[a\x1bOd",
     "<S-Ins><C-PgUp><C-F3><C-S-Del><S-Up><C-Left>"},
    // The numeric pad in application mode.
    {"KeypadDigitsAndOperators", "\x1bOp\x1bOu\x1bOx\x1bOy\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn",
     "<Num0><Num5><Num8><Num9><Num+><Num-><Num*><Num/><Num.>"},
    {"KeypadEnterAndEquals", "\x1bOM\x1bOX", "<NumEnter>="},
    {"KeypadWithModifiers", "\x1bO5k\x1bO3o\x1bO2M", "<C-Num+><A-Num/><S-NumEnter>"},
    {"KeypadCentreWithoutNumLock", "\x1b[E\x1bOE", "<NumCentre><NumCentre>"},
    // Character keys with modifiers (modifyOtherKeys, "CSI u").
    {"ModifiedCharacterKeys", "\x1b[27;5;9~\x1b[27;5;13~\x1b[99;5u\x1b[97;3u\x1b[100;7u",
     "<C-Tab><C-Enter><C-c><A-a><C-A-d>"},
    // Sequences nobody knows are dropped whole.
    {"UnknownSequencesDropped", "\x1b[99~a\x1b[1;2;3Xb\x1bOzc\x1b[<0;1;2Md\x1b[?1;2ce", "abcde"},
    {"BrokenSequenceKeepsTheNextKey", "\x1b[1;\rX", "<Enter>X"},
    // Split sequences: gaps shorter than the Esc wait are one key, longer
    // gaps inside a begun sequence too.
    {"SplitAfterEscape", "\x1b{40}[15~\x1b{90}OP", "<F5><F1>"},
    {"SplitInsideASequence", "\x1b[1{60};5{300}D\x1bO{80}Q", "<C-Left><F2>"},
    {"SplitUtf8Character", "\xc3{50}\xa9", "é"},
    // The Esc key went out before the rest came: the rest is still its key,
    // never text.
    {"LateTailIsAKey", "\x1b{150}[15~\x1b{300}[1;5D\x1b{200}OQ", "<Esc><F5><Esc><C-Left><Esc><F2>"},
    {"TextAfterEscapeIsText", "\x1b{150}[x\x1b{800}[15~", "<Esc>[x<Esc>[15~"},
    {"IncompleteSequenceDropped", "\x1b[1;5{1500}a", "a"},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decode(c.input), Expect(c.keys));
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, DecodeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal whose description has forms of its own (ESC A for Up on the
// VT52 kind) gets them before the Alt reading.
TEST(TerminalKeysTest, SequencesOfTheTerminalsDescription) {
  TerminalKeyDecoder decoder;
  decoder.AddSequence("A", PcGreyKey(GreyKey::kUp, 0));
  decoder.AddSequence("[M", PcFunctionKey(1, 0));
  EXPECT_EQ(Decode("\x1b"
                   "A\x1b[M\x1b"
                   "B",
                   &decoder),
            Expect("<Up><F1><A-B>"));
}

// Mouse reports in every form a terminal may use, mixed with keys: each
// report is one event or nothing, and never typed as text.
std::string DecodeWithMouse(const std::string& input) {
  ScriptedBytes bytes(input);
  TerminalKeyDecoder d({}, [&bytes] { return bytes.Now(); });
  auto source = [&bytes](int timeout_ms) { return bytes.Next(timeout_ms); };
  std::string out;
  while (!bytes.Empty() || d.HasPending()) {
    PcKey key;
    const DecodeResult r = d.Next(source, key, true);
    const uint8_t ch = key.code & 0xFF;
    if (r == DecodeResult::kKey && ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else if (r == DecodeResult::kKey) {
      out += "<" + Describe(key) + ">";
    } else if (r == DecodeResult::kMouse) {
      const MouseEvent& m = d.mouse();
      static constexpr const char* kActions[] = {"press", "release", "up", "down"};
      char text[64];
      std::snprintf(text, sizeof text, "[%s%u %u,%u%s%s%s]", kActions[static_cast<int>(m.action)],
                    m.button, m.row, m.col, (m.shift & kShiftLeft) ? " shift" : "",
                    (m.shift & kShiftCtrl) ? " ctrl" : "", (m.shift & kShiftAlt) ? " alt" : "");
      out += text;
    }
  }
  return out;
}

TEST(TerminalKeysTest, MouseReports) {
  const struct {
    const char* name;
    const char* input;
    const char* events;
  } cases[] = {
      {"sgr press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", "[press0 4,9][release0 4,9]"},
      {"sgr buttons and modifiers", "\x1b[<2;1;1M\x1b[<17;3;2M\x1b[<12;4;4M",
       "[press2 0,0][press1 1,2 ctrl][press0 3,3 shift alt]"},
      {"sgr wheel", "\x1b[<64;3;7M\x1b[<65;3;7M\x1b[<80;3;7M",
       "[up0 6,2][down0 6,2][up0 6,2 ctrl]"},
      {"sgr beyond 223 columns", "\x1b[<0;300;200M", "[press0 199,299]"},
      {"motion, sideways wheel and extra buttons make nothing",
       "\x1b[<32;3;7Ma\x1b[<35;1;1Mb\x1b[<66;1;1Mc\x1b[<128;1;1Md", "abcd"},
      {"malformed reports are dropped", "\x1b[<0;10Ma\x1b[<0;0;5Mb\x1b[<0;1;1;1Mc", "abc"},
      {"x10 press, release and wheel", "\x1b[M !!\x1b[M#!!\x1b[Ma&#",
       "[press0 0,0][release0 0,0][down0 2,5]"},
      {"x10 coordinates up to 223", "\x1b[M\"\xff\xff", "[press2 222,222]"},
      {"x10 with bytes missing is dropped", "\x1b[M {1500}a", "a"},
      {"rxvt press and release", "\x1b[32;10;5M\x1b[35;10;5M", "[press0 4,9][release0 4,9]"},
      {"split by the network", "\x1b[<0;1{60}0;5{300}M", "[press0 4,9]"},
      {"after a late escape", "\x1b{150}[<0;10;5Mx", "<011B/0000 >[press0 4,9]x"},
      {"with an alt prefix", "\x1b\x1b[<0;10;5M", "[press0 4,9]"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeWithMouse(c.input), c.events) << c.name;
}

TEST(TerminalKeysTest, NothingWaitingAndInterruptedWaits) {
  TerminalKeyDecoder decoder;
  PcKey key;
  EXPECT_EQ(decoder.Next([](int) { return TerminalKeyDecoder::kNoByte; }, key, false),
            DecodeResult::kNone);
  EXPECT_EQ(decoder.Next([](int) { return TerminalKeyDecoder::kInterrupt; }, key, true),
            DecodeResult::kInterrupted);
}

}  // namespace
}  // namespace qved::test
