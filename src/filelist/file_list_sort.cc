/*
 * Orders file-list entries by the SORT keys and finds LOCATE's position among them. Operand text
 * becomes a key list through ParseSortOperands or DefaultSortKeys, and SortEntries orders the
 * entries with that list. LocateEntry then scans the sorted list for the first entry not below a
 * probe entry built from the LOCATE operand under the first key. A descending key is its base key
 * plus kSortDescending, and BaseKey strips that offset again before any comparison.
 */
#include "filelist/file_list_sort.hh"

#include <algorithm>
#include <charconv>

#include "platform/os_find.hh"

namespace qved {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Without regard to case first, then byte by byte.
int CompareNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i]));
    const auto y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // A name that is a prefix of the other, ignoring case, sorts first: "ab" comes before "ABC".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Only names equal without case reach this byte compare: "Apple" sorts before "apple" because
  // 'A' (65) is below 'a' (97).
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

// The date goes in the high 16 bits and the time in the low 16, so one unsigned comparison orders
// by day and then by time of day.
uint32_t Moment(const FileListEntry& e) {
  return static_cast<uint32_t>(e.date) << 16 | e.time;
}

template <typename T>
int Compare(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// The comparison of one key, ascending.
int CompareByKey(uint8_t key, const FileListEntry& a, const FileListEntry& b) {
  switch (key) {
    case kSortName:
      return CompareNames(a.name, b.name);
    case kSortExt:
      return CompareNames(ExtensionOf(a.name), ExtensionOf(b.name));
    case kSortDate:
      return Compare(Moment(a), Moment(b));
    case kSortSize:
      return Compare(a.size, b.size);
    // An unknown key makes every pair equal, which leaves the decision to later keys or to scan
    // order.
    default:
      return 0;
  }
}

// Keys above kSortDescending carry the descending flag as an added offset, and subtracting it
// gives back NAME, EXT, DATE or SIZE.
uint8_t BaseKey(uint8_t key) {
  return key > kSortDescending ? static_cast<uint8_t>(key - kSortDescending) : key;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Accepts decimal digits only, since from_chars takes no sign for an unsigned value. An empty
// text, any other character, or a value over 0xFFFFFFFF gives nothing.
std::optional<uint32_t> Number(std::string_view text) {
  uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFu)
    return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseSortOperands(std::string_view operands) {
  std::vector<uint8_t> keys;
  std::vector<std::string> words;
  size_t at = 0;
  // Words are split at any run of blanks and commas and upper-cased, so "name, -Date" gives "NAME"
  // and "-DATE".
  while (at < operands.size()) {
    at = operands.find_first_not_of(" ,", at);
    if (at == std::string_view::npos) break;
    const size_t end = operands.find_first_of(" ,", at);
    words.push_back(Upper(operands.substr(at, end - at)));
    at = end;
  }
  // NONE counts only when it is the sole word; mixed with keys it fails below as an unknown word.
  if (words.size() == 1 && words[0] == "NONE") return keys;
  if (words.empty() || words.size() > kSortKeysMax) return std::nullopt;
  for (std::string_view word : words) {
    const bool descending = word.starts_with('-');
    if (descending) word.remove_prefix(1);
    uint8_t key = 0;
    if (word == "NAME") key = kSortName;
    if (word == "EXT") key = kSortExt;
    if (word == "DATE") key = kSortDate;
    if (word == "SIZE") key = kSortSize;
    // An unknown word, including a bare "-", leaves key at 0 and rejects the whole list.
    if (key == 0) return std::nullopt;
    // Duplicates are compared by base key, so "NAME -NAME" is rejected as well.
    for (uint8_t seen : keys) {
      if (BaseKey(seen) == key) return std::nullopt;
    }
    // For example, "-DATE" is stored as kSortDate + kSortDescending.
    keys.push_back(descending ? static_cast<uint8_t>(key + kSortDescending) : key);
  }
  return keys;
}

std::vector<uint8_t> DefaultSortKeys(std::string_view letters) {
  std::vector<uint8_t> keys;
  for (char c : letters) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    uint8_t key = 0;
    if (upper == 'N') key = kSortName;
    if (upper == 'E') key = kSortExt;
    if (upper == 'D') key = kSortDate;
    if (upper == 'S') key = kSortSize;
    // An unknown letter or a repeat discards the whole setting and gives no keys. "NX" and "NN"
    // give nothing, while "nd" gives NAME then DATE.
    if (key == 0 || std::find(keys.begin(), keys.end(), key) != keys.end()) return {};
    keys.push_back(key);
    // Letters after the kSortKeysMax-th are never examined, even invalid ones.
    if (keys.size() == kSortKeysMax) break;
  }
  return keys;
}

void SortEntries(std::vector<FileListEntry>& entries, const std::vector<uint8_t>& keys) {
  // The order is found on indices and the entries moved once.
  std::vector<uint32_t> order(entries.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::sort is not stable, so scan_order is the final tie-break; it makes the result independent
  // of the entries' incoming arrangement.
  std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
    const FileListEntry& a = entries[x];
    const FileListEntry& b = entries[y];
    for (uint8_t key : keys) {
      int c = CompareByKey(BaseKey(key), a, b);
      // Negating the ascending result reverses only this key; later keys and the scan-order
      // tie-break stay ascending.
      if (key > kSortDescending) c = -c;
      if (c != 0) return c < 0;
    }
    return a.scan_order < b.scan_order;
  });
  std::vector<FileListEntry> sorted;
  sorted.reserve(entries.size());
  // Each entry is moved out exactly once, because order is a permutation of the indices.
  for (uint32_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

std::optional<uint16_t> ParseLocateDate(std::string_view text, const DateTimeForm& form) {
  std::vector<uint32_t> parts;
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at the separator and the third takes the rest. An extra separator
    // therefore leaves a part such as "3/4", which fails as a number.
    const size_t end = i < 2 ? text.find(form.date_separator, at) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> n = Number(text.substr(at, end - at));
    if (!n) return std::nullopt;
    parts.push_back(*n);
    at = end + 1;
  }
  uint32_t year = 0, month = 0, day = 0;
  // Order 0 reads month/day/year, order 1 day/month/year, and any other order year/month/day. So
  // "12/31/99" in order 0 is 31 December 1999.
  switch (form.date_order) {
    case 0:
      month = parts[0], day = parts[1], year = parts[2];
      break;
    case 1:
      day = parts[0], month = parts[1], year = parts[2];
      break;
    default:
      year = parts[0], month = parts[1], day = parts[2];
      break;
  }
  // With two digits, 85 becomes 1985 and 05 becomes 2005. Three-digit years pass unchanged and
  // then fail the range check.
  if (year < 100) year += year >= 80 ? 1900 : 2000;
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  return OsPackDateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0,
                        0, 0)
      .date;
}

