/*
 * Turns the user's pattern into an absolute folder and wildcard, scans the folder into list
 * entries and derives the list's display measures. ResolveListPattern must run first, since
 * ScanFolder searches data.pattern; ScanFolder calls MeasureEntries itself once anything matched.
 * Each entry keeps its raw bytes in name, and ScreenName makes the shown copy.
 */
#include "filelist/file_list_scan.hh"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/cp437.hh"
#include "platform/os_find.hh"
#include "platform/os_name.hh"

namespace qved {
namespace {

constexpr uint16_t kNameWidthMin = 12;

// The next UTF-8 character of `text` at `at`; nothing for a byte that
// starts no valid character (overlong forms and surrogates included).
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return first;
  }
  size_t length = 0;
  char32_t ch = 0;
  char32_t least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, ch = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, ch = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, ch = first & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    ch = ch << 6 | (byte(at + i) & 0x3F);
  }
  // The per-length minimum rejects overlong forms, e.g. C0 80 decodes to 0, which is below 0x80;
  // surrogates and values past 0x10FFFF fail too.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  // at moves only on success, so each caller decides how far to skip on failure.
  at += length;
  return ch;
}

bool IsFolder(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ScreenName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  size_t at = 0;
  while (at < name.size()) {
    const char c = name[at];
    if (c >= 0x20 && c < 0x7F) {
      shown += c;
      ++at;
      continue;
    }
    const std::optional<char32_t> ch = DecodeUtf8(name, at);
    // An undecodable byte becomes one ?, and only that byte is skipped, so the next byte is tried
    // afresh.
    if (!ch) {
      shown += '?';
      ++at;
      continue;
    }
    // Decoded control characters, the C1 range 0x80 to 0x9F included, also show as ?.
    if (*ch < 0x20 || *ch == 0x7F || (*ch >= 0x80 && *ch < 0xA0)) {
      shown += '?';
      continue;
    }
    const int byte = Cp437FromUnicode(*ch);
    shown += byte > 0 ? static_cast<char>(byte) : '?';
  }
  return shown;
}

bool ResolveListPattern(std::string_view given, FileListData& data) {
  while (!given.empty() && given.front() == ' ') given.remove_prefix(1);
  while (!given.empty() && given.back() == ' ') given.remove_suffix(1);
  if (given.empty()) given = "*";
  std::string text(given);
  // "~" and "~/..." name the home folder, as in the shell.
  if (text == "~" || text.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') text = std::string(home) + text.substr(1);
  }
  std::string folder;
  std::string wildcard;
  const bool pattern = text.find_first_of("*?") != std::string::npos;
  if (!pattern && IsFolder(text)) {
    folder = text;
    wildcard = "*";
  } else {
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) {
      folder = ".";
      wildcard = text;
    } else {
      folder = slash == 0 ? "/" : text.substr(0, slash);
      wildcard = text.substr(slash + 1);
    }
    if (wildcard.empty()) wildcard = "*";
  }
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder), error);
  if (error) return false;
  // lexically_normal drops "." and ".." by text alone, so a folder that does not exist still
  // resolves here.
  std::string directory = path.lexically_normal().string();
  if (directory.empty() || directory.back() != '/') directory += '/';
  // On failure data is left unchanged.
  if (directory.size() + wildcard.size() > kOsMaxName || wildcard.size() > 255) return false;
  data.directory = std::move(directory);
  data.wildcard = std::move(wildcard);
  data.pattern = data.directory + data.wildcard;
  return true;
}

OsCode ScanFolder(FileListData& data, uint16_t search_attributes) {
  data.entries.clear();
  uint16_t attribute = search_attributes;
  // A wildcard beginning with "." adds hidden entries to the search.
  if (data.wildcard.starts_with('.')) attribute |= kAttrHidden;
  OsFindRecord find(data.pattern, attribute);
  OsCode rc = OsFindFirst(&find);
  if (rc != kOsOk) return rc;
  uint32_t order = 0;
  uint64_t total = 0;
  for (; rc == kOsOk; rc = OsFindNext(&find)) {
    const OsFindBuffer& found = find.found;
    const std::string_view name = found.name_view();
    if (name == "." || name == "..") continue;
    FileListEntry& e = data.entries.emplace_back();
    e.name.assign(name);
    e.shown = ScreenName(name);
    if (found.symlink) {
      e.link = true;
      e.shown += " -> " + ScreenName(found.link_target);
    }
    e.size = found.full_size;
    e.date = found.write_date;
    e.time = found.write_time;
    e.attributes = found.attributes;
    e.directory = (found.attributes & kAttrDirectory) != 0;
    e.scan_order = order++;
    // The END total counts plain files only; folders and links add nothing to it.
    if (!e.directory && !e.link) total += e.size;
  }
  OsFindClose(&find);
  data.end_number = total;
  // Matches of only "." and ".." count as no files at all.
  if (data.entries.empty()) return kOsErrNoMoreFiles;
  MeasureEntries(data);
  return kOsOk;
}

void MeasureEntries(FileListData& data) {
  size_t width = kNameWidthMin;
  bool whole = false;
  uint16_t seen = 0;
  for (const FileListEntry& e : data.entries) {
    width = std::max(width, e.shown.size());
    whole = whole || e.link || !IsShortName(e.name);
    seen |= e.attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem);
  }
  // The width starts at 12 and grows to the longest shown name, capped to fit 16 bits.
  data.name_width = static_cast<uint16_t>(std::min<size_t>(width, 0xFFFF));
  data.whole_names = whole;
  data.attributes_seen = seen;
}

}  // namespace qved
