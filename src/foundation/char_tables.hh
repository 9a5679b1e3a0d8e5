#pragma once
// The seven 256-byte character tables: upper case, lower case, character
// class, and the exact and display pairs between ASCII and EBCDIC. Every
// per-character operation in the system indexes them directly, so the lookups
// below are inline. The tables start with their built-in values; start-up may
// change them once (national case, replacement translation tables) and they
// are fixed afterwards.
#include <array>
#include <cstddef>
#include <cstdint>

namespace qved {

using CharTable = std::array<uint8_t, 256>;

// Character classes held in the class table.
enum CharClass : uint8_t {
  kCharClassUpper = 1,    // upper-case letter
  kCharClassLower = 2,    // lower-case letter
  kCharClassDigit = 3,    // "0" to "9"
  kCharClassBlank = 4,    // the blank
  kCharClassOther = 5,    // punctuation and other printable characters
  kCharClassControl = 6,  // 0x00 to 0x1F and 0x7F
};

struct CharTables {
  CharTable upper;
  CharTable lower;
  CharTable char_class;
  CharTable ascii_to_ebcdic;          // exact: one-to-one over all 256 values
  CharTable ebcdic_to_ascii;          // exact: the inverse of ascii_to_ebcdic
  CharTable ascii_to_ebcdic_display;  // for showing ASCII text as EBCDIC
  CharTable ebcdic_to_ascii_display;  // for showing EBCDIC text as ASCII
};

namespace char_tables_detail {
// The live tables. Read them through the accessors; only the start-up
// functions below change them.
extern CharTables g_tables;
}  // namespace char_tables_detail

// The live tables.
inline const CharTables& CharTableSet() {
  return char_tables_detail::g_tables;
}
inline const CharTable& UpperCaseTable() {
  return char_tables_detail::g_tables.upper;
}
inline const CharTable& LowerCaseTable() {
  return char_tables_detail::g_tables.lower;
}
inline const CharTable& CharClassTable() {
  return char_tables_detail::g_tables.char_class;
}
inline const CharTable& AsciiToEbcdicTable() {
  return char_tables_detail::g_tables.ascii_to_ebcdic;
}
inline const CharTable& EbcdicToAsciiTable() {
  return char_tables_detail::g_tables.ebcdic_to_ascii;
}
inline const CharTable& AsciiToEbcdicDisplayTable() {
  return char_tables_detail::g_tables.ascii_to_ebcdic_display;
}
inline const CharTable& EbcdicToAsciiDisplayTable() {
  return char_tables_detail::g_tables.ebcdic_to_ascii_display;
}

// Single-character translations. `variant` 0 selects the exact table, any
// other value the display table.
inline char CharToUpper(char ch) {
  return static_cast<char>(char_tables_detail::g_tables.upper[static_cast<uint8_t>(ch)]);
}
inline char CharToLower(char ch) {
  return static_cast<char>(char_tables_detail::g_tables.lower[static_cast<uint8_t>(ch)]);
}
inline char CharToEbcdic(char ch, int variant) {
  const CharTable& table = variant == 0 ? char_tables_detail::g_tables.ascii_to_ebcdic
                                        : char_tables_detail::g_tables.ascii_to_ebcdic_display;
  return static_cast<char>(table[static_cast<uint8_t>(ch)]);
}
inline char CharFromEbcdic(char ch, int variant) {
  const CharTable& table = variant == 0 ? char_tables_detail::g_tables.ebcdic_to_ascii
                                        : char_tables_detail::g_tables.ebcdic_to_ascii_display;
  return static_cast<char>(table[static_cast<uint8_t>(ch)]);
}

// Class predicates.
inline uint8_t CharClassOf(char ch) {
  return char_tables_detail::g_tables.char_class[static_cast<uint8_t>(ch)];
}
inline bool CharIsUpper(char ch) {
  return CharClassOf(ch) == kCharClassUpper;
}
inline bool CharIsLower(char ch) {
  return CharClassOf(ch) == kCharClassLower;
}
inline bool CharIsLetter(char ch) {
  const uint8_t c = CharClassOf(ch);
  return c == kCharClassUpper || c == kCharClassLower;
}
inline bool CharIsDigit(char ch) {
  return CharClassOf(ch) == kCharClassDigit;
}
inline bool CharIsBlank(char ch) {
  return CharClassOf(ch) == kCharClassBlank;
}
inline bool CharIsControl(char ch) {
  return CharClassOf(ch) == kCharClassControl;
}
// Special character: punctuation, other printable characters and controls.
inline bool CharIsSpecial(char ch) {
  const uint8_t c = CharClassOf(ch);
  return c == kCharClassOther || c == kCharClassControl;
}

// The built-in values of all seven tables.
const CharTables& BuiltInCharTables();

// Restores every live table to its built-in value (used by tests and tools
// that must not see start-up changes).
void ResetCharTables();

// National characters, done once at start-up. `system_upper_half` is the
// system's upper-case map of the characters 0x80 to 0xFF (128 bytes), or null
// when the system has none; then the built-in national fallback is used.
// Afterwards the class and lower-case tables follow the new upper-case forms.
void ApplyNationalCase(const uint8_t* system_upper_half);

// The size of a translation-table file: the ASCII-to-EBCDIC table followed
// by the EBCDIC-to-ASCII table.
inline constexpr size_t kTranslationFileSize = 512;

// Overwrites the exact translation pair with the bytes of a translation-table
// file, in file order. A shorter file replaces only the bytes it has; bytes
// beyond 512 are ignored. Returns the number of bytes used.
size_t LoadTranslationTables(const uint8_t* data, size_t size);

}  // namespace qved
