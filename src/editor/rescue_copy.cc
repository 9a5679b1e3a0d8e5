// A copy of a session's unsaved lines, written when the session ends
// without the user choosing END, SAVE or CANCEL: the terminal was closed,
// the program was told to end, its input ran out. The copy goes beside the
// file as "NAME.save" (then "NAME.save.1" to "NAME.save.9"), else into the
// home folder; an existing file is never written over, and the file itself
// is left as it was: whether the changes belong in it is the user's call.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/edit_session.hh"
#include "platform/os_error_text.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

constexpr uint16_t kRescueBufferSize = 32768;
constexpr int kRescueNames = 10;

// Writes every data line to the new file `name` in `format`; kOsOk, or
// the system's code (80 when a file of that name appeared meanwhile).
OsCode WriteLinesTo(const LineStore& store, const std::string& name, uint16_t format,
                    uint16_t record_length, uint16_t tab_width) {
  OsReplacement out;
  if (OsCode rc = out.Begin(OsName(name))) return rc;
  RecordFile file;
  file.buffer_size = kRescueBufferSize;
  file.record_length = record_length;
  file.file_handle = out.handle();
  file.format = format;
  file.tab_width = tab_width;
  uint16_t result = RecOpenWrite(file);
  if (result == kRecOk) {
    store.VisitLines(store.list().first, kMaskData, [&](LineHandle, std::string_view text) {
      result = RecWrite(file, text);
      return result == kRecOk;
    });
  }
  if (result == kRecOk) result = RecCloseWrite(file);
  if (result != kRecOk) {
    RecAbandonWrite(file);
    out.Abandon();
    return file.system_error != 0 ? file.system_error : kOsErrInsufficientMemory;
  }
  return out.CommitNew();
}

}  // namespace

std::string EditSession::WriteRescueCopy(std::string* error) {
  std::string base = file_name.empty() ? std::string("unnamed") : file_name;
  const size_t slash = base.rfind('/');
  const std::string leaf = slash == std::string::npos ? base : base.substr(slash + 1);
  const char* home = std::getenv("HOME");
  const std::string home_base =
      home != nullptr && *home != 0 ? std::string(home) + "/" + leaf : std::string();
  const uint16_t format = OutputFormat();
  const uint16_t record_length =
      (format & kRecFormatMask) == kRecFixed ? record_length_ : kMaxRecordLength;
  OsCode last = kOsOk;
  for (const std::string& stem : {base, home_base}) {
    if (stem.empty()) continue;
    for (int n = 0; n < kRescueNames; ++n) {
      const std::string name = stem + ".save" + (n == 0 ? std::string() : "." + std::to_string(n));
      if (access(name.c_str(), F_OK) == 0) continue;
      last = WriteLinesTo(store_, name, format, record_length, profile_.output_tabs);
      if (last == kOsOk) return name;
      if (last != kOsErrFileExists) break;  // another folder may do
    }
  }
  if (error != nullptr) *error = OsErrorText(last == kOsOk ? kOsErrFileExists : last);
  return {};
}

}  // namespace qved
