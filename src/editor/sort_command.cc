#include "editor/sort_command.hh"

#include <algorithm>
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

// One selected line: where its text (between the bounds) lies in the pool,
// and the first key's leading bytes as a big-endian integer.
struct Entry {
  uint64_t prefix;
  uint64_t offset;
  uint32_t length;   // the text as taken
  uint32_t trimmed;  // ... without trailing blanks
  uint32_t sequence;
};

// Key columns relative to the start of the text taken from each line.
struct KeySpan {
  uint32_t offset;
  uint32_t width;
  bool descending;
};

class Sorter {
 public:
  Sorter(const SortRequest& request, Column left) {
    for (int k = 0; k < request.key_count; ++k) {
      const SortKey& key = request.keys[k];
      keys_[k] = KeySpan{key.start.value() - left.value(), key.end.value() - key.start.value() + 1,
                         key.descending};
    }
    key_count_ = request.key_count;
  }

  uint64_t Prefix(const char* text, uint32_t length) const {
    const KeySpan& key = keys_[0];
    uint64_t value = 0;
    for (uint32_t i = 0; i < 8; ++i) {
      uint8_t byte = 0;
      if (i < key.width) {
        const uint32_t at = key.offset + i;
        byte = at < length ? static_cast<uint8_t>(text[at]) : 0;
        if (key.descending) byte = static_cast<uint8_t>(~byte);
      }
      value = (value << 8) | byte;
    }
    return value;
  }

  // The key columns of two texts, the missing bytes of the shorter being 0.
  static int ComparePadded(const char* a, uint32_t a_length, const char* b, uint32_t b_length,
                           const KeySpan& key) {
    const uint32_t a_have = a_length > key.offset ? std::min(a_length - key.offset, key.width) : 0;
    const uint32_t b_have = b_length > key.offset ? std::min(b_length - key.offset, key.width) : 0;
    const uint32_t common = std::min(a_have, b_have);
    if (common > 0) {
      const int c = std::memcmp(a + key.offset, b + key.offset, common);
      if (c != 0) return c;
    }
    // The longer one is greater unless the rest of its columns hold only 0.
    const char* rest = a_have > b_have ? a + key.offset : b + key.offset;
    for (uint32_t i = common; i < std::max(a_have, b_have); ++i) {
      if (rest[i] != 0) return a_have > b_have ? 1 : -1;
    }
    return 0;
  }

  bool Less(const char* pool, const Entry& a, const Entry& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    for (int k = 0; k < key_count_; ++k) {
      const KeySpan& key = keys_[k];
      const int c = ComparePadded(pool + a.offset, a.length, pool + b.offset, b.length, key);
      if (c != 0) return key.descending ? c > 0 : c < 0;
    }
    return a.sequence < b.sequence;
  }

 private:
  KeySpan keys_[kMaxKeys];
  int key_count_ = 0;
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
  std::vector<Entry> entries;
  std::string pool;
  try {
    const uint16_t walk_mask = static_cast<uint16_t>(mask | (store.Kind(last) & kMaskData));
    for (LineHandle line = first; line;) {
      if (store.Kind(line) & mask) {
        const LineText text = store.Text(line);
        std::string_view taken = text.view();
        if (!whole_record)
          taken = taken.size() > left ? taken.substr(left, width) : std::string_view();
        Entry e{sorter.Prefix(taken.data(), static_cast<uint32_t>(taken.size())), pool.size(),
                static_cast<uint32_t>(taken.size()), static_cast<uint32_t>(TrimRight(taken).size()),
                static_cast<uint32_t>(entries.size())};
        pool.append(taken);
        entries.push_back(e);
        lines.push_back(line);
      }
      if (line == last) break;
      line = store.NextLine(line, walk_mask);
    }
    if (entries.empty()) {
      out.message = kMsgNothingToSort;
      return out;
    }
    const char* data = pool.data();
    std::sort(entries.begin(), entries.end(),
              [&sorter, data](const Entry& a, const Entry& b) { return sorter.Less(data, a, b); });
  } catch (const std::bad_alloc&) {
    out.message = kMsgStorage;
    return out;
  }

  // The n-th selected line takes the n-th text in sorted order.
  std::string merged;
  auto write = [&](size_t n, const Entry& e) {
    const std::string_view data(pool.data() + e.offset, e.trimmed);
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
    if (write(n, entries[n])) continue;
    // Out of storage part way: every line gets its own text back.
    std::vector<Entry> own(entries.size());
    for (const Entry& e : entries) own[e.sequence] = e;
    for (size_t m = 0; m < n; ++m) write(m, own[m]);
    out.message = kMsgStorage;
    return out;
  }
  out.carried_out = true;
  out.lines = static_cast<uint32_t>(lines.size());
  return out;
}

}  // namespace qved
