#pragma once
// Console writes of the start-up and shutdown: handle 1 is standard output,
// handle 2 standard error, any other handle the screen. Until the full
// screen exists, the screen is standard output. Lines end in "\n" here: a
// "\r\n" pair is written as "\n", a lone "\r" stays (the phase trace uses it
// to overwrite its own line).
#include <unistd.h>

#include <string>
#include <string_view>

namespace qved {

using ScreenWriter = void (*)(std::string_view text);

namespace console_detail {

inline bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

inline std::string UnixLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

inline void WriteToStandardOutput(std::string_view text) {
  (void)WriteAll(1, UnixLines(text));
}

// The screen's teletype write; the display services replace it while the
// full screen is up.
inline ScreenWriter g_screen_writer = &WriteToStandardOutput;

}  // namespace console_detail

// Routes screen writes (handle 0) elsewhere; null puts back standard output.
inline void SetScreenWriter(ScreenWriter writer) {
  console_detail::g_screen_writer =
      writer != nullptr ? writer : &console_detail::WriteToStandardOutput;
}

// False when standard output or standard error did not take the whole text
// (a full disk, a closed pipe); screen writes always answer true.
inline bool ConsoleWrite(std::string_view text, int handle) {
  if (handle == 1 || handle == 2) {
    return console_detail::WriteAll(handle, console_detail::UnixLines(text));
  }
  console_detail::g_screen_writer(text);
  return true;
}

}  // namespace qved
