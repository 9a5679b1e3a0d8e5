#pragma once
// System error reports of the library tools, on standard error:
// "<qualified file name>:  <error text>, RC = <code>." (no RC part for codes
// 0xFF00 and above). Each code has a level, 2 for the quiet ones (2 "File not
// found", 18 "No more files", 110 "Open failed") and 1 for all others; a
// code is reported only when its level is at most the current reporting
// level (2 normally, 1 while a library is being swapped, 0 during the final
// clean-up, which silences everything).
#include <string_view>

#include "platform/os_error_text.hh"
#include "tools/library_utility_output.hh"

namespace qved {

// Exit code of a tool whose operation stopped on an error.
inline constexpr int kToolExitFailed = 2;

// The error text the tools show for `code`.
const char* ToolErrorText(OsCode code);

class ToolErrorReporter {
 public:
  explicit ToolErrorReporter(ToolOutput& out) : out_(out) {}

  int level() const { return level_; }
  void set_level(int level) { level_ = level; }

  void ReportSystemError(std::string_view file, OsCode code);
  // "<path>:  Invalid pathname." for a name that cannot be qualified.
  void ReportInvalidPath(std::string_view path);

  // An operation that stopped on an error, reported here or by its own
  // message, ends the program with kToolExitFailed so that a script calling
  // the tool can tell it from success.
  void MarkFailed() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  ToolOutput& out_;
  int level_ = 2;
  bool failed_ = false;
};

}  // namespace qved
