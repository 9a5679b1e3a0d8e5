/*
 * Turns a key definition's text into a KeyAction. The first word picks DATA, PRIMITIVE or
 * KEYMACRO. DATA and KEYMACRO build a string of 2-byte key codes that Push hands to the key stack.
 * Any form that does not parse falls back to Command, whose default KeyAction has kind kCommand.
 * Primitive names map to even codes by their position in a fixed table.
 */
#include "dialog/key_definition.hh"

#include <array>

#include "dialog/key_codes.hh"
#include "dialog/key_quoted.hh"
#include "dialog/key_stack.hh"
#include "dialog/key_table.hh"
#include "foundation/ascii.hh"

namespace qved {
namespace {

// Position i holds the primitive with code 2 × i; the list begins with the
// empty entry.
constexpr std::array<std::string_view, 42> kPrimitives = {
    "",
    "ENTER",
    "ROLLBACK",
    "NOP",
    "ASCII",
    "ASCII_DEAD",
    "UP_LOGICAL",
    "DOWN_LOGICAL",
    "LEFT_LOGICAL",
    "RIGHT_LOGICAL",
    "LEFT_DBL_LOGICAL",
    "RIGHT_DBL_LOGICAL",
    "LEFT_WORD",
    "RIGHT_WORD",
    "TAB",
    "BACKTAB",
    "HOME",
    "NEWLINE",
    "END",
    "BSP_SPACE_LOGICAL",
    "RESET",
    "INS_LOGICAL",
    "DEL_LOGICAL",
    "ERASE_EOF_LOGICAL",
    "DEST_BSP_LOGICAL",
    "ERASE_INPUT_LOGICAL",
    "INS_PHYSICAL",
    "DEL_PHYSICAL",
    "ERASE_EOF_PHYSICAL",
    "DEST_BSP_PHYSICAL",
    "ERASE_INPUT_PHYSICAL",
    "UP_PHYSICAL",
    "DOWN_PHYSICAL",
    "LEFT_PHYSICAL",
    "RIGHT_PHYSICAL",
    "LEFT_DBL_PHYSICAL",
    "RIGHT_DBL_PHYSICAL",
    "BSP_SPACE_PHYSICAL",
    "WP_BSP_LOGICAL",
    "WP_BSP_PHYSICAL",
    "LEFT_WORD_END",
    "RIGHT_WORD_END",
};

// These must match kPrimitives' positions: ENTER at 1 gives 2, ROLLBACK at 2 gives 4, ASCII at 4
// gives 8, ASCII_DEAD at 5 gives 10.
constexpr uint16_t kPrimEnterCode = 2;
constexpr uint16_t kPrimRollbackCode = 4;
constexpr uint16_t kPrimAsciiCode = 8;
constexpr uint16_t kPrimAsciiDeadCode = 10;

void AppendCode(std::string* sequence, uint16_t code) {
  sequence->append(KeyCodeBytes(code));
}

// The code of one brace group's name; false when it denotes no key.
bool GroupCode(std::string_view name, bool* empty, uint16_t* code) {
  *empty = name.empty();
  // {} is accepted but adds no key, and *code is left untouched.
  if (name.empty()) return true;
  const std::string upper = AsciiUpper(name);
  // {^M} gives character 'M' - 64 = 13 with scan 0xFF; 'A' to '_' yields 1 to 31.
  if (upper.size() == 2 && upper[0] == '^' && upper[1] >= 'A' && upper[1] <= '_') {
    *code = MakeKeyCode(static_cast<uint8_t>(upper[1] - 64), kKeyAnyScan);
    return true;
  }
  // Only 1 to 3 digits pass, so stoi cannot overflow; {ALT65} gives (65, 0). {ALT0} and values
  // above 255 fall through to the name lookup.
  if (upper.size() > 3 && upper.compare(0, 3, "ALT") == 0 &&
      upper.find_first_not_of("0123456789", 3) == std::string::npos && upper.size() <= 6) {
    const int n = std::stoi(upper.substr(3));
    if (n >= 1 && n <= 255) {
      *code = MakeKeyCode(static_cast<uint8_t>(n), 0);
      return true;
    }
  }
  // {HEX0D1C} gives character 0x0D and scan 0x1C. Once a digit fails, the && stops further
  // assignments and the name goes to the lookup.
  if (upper.size() == 7 && upper.compare(0, 3, "HEX") == 0) {
    int digits[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ok && (digits[i] = HexDigitValue(upper[3 + i])) >= 0;
    if (ok) {
      *code = MakeKeyCode(static_cast<uint8_t>(digits[0] * 16 + digits[1]),
                          static_cast<uint8_t>(digits[2] * 16 + digits[3]));
      return true;
    }
  }
  return KeyCodeOfName(name, code);
}

// The rest of `text` after `pos` holds nothing but separators.
bool OnlySeparators(std::string_view text, size_t pos) {
  return SkipSeparators(text, pos) >= text.size();
}

KeyAction Command() {
  return {};
}

KeyAction Push(const std::string& sequence) {
  if (!KeyPush(sequence)) return Command();
  return {KeyActionKind::kPushed, 0, 0};
}

KeyAction Data(std::string_view text, size_t pos) {
  pos = SkipSeparators(text, pos);
  std::string value;
  // The value may use the C or X forms; anything but separators after it makes the definition a
  // command.
  if (!ScanQuoted(text, pos, QuoteForms::kCharOrHex, &value, &pos)) return Command();
  if (!OnlySeparators(text, pos)) return Command();
  std::string sequence;
  for (char c : value) AppendCode(&sequence, MakeKeyCode(static_cast<uint8_t>(c), kKeyAnyScan));
  return Push(sequence);
}

KeyAction Primitive(std::string_view text, size_t pos) {
  pos = SkipSeparators(text, pos);
  const size_t name_end = FindSeparator(text, pos);
  const uint16_t code = PrimitiveCode(AsciiUpper(text.substr(pos, name_end - pos)));
  if (code == 0) return Command();
  // ASCII and ASCII_DEAD need exactly one quoted character after the name; its byte travels in the
  // action's character field.
  if (code == kPrimAsciiCode || code == kPrimAsciiDeadCode) {
    std::string value;
    size_t end = 0;
    if (!ScanQuoted(text, SkipSeparators(text, name_end), QuoteForms::kCharOrHex, &value, &end) ||
        value.size() != 1 || !OnlySeparators(text, end)) {
      return Command();
    }
    return {KeyActionKind::kPrimitive, code, static_cast<uint8_t>(value[0])};
  }
  if (!OnlySeparators(text, name_end)) return Command();
  if (code == kPrimEnterCode) return {KeyActionKind::kEnter, code, 0};
  if (code == kPrimRollbackCode) return {KeyActionKind::kRollback, code, 0};
  return {KeyActionKind::kPrimitive, code, 0};
}

}  // namespace

uint16_t PrimitiveCode(std::string_view name) {
  if (name.empty()) return 0;
  for (size_t i = 1; i < kPrimitives.size(); ++i) {
    if (kPrimitives[i] == name) return static_cast<uint16_t>(2 * i);
  }
  return 0;
}

std::string_view PrimitiveName(uint16_t code) {
  const size_t i = code / 2;
  // Odd codes and codes past the table give an empty view; code 0 gives the table's empty first
  // entry.
  return code % 2 == 0 && i < kPrimitives.size() ? kPrimitives[i] : std::string_view();
}

bool BuildKeyMacro(std::string_view body, std::string* sequence) {
  sequence->clear();
  for (size_t pos = 0; pos < body.size();) {
    if (body[pos] != '{') {
      // A byte outside braces becomes (byte, 0xFF); a lone '}' is such a plain byte.
      AppendCode(sequence, MakeKeyCode(static_cast<uint8_t>(body[pos]), kKeyAnyScan));
      ++pos;
      continue;
    }
    // An opening brace with no closing one fails the whole macro.
    const size_t close = body.find('}', pos + 1);
    if (close == std::string_view::npos) return false;
    bool empty = false;
    uint16_t code = 0;
    if (!GroupCode(body.substr(pos + 1, close - pos - 1), &empty, &code)) return false;
    if (!empty) AppendCode(sequence, code);
    pos = close + 1;
  }
  return true;
}

KeyAction InterpretKeyDefinition(std::string_view definition) {
  const size_t start = SkipSeparators(definition, 0);
  const size_t word_end = FindSeparator(definition, start);
  const std::string word = AsciiUpper(definition.substr(start, word_end - start));
  if (word == "DATA") return Data(definition, word_end);
  if (word == "PRIMITIVE") return Primitive(definition, word_end);
  if (word == "KEYMACRO") {
    std::string sequence;
    // Separators after KEYMACRO are skipped, so they are not played back as keys.
    if (!BuildKeyMacro(definition.substr(SkipSeparators(definition, word_end)), &sequence)) {
      return Command();
    }
    return Push(sequence);
  }
  return Command();
}

}  // namespace qved
