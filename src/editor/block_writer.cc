/*
 * Writes a session's lines to a file through one shared routine, `WriteLines`, which the two
 * public functions call with different line walks. `WriteLines` opens a replacement for the target
 * and sets up a record file in the session's output format. It passes each text the walk hands it
 * to `RecWrite`, checking for an interrupt before each line. On an interrupt or any record error
 * it abandons both the record file and the replacement. Otherwise it closes the record file and
 * commits the replacement, as a new file only when `create_only` is set.
 */
#include "editor/block_writer.hh"

#include "editor/edit_session.hh"
#include "platform/os_break.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

constexpr uint16_t kWriteBufferSize = 32768;

// Writes the texts `walk(write)` hands to `write` (which answers false to
// stop the walk).
template <typename Walk>
BlockWriteResult WriteLines(EditSession& session, const std::string& name, bool create_only,
                            Walk&& walk) {
  const OsInterruptibleOperation interruptible;
  BlockWriteResult result;
  OsReplacement out;
  if (OsCode rc = out.Begin(OsName(name))) {
    result.status = BlockWriteResult::kSystemError;
    result.error = rc;
    return result;
  }
  const uint16_t format = session.OutputFormat();
  RecordFile file;
  file.buffer_size = kWriteBufferSize;
  // Fixed-format output uses the session's record length; every other format gets the maximum
  // record length.
  file.record_length =
      (format & kRecFormatMask) == kRecFixed ? session.record_length() : kMaxRecordLength;
  file.file_handle = out.handle();
  file.format = format;
  file.tab_width = session.profile().output_tabs;
  uint16_t rc = RecOpenWrite(file);
  bool interrupted = false;
  if (rc == kRecOk) {
    // `rc` holds the last `RecWrite` result, so a failed write both stops the walk and leads to
    // the error branch below; an interrupt stops the walk with `rc` still `kRecOk`.
    walk([&](std::string_view text) {
      if (session.host().InterruptPending()) {
        interrupted = true;
        return false;
      }
      rc = RecWrite(file, text);
      return rc == kRecOk;
    });
  }
  if (interrupted) {
    RecAbandonWrite(file);
    out.Abandon();
    result.status = BlockWriteResult::kInterrupted;
    return result;
  }
  // The record file is closed only when every write succeeded; the close can still fail, for
  // example while flushing, and then it is abandoned like a write error.
  if (rc == kRecOk) rc = RecCloseWrite(file);
  if (rc != kRecOk) {
    RecAbandonWrite(file);
    out.Abandon();
    // `kRecNoStorage` and `kRecInvalid` both become `kNoStorage`; any other code becomes a system
    // error with the file's own error, or a general failure when it recorded none.
    if (rc == kRecNoStorage || rc == kRecInvalid) {
      result.status = BlockWriteResult::kNoStorage;
    } else {
      result.status = BlockWriteResult::kSystemError;
      result.error = file.system_error != 0 ? file.system_error : kOsErrGeneralFailure;
    }
    return result;
  }
  const OsCode committed = create_only ? out.CommitNew() : out.Commit();
  // A file-exists result counts as `kExists` only for a create; for a replace it is an ordinary
  // system error.
  if (committed == kOsErrFileExists && create_only) {
    result.status = BlockWriteResult::kExists;
  } else if (committed != kOsOk) {
    result.status = BlockWriteResult::kSystemError;
    result.error = committed;
  }
  return result;
}

}  // namespace

BlockWriteResult WriteBlockToFile(EditSession& session, const LineBlock& block,
                                  const std::string& name, bool create_only) {
  return WriteLines(session, name, create_only, [&](auto&& write) {
    block.VisitLines([&](LineHandle, uint16_t kind, uint16_t, std::string_view text) {
      // Non-data lines are skipped but answer true, so they never end the walk; a data line ends
      // it when the write refuses.
      return !(kind & kMaskData) || write(text);
    });
  });
}

BlockWriteResult WriteStoreLinesToFile(EditSession& session, const LineStore& store,
                                       LineHandle first, LineHandle last, uint16_t mask,
                                       const std::string& name, bool create_only) {
  return WriteLines(session, name, create_only, [&](auto&& write) {
    store.VisitLinesWithKind(first, mask,
                             [&](LineHandle line, uint16_t kind, std::string_view text) {
                               if ((kind & kMaskData) && !write(text)) return false;
                               // The walk stops after `last` has been visited, so `last` is
                               // written when it is a data line.
                               return line != last;
                             });
  });
}

}  // namespace qved
