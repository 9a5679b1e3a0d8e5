// Loading a file into a session's line store.
//
// The file is checked first: a name that is not a regular file (a folder, a
// pipe, a device) is refused before anything is read, so nothing waits on a
// pipe forever. With the delimiter AUTO the first line end of the file
// decides the delimiter (CR LF, LF CR, LF or CR), and the file is read with
// exactly that one, so other control bytes stay data and the file goes back
// as it came. Delimited and length-prefixed records are read up to 32000
// characters and the session's record length rises to the longest line
// read; longer lines are cut, marked with MARK_ERROR, and the session then
// refuses to save over the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "dialog/var_access.hh"
#include "editor/edit_session.hh"
#include "editor/load_progress.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "platform/os_error_text.hh"

namespace qved {
namespace {

constexpr uint16_t kLoadBufferSize = 32768;
constexpr uint32_t kSniffBytes = 65536;
constexpr uint32_t kTrimMargin = 65536;

bool LowMemory() {
  const MmcStruc* info = MemGetPageInfo();
  return info != nullptr && info->lowmem_signalled != 0;
}

// The delimiter of the first line end in `data`; LF when there is none.
uint16_t SniffDelimiter(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r') {
      if (i + 1 < size) return data[i + 1] == '\n' ? kRecCrLf : kRecCr;
      return kRecCr;
    }
    if (data[i] == '\n') return i + 1 < size && data[i + 1] == '\r' ? kRecLfCr : kRecLf;
  }
  return kRecLf;
}

uint32_t DelimiterLength(uint16_t delimiter) {
  return delimiter == kRecCrLf || delimiter == kRecLfCr ? 2 : 1;
}

}  // namespace

void EditSession::ChooseRecordLength(uint16_t format, uint16_t header_length) {
  uint32_t length = 0;
  CvsBuffer<16> max_lrecl;
  if (VarGetText("MAXLRECL", max_lrecl)) {
    for (char c : max_lrecl->view()) {
      if (c < '0' || c > '9' || length > kMaxRecordLength) break;
      length = length * 10 + static_cast<uint32_t>(c - '0');
    }
  }
  if (length == 0 && (format & kRecFormatMask) == kRecPrefixed) length = header_length;
  if (length == 0) length = profile_.lrecl;
  SetSessionRecordLength(length);
}

