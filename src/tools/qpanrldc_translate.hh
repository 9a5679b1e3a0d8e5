#pragma once
// Replacement of the PC line-drawing characters in panel text. Outside a box
// edge, the horizontal lines 0xC4 and 0xCD become "-" and "=", and the arrow
// 0x10 becomes ">". A left box-edge character opens a span that runs to its
// right partner (or to the end of the line); nothing inside a span changes,
// so the boxes that the corners outline stay as they are.
#include <cstddef>
#include <cstdint>

namespace qved {

class LineDrawTranslator {
 public:
  // Translates `size` bytes in place; the span state carries over to the
  // next call. True when any byte changed.
  bool Translate(uint8_t* data, size_t size);
  // A new member starts outside any span.
  void Reset() { span_end_ = 0; }

 private:
  uint8_t span_end_ = 0;  // the byte that ends the open span; 0 = none
};

}  // namespace qved
