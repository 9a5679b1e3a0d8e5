#include "driver/command_line.hh"

#include <algorithm>
#include <cstdint>
#include <optional>
#include "foundation/ascii.hh"

namespace qved {
namespace {

// An unsigned decimal number: one or more digits and nothing else. Values
// beyond 32 bits saturate.
std::optional<uint32_t> ReadNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(ch - '0'), UINT32_MAX);
  }
  return static_cast<uint32_t>(value);
}

uint16_t To16(uint32_t value) {
  return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF));
}

void SetStartName(StartOptions& options, std::string_view text, StartMode mode) {
  options.start_mode = StartMode::kNone;
  options.start_name.assign(text);
  if (!text.empty()) options.start_mode = mode;
}

void SetOwnedText(std::string& target, bool& given, std::string_view text) {
  given = false;
  target.assign(text);
  given = !text.empty();
}

// /F and /Q: a number sets the value and the given flag; anything else puts
// back the default and clears the flag.
void SetCount(uint16_t& value, bool& given, std::string_view text, uint16_t fallback) {
  if (auto number = ReadNumber(text)) {
    value = To16(*number);
    given = true;
  } else {
    value = fallback;
    given = false;
  }
}

// /L: "n" or "(line,column)"; a part that is not a number counts as 0.
void SetPosition(StartOptions& options, std::string_view text) {
  options.initial_line = 0;
  options.initial_column = 0;
  options.position_given = !text.empty();
  if (text.empty()) return;
  if (text.front() != '(') {
    options.initial_line = ReadNumber(text).value_or(0);
    return;
  }
  text.remove_prefix(1);
  const size_t comma = text.find(',');
  options.initial_line = ReadNumber(text.substr(0, comma)).value_or(0);
  if (comma == std::string_view::npos) return;
  std::string_view rest = text.substr(comma + 1);
  options.initial_column = To16(ReadNumber(rest.substr(0, rest.find(')'))).value_or(0));
}

}  // namespace

void ParseOption(std::string_view token, StartOptions& options) {
  if (token.empty()) return;
  if (token.front() != '/') {
    if (token == "?") {
      options.help = true;
    } else {
      SetStartName(options, token, StartMode::kEditBare);
    }
    return;
  }
  if (token.size() == 1) return;
  const char letter = AsciiUpper(token[1]);
  const std::string_view value = token.substr(2);
  const uint32_t number = ReadNumber(value).value_or(1);
  switch (letter) {
    case '?':
      options.help = true;
      break;
    case 'B':
      SetStartName(options, value, StartMode::kBrowse);
      break;
    case 'D':
      options.debug_level = 0;
      options.debug_on = number != 0;
      if (number == 1) options.debug_level = 2;
      if (number == 2) options.debug_level = 4;
      break;
    case 'E':
      SetStartName(options, value, StartMode::kEdit);
      break;
    case 'F':
      SetCount(options.f_value, options.f_given, value, 8);
      break;
    case 'G':
      options.no_timing = number != 0;
      break;
    case 'I':
      SetOwnedText(options.initial_macro, options.i_given, value);
      break;
    case 'L':
      SetPosition(options, value);
      break;
    case 'N':
      SetOwnedText(options.n_name, options.n_given, value);
      break;
    case 'P':
      SetOwnedText(options.p_name, options.p_given, value);
      break;
    case 'Q':
      SetCount(options.q_value, options.q_given, value, 32);
      break;
    case 'R':
      SetOwnedText(options.r_name, options.r_given, value);
      break;
    case 'S':
      options.show_paths = number != 0;
      break;
    case 'T':
      options.trace = number != 0;
      break;
    case 'V':
      SetStartName(options, value, StartMode::kView);
      break;
    case 'W':
      options.keep_system_error_handling = number != 0;
      break;
    case 'Y':
      options.module_map = number != 0;
      break;
    default:
      break;  // unknown letters are ignored
  }
}

void ParseCommandLine(const char* qvedopt, std::string_view argument_text, StartOptions& options) {
  std::string text;
  if (qvedopt != nullptr) {
    text.assign(qvedopt);
    text.push_back(' ');
  }
  text.append(argument_text.substr(0, argument_text.find_first_of(std::string_view("\0\r", 2))));
  std::replace(text.begin(), text.end(), '\t', ' ');

  const size_t end = text.size();
  size_t pos = 0;
  std::string token;
  while (pos < end) {
    token.clear();
    if (text[pos] == '/') token.push_back(text[pos++]);
    for (;;) {
      while (pos < end && text[pos] != ' ' && text[pos] != '/' && text[pos] != '\'' &&
             text[pos] != '"') {
        token.push_back(text[pos++]);
      }
      if (pos >= end || (text[pos] != '\'' && text[pos] != '"')) break;
      // A quoted part: everything up to the same quote, a doubled quote
      // standing for one; without a closing quote the token is dropped.
      const char quote = text[pos++];
      for (;;) {
        while (pos < end && text[pos] != quote) token.push_back(text[pos++]);
        if (pos >= end) return;
        ++pos;
        if (pos < end && text[pos] == quote) {
          token.push_back(quote);
          ++pos;
          continue;
        }
        break;
      }
    }
    if (!token.empty()) ParseOption(token, options);
    while (pos < end && text[pos] == ' ') ++pos;
  }
}

bool AsksForVersion(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    if (argument == nullptr) continue;
    const std::string_view arg(argument);
    if (arg == kEndOfOptions) return false;
    if (arg == "--version") return true;
  }
  return false;
}

std::string ArgumentTextFromArguments(std::span<const char* const> arguments,
                                      const std::function<bool(const std::string&)>& is_directory) {
  std::string text;
  bool names_only = false;
  for (const char* argument : arguments) {
    if (argument == nullptr) continue;
    const std::string_view arg(argument);
    if (arg.empty()) continue;
    if (!names_only) {
      if (arg == kEndOfOptions) {
        names_only = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") {
        if (!text.empty()) text.push_back(' ');
        text.append("/?");
        continue;
      }
      if (arg == "--version") continue;
    }
    bool is_name = names_only || arg.front() != '/';
    if (!is_name) {
      const size_t second_slash = arg.find('/', 1);
      is_name = second_slash != std::string_view::npos &&
                is_directory(std::string(arg.substr(0, second_slash)));
    }
    if (!text.empty()) text.push_back(' ');
    // A token that begins with "/" is an option even when quoted, so a full
    // path is given as an explicit edit, which starts the same way. After
    // "--" every word is a file to edit, even "?" or "=3".
    if (is_name && (names_only || arg.front() == '/')) text.append("/E");
    // Names are always quoted, so that blanks, slashes and quotes stay part
    // of them.
    if (is_name) {
      text.push_back('"');
      for (char ch : arg) {
        if (ch == '"') text.push_back('"');
        text.push_back(ch);
      }
      text.push_back('"');
    } else {
      text.append(arg);
    }
  }
  return text;
}

}  // namespace qved
