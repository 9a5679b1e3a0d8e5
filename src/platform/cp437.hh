#pragma once
// Screen bytes are code page 437. The terminal draws each byte as its Unicode
// equivalent (box drawing, arrows, accented letters) and turns typed Unicode
// characters back into a byte where code page 437 has one.
#include <cstdint>
#include <string>

namespace qved {

// The Unicode character shown for a screen byte. Byte 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte for a Unicode character, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t ch);

// Appends the UTF-8 form of the screen byte to `out`.
void AppendCp437AsUtf8(uint8_t byte, std::string& out);

}  // namespace qved
