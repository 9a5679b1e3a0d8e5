/*
 * Turns the horizontal line and arrow bytes of panel text into plain characters in a single pass,
 * with span_end_ remembering whether a box-edge span is open so that nothing inside it changes.
 */
#include "tools/qpanrldc_translate.hh"

namespace qved {
namespace {

// The right partner of a left box-edge character, or 0.
uint8_t SpanEnd(uint8_t ch) {
  switch (ch) {
    case 0xC0:
      return 0xD9;
    case 0xC3:
      return 0xB4;
    case 0xC8:
      return 0xBC;
    case 0xC9:
      return 0xBB;
    case 0xCC:
      return 0xB9;
    case 0xDA:
      return 0xBF;
    default:
      return 0;
  }
}

}  // namespace

// Worked: C4 C0 C4 D9 C4 becomes "-" C0 C4 D9 "-"; the opener, the bytes inside and the closing
// partner all stay as they are.
bool LineDrawTranslator::Translate(uint8_t* data, size_t size) {
  bool changed = false;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t ch = data[i];
    if (span_end_ != 0) {
      // A CR also closes the span, so a box edge without its partner on the same line does not
      // protect the rest of the panel.
      if (ch == '\r' || ch == span_end_) span_end_ = 0;
      continue;
    }
    if (const uint8_t end = SpanEnd(ch)) {
      span_end_ = end;
      continue;
    }
    uint8_t replacement = ch;
    if (ch == 0xC4) {
      replacement = '-';
    } else if (ch == 0xCD) {
      replacement = '=';
    } else if (ch == 0x10) {
      replacement = '>';
    }
    if (replacement != ch) {
      data[i] = replacement;
      changed = true;
    }
  }
  return changed;
}

}  // namespace qved
