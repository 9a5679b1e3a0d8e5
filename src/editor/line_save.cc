// Saving a session's line store to its file.
//
// The new text is written to a file beside the old one and flushed; only
// then is the backup made and the new file renamed over the old one, so a
// save that fails at any step leaves the file and its backup as they were.
// The backup is the old file itself: before the rename a second name is
// linked to it (or, where the file system has no links, a copy is made),
// and that name replaces the old backup once the new file is in place. The
// file keeps its permissions (and owner where the user may set it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "editor/edit_session.hh"
#include "platform/os_break.hh"
#include "platform/os_error_text.hh"
#include "platform/os_files.hh"

namespace qved {
namespace {

constexpr uint16_t kSaveBufferSize = 32768;

std::string BackupNameOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  // A name's leading period does not start an extension (".profile").
  if (dot != std::string::npos && dot > base) return name.substr(0, dot) + ".BAK";
  return name + ".BAK";
}

// A name of our own beside `target` for the backup being prepared.
std::string ScratchName(const std::string& target, int attempt) {
  const size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() > 200) base.resize(200);
  return directory + "." + base + ".bak-" + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

// Copies `from` to the new file `to` (created exclusively, with `mode`).
OsCode CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (in < 0) return OsFailWithErrno(errno);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    const int error = errno;
    close(in);
    return OsFailWithErrno(error);
  }
  char buffer[65536];
  OsCode rc = kOsOk;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      rc = OsFailWithErrno(errno);
      break;
    }
    if (OsCode w = OsWriteBlock(static_cast<OsHandle>(out), buffer, static_cast<size_t>(got))) {
      rc = w;
      break;
    }
  }
  close(in);
  if (rc == kOsOk && fsync(out) != 0) rc = OsFailWithErrno(errno);
  if (close(out) != 0 && rc == kOsOk) rc = OsFailWithErrno(errno);
  if (rc != kOsOk) unlink(to.c_str());
  return rc;
}

// A second name for the file as it is now: a link, or else a copy.
OsCode PrepareBackup(const std::string& file, std::string* scratch) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return OsFailWithErrno(errno);
  for (int attempt = 0; attempt < 16; ++attempt) {
    *scratch = ScratchName(file, attempt);
    if (link(file.c_str(), scratch->c_str()) == 0) return kOsOk;
    if (errno == EEXIST) continue;
    const OsCode copied = CopyFile(file, *scratch, info.st_mode);
    if (copied == kOsOk || OsLastError() != kOsErrFileExists) return copied;
  }
  return OsFail(kOsErrFileExists);
}

}  // namespace

std::string BackupFileName(const std::string& name) {
  return BackupNameOf(name);
}

uint16_t EditSession::OutputFormat() const {
  uint16_t format = profile_.output_format;
  const uint16_t kind = format & kRecFormatMask;
  const bool delimited = kind != kRecFixed && kind != kRecPrefixed && kind != kRecLengthPrefix;
  if (delimited && ((format & kProfileDelimAuto) || (format & kRecDelimiterMask) == 0)) {
    format = static_cast<uint16_t>((format & ~kRecDelimiterMask) | delimiter_read_);
  }
  return format;
}

bool EditSession::IsLoadedFile() const {
  if (file_name == loaded_name_) return true;
  struct stat info {};
  return loaded_identity_.known && stat(file_name.c_str(), &info) == 0 &&
         info.st_dev == loaded_identity_.device && info.st_ino == loaded_identity_.inode;
}

