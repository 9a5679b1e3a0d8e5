/*
 * Writes the option help file to standard output, read as CR- or LF-delimited records through its
 * library member when it has one, else its own file handle; the display name comes first, and
 * every line gets CR LF appended.
 */
#include "driver/option_help.hh"

#include <string>

#include "platform/record_file.hh"
#include "session/console_write.hh"
#include "session/data_file.hh"

namespace qved {

bool PrintOptionHelp() {
  DataFileRef ref;
  // A missing help file prints nothing and still counts as success.
  if (!OpenDataFile("QCLOPT12.TXT", true, ref)) return true;
  bool written = true;
  {
    RecordFile input;
    input.buffer_size = 4096;
    input.record_length = 250;
    input.format = kRecDelimited | kRecCrOrLf;
    if (ref.library != nullptr) {
      input.library_member =
          RecordSource{ref.library->file_handle(), ref.library->member_offset(), ref.size};
    } else {
      input.file_handle = ref.file;
    }
    if (RecOpenRead(input) == kRecOk) {
      ConsoleWrite("\r\n", 0);
      std::string line(ref.display_name->view());
      line += "\r\n";
      written = ConsoleWrite(line, 1);
      // The first failed write ends the loop, so false reaches the caller.
      while (written && RecRead(input) == kRecOk && RecHasRecord(input)) {
        line.assign(RecRecordText(input));
        line += "\r\n";
        written = ConsoleWrite(line, 1);
      }
      (void)RecClose(input);
    }
  }
  CloseDataFile(ref);
  return written;
}

}  // namespace qved
