#pragma once
// Where a print job's bytes go, by the definition's device name:
//   LPT1, LPT2, LPT3, PRN  the system's print spooler: the job is piped to
//                          `lp`, or to `lpr` where there is no `lp`;
//   |command               the job is piped to the command, run by the
//                          command interpreter;
//   anything else          a file (or a device file such as /dev/usb/lp0),
//                          written at its end, made when it does not exist.
// The output is buffered; nothing reaches the device before `Open`
// succeeded, and a program's own output never reaches the screen.
#include <memory>
#include <string>
#include <string_view>

#include "platform/os_command_pipe.hh"

namespace qved {

class PrintDevice {
 public:
  PrintDevice() = default;
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;
  ~PrintDevice();

  // Opens the device; false with the reason when it cannot be.
  bool Open(std::string_view device, std::string* reason);
  // Adds bytes; false once writing failed (the reason is kept for Close).
  bool Write(std::string_view bytes);
  // Sends what is buffered and closes the device (waits for a program);
  // false with the reason when anything failed.
  bool Close(std::string* reason);

  // The program the spooler devices pipe to: "lp", else "lpr", else empty.
  static std::string SpoolerProgram();

 private:
  bool Flush();

  int file_ = -1;
  std::unique_ptr<OsCommandPipe> pipe_;
  std::string program_;  // what the pipe runs, for messages
  std::string buffer_;
  std::string failure_;
};

}  // namespace qved
