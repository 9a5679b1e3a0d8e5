/*
 * Reports system errors and invalid path names for the library tools. A scope guard switches the
 * shared output to handle 2 for the length of each report and then restores the previous handle. A
 * code's level (2 for three quiet codes, 1 for all others) is compared with the reporter's level,
 * so lowering the level hides reports.
 */
#include "tools/library_utility_errors.hh"

namespace qved {
namespace {

int LevelOf(OsCode code) {
  return code == 2 || code == 18 || code == 110 ? 2 : 1;
}

// Restores the output handle when a report is done.
class StandardErrorScope {
 public:
  explicit StandardErrorScope(ToolOutput& out) : out_(out), saved_(out.handle()) {
    out.set_handle(2);
  }
  ~StandardErrorScope() { out_.set_handle(saved_); }

 private:
  ToolOutput& out_;
  int saved_;
};

}  // namespace

const char* ToolErrorText(OsCode code) {
  if (code == 445) return "Keyboard API function requires KbdGetFocus";
  return OsErrorText(code);
}

void ToolErrorReporter::ReportSystemError(std::string_view file, OsCode code) {
  // The early return comes before failed_ is set, so an error hidden by the level does not count
  // as a failure.
  if (LevelOf(code) > level_) return;
  failed_ = true;
  StandardErrorScope scope(out_);
  out_.PutText(file);
  out_.PutText(":  ");
  out_.PutText(ToolErrorText(code));
  // Codes of 0xFF00 and above are printed without the RC part.
  if (code < 0xFF00) {
    out_.PutText(", RC = ");
    out_.PutNumber(code);
  }
  out_.PutLine(".");
}

void ToolErrorReporter::ReportInvalidPath(std::string_view path) {
  if (level_ == 0) return;
  failed_ = true;
  StandardErrorScope scope(out_);
  out_.PutText(path);
  out_.PutLine(":  Invalid pathname.");
}

}  // namespace qved
