/*
 * Emulates a terminal in memory for tests. The screen is a cell image of two bytes per cell
 * (character, then attribute): `Show` copies into it and `Row` and `Text` read it back. Input is a
 * queue of entries (keys, mouse reports and size changes) that `Type` fills from a key script and
 * that `Read` and `Peek` drain. A queued size change takes effect only when a read reaches it:
 * `Resize` blanks the image and sets resize_pending_, and the next `Read` answers kResized before
 * any later entry. `ShowNotice` replaces the image with wrapped text, and until the next `Resize`
 * it makes `Show` ignore images.
 */
#include "platform/headless.hh"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/cp437.hh"
#include "platform/keyboard_codes.hh"

namespace qved {

// Every cell starts as a blank with attribute 0x07, the same fill that Resize and ShowNotice use.
HeadlessTerminal::HeadlessTerminal(uint16_t rows, uint16_t cols, bool colour)
    : cols_(cols), cells_(static_cast<size_t>(rows) * cols * 2, 0) {
  mode_.rows = rows;
  mode_.cols = cols;
  mode_.colour = colour;
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

void HeadlessTerminal::Resize(uint16_t rows, uint16_t cols) {
  mode_.rows = rows;
  mode_.cols = cols;
  cols_ = cols;
  cells_.assign(static_cast<size_t>(rows) * cols * 2, 0);
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
  // resized_ is consumed by TakeResized and resize_pending_ by the next Read, so each of them sees
  // the change once. Clearing notice_ lets Show draw again.
  resized_ = true;
  resize_pending_ = true;
  notice_ = false;
}

namespace {

// "A,B" as two numbers.
bool NumberPair(std::string_view text, char separator, unsigned* a, unsigned* b) {
  // The split is at the first separator, and each half must be parsed by from_chars up to its
  // exact end. With 'x', "80x25" gives 80 and 25, while "80x25 " fails because the trailing blank
  // stops the second number short of the end.
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  const char* end = text.data() + text.size();
  return std::from_chars(text.data(), text.data() + at, *a).ptr == text.data() + at &&
         std::from_chars(text.data() + at + 1, end, *b).ptr == end;
}

struct ScriptEvent {
  std::string_view name;  // with "<" and the blank
  bool resize;
  MouseEvent::Action action;
};
// Type looks for every one of these names in the rest of the script and takes the earliest; resize
// is true only for the first entry.
constexpr ScriptEvent kScriptEvents[] = {
    {"<Resize ", true, MouseEvent::Action::kPress},
    {"<Click ", false, MouseEvent::Action::kPress},
    {"<Release ", false, MouseEvent::Action::kRelease},
    {"<WheelUp ", false, MouseEvent::Action::kWheelUp},
    {"<WheelDown ", false, MouseEvent::Action::kWheelDown},
};

}  // namespace

bool HeadlessTerminal::Type(std::string_view script, std::string* error) {
  std::vector<Entry> entries;
  while (!script.empty()) {
    // The first event in what is left; the keys before it.
    size_t at = std::string_view::npos;
    const ScriptEvent* event = nullptr;
    for (const ScriptEvent& e : kScriptEvents) {
      const size_t found = script.find(e.name);
      if (found < at) {
        at = found;
        event = &e;
      }
    }
    std::vector<PcKey> keys;
    // The text before the event is parsed as keys. When there is no event, at stays npos and the
    // whole rest of the script is keys.
    if (!ParseKeyScript(script.substr(0, at), keys, error)) return false;
    for (const PcKey& k : keys) entries.push_back({k, 0, 0, false, {}});
    if (at == std::string_view::npos) break;
    const size_t close = script.find('>', at);
    const size_t from = at + event->name.size();
    const std::string_view operand = script.substr(
        from, close == std::string_view::npos ? std::string_view::npos : close - from);
    unsigned a = 0, b = 0;
    // An event without a closing '>' is an error.
    bool good = close != std::string_view::npos;
    Entry entry{PcKey{}, 0, 0, false, {}};
    if (event->resize) {
      // COLSxROWS
      good = good && NumberPair(operand, 'x', &a, &b) && b > 0 && a > 0 && b <= 255 && a <= 1000;
      entry.rows = static_cast<uint16_t>(b);
      entry.cols = static_cast<uint16_t>(a);
    } else {
      // ROW,COL, 0-based
      good = good && NumberPair(operand, ',', &a, &b) && a < 1000 && b < 1000;
      entry.mouse = true;
      entry.event.action = event->action;
      entry.event.row = static_cast<uint16_t>(a);
      entry.event.col = static_cast<uint16_t>(b);
    }
    if (!good) {
      // The error text runs from '<' through '>', or to the end of the script when '>' is missing.
      if (error)
        *error = std::string(
            script.substr(at, close == std::string_view::npos ? close : close - at + 1));
      return false;
    }
    entries.push_back(entry);
    script.remove_prefix(close + 1);
  }
  // Entries are queued only after the whole script parses, so a failure queues nothing.
  keys_.insert(keys_.end(), entries.begin(), entries.end());
  return true;
}

void HeadlessTerminal::ShowNotice(std::string_view text) {
  notice_ = true;
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
  uint16_t row = 0;
  // Each row takes up to cols_ characters and breaks at the last blank among the first cols_ + 1.
  // With 10 columns, "helloworld x" keeps "helloworld" whole, because its blank sits at position
  // 10. Blanks that start the next row are skipped, and text beyond the last row is dropped.
  while (!text.empty() && row < mode_.rows && cols_ > 0) {
    size_t n = std::min<size_t>(cols_, text.size());
    if (n < text.size()) {
      const size_t blank = text.substr(0, n + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) n = blank;
    }
    // Only characters are written; the attributes stay 0x07.
    for (size_t c = 0; c < n; ++c) cells_[(row * cols_ + c) * 2] = static_cast<uint8_t>(text[c]);
    text.remove_prefix(n);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    ++row;
  }
}

std::string HeadlessTerminal::Row(uint16_t row) const {
  std::string line;
  size_t end = cols_;
  // Trailing blanks and zero bytes are both trimmed.
  while (end > 0 && (CharAt(row, static_cast<uint16_t>(end - 1)) == ' ' ||
                     CharAt(row, static_cast<uint16_t>(end - 1)) == 0))
    --end;
  for (size_t c = 0; c < end; ++c) AppendCp437AsUtf8(CharAt(row, static_cast<uint16_t>(c)), line);
  return line;
}

std::string HeadlessTerminal::Text(bool attributes) const {
  std::string out;
  for (uint16_t r = 0; r < mode_.rows; ++r) {
    out += Row(r);
    out += '\n';
    if (!attributes) continue;
    out += "@";
    uint16_t c = 0;
    // Runs of equal attributes are counted. A row of 80 cells with 10 at 0x70 followed by 70 at
    // 0x07 gives "@ 70*10 07*70".
    while (c < cols_) {
      const uint8_t a = AttrAt(r, c);
      uint16_t n = 0;
      while (c < cols_ && AttrAt(r, c) == a) {
        ++c;
        ++n;
      }
      char run[16];
      std::snprintf(run, sizeof run, " %02X*%u", a, n);
      out += run;
    }
    out += '\n';
  }
  return out;
}

void HeadlessTerminal::Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) {
  const uint32_t cells = static_cast<uint32_t>(mode_.rows) * cols_;
  if (cols != cols_ || notice_)
    return;  // an image of another size: the screen was resized under it
  // While the notice is up, images are ignored as well, so the notice stays on the screen.
  if (first >= cells) return;
  // The count is clipped to the image: with 2000 cells, first 1990 and count 50, only 10 cells are
  // copied and counted in cells_shown_.
  if (count > cells - first) count = cells - first;
  for (uint32_t i = first; i < first + count; ++i) {
    cells_[i * 2] = image[i * 2];
    cells_[i * 2 + 1] = image[i * 2 + 1];
  }
  cells_shown_ += count;
}

void HeadlessTerminal::SetCursor(uint16_t row, uint16_t col) {
  cursor_row_ = row;
  cursor_col_ = col;
}

bool HeadlessTerminal::TakeResized() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

KeyRead HeadlessTerminal::Read(PcKey& key, bool wait) {
  // A queued size change at the front is applied only when no earlier one is still unreported, so
  // two changes in a row give two kResized reads.
  if (!resize_pending_ && !keys_.empty() && keys_.front().rows != 0) {
    const Entry e = keys_.front();
    keys_.pop_front();
    Resize(e.rows, e.cols);
  }
  if (resize_pending_) {
    resize_pending_ = false;
    return KeyRead::kResized;
  }
  // When the queue is empty, a waiting read answers kEnded and a non-waiting read answers kNone.
  if (keys_.empty()) return wait ? KeyRead::kEnded : KeyRead::kNone;
  const Entry e = keys_.front();
  keys_.pop_front();
  if (e.mouse) {
    mouse_ = e.event;
    return KeyRead::kMouse;
  }
  key = e.key;
  // Only keys update shift_; mouse reports leave it as it was.
  shift_ = key.shift;
  return KeyRead::kKey;
}

KeyRead HeadlessTerminal::Peek(PcKey& key) {
  // Peek reports a queued size change without applying it; the next Read applies it.
  if (resize_pending_ || (!keys_.empty() && keys_.front().rows != 0)) return KeyRead::kResized;
  if (keys_.empty()) return KeyRead::kNone;
  if (keys_.front().mouse) {
    // Peek sets mouse_ but leaves the report in the queue.
    mouse_ = keys_.front().event;
    return KeyRead::kMouse;
  }
  key = keys_.front().key;
  return KeyRead::kKey;
}

bool HeadlessTerminal::ReadLine(std::string& line) {
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  return true;
}

}  // namespace qved
