/*
 * Turns a failed save or an unreadable user file into one report naming the file and the OS error
 * text. While the run state is running, a message area is active and MsgSetText returns nonzero,
 * the report ends there; otherwise the long text goes to ConsoleWrite as one prefixed line.
 */
#include "dialog/user_file_report.hh"

#include <string>

#include "dialog/msg_show.hh"
#include "session/console_write.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// Message texts go through variable substitution: a "&" of a file name
// stays one.
std::string Literal(std::string_view text) {
  // Doubles each ampersand in the long text, so "a&b.txt" becomes "a&&b.txt"; the short text is
  // passed unchanged.
  std::string literal;
  for (const char ch : text) {
    literal.push_back(ch);
    if (ch == '&') literal.push_back('&');
  }
  return literal;
}

void Report(std::string_view short_text, const std::string& long_text) {
  if (CurrentRunState() == RunState::kRunning && MsgActiveArea() != nullptr &&
      MsgSetText(short_text, Literal(long_text), true) != 0) {
    return;
  }
  ConsoleWrite("Qorvin VED: " + long_text + "\n", 2);
}

}  // namespace

void ReportUserFileNotSaved(std::string_view file, OsCode code) {
  Report("File not saved", std::string(file) + " was not saved: " + OsErrorText(code) +
                               ". The file on the disk is unchanged.");
}

void ReportUserFileNotOverwritten(std::string_view file, OsCode code) {
  Report("File not saved", std::string(file) + " could not be read (" + OsErrorText(code) +
                               "), so it is not written over. This run's settings were not saved.");
}

}  // namespace qved
