#pragma once
// A program that takes what the editor writes: it is started with its
// standard input on a pipe, its standard output discarded and its standard
// error kept, so that nothing it says reaches the screen and its complaint
// can go into a message. Writing to a program that has ended is an error
// (32 "Broken pipe" is not in our table: it reads as 31), never a signal.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error_text.hh"

namespace qved {

// Whether `name` is a program along PATH (or, holding a "/", a program
// file) that the user may run.
bool OsProgramFound(std::string_view name);

class OsCommandPipe {
 public:
  OsCommandPipe() = default;
  OsCommandPipe(const OsCommandPipe&) = delete;
  OsCommandPipe& operator=(const OsCommandPipe&) = delete;
  // Closes the pipe and waits for the program when it still runs.
  ~OsCommandPipe();

  // Starts `arguments[0]` (looked up along PATH when it holds no "/") with
  // the rest as its arguments. 0, or the error code (2 when the program
  // does not exist).
  [[nodiscard]] OsCode Start(const std::vector<std::string>& arguments);
  // Writes all of `bytes` to the program.
  [[nodiscard]] OsCode Write(std::string_view bytes);
  // Closes the pipe and waits for the program: its exit code (128 + the
  // signal number when a signal ended it), and the first line it wrote on
  // its standard error.
  [[nodiscard]] OsCode Finish(int* exit_code, std::string* complaint);
  bool running() const { return child_ > 0; }

 private:
  pid_t child_ = -1;
  int input_ = -1;   // our end of the program's standard input
  int errors_ = -1;  // a scratch file that takes its standard error
};

}  // namespace qved
