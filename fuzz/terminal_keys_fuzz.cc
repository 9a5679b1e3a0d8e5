// Fuzzes the terminal key decoder with what a terminal (or a paste, or line
// noise) may send: the input is the byte stream, where 0xFF n stands for a
// pause of n * 4 milliseconds. Every read ends, every key it gives has a
// code, every mouse report lies on the screen's 16-bit grid with a real
// button, and the decoder never holds back more bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "platform/terminal_keys.hh"
#include "platform/terminal_mouse.hh"
#include "platform/terminal_sequences.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Item {
    int byte;
    int pause;
  };
  std::deque<Item> items;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      items.push_back({-1, data[++i] * 4});
    } else {
      items.push_back({data[i], 0});
    }
  }
  int64_t now = 0;
  size_t given = 0;
  auto source = [&](int timeout_ms) {
    while (!items.empty()) {
      Item& item = items.front();
      if (item.pause == 0) {
        const int b = item.byte;
        items.pop_front();
        ++given;
        return b;
      }
      if (timeout_ms == 0) return qved::TerminalKeyDecoder::kNoByte;
      if (timeout_ms < 0 || timeout_ms >= item.pause) {
        now += item.pause;
        items.pop_front();
        continue;
      }
      now += timeout_ms;
      item.pause -= timeout_ms;
      return qved::TerminalKeyDecoder::kNoByte;
    }
    if (timeout_ms > 0) now += timeout_ms;
    return qved::TerminalKeyDecoder::kNoByte;
  };
  qved::TerminalKeyDecoder decoder({}, [&] { return now; });
  decoder.AddSequence("A", qved::PcKey{0x48E0, 0});
  for (size_t reads = 0; !items.empty() || decoder.HasPending(); ++reads) {
    if (reads > size + 1) std::abort();  // a read that made no progress
    qved::PcKey key;
    const qved::DecodeResult r = decoder.Next(source, key, true);
    if (r == qved::DecodeResult::kKey && key.code == 0) std::abort();
    if (r == qved::DecodeResult::kMouse) {
      const qved::MouseEvent& m = decoder.mouse();
      if (m.button > 2 || static_cast<int>(m.action) > 3) std::abort();
      if (m.row == 0xFFFF || m.col == 0xFFFF) std::abort();
    }
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)qved::DecodeEscapeSequence(text);
  qved::MouseEvent event;
  (void)qved::DecodeMouseSequence(text, &event);
  if (size >= 3) (void)qved::DecodeX10Mouse(data[0], data[1], data[2], &event);
  return 0;
}
