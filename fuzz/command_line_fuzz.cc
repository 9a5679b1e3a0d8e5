// The option parser over arbitrary QVEDOPT and argument texts, and the
// joining of separate arguments into one argument text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte selects the form; a 0x01 byte separates QVEDOPT from the
  // argument text, or the arguments from each other.
  if (input.empty()) return 0;
  const char form = input.front();
  const std::string_view rest = input.substr(1);
  const size_t separator = rest.find('\x01');
  const std::string first(rest.substr(0, separator));
  const std::string_view second =
      separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);

  qved::StartOptions options;
  if ((form & 1) != 0) {
    qved::ParseCommandLine(first.c_str(), second, options);
  } else {
    qved::ParseCommandLine(nullptr, rest, options);
  }

  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t end = rest.find('\x01', start);
    parts.emplace_back(rest.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::vector<const char*> arguments;
  for (const std::string& part : parts) arguments.push_back(part.c_str());
  const auto is_directory = [](const std::string& path) { return path.size() % 3 == 1; };
  const std::string text = qved::ArgumentTextFromArguments(arguments, is_directory);
  qved::StartOptions joined;
  qved::ParseCommandLine(nullptr, text, joined);
  // A single name without NUL, CR or tab, of any length, must come back whole.
  if (parts.size() == 1 &&
      parts[0].find_first_of(std::string_view("\0\r\t\x01", 4)) == std::string::npos &&
      !parts[0].empty() && parts[0].front() != '/' && parts[0] != "?" &&
      !parts[0].starts_with('-') &&
      parts[0].find(' ') == std::string::npos) {
    if (joined.start_name != parts[0]) __builtin_trap();
  }
  return 0;
}
