#include "editor/sort_command.hh"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

constexpr uint16_t kMsgStorage = 101;
constexpr uint16_t kMsgInvalidOperand = 211;
constexpr uint16_t kMsgLabelNotFound = 212;
constexpr uint16_t kMsgIncompleteRange = 318;
constexpr uint16_t kMsgInvalidKeys = 319;
constexpr uint16_t kMsgNothingToSort = 320;

constexpr int kMaxKeys = 5;
constexpr int kMaxColumns = 10;

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// One selected line's text (between the bounds) in the pool.
struct Taken {
  uint64_t offset;
  uint32_t length;   // the text as taken
  uint32_t trimmed;  // ... without trailing blanks
};

// What is sorted: 16 bytes of a line's key at the position being sorted on,
// as two big-endian integers, where its text lies, and the line's place in
// file order.
struct Entry {
  uint64_t high;
  uint64_t low;
  uint64_t offset;
  uint32_t length;
  uint32_t sequence;
};

// Key columns relative to the start of the text taken from each line.
struct KeySpan {
  uint32_t offset;
  uint32_t width;
  bool descending;
};

// Runs this short are finished by comparing whole key strings.
constexpr size_t kShortRun = 16;

// The keys of a line, one after the other, make its key string: the bytes
// in the key columns, 0 past the end of the line, complemented for a
// descending key. Lines are sorted on their key strings sixteen bytes at a
// time, most significant first: all entries on the first sixteen, then
// each run of entries equal there on the next sixteen, and so on; entries
// equal to the end stay in file order. Each round reads each entry's text
// once, and most comparisons are of integers in the entry array.
class Sorter {
 public:
  Sorter(const SortRequest& request, Column left) {
    for (int k = 0; k < request.key_count; ++k) {
      const SortKey& key = request.keys[k];
      keys_[k] = KeySpan{key.start.value() - left.value(), key.end.value() - key.start.value() + 1,
                         key.descending};
      width_ += keys_[k].width;
    }
    key_count_ = request.key_count;
  }

  // Eight bytes of the key string of `text` from `position`.
  uint64_t Chunk(const char* text, uint32_t length, uint32_t position) const {
    if (key_count_ == 1) {
      // One key: the bytes lie together in the text.
      const KeySpan& key = keys_[0];
      const uint32_t column = key.offset + position;
      if (position + 8 <= key.width && column + 8 <= length) {
        uint64_t value;
        std::memcpy(&value, text + column, 8);
        value = __builtin_bswap64(value);
        return key.descending ? ~value : value;
      }
    }
    uint64_t value = 0;
    int k = 0;
    uint32_t base = 0;  // where key k starts in the key string
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t at = position + i;
      while (k < key_count_ && at >= base + keys_[k].width) base += keys_[k++].width;
      uint8_t byte = 0;
      if (k < key_count_) {
        const uint32_t column = keys_[k].offset + (at - base);
        byte = column < length ? static_cast<uint8_t>(text[column]) : 0;
        if (keys_[k].descending) byte = static_cast<uint8_t>(~byte);
      }
      value = (value << 8) | byte;
    }
    return value;
  }

  // Whether the key string of `a` from `position` on sorts before that of
  // `b` (file order when they are equal).
  bool Less(const char* pool, const Entry& a, const Entry& b, uint32_t position) const {
    for (uint32_t p = position; p < width_; p += 8) {
      const uint64_t x = Chunk(pool + a.offset, a.length, p);
      const uint64_t y = Chunk(pool + b.offset, b.length, p);
      if (x != y) return x < y;
    }
    return a.sequence < b.sequence;
  }

  void Sort(const char* pool, std::vector<Entry>& entries) const {
    struct Run {
      size_t begin, end;
      uint32_t position;
    };
    std::vector<Run> runs{{0, entries.size(), 0}};
    auto less = [](const Entry& a, const Entry& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      return a.sequence < b.sequence;
    };
    while (!runs.empty()) {
      const Run run = runs.back();
      runs.pop_back();
      const auto first = entries.begin() + static_cast<std::ptrdiff_t>(run.begin);
      const auto last = entries.begin() + static_cast<std::ptrdiff_t>(run.end);
      if (run.end - run.begin <= kShortRun) {
        std::sort(first, last, [this, pool, &run](const Entry& a, const Entry& b) {
          return Less(pool, a, b, run.position);
        });
        continue;
      }
      bool alike = true;
      for (auto e = first; e != last; ++e) {
        e->high = Chunk(pool + e->offset, e->length, run.position);
        e->low = Chunk(pool + e->offset, e->length, run.position + 8);
        alike = alike && e->high == first->high && e->low == first->low;
      }
      const uint32_t next = run.position + 16;
      // A run that agrees on these bytes (indentation, say) needs no sort
      // here; it is still in file order.
      if (alike) {
        if (next < width_) runs.push_back(Run{run.begin, run.end, next});
        continue;
      }
      std::sort(first, last, less);
      if (next >= width_) continue;
      for (size_t i = run.begin; i < run.end;) {
        size_t j = i + 1;
        while (j < run.end && entries[j].high == entries[i].high &&
               entries[j].low == entries[i].low)
          ++j;
        if (j - i > 1) runs.push_back(Run{i, j, next});
        i = j;
      }
    }
  }

 private:
  KeySpan keys_[kMaxKeys];
  int key_count_ = 0;
  uint32_t width_ = 0;
};

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// The line's new text when only the columns between the bounds take
// `data`; the text left and right of them stays.
void MergeWithinBounds(std::string_view line, std::string_view data, const SortSettings& s,
                       std::string* out) {
  const size_t left = s.left_bound.value() - 1;
  const size_t right = s.right_bound.value();
  out->assign(line.substr(0, std::min(left, line.size())));
  if (out->size() < left) out->append(left - out->size(), ' ');
  if (line.size() >= right) {
    out->append(data);
    out->append(right - out->size(), ' ');
    out->append(line.substr(right));
  } else if (data.empty()) {
    out->append(line.size() > left ? line.size() - left : 0, ' ');
  } else {
    out->append(data);
  }
  out->resize(TrimRight(*out).size());
}

}  // namespace

