/*
 * Opens a dialog data file through the installed variable-file access, reads it as delimited
 * records through RecordFile and passes each record to the callback until the callback returns
 * false or reading stops.
 */
#include "dialog/msg_data_source.hh"

#include "dialog/variable_file.hh"
#include "platform/record_file.hh"

namespace qved {

bool ReadDialogDataFile(std::string_view name, bool library_first, uint16_t record_length,
                        uint16_t tab_width, const std::function<bool(std::string_view)>& line) {
  const VarFileAccess& access = VarFileAccessInUse();
  if (access.open == nullptr) return false;
  VarFileSource source;
  if (!access.open(name, library_first, &source)) return false;
  bool opened = false;
  {
    RecordFile input;
    input.buffer_size = 4096;
    input.record_length = record_length;
    input.format = kRecDelimited | kRecCrOrLf | kRecCtrlZ;
    input.tab_width = tab_width;
    // The access supplies either an open file handle or a library member, and the record file is
    // pointed at whichever one is set.
    if (source.file != kOsNoHandle) {
      input.file_handle = source.file;
    } else {
      input.library_member = source.member;
    }
    if (RecOpenRead(input) == kRecOk) {
      opened = true;
      while (RecRead(input) == kRecOk && RecHasRecord(input)) {
        if (!line(RecRecordText(input))) break;
      }
      (void)RecClose(input);
    }
  }
  // Close runs whenever open succeeded, even if RecOpenRead failed; the result only says whether
  // the record file opened.
  if (access.close != nullptr) access.close(&source);
  return opened;
}

}  // namespace qved