std::optional<size_t> LocateEntry(const std::vector<FileListEntry>& entries,
                                  const std::vector<uint8_t>& keys, std::string_view operand,
                                  const DateTimeForm& form, bool* bad_operand) {
  *bad_operand = false;
  // Without keys the list is in scan order, and LOCATE searches it by name, ascending.
  const uint8_t first = keys.empty() ? kSortName : keys[0];
  const uint8_t key = BaseKey(first);
  const bool descending = first > kSortDescending;
  FileListEntry probe;
  switch (key) {
    case kSortName:
      probe.name = std::string(operand);
      break;
    case kSortExt:
      // The dummy stem lets ExtensionOf yield the operand, so "dat" and ".dat" locate the same
      // place.
      probe.name = "x." + std::string(operand.starts_with('.') ? operand.substr(1) : operand);
      break;
    case kSortDate: {
      const std::optional<uint16_t> date = ParseLocateDate(operand, form);
      if (!date) {
        *bad_operand = true;
        return std::nullopt;
      }
      probe.date = *date;
      // Descending, the day's last moment comes first.
      probe.time = descending ? 0xFFFF : 0;
      break;
    }
    case kSortSize: {
      const std::optional<uint32_t> size = Number(operand);
      if (!size) {
        *bad_operand = true;
        return std::nullopt;
      }
      probe.size = *size;
      break;
    }
    default:
      *bad_operand = true;
      return std::nullopt;
  }
  // A linear scan for the first entry not below the probe in the list's direction; it relies on
  // the entries being sorted with this first key. For NAME, locating "ab" lands on "abc" when
  // there is no "ab", since the shorter name sorts first.
  for (size_t i = 0; i < entries.size(); ++i) {
    int c = CompareByKey(key, entries[i], probe);
    if (descending) c = -c;
    if (c >= 0) return i;
  }
  return std::nullopt;
}

}  // namespace qved