bool EditSession::FileChangedOnDisk(bool* vanished) const {
  *vanished = false;
  struct stat info {};
  if (stat(file_name.c_str(), &info) != 0) {
    *vanished = errno == ENOENT;
    return true;
  }
  const FileIdentity now{true, info.st_dev, info.st_ino, info.st_size,
                         int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  return identity_.known && !(now == identity_);
}

bool EditSession::SaveFile() {
  if (mode != SessionMode::kEdit) return true;
  const OsInterruptibleOperation interruptible;
  if (read_only) {
    Report(read_only_on_disk ? 241 : 242);
    return false;
  }
  host_->ApplyPendingInput(*this);
  // A store that does not hold the whole file must not replace it.
  if ((lines_cut_ != 0 || load_incomplete_) && IsLoadedFile()) {
    Report(lines_cut_ != 0 ? 803 : 808, file_name);
    return false;
  }
  // The file as it was read or last saved (a session saved under a new
  // name starts afresh there).
  const bool same_target = file_name == identity_name_;
  bool vanished = false;
  if (on_disk && same_target && FileChangedOnDisk(&vanished) && !vanished && !warned_changed_) {
    // Said once; a second SAVE writes over the other program's change.
    warned_changed_ = true;
    Report(804, file_name);
    return false;
  }
  const std::string backup = BackupNameOf(file_name);
  const bool file_there = same_target ? on_disk && !vanished : access(file_name.c_str(), F_OK) == 0;
  const bool keep_backup = file_there && profile_.backups == 1 && backup != file_name;

  OsReplacement out;
  if (OsCode rc = out.Begin(OsName(file_name))) {
    ReportOsError(169, rc);
    return false;
  }
  const uint16_t format = OutputFormat();
  RecordFile file;
  file.buffer_size = kSaveBufferSize;
  file.record_length = (format & kRecFormatMask) == kRecFixed ? record_length_ : kMaxRecordLength;
  file.file_handle = out.handle();
  file.format = format;
  file.tab_width = profile_.output_tabs;
  uint16_t result = RecOpenWrite(file);
  bool interrupted = false;
  if (result == kRecOk) {
    store_.VisitLines(store_.list().first, kMaskData, [&](LineHandle, std::string_view text) {
      if (host_->InterruptPending()) {
        interrupted = true;
        return false;
      }
      result = RecWrite(file, text);
      return result == kRecOk;
    });
  }
  if (interrupted) {
    RecAbandonWrite(file);
    out.Abandon();
    Report(239);
    return false;
  }
  if (result == kRecOk) result = RecCloseWrite(file);
  if (result != kRecOk) {
    RecAbandonWrite(file);
    out.Abandon();
    if (result == kRecNoStorage || result == kRecInvalid) {
      Report(101);
    } else {
      ReportOsError(169, file.system_error);
    }
    return false;
  }
  // A file that ended without a delimiter still does.
  const bool delimited = (format & kRecFormatMask) != kRecFixed &&
                         (format & kRecFormatMask) != kRecPrefixed &&
                         (format & kRecFormatMask) != kRecLengthPrefix;
  if (!final_delimiter_ && delimited && !(format & kRecCtrlZ) && file.records != 0) {
    const uint32_t end = OsTell(out.handle());
    const uint32_t cut = (format & (kRecCrLf | kRecLfCr | kRecCrOrLf)) ? 2 : 1;
    if (end == 0xFFFFFFFF || end < cut || OsSetSize(out.handle(), end - cut) != kOsOk) {
      ReportOsError(169, OsLastError());
      return false;
    }
  }

  std::string scratch;
  if (keep_backup) {
    if (OsCode rc = PrepareBackup(file_name, &scratch)) {
      out.Abandon();
      ReportOsError(240, rc);
      return false;
    }
  }
  if (OsCode rc = out.Commit()) {
    if (!scratch.empty()) unlink(scratch.c_str());
    ReportOsError(169, rc);
    return false;
  }
  bool backup_failed = false;
  OsCode backup_code = kOsOk;
  if (!scratch.empty()) {
    if (rename(scratch.c_str(), backup.c_str()) == 0) {
      backup_made = true;
    } else {
      backup_code = OsFailWithErrno(errno);
      unlink(scratch.c_str());
      backup_failed = true;
    }
  } else if (file_there && profile_.backups == 2 && backup != file_name) {
    // With backups 2 no backup remains after a successful save.
    unlink(backup.c_str());
  }

  on_disk = true;
  saved_this_session = true;
  warned_changed_ = false;
  store_.clear_data_changed();
  store_.set_save_stats(file.shortest, file.longest);
  struct stat info {};
  identity_name_ = file_name;
  if (stat(file_name.c_str(), &info) == 0) {
    identity_ = FileIdentity{true, info.st_dev, info.st_ino, info.st_size,
                             int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  if (backup_failed) {
    ReportOsError(807, backup_code);
  } else {
    Report(vanished ? 805 : 168, file_name);
  }
  return true;
}

}  // namespace qved
