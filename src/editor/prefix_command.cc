#include "editor/prefix_command.hh"

#include <algorithm>

#include "editor/line_command_table.hh"

namespace qved {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsFiller(char c) {
  return c == ' ' || c == '\'' || c == '\0';
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsFiller(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsFiller(text.back())) text.remove_suffix(1);
  return text;
}

char At(std::string_view text, size_t i) {
  return i < text.size() ? text[i] : ' ';
}

}  // namespace

std::string PrefixTypedText(std::string_view typed, std::string_view shown, bool own_text) {
  const size_t width = std::max(typed.size(), shown.size());
  size_t first = width, last = 0;
  for (size_t i = 0; i < width; ++i) {
    if (At(typed, i) != At(shown, i)) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first == width) return std::string(Trim(typed));
  // The change may lie past the end of what was typed (the field was
  // erased where the shown text began with blanks): nothing was typed there.
  const size_t start = std::min(own_text ? size_t{0} : first, typed.size());
  const std::string_view overtyped = Trim(typed.substr(start, last + 1 - start));

  // Insert mode: the shown text with `k` characters put in where the two
  // first differ, its tail pushed right (and cut at the field's end).
  for (size_t k = 1; k < overtyped.size() && first + k <= typed.size(); ++k) {
    bool fits = true;
    for (size_t i = first + k; i < width && fits; ++i) fits = At(typed, i) == At(shown, i - k);
    if (!fits) continue;
    const std::string_view inserted = Trim(typed.substr(start, first + k - start));
    if (inserted.size() < overtyped.size()) return std::string(inserted);
    break;
  }
  return std::string(overtyped);
}

PrefixCommand ParsePrefixCommand(std::string_view text) {
  PrefixCommand command;
  text = Trim(text);
  if (text.empty()) return command;
  command.text = std::string(text.substr(0, kPrefixTextMax));

  size_t at = 0;
  auto skip_fillers = [&] {
    while (at < text.size() && IsFiller(text[at])) ++at;
  };
  // A number, as long as it fits in 32 bits; false when it does not.
  auto read_number = [&](uint32_t* value, bool* seen) {
    uint64_t n = 0;
    *seen = false;
    while (at < text.size() && IsDigit(text[at])) {
      n = n * 10 + static_cast<uint64_t>(text[at++] - '0');
      if (n > 0xFFFFFFFFull) return false;
      *seen = true;
    }
    *value = static_cast<uint32_t>(n);
    return true;
  };

  uint32_t before = 0, after = 0;
  bool before_seen = false, after_seen = false;
  if (text[0] == '.') {
    command.name = ".";
    for (at = 1; at < text.size() && IsLetterOrDigit(text[at]); ++at)
      command.name += Upper(text[at]);
  } else {
    if (!read_number(&before, &before_seen)) return command;
    skip_fillers();
    while (at < text.size() && !IsDigit(text[at]) && !IsFiller(text[at]))
      command.name += Upper(text[at++]);
    if (command.name.empty()) {
      // Digits alone are no command (a line number typed over itself).
      if (at == text.size()) command.text.clear();
      return command;
    }
    skip_fillers();
    if (!read_number(&after, &after_seen)) return command;
  }
  skip_fillers();
  if (at != text.size() || (before_seen && after_seen)) return command;
  if (command.name.size() > kPrefixTextMax) return command;

  command.index = LookUpLineCommand(command.name);
  const LineCommandRow* row = LineCommandRowOf(command.index);
  if (row == nullptr) {
    command.index = kLcNone;
    return command;
  }
  const uint32_t number = before_seen ? before : after;
  switch (row->number) {
    case LcNumber::kNone:
      break;
    case LcNumber::kDefault:
      command.number_typed = number != 0;
      command.count = number != 0 ? number : row->default_count;
      break;
    case LcNumber::kOptional:
      command.number_typed = number != 0;
      command.count = number != 0 ? number : kLcNoNumber;
      break;
  }
  return command;
}

}  // namespace qved
