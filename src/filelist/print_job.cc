/*
 * Runs a print job with the active printer definition. PrintDataSet takes the date and time once
 * and marks the print indicator busy. It then either lays the lines out itself through PrintLayout
 * into a PrintDevice (PrintBuiltIn), or writes them to a scratch file and hands that file to a
 * REXX program through the runner (PrintWithProgram). Both paths return 0 or a message number, and
 * failures leave their details in ZMSG01 and ZMSG02. PrintDataSet then clears the indicator, sets
 * ZCMDNAME and shows a message, while PrintValues exposes the active definition's fields and the
 * job's file and title as ZLPR variables.
 */
#include "filelist/print_job.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dialog/msg_show.hh"
#include "dialog/sysvar_datetime.hh"
#include "dialog/var_access.hh"
#include "filelist/print_device.hh"
#include "filelist/print_layout.hh"
#include "platform/dps.hh"
#include "platform/os_error_text.hh"

namespace qved {
namespace {

// Control files are read in blocks of this size.
constexpr size_t kControlBlock = 100;

// Drops only trailing blanks, so any padding left at the end of the formatted time does not reach
// header or footer items.
std::string TrimmedTime(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes a control string sends; false with ZMSG01 = the file when an
// "F=" file cannot be read.
bool ControlBytes(std::string_view control, std::string* bytes) {
  bytes->clear();
  // A tag is only a letter followed by "="; a one-character string, or a tag with a letter other
  // than D or F such as "X=abc", falls through and is sent unchanged.
  if (control.size() >= 2 && IsLetter(control[0]) && control[1] == '=') {
    // Clearing bit 0x20 upper-cases an ASCII letter, so "d=" and "f=" work like "D=" and "F=".
    const char tag = static_cast<char>(control[0] & ~0x20);
    if (tag == 'D') {
      bytes->assign(control.substr(2));
      return true;
    }
    if (tag == 'F') {
      std::string name(control.substr(2));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      // O_NONBLOCK keeps the open from waiting on a FIFO or device, and O_NOCTTY keeps a terminal
      // from becoming the controlling terminal.
      const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      char block[kControlBlock];
      // got starts at -1 when open failed, so the check below reports the open error; otherwise it
      // starts at 0, so an empty file counts as read with no bytes.
      ssize_t got = fd < 0 ? -1 : 0;
      while (fd >= 0 && (got = read(fd, block, sizeof block)) > 0)
        bytes->append(block, static_cast<size_t>(got));
      // errno is taken before close, so closing cannot change the error that is reported.
      const OsCode code = got < 0 ? OsFailWithErrno(errno) : kOsOk;
      if (fd >= 0) close(fd);
      if (code != kOsOk) {
        std::string text = OsErrorText(code);
        for (char& c : text)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        (void)VarPut("ZMSG01", name);
        (void)VarPut("ZMSG02", text);
        return false;
      }
      return true;
    }
  }
  bytes->assign(control);
  return true;
}

// A scratch file with the lines for a print program; empty on failure.
std::string LinesFile(LineSource& lines) {
  // TMPDIR is used only when it is set and not empty; otherwise /tmp. mkostemp replaces the six
  // X's and creates the file exclusively.
  const char* folder = getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder ? folder : "/tmp") + "/qved-print-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  std::string buffer;
  std::string line;
  bool ok = true;
  // Writes the whole buffer, retrying after EINTR and after short writes; a zero or failed write
  // clears ok, which also stops the loop below from reading more lines.
  auto flush = [&] {
    size_t at = 0;
    while (ok && at < buffer.size()) {
      const ssize_t put = write(fd, buffer.data() + at, buffer.size() - at);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      if (put > 0) at += static_cast<size_t>(put);
    }
    buffer.clear();
  };
  while (ok && lines.Next(&line)) {
    buffer += line;
    buffer += '\n';
    // Lines are gathered into writes of at least 64 KiB instead of one write per line.
    if (buffer.size() >= 65536) flush();
  }
  flush();
  if (close(fd) != 0) ok = false;
  // After any write or close failure the partial file is removed, so no scratch file is left
  // behind.
  if (!ok) {
    unlink(name.c_str());
    return {};
  }
  return name;
}

uint16_t PrintWithProgram(const PrinterDefinition& definition, LineSource& lines,
                          std::string_view title, const PrintOptions& options,
                          PrintJobValues* job) {
  if (options.programs == nullptr) return kMsgPrintProgramFailed;
  const std::string file = LinesFile(lines);
  if (file.empty()) return kMsgPrintNoProgramFile;
  PrintJobValues local;
  // Without a caller's job values a local one is used, so the values are set but nothing outside
  // can see them.
  PrintJobValues& values = job != nullptr ? *job : local;
  // The job values are filled in only while the program runs, so an LPRTGET from the program sees
  // them; they are reset before the scratch file is removed.
  values = PrintJobValues{true, file, std::string(title)};
  std::string result;
  const int ran = options.programs->Run(definition.rexx, file, &result);
  values = PrintJobValues{};
  unlink(file.c_str());
  // A nonzero interpreter result (not found, error, too large) is a failed program, whatever the
  // program returned.
  if (ran != 0) return kMsgPrintProgramFailed;
  while (!result.empty() && result.back() == ' ') result.pop_back();
  while (!result.empty() && result.front() == ' ') result.erase(result.begin());
  // After trimming, an empty result or one with a non-digit, such as "OK" or "-1", counts as
  // success.
  if (result.empty() || result.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long code = std::strtol(result.c_str(), nullptr, 10);
  if (code == 0) return 0;
  // Example: a result of " 6 " trims to "6" and gives message 1222, while "12" falls through to
  // 1221.
  if (code == 6) return kMsgPrintProgramNothing;
  if (code == 4) return kMsgPrintProgramWarning;
  return kMsgPrintProgramFailed;
}

}  // namespace

uint16_t PrintBuiltIn(const PrinterDefinition& definition, LineSource& lines,
                      std::string_view title, const OsDateTime& when) {
  const DateTimeForm form = SysvarDateTimeForm();
  PrintTitles titles{std::string(title), FormatUserDate(when, form),
                     TrimmedTime(FormatUserTime(when, form))};
  PrintDevice device;
  bool writing = true;
  // Once a write fails, writing stays false, so later layout output is dropped and the loop below
  // stops feeding lines.
  PrintLayout layout(definition, titles, [&](std::string_view bytes) {
    if (writing) writing = device.Write(bytes);
  });
  // The layout and both control strings are checked before the device is opened, so an impossible
  // layout or an unreadable F= file sends nothing at all.
  if (!layout.Prints()) return kMsgPrintNoRoom;

  std::string setup, reset;
  if (!ControlBytes(definition.setup, &setup) || !ControlBytes(definition.reset, &reset))
    return kMsgPrintControlFile;
  std::string reason;
  if (!device.Open(definition.device, &reason)) {
    (void)VarPut("ZMSG01", definition.device);
    (void)VarPut("ZMSG02", reason);
    return kMsgPrintDeviceNotOpened;
  }
  const std::string_view form_feed(&kFormFeed, 1);
  writing = device.Write(setup);
  if (definition.form_feed_before && writing) writing = device.Write(form_feed);
  std::string line;
  while (writing && lines.Next(&line)) layout.Line(line);
  if (writing) layout.Finish();
  if (definition.form_feed_after && writing) writing = device.Write(form_feed);
  if (writing) writing = device.Write(reset);
  // Close runs even after a failed write, because it is where the reason kept by Write comes back.
  if (!device.Close(&reason)) {
    (void)VarPut("ZMSG01", definition.device);
    (void)VarPut("ZMSG02", reason);
    return kMsgPrintIncomplete;
  }
  return 0;
}

uint16_t PrintDataSet(PrinterDefinitions& definitions, LineSource& lines, std::string_view title,
                      const PrintOptions& options, PrintJobValues* job) {
  // Copied, so the job keeps these values even if the set changes while a print program runs.
  const PrinterDefinition definition = definitions.Active();
  OsDateTime now{};
  if (options.when != nullptr) {
    now = *options.when;
  } else {
    OsGetDateTime(&now);
  }
  (void)DpsSetBusy(kIndPrint);
  // REXX set to NONE, or the built_in option, selects built-in printing; any other name goes to
  // the program.
  const uint16_t message = definition.rexx == "NONE" || options.built_in
                               ? PrintBuiltIn(definition, lines, title, now)
                               : PrintWithProgram(definition, lines, title, options, job);
  (void)DpsSetBusy(kIndNone);
  (void)VarPut("ZCMDNAME", "PRINT");
  (void)MsgShowNumber(message != 0 ? message : kMsgPrinted);
  return message;
}

void PrintValues(const PrinterDefinitions& definitions, const PrintJobValues& job,
                 void (*put)(std::string_view name, std::string_view value, void* context),
                 void* context) {
  const PrinterDefinition& active = definitions.Active();
  for (std::string_view tag :
       {"NAME", "REXX", "HDRO", "FTRO", "DESC", "DEVN", "IFFE", "FFFE", "SUBU", "SETS",
        "RESS", "ROWS", "COLS", "PFFE", "TMGN", "BMGN", "LMGN", "RMGN", "HDRS", "FTRS"}) {
    // Every tag in the list is one that FieldText knows, so known is not checked.
    bool known = false;
    const std::string value = PrinterDefinitions::FieldText(active, tag, &known);
    put("ZLPR" + std::string(tag), value, context);
  }
  put("ZLPRFILE", job.file, context);
  put("ZLPRTITLE", job.title, context);
}

}  // namespace qved
