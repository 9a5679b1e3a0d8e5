#pragma once
// Turns the bytes a terminal sends into PC keys.
//
// Characters arrive as UTF-8 and become code page 437 bytes. Everything
// else begins with ESC, and the only way to tell the Esc key from the start
// of a sequence, or from Alt pressed with a key, is time: the bytes of one
// key are sent together, a person's next key comes later. So after ESC the
// decoder waits `escape_ms` (about 100 ms: long enough for a sequence split
// on its way through a network, short enough that Esc alone still feels
// immediate); once a sequence has plainly begun (ESC [ or ESC O and one more
// byte) it waits up to `sequence_ms` for each further byte, and an
// incomplete sequence is dropped rather than typed. ESC followed in time by
// a character is Alt with that key (a control letter: Ctrl+Alt), ESC ESC is
// Alt+Esc, and ESC ESC before a sequence is Alt with that key. When the Esc
// key was already delivered because the rest came late, a complete known
// sequence that follows within `late_tail_ms` is still taken as its key, so
// that the tail of a delayed sequence is never typed as text.
//
// Sequences are decoded by DecodeEscapeSequence (terminal_sequences.hh);
// sequences the terminal's description adds (AddSequence) are looked up
// first, for terminals with forms of their own. Mouse reports
// (terminal_mouse.hh) are told apart by their form and never typed as
// text, whether they make an event or not.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/screen.hh"
#include "platform/terminal_mouse.hh"

namespace qved {

struct DecoderTiming {
  int escape_ms = 100;
  int sequence_ms = 1000;
  int late_tail_ms = 500;
};

enum class DecodeResult {
  kKey,          // `key` is set
  kNone,         // nothing arrived (a poll), or what arrived made no key
  kInterrupted,  // the wait for the first byte was interrupted (see ByteSource)
  kUnmappable,   // a character the code page does not have: the caller beeps
  kMouse,        // a mouse report, in `mouse()`
};

class TerminalKeyDecoder {
 public:
  static constexpr int kNoByte = -1;
  static constexpr int kInterrupt = -2;
  // Fetches one byte: `timeout_ms` -1 waits, 0 polls, >0 waits at most that
  // long. Returns the byte, kNoByte when none came in time, or (only when
  // waiting without limit) kInterrupt when the caller has an event to
  // handle before the next key.
  using ByteSource = std::function<int(int timeout_ms)>;
  // Milliseconds from any fixed start.
  using Clock = std::function<int64_t()>;

  explicit TerminalKeyDecoder(DecoderTiming timing = {}, Clock clock = nullptr);

  // A sequence (the bytes after ESC) that stands for `key` on this terminal.
  void AddSequence(const std::string& sequence, PcKey key);

  // The next key. With `wait` false, kNone at once when no byte is waiting.
  DecodeResult Next(const ByteSource& source, PcKey& key, bool wait);

  // Bytes read but not yet decoded.
  bool HasPending() const { return !pending_.empty(); }

  // The report of the last read that answered kMouse.
  const MouseEvent& mouse() const { return mouse_; }

 private:
  int Get(const ByteSource& source, int timeout_ms);
  void PushBack(const std::string& bytes);
  DecodeResult AfterEscape(const ByteSource& source, PcKey& key);
  DecodeResult Utf8(const ByteSource& source, uint8_t lead, PcKey& key);
  enum class SequenceRead { kAlone, kComplete, kBroken };
  // Reads the rest of a sequence that began with `intro` ('[' or 'O') into
  // `sequence` (intro included): kAlone when nothing followed the intro in
  // time, kBroken when it broke off or never ended.
  SequenceRead ReadSequence(const ByteSource& source, char intro, std::string& sequence);
  PcKey Lookup(const std::string& sequence, int extra_mods) const;
  // A complete sequence (after ESC): a mouse report (the three bytes of
  // the oldest form are read here), else a key; kNone when it is neither.
  DecodeResult Complete(const ByteSource& source, const std::string& sequence, int extra_mods,
                        PcKey& key);
  int64_t Now() const;

  DecoderTiming timing_;
  Clock clock_;
  std::deque<uint8_t> pending_;
  std::map<std::string, PcKey> added_;
  int64_t lone_escape_at_ = -1;  // when a timed-out Esc was delivered
  MouseEvent mouse_;
};

}  // namespace qved
