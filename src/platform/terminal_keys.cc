/*
 * Decodes the terminal's bytes into PC keys and mouse reports, one key for each call to Next.
 * Every byte goes through Get, which serves bytes pushed back into pending_ before asking the
 * source. In Next, ESC hands over to AfterEscape, which tells the Esc key, Alt with a key and ESC
 * [ or ESC O sequences apart by how soon the next byte comes, and bytes from 0x80 go to Utf8.
 * ReadSequence gathers a sequence and Complete turns it into a mouse report or a key, and bytes
 * that end a sequence or a character early are pushed back to start the next key.
 */
#include "platform/terminal_keys.hh"

#include <chrono>

#include "platform/cp437.hh"
#include "platform/keyboard_codes.hh"
#include "platform/terminal_sequences.hh"

namespace qved {
namespace {

constexpr uint8_t kEsc = 0x1B;
// Longer than any key's sequence: more is a broken sequence.
constexpr size_t kLongestSequence = 32;

// Digits, ';', '<', '?' and the rest of 0x20 to 0x3F continue an ESC [ sequence; '$' is left out
// because IsFinalByte takes it as a final byte, so that "[2$" ends at the '$'.
bool IsParameterByte(int b) {
  return b >= 0x20 && b <= 0x3F && b != '$';
}
bool IsFinalByte(int b) {
  return (b >= 0x40 && b <= 0x7E) || b == '$';
}

}  // namespace

TerminalKeyDecoder::TerminalKeyDecoder(DecoderTiming timing, Clock clock)
    : timing_(timing), clock_(std::move(clock)) {}

void TerminalKeyDecoder::AddSequence(const std::string& sequence, PcKey key) {
  // An empty sequence or a key with code 0 is never stored, and a sequence added twice keeps its
  // first key, because emplace does not replace.
  if (!sequence.empty() && key.code != 0) added_.emplace(sequence, key);
}

int64_t TerminalKeyDecoder::Now() const {
  // A clock given at construction wins over the steady clock; only differences between readings
  // are used, against late_tail_ms.
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int TerminalKeyDecoder::Get(const ByteSource& source, int timeout_ms) {
  // Pushed-back bytes come first and in order, so a byte that broke off a sequence is the next one
  // decoded.
  if (!pending_.empty()) {
    const uint8_t b = pending_.front();
    pending_.pop_front();
    return b;
  }
  return source(timeout_ms);
}

void TerminalKeyDecoder::PushBack(const std::string& bytes) {
  // Inserted before anything already pending, so these bytes are read before a byte pushed back
  // earlier.
  pending_.insert(pending_.begin(), bytes.begin(), bytes.end());
}

PcKey TerminalKeyDecoder::Lookup(const std::string& sequence, int extra_mods) const {
  // The description's forms apply only without an extra modifier; for Alt with a sequence (ESC
  // ESC), DecodeEscapeSequence alone decides.
  if (extra_mods == 0) {
    const auto it = added_.find(sequence);
    if (it != added_.end()) return it->second;
  }
  return DecodeEscapeSequence(sequence, extra_mods);
}

DecodeResult TerminalKeyDecoder::Complete(const ByteSource& source, const std::string& sequence,
                                          int extra_mods, PcKey& key) {
  // A form of the terminal's own description wins (ESC [ M is F1 on some
  // consoles).
  if (extra_mods == 0 && added_.count(sequence) != 0) {
    key = added_.at(sequence);
    return DecodeResult::kKey;
  }
  MouseDecode mouse = MouseDecode::kNotMouse;
  // The oldest mouse form is ESC [ M and three raw bytes of any value, which ReadSequence cannot
  // gather; a timeout among them drops the whole report as kNone.
  if (sequence == "[M") {
    int bytes[3];
    for (int& b : bytes) {
      b = Get(source, timing_.sequence_ms);
      if (b < 0) return DecodeResult::kNone;
    }
    mouse = DecodeX10Mouse(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                           static_cast<uint8_t>(bytes[2]), &mouse_);
  } else {
    mouse = DecodeMouseSequence(sequence, &mouse_);
  }
  if (mouse == MouseDecode::kEvent) return DecodeResult::kMouse;
  // A report that makes no event is swallowed here rather than looked up as a key.
  if (mouse == MouseDecode::kIgnored) return DecodeResult::kNone;
  key = Lookup(sequence, extra_mods);
  return key.code != 0 ? DecodeResult::kKey : DecodeResult::kNone;
}

DecodeResult TerminalKeyDecoder::Next(const ByteSource& source, PcKey& key, bool wait) {
  for (;;) {
    // Only the first byte of a key waits without limit; later bytes use the timings.
    const int b = Get(source, wait ? -1 : 0);
    if (b == kNoByte) return DecodeResult::kNone;
    if (b == kInterrupt) return DecodeResult::kInterrupted;
    // Computed before lone_escape_at_ is cleared, so only the byte right after a timed-out Esc can
    // count as a late tail: with Esc delivered at 1000 ms and '[' arriving at 1300 ms it does,
    // while at 1600 ms it is typed as text.
    const bool after_lone_escape =
        lone_escape_at_ >= 0 && Now() - lone_escape_at_ <= timing_.late_tail_ms;
    lone_escape_at_ = -1;
    if (b == kEsc) {
      const DecodeResult r = AfterEscape(source, key);
      if (r != DecodeResult::kNone) return r;
      continue;
    }
    if (after_lone_escape && (b == '[' || b == 'O')) {
      // The Esc key went out because the rest of a sequence came late: a
      // known key's tail is that key, anything else is typed as it stands.
      std::string sequence;
      if (ReadSequence(source, static_cast<char>(b), sequence) == SequenceRead::kComplete) {
        if (sequence == "[M" || Lookup(sequence, 0).code != 0 ||
            DecodeMouseSequence(sequence, &mouse_) != MouseDecode::kNotMouse) {
          const DecodeResult r = Complete(source, sequence, 0, key);
          if (r != DecodeResult::kNone) return r;
          continue;
        }
      }
      // Not a known tail: the intro b falls through to be typed, and the bytes after it are pushed
      // back in front of any byte that broke off the read, which keeps their order; when nothing
      // followed, the sequence is the intro alone and nothing is pushed.
      PushBack(sequence.substr(1));
    }
    // An ASCII byte for which PcCharKey gives code 0 is dropped.
    if (b < 0x80) {
      key = PcCharKey(static_cast<uint8_t>(b));
      if (key.code != 0) return DecodeResult::kKey;
      continue;
    }
    const DecodeResult r = Utf8(source, static_cast<uint8_t>(b), key);
    if (r != DecodeResult::kNone) return r;
  }
}

TerminalKeyDecoder::SequenceRead TerminalKeyDecoder::ReadSequence(const ByteSource& source,
                                                                  char intro,
                                                                  std::string& sequence) {
  sequence.assign(1, intro);
  // Right after ESC [ or ESC O nothing may follow: Alt with that character.
  int b = Get(source, timing_.escape_ms);
  if (b < 0) return SequenceRead::kAlone;
  if (intro == '[' && b == '[') {
    // The Linux console's F1-F5: ESC [ [ letter.
    sequence += '[';
    b = Get(source, timing_.sequence_ms);
    if (b < 0) return SequenceRead::kBroken;
    // A byte that cannot end "[[" is kept for the next key, and the "[[" itself is dropped as
    // broken.
    if (!IsFinalByte(b)) {
      pending_.push_front(static_cast<uint8_t>(b));
      return SequenceRead::kBroken;
    }
    sequence += static_cast<char>(b);
    return SequenceRead::kComplete;
  }
  // kLongestSequence bounds the read: a sequence that has no final byte by 32 bytes is reported
  // broken.
  while (sequence.size() < kLongestSequence) {
    // ESC O takes only digits and ';' (a modifier) before its final byte.
    const bool parameter = intro == '[' ? IsParameterByte(b) : ((b >= '0' && b <= '9') || b == ';');
    if (parameter) {
      sequence += static_cast<char>(b);
    } else if (IsFinalByte(b)) {
      sequence += static_cast<char>(b);
      return SequenceRead::kComplete;
    } else {
      // A control character or text cannot be part of it: the sequence
      // broke off, and the byte starts the next key.
      pending_.push_front(static_cast<uint8_t>(b));
      return SequenceRead::kBroken;
    }
    b = Get(source, timing_.sequence_ms);
    if (b < 0) return SequenceRead::kBroken;
  }
  return SequenceRead::kBroken;
}

DecodeResult TerminalKeyDecoder::AfterEscape(const ByteSource& source, PcKey& key) {
  const int c = Get(source, timing_.escape_ms);
  // Nothing within escape_ms means the Esc key itself, and its time is noted so that Next can
  // still recognise a late tail.
  if (c < 0) {
    key = PcNamedKey(NamedKey::kEsc, 0);
    lone_escape_at_ = Now();
    return DecodeResult::kKey;
  }
  if (c == kEsc) {
    // Alt+Esc, or Alt with the key whose sequence follows.
    const int d = Get(source, timing_.escape_ms);
    // A broken sequence after ESC ESC is dropped whole; an intro with nothing after it is pushed
    // back, so Alt+Esc is followed by that character typed.
    if (d == '[' || d == 'O') {
      std::string sequence;
      const SequenceRead r = ReadSequence(source, static_cast<char>(d), sequence);
      if (r == SequenceRead::kBroken) return DecodeResult::kNone;
      if (r == SequenceRead::kComplete) return Complete(source, sequence, kModAlt, key);
      PushBack(sequence);
    } else if (d >= 0) {
      // Any other byte after ESC ESC begins the next key.
      pending_.push_front(static_cast<uint8_t>(d));
    }
    key = PcNamedKey(NamedKey::kEsc, kModAlt);
    return DecodeResult::kKey;
  }
  if (c == '[' || c == 'O') {
    std::string sequence;
    const SequenceRead r = ReadSequence(source, static_cast<char>(c), sequence);
    if (r == SequenceRead::kAlone) {
      key = PcAltKey(static_cast<uint8_t>(c));
      return DecodeResult::kKey;
    }
    // An unknown or broken sequence is dropped whole: it never turns into
    // keys it was not.
    if (r == SequenceRead::kBroken) return DecodeResult::kNone;
    return Complete(source, sequence, 0, key);
  }
  // A one-byte form named by the description wins over Alt with that character.
  if (const auto it = added_.find(std::string(1, static_cast<char>(c))); it != added_.end()) {
    key = it->second;
    return DecodeResult::kKey;
  }
  if (c >= 0x80) {
    // Alt with a character beyond ASCII has no PC key.
    PcKey ignored;
    (void)Utf8(source, static_cast<uint8_t>(c), ignored);
    return DecodeResult::kUnmappable;
  }
  // A control letter after ESC, apart from bytes 0x08, 0x09 and 0x0D, passes PcAltKey's second
  // argument as true (Ctrl+Alt, as the header says); those three stay Alt with their keys.
  if (c >= 0x01 && c <= 0x1A && c != 0x08 && c != 0x09 && c != 0x0D) {
    key = PcAltKey(static_cast<uint8_t>(c), true);
  } else {
    key = PcAltKey(static_cast<uint8_t>(c));
  }
  return key.code != 0 ? DecodeResult::kKey : DecodeResult::kNone;
}

DecodeResult TerminalKeyDecoder::Utf8(const ByteSource& source, uint8_t lead, PcKey& key) {
  int more;
  char32_t ch;
  // Lead bytes 0xC2 to 0xDF, 0xE0 to 0xEF and 0xF0 to 0xF4 begin two-, three- and four-byte forms,
  // and any other byte is unmappable; for example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead < 0xE0) {
    more = 1;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    more = 2;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    more = 3;
    ch = lead & 0x07;
  } else {
    return DecodeResult::kUnmappable;
  }
  for (int i = 0; i < more; ++i) {
    const int b = Get(source, timing_.sequence_ms);
    if (b < 0) return DecodeResult::kUnmappable;
    // A byte that is not a continuation ends the character early and is kept for the next key.
    if ((b & 0xC0) != 0x80) {
      pending_.push_front(static_cast<uint8_t>(b));
      return DecodeResult::kUnmappable;
    }
    ch = (ch << 6) | static_cast<char32_t>(b & 0x3F);
  }
  // A character with no byte in code page 437 is unmappable, and the caller beeps.
  const int byte = Cp437FromUnicode(ch);
  if (byte < 0) return DecodeResult::kUnmappable;
  key = PcCharKey(static_cast<uint8_t>(byte));
  return DecodeResult::kKey;
}

}  // namespace qved