uint16_t ParseSortOperands(std::span<const std::string_view> operands, Column left_bound,
                           Column right_bound, SortRequest* out) {
  SortRequest r;
  bool selection_seen = false;
  uint32_t columns[kMaxColumns] = {};
  int column_count = 0;
  bool letters[kMaxKeys] = {};
  int letter_count = 0;
  for (std::string_view operand : operands) {
    if (operand.empty()) continue;
    std::string upper(operand);
    for (char& ch : upper) ch = CharToUpper(ch);
    const int keys = column_count / 2;
    if (upper == "NX" || upper == "X") {
      if (selection_seen) return kMsgInvalidOperand;
      selection_seen = true;
      r.selection = upper == "NX" ? LINE_DATA : LINE_DATA_X;
    } else if (upper.front() == '.') {
      if (r.label_count == 2) return kMsgInvalidOperand;
      r.labels[r.label_count++] = upper;
    } else if (upper == "A" || upper == "D") {
      // A letter stands directly before or after its key's pair.
      if (letter_count >= kMaxKeys || (letter_count != keys && letter_count != keys - 1)) {
        return kMsgInvalidOperand;
      }
      letters[letter_count++] = upper == "D";
    } else if (AllDigits(upper)) {
      if (column_count >= kMaxColumns ||
          (letter_count != 0 && letter_count != keys && letter_count != keys + 1)) {
        return kMsgInvalidOperand;
      }
      uint32_t value = 0;
      for (char ch : upper) value = std::min<uint32_t>(value * 10 + (ch - '0'), 100000);
      columns[column_count++] = value;
    } else {
      return kMsgInvalidOperand;
    }
  }
  if (!selection_seen) r.selection = kMaskData;
  if (r.label_count == 1) return kMsgIncompleteRange;
  if (column_count == 0) {
    r.keys[0] = SortKey{left_bound, right_bound, false};
    r.key_count = 1;
  } else if (column_count == 1) {
    r.keys[0] = SortKey{Column(columns[0]), right_bound, false};
    r.key_count = 1;
  } else if (column_count % 2 != 0) {
    return kMsgInvalidKeys;
  } else {
    for (int i = 0; i < column_count; i += 2) {
      r.keys[r.key_count++] = SortKey{Column(columns[i]), Column(columns[i + 1]), false};
    }
  }
  if (letter_count != 0) {
    if (letter_count != r.key_count) return kMsgInvalidKeys;
    for (int k = 0; k < r.key_count; ++k) r.keys[k].descending = letters[k];
  }
  for (int k = 0; k < r.key_count; ++k) {
    const SortKey& key = r.keys[k];
    if (key.start < left_bound || key.end > right_bound || key.start > key.end)
      return kMsgInvalidKeys;
    for (int j = 0; j < k; ++j) {
      if (key.start <= r.keys[j].end && r.keys[j].start <= key.end) return kMsgInvalidKeys;
    }
  }
  *out = std::move(r);
  return 0;
}

