/*
 * Sends print output to a spooler program, to a command run through the shell, or to the end of a
 * file, depending on the device name given to Open. Write collects bytes in buffer_, and Flush
 * passes them on once 64 KiB have gathered. The first failure is kept in failure_, after which
 * every Write and Flush returns false. Close flushes what remains, waits for the program or closes
 * the file, and reports failure_ as the reason.
 */
#include "filelist/print_device.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error_text.hh"
#include "platform/os_programs.hh"

namespace qved {
namespace {

constexpr size_t kFlushBytes = 65536;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

std::string ErrorText(OsCode code) {
  std::string text = OsErrorText(code);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text + " (RC = " + std::to_string(code) + ")";
}

}  // namespace

// Closes a file for which Close was not called.
PrintDevice::~PrintDevice() {
  if (file_ >= 0) close(file_);
}

std::string PrintDevice::SpoolerProgram() {
  // lp is preferred when both programs are found; the result is empty when neither is.
  for (const char* program : {"lp", "lpr"})
    if (OsProgramFound(program)) return program;
  return {};
}

bool PrintDevice::Open(std::string_view device, std::string* reason) {
  const std::string upper = Upper(device);
  // Device names match without regard to case, so "lpt1" also goes to the spooler.
  if (upper == "LPT1" || upper == "LPT2" || upper == "LPT3" || upper == "PRN") {
    program_ = SpoolerProgram();
    if (program_.empty()) {
      *reason = "NO PRINT SPOOLER (LP OR LPR) WAS FOUND";
      return false;
    }
    pipe_ = std::make_unique<OsCommandPipe>();
    if (const OsCode rc = pipe_->Start({program_})) {
      *reason = program_ + ": " + ErrorText(rc);
      pipe_.reset();
      return false;
    }
    return true;
  }
  if (!device.empty() && device.front() == '|') {
    std::string_view command = device.substr(1);
    while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
    if (command.empty()) {
      *reason = "NO COMMAND FOLLOWS |";
      return false;
    }
    program_ = std::string(command);
    pipe_ = std::make_unique<OsCommandPipe>();
    // The text after "|" runs through the command interpreter with -c, so it may contain pipes and
    // redirections of its own.
    if (const OsCode rc = pipe_->Start({OsCommandInterpreter(), "-c", program_})) {
      *reason = ErrorText(rc);
      pipe_.reset();
      return false;
    }
    return true;
  }
  // A file is written at its end. Opening does not wait (a FIFO without a
  // reader is an error, not a hang); writing then does.
  const std::string name(device);
  file_ =
      open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (file_ < 0) {
    *reason = ErrorText(OsFailWithErrno(errno));
    return false;
  }
  const int flags = fcntl(file_, F_GETFL);
  if (flags >= 0) (void)fcntl(file_, F_SETFL, flags & ~O_NONBLOCK);
  return true;
}

bool PrintDevice::Flush() {
  if (!failure_.empty()) return false;
  std::string_view bytes = buffer_;
  if (pipe_) {
    // A pipe write is taken as all or nothing. The file branch below loops over partial writes and
    // retries after EINTR.
    if (const OsCode rc = pipe_->Write(bytes)) failure_ = program_ + ": " + ErrorText(rc);
  } else if (file_ >= 0) {
    while (!bytes.empty()) {
      const ssize_t put = write(file_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        failure_ = ErrorText(OsFailWithErrno(errno));
        break;
      }
      bytes.remove_prefix(static_cast<size_t>(put));
    }
  }
  // The buffer is emptied even after a failure, since later writes are refused anyway.
  buffer_.clear();
  return failure_.empty();
}

bool PrintDevice::Write(std::string_view bytes) {
  if (!failure_.empty()) return false;
  buffer_.append(bytes);
  // Below 64 KiB, Write returns true without touching the device.
  return buffer_.size() < kFlushBytes || Flush();
}

bool PrintDevice::Close(std::string* reason) {
  (void)Flush();
  if (pipe_) {
    int exit_code = 0;
    std::string complaint;
    const OsCode rc = pipe_->Finish(&exit_code, &complaint);
    pipe_.reset();
    // An earlier write failure is kept in preference to the finishing error.
    if (failure_.empty() && rc != kOsOk) failure_ = ErrorText(rc);
    // A program that gave up says why better than the broken pipe did.
    if (rc == kOsOk && exit_code != 0) {
      // A nonzero exit replaces any earlier failure, and the program's complaint is added when
      // there is one.
      failure_ = program_ + " ENDED WITH RETURN CODE " + std::to_string(exit_code);
      if (!complaint.empty()) failure_ += ": " + complaint;
    }
  } else if (file_ >= 0) {
    if (close(file_) != 0 && failure_.empty()) failure_ = ErrorText(OsFailWithErrno(errno));
    file_ = -1;
  }
  *reason = failure_;
  return failure_.empty();
}

}  // namespace qved
