#pragma once
// The built `qved` in a real pseudo-terminal, its output interpreted by
// libvterm into a screen the test reads back as text. Waits are for screen
// content, with a time-out: never a fixed sleep.
//
// How to write a case:
//
//   PtyScreen pty(24, 80);
//   ASSERT_TRUE(pty.Start({"=2"}, env)) ;            // env: QVEDPATH ...
//   ASSERT_TRUE(pty.WaitFor("Edit - Entry Panel"));  // text anywhere on the screen
//   pty.Send("x\r");                                  // bytes as a terminal sends them
//   pty.SendKey(VTERM_KEY_FUNCTION(3));               // or keys through libvterm
//   ASSERT_TRUE(pty.WaitForExit());
//   pty.Row(0), pty.Text()                            // what the screen shows
//
// Link the test with PkgConfig::VTERM and util (forkpty).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qved::testing {

class PtyScreen {
 public:
  PtyScreen(uint16_t rows, uint16_t cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    // What the terminal answers to queries goes back to the program.
    vterm_output_set_callback(
        vt_,
        [](const char* bytes, size_t length, void* self) {
          static_cast<PtyScreen*>(self)->Write(std::string(bytes, length));
        },
        this);
  }
  ~PtyScreen() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (controller_ >= 0) close(controller_);
    vterm_free(vt_);
  }
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // The folder the program starts in (the test's own folder when empty).
  void set_working_folder(const std::string& folder) { working_folder_ = folder; }

  // Starts `program` with `arguments` and exactly the environment `env`
  // ("NAME=value"; TERM is set to xterm-256color unless given).
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::vector<std::string> env) {
    bool has_term = false;
    for (const std::string& entry : env) has_term = has_term || entry.rfind("TERM=", 0) == 0;
    if (!has_term) env.push_back("TERM=xterm-256color");
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::vector<const char*> envp;
    for (const std::string& entry : env) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    winsize size{};
    size.ws_row = rows_;
    size.ws_col = cols_;
    pid_ = forkpty(&controller_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (!working_folder_.empty() && chdir(working_folder_.c_str()) != 0) _exit(126);
      execve(program.c_str(), const_cast<char* const*>(argv.data()),
             const_cast<char* const*>(envp.data()));
      _exit(127);
    }
    if (pid_ < 0) return false;
    fcntl(controller_, F_SETFL, fcntl(controller_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Bytes as the terminal's keyboard sends them.
  void Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(controller_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (errno != EAGAIN && errno != EINTR) {
        return;
      }
    }
  }
  void Send(const std::string& bytes) { Write(bytes); }
  void SendKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE) {
    vterm_keyboard_key(vt_, key, modifiers);
  }
  void SendText(const std::string& text) {
    for (unsigned char ch : text) vterm_keyboard_unichar(vt_, ch, VTERM_MOD_NONE);
  }

  // Changes the terminal's size, as a window does.
  void Resize(uint16_t rows, uint16_t cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    ioctl(controller_, TIOCSWINSZ, &size);
  }

  // Reads output until `text` is on the screen; false after the time-out.
  bool WaitFor(const std::string& text, int timeout_ms = 5000) {
    return WaitUntil([&] { return Text().find(text) != std::string::npos; }, timeout_ms);
  }
  // Reads output until `text` is no longer on the screen.
  bool WaitForGone(const std::string& text, int timeout_ms = 5000) {
    return WaitUntil([&] { return Text().find(text) == std::string::npos; }, timeout_ms);
  }
  // Reads output until the program ends; its exit code, or -1.
  bool WaitForExit(int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      Pump(20);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        Pump(0);
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return true;
      }
    }
    return false;
  }
  int exit_code() const { return exit_code_; }
  // The program's process while it runs.
  pid_t pid() const { return pid_; }
  // Nanoseconds of processor time the program has used so far; -1 once it
  // is gone.
  int64_t ProcessorTime() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    int64_t ns = -1;
    in >> ns;
    return in ? ns : -1;
  }

  // One row as text (UTF-8, trailing blanks removed), and every row.
  std::string Row(uint16_t row) const {
    std::string text;
    for (uint16_t col = 0; col < cols_; ++col) {
      VTermScreenCell cell;
      VTermPos pos{row, col};
      if (vterm_screen_get_cell(screen_, pos, &cell) == 0) break;
      const uint32_t ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
      AppendUtf8(text, ch);
      if (cell.width == 2) ++col;
    }
    text.resize(text.find_last_not_of(' ') == std::string::npos ? 0
                                                                : text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string Text() const {
    std::string text;
    for (uint16_t row = 0; row < rows_; ++row) text += Row(row) + "\n";
    return text;
  }

  // Reads output until `done()` holds; false after the time-out.
  template <typename Done>
  bool WaitUntil(Done done, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      Pump(20);
    }
  }

 private:
  // Feeds what the program wrote to the terminal emulator; waits up to
  // `timeout_ms` for the first bytes.
  void Pump(int timeout_ms) {
    pollfd p{controller_, POLLIN, 0};
    char buffer[8192];
    while (poll(&p, 1, timeout_ms) > 0) {
      const ssize_t n = ::read(controller_, buffer, sizeof buffer);
      if (n <= 0) return;
      vterm_input_write(vt_, buffer, static_cast<size_t>(n));
      timeout_ms = 0;
    }
  }
  static void AppendUtf8(std::string& out, uint32_t ch) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (ch >> 18));
      out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }

  uint16_t rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  pid_t pid_ = -1;
  int controller_ = -1;
  int exit_code_ = -1;
  std::string working_folder_;
};

}  // namespace qved::testing