SortOutcome SortLines(LineStore& store, const SortSettings& settings,
                      std::span<const std::string_view> operands, CommandEnvironment& environment) {
  SortOutcome out;
  SortRequest request;
  out.message = ParseSortOperands(operands, settings.left_bound, settings.right_bound, &request);
  if (out.message != 0) return out;

  const uint16_t mask = request.selection;
  LineHandle first, last;
  if (request.label_count == 2) {
    LineHandle ends[2];
    for (int i = 0; i < 2; ++i) {
      if (!environment.ResolveLabel(request.labels[i], &ends[i])) {
        out.message = kMsgLabelNotFound;
        out.zmsg01 = request.labels[i];
        return out;
      }
    }
    if (store.Number(ends[1]) < store.Number(ends[0])) std::swap(ends[0], ends[1]);
    first = ends[0];
    last = ends[1];
  } else {
    first = store.NextLine(store.list().first, mask);
    last = store.PrevLine(store.list().last, mask);
  }

  const bool whole_record =
      settings.left_bound.value() == 1 && settings.right_bound.value() >= settings.record_length;
  const size_t left = settings.left_bound.value() - 1;
  const size_t width = settings.right_bound.value() - left;
  const Sorter sorter(request, settings.left_bound);
  std::vector<LineHandle> lines;
  std::vector<Taken> taken;
  std::vector<Entry> entries;
  std::string pool;
  try {
    // Room for every line's text at once: growing the pool step by step
    // would copy it and touch fresh pages again at each step.
    pool.reserve(store.BytesHeld());
    auto take = [&](LineHandle line, std::string_view text) {
      if (!whole_record) text = text.size() > left ? text.substr(left, width) : std::string_view();
      taken.push_back(Taken{pool.size(), static_cast<uint32_t>(text.size()),
                            static_cast<uint32_t>(TrimRight(text).size())});
      pool.append(text);
      lines.push_back(line);
    };
    // The walk must stop on the last line whatever its kind; when that is
    // of the selected kinds, one walk with the selection's mask serves.
    if (first && (store.Kind(last) & mask)) {
      store.VisitLines(first, mask, [&](LineHandle line, std::string_view text) {
        take(line, text);
        return line != last;
      });
    } else {
      const uint16_t walk_mask = static_cast<uint16_t>(mask | (store.Kind(last) & kMaskData));
      for (LineHandle line = first; line;) {
        if (store.Kind(line) & mask) take(line, store.Text(line).view());
        if (line == last) break;
        line = store.NextLine(line, walk_mask);
      }
    }
    if (lines.empty()) {
      out.message = kMsgNothingToSort;
      return out;
    }
    entries.resize(lines.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i] = Entry{0, 0, taken[i].offset, taken[i].length, static_cast<uint32_t>(i)};
    }
    sorter.Sort(pool.data(), entries);
  } catch (const std::bad_alloc&) {
    out.message = kMsgStorage;
    return out;
  }

  // The n-th selected line takes the n-th text in sorted order.
  std::string merged;
  auto write = [&](size_t n, const Taken& t) {
    const std::string_view data(pool.data() + t.offset, t.trimmed);
    const LineHandle line = lines[n];
    if (whole_record) {
      if (store.Text(line).view() == data) return true;
      return store.ReplaceText(line, data);
    }
    MergeWithinBounds(store.Text(line).view(), data, settings, &merged);
    if (store.Text(line).view() == merged) return true;
    return store.ReplaceText(line, merged);
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    if (write(n, taken[entries[n].sequence])) continue;
    // Out of storage part way: every line gets its own text back.
    for (size_t m = 0; m < n; ++m) write(m, taken[m]);
    out.message = kMsgStorage;
    return out;
  }
  out.carried_out = true;
  out.lines = static_cast<uint32_t>(lines.size());
  return out;
}

}  // namespace qved
