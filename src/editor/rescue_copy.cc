// A copy of a session's unsaved lines, written when the session ends
// without the user choosing END, SAVE or CANCEL: the terminal was closed,
// the program was told to end, its input ran out. The copy goes beside the
// file as "NAME.save" (then "NAME.save.1" to "NAME.save.9"), else into the
// home folder; an existing file is never written over, and the file itself
// is left as it was: whether the changes belong in it is the user's call.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/block_writer.hh"
#include "editor/edit_session.hh"
#include "platform/os_break.hh"
#include "platform/os_error_text.hh"

namespace qved {

constexpr int kRescueNames = 10;

std::string EditSession::WriteRescueCopy(std::string* error) {
  const std::string base = file_name.empty() ? std::string("unnamed") : file_name;
  const size_t slash = base.rfind('/');
  const std::string leaf = slash == std::string::npos ? base : base.substr(slash + 1);
  const char* home = std::getenv("HOME");
  const std::string home_base =
      home != nullptr && *home != 0 ? std::string(home) + "/" + leaf : std::string();
  // The session is ending: a Ctrl+C left pending must not stop the copy.
  OsClearBreak();
  OsCode last = kOsOk;
  for (const std::string& stem : {base, home_base}) {
    if (stem.empty()) continue;
    for (int n = 0; n < kRescueNames; ++n) {
      const std::string name = stem + ".save" + (n == 0 ? std::string() : "." + std::to_string(n));
      if (access(name.c_str(), F_OK) == 0) continue;
      const BlockWriteResult written = WriteStoreLinesToFile(
          *this, store_, store_.list().first, store_.list().last, kMaskData, name, true);
      if (written.status == BlockWriteResult::kWritten) return name;
      last = written.status == BlockWriteResult::kSystemError ? written.error
             : written.status == BlockWriteResult::kExists    ? kOsErrFileExists
                                                              : kOsErrInsufficientMemory;
      if (last != kOsErrFileExists) break;  // another folder may do
    }
  }
  if (error != nullptr) *error = OsErrorText(last == kOsOk ? kOsErrFileExists : last);
  return {};
}

}  // namespace qved