uint16_t EditSession::LoadFile(bool show_progress) {
  const OsInterruptibleOperation interruptible;
  lines_cut_ = 0;
  load_incomplete_ = false;
  loaded_name_ = file_name;
  loaded_identity_ = FileIdentity{};
  final_delimiter_ = true;
  delimiter_read_ = kRecLf;
  identity_ = FileIdentity{};
  warned_changed_ = false;
  on_disk = false;
  if (!store_.is_open() && !Open()) return kLoadInvalid;

  struct stat info {};
  if (stat(file_name.c_str(), &info) != 0) {
    const OsCode code = OsFailWithErrno(errno);
    ChooseRecordLength(profile_.input_format, 0);
    return code == kOsErrFileNotFound || code == kOsErrPathNotFound ? kLoadNotFound : kLoadIoError;
  }
  if (!S_ISREG(info.st_mode)) {
    Report(801, file_name);
    return kLoadIoError;
  }
  if (access(file_name.c_str(), W_OK) != 0) read_only = read_only_on_disk = true;

  // Look at the file's first bytes (delimiter, header) and its last ones
  // (is there a final delimiter?).
  uint16_t format = profile_.input_format;
  const uint16_t kind = format & kRecFormatMask;
  const bool delimited = kind != kRecFixed && kind != kRecPrefixed && kind != kRecLengthPrefix;
  uint16_t header_length = 0;
  {
    const int fd = open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      OsFailWithErrno(errno);
      return kLoadIoError;
    }
    std::unique_ptr<char[]> head(new char[kSniffBytes]);
    const ssize_t got = pread(fd, head.get(), kSniffBytes, 0);
    if (got > 0 && delimited) {
      const uint16_t sniffed = SniffDelimiter(head.get(), static_cast<size_t>(got));
      if ((format & kProfileDelimAuto) || (format & kRecDelimiterMask) == 0) {
        format = static_cast<uint16_t>((format & ~kRecDelimiterMask) | sniffed);
        delimiter_read_ = sniffed;
      } else {
        delimiter_read_ = format & kRecDelimiterMask;
      }
      char tail[2] = {};
      const uint32_t n = DelimiterLength(delimiter_read_);
      if (info.st_size >= static_cast<off_t>(n) &&
          pread(fd, tail, n, info.st_size - static_cast<off_t>(n)) == static_cast<ssize_t>(n)) {
        const char* end = delimiter_read_ == kRecCrLf   ? "\r\n"
                          : delimiter_read_ == kRecLfCr ? "\n\r"
                          : delimiter_read_ == kRecCr   ? "\r"
                                                        : "\n";
        final_delimiter_ = std::memcmp(tail, end, n) == 0;
      }
    }
    if (got >= kRecHeaderSize && kind == kRecPrefixed) {
      header_length = static_cast<uint16_t>((uint8_t(head[0x38]) << 8) | uint8_t(head[0x39]));
    }
    close(fd);
  }
  ChooseRecordLength(format, header_length);

  RecordFile file;
  file.buffer_size = kLoadBufferSize;
  file.record_length = kind == kRecFixed ? record_length_ : kMaxRecordLength;
  file.subpool = 0;  // records are read as views and copied into the store
  CvsBuffer<4096> name(file_name);
  if (name->length != file_name.size()) {
    Report(801, file_name);
    return kLoadIoError;
  }
  file.file_name = name;
  file.format = format;
  file.tab_width = profile_.input_tabs;
  const uint16_t opened = RecOpenRead(file);
  if (opened != kRecOk) {
    if (opened == kRecIoError) {
      return file.system_error == 2 || file.system_error == 110 ? kLoadNotFound : kLoadIoError;
    }
    return kLoadInvalid;
  }

  const bool progress = show_progress && profile_.popupd != 0;
  const auto started = std::chrono::steady_clock::now();
  const MmcStruc* mm = MemGetPageInfo();
  LoadProgress window(file_name, static_cast<uint64_t>(info.st_size),
                      mm != nullptr ? mm->options.mgr_max_capacity * 4u : 0, time(nullptr));
  auto last_refresh = started;
  if (progress) host_->ShowProgress(window.rows());

  uint16_t status = kLoadComplete;
  uint16_t longest = 0;
  uint32_t records = 0;
  {
    // The appender holds locks: it ends before the store is used otherwise.
    LineStore::Appender appender(store_);
    for (;;) {
      const uint16_t rc = RecRead(file);
      if (rc != kRecOk) {
        status = rc == kRecIoError
                     ? (file.system_error == 2 || file.system_error == 110 ? kLoadNotFound
                                                                           : kLoadIoError)
                     : kLoadInvalid;
        break;
      }
      if (!RecHasRecord(file)) break;
      // The manager's page information stays where it is: its flag is read
      // directly, line by line.
      if (mm != nullptr && mm->lowmem_signalled != 0) {
        status = kLoadPartial;
        break;
      }
      if (host_->InterruptPending()) {
        status = kLoadInterrupted;
        break;
      }
      const std::string_view text = RecRecordText(file);
      const bool cut = (file.record_flags & kRecordWasCut) != 0 && kind != kRecFixed;
      if (!appender.Append(text, cut ? MARK_ERROR : 0)) {
        status = LowMemory() ? kLoadPartial : kLoadInvalid;
        break;
      }
      if (cut) ++lines_cut_;
      longest = std::max<uint16_t>(longest, static_cast<uint16_t>(text.size()));
      if ((++records & 1023) == 0 && progress) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_refresh >= std::chrono::seconds(2)) {
          last_refresh = now;
          host_->ShowProgress(window.Update(records, file.bytes,
                                            std::chrono::duration<double>(now - started).count()));
        }
      }
    }
  }

  if (status == kLoadPartial) {
    // Give storage back: drop lines from the end until the manager no longer
    // reports low memory, then until the two subpools hold 64 KB less than
    // when memory ran out.
    const uint32_t held = store_.BytesHeld();
    while ((LowMemory() || store_.BytesHeld() + kTrimMargin > held) &&
           store_.DropLastLoadedLine()) {
    }
  }
  (void)RecClose(file);
  if (progress) {
    host_->ShowProgress(window.Update(
        records, file.bytes,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    if (profile_.popupp != 0) {
      host_->ShowProgress(window.Pause());
      host_->WaitForKey();
    }
    host_->EndProgress();
  }

  // Long lines raise the session's record length (bounds that covered the
  // whole record follow); the profile keeps its own.
  if (longest > record_length_ && kind != kRecFixed) RaiseRecordLength(longest);
  store_.clear_data_changed();
  if (status == kLoadComplete || status == kLoadPartial || status == kLoadInterrupted) {
    on_disk = true;
    identity_ = FileIdentity{true, info.st_dev, info.st_ino, info.st_size,
                             int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    loaded_identity_ = identity_;
    identity_name_ = file_name;
  }
  load_incomplete_ = status == kLoadPartial || status == kLoadInterrupted;
  if (status == kLoadPartial) Report(806, std::to_string(store_.DataLineCount()));
  if (status == kLoadInterrupted) Report(238);
  if (lines_cut_ != 0 && status == kLoadComplete) Report(802, std::to_string(lines_cut_));
  return status;
}

}  // namespace qved
