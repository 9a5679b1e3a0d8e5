#include "platform/terminal_keys.hh"

#include "platform/cp437.hh"

namespace qved {

TermInput TermInput::Function(int n, int mods) {
  TermInput t;
  t.kind = Kind::kKey;
  t.key_type = KeyType::kFunction;
  t.number = n;
  t.mods = mods;
  return t;
}

TermInput TermInput::Grey(GreyKey key, int mods) {
  TermInput t;
  t.kind = Kind::kKey;
  t.key_type = KeyType::kGrey;
  t.number = static_cast<int>(key);
  t.mods = mods;
  return t;
}

TermInput TermInput::Named(NamedKey key, int mods) {
  TermInput t;
  t.kind = Kind::kKey;
  t.key_type = KeyType::kNamed;
  t.number = static_cast<int>(key);
  t.mods = mods;
  return t;
}

PcKey PcKeyOf(const TermInput& input) {
  switch (input.key_type) {
    case TermInput::KeyType::kFunction:
      return PcFunctionKey(input.number, input.mods);
    case TermInput::KeyType::kGrey:
      return PcGreyKey(static_cast<GreyKey>(input.number), input.mods);
    case TermInput::KeyType::kNamed:
      return PcNamedKey(static_cast<NamedKey>(input.number), input.mods);
  }
  return {};
}

TermInput TerminalKeyDecoder::Get(const Source& source, int timeout_ms) {
  if (!pushed_back_.empty()) {
    TermInput t = pushed_back_.front();
    pushed_back_.pop_front();
    return t;
  }
  return source(timeout_ms);
}

bool TerminalKeyDecoder::Next(const Source& source, PcKey& key, bool wait) {
  for (;;) {
    const TermInput in = Get(source, wait ? -1 : 0);
    switch (in.kind) {
      case TermInput::Kind::kNone:
        return false;
      case TermInput::Kind::kIgnored:
        continue;
      case TermInput::Kind::kKey:
        key = PcKeyOf(in);
        if (key.code != 0) return true;
        continue;
      case TermInput::Kind::kChar:
        break;
    }
    if (in.ch == 0x1B) {
      if (AfterEscape(source, key)) return true;
      continue;
    }
    if (in.ch < 0x80) {
      key = PcCharKey(static_cast<uint8_t>(in.ch));
      if (key.code != 0 || in.ch == 0) return true;
      continue;
    }
    const int byte = Cp437FromUnicode(in.ch);
    if (byte >= 0) {
      key = PcCharKey(static_cast<uint8_t>(byte));
      return true;
    }
    // A character code page 437 cannot show: typing it would change nothing
    // the user can see, so it is dropped.
  }
}

// After ESC: a lone ESC is the Esc key; ESC + character is an Alt key;
// ESC [ and ESC O introduce sequences, which are dropped.
bool TerminalKeyDecoder::AfterEscape(const Source& source, PcKey& key) {
  const TermInput next = Get(source, escape_timeout_ms_);
  switch (next.kind) {
    case TermInput::Kind::kNone:
      key = PcNamedKey(NamedKey::kEsc, 0);
      return true;
    case TermInput::Kind::kIgnored:
      key = PcNamedKey(NamedKey::kEsc, 0);
      return true;
    case TermInput::Kind::kKey: {
      TermInput alt = next;
      alt.mods |= kModAlt;
      key = PcKeyOf(alt);
      return key.code != 0;
    }
    case TermInput::Kind::kChar:
      break;
  }
  const char32_t c = next.ch;
  if (c == '[' || c == 'O') {
    const TermInput third = Get(source, escape_timeout_ms_);
    if (third.kind == TermInput::Kind::kNone) {
      key = PcAltKey(static_cast<uint8_t>(c));
      return true;
    }
    if (c == 'O' && third.kind == TermInput::Kind::kChar) {
      // The keypad and function keys some terminals send this way.
      switch (third.ch) {
        case 'M':
          key = PcNamedKey(NamedKey::kNumEnter, 0);
          return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
          key = PcFunctionKey(static_cast<int>(third.ch - 'P') + 1, 0);
          return true;
        default:
          break;
      }
    }
    pushed_back_.push_front(third);
    DropSequence(source, c == '[');
    return false;
  }
  if (c == 0x1B) {
    // ESC ESC: the first is the Esc key; the second starts over.
    pushed_back_.push_front(next);
    key = PcNamedKey(NamedKey::kEsc, 0);
    return true;
  }
  if (c >= 0x01 && c <= 0x1A && c != 0x08 && c != 0x09 && c != 0x0D) {
    key = PcAltKey(static_cast<uint8_t>(c), true);
    return key.code != 0;
  }
  if (c < 0x80) {
    key = PcAltKey(static_cast<uint8_t>(c));
    if (key.code != 0) return true;
    return false;
  }
  // Alt with a character beyond ASCII has no PC key: drop both.
  return false;
}

// Consumes the rest of an escape sequence. A control sequence (ESC [) runs
// through parameter and intermediate bytes to a final byte 0x40-0x7E; the
// ESC O form has a single final byte. A unit that cannot belong to the
// sequence ends it and is kept for the next key.
void TerminalKeyDecoder::DropSequence(const Source& source, bool csi) {
  for (int guard = 0; guard < 64; ++guard) {
    const TermInput t = Get(source, escape_timeout_ms_);
    if (t.kind == TermInput::Kind::kNone) return;
    if (t.kind != TermInput::Kind::kChar || t.ch >= 0x7F || t.ch < 0x20) {
      pushed_back_.push_front(t);
      return;
    }
    if (!csi) return;                          // ESC O x: x was the final byte
    if (t.ch >= 0x40 && t.ch <= 0x7E) return;  // final byte of ESC [ ...
  }
}

}  // namespace qved
