#pragma once
// Printing lines with the active printer (`PrintDataSet`). A definition
// whose REXX field names a program hands the job to that program; any
// other prints built in: the device is opened (nothing is sent when it
// cannot be), the setup string SETS goes first, a form feed when IFFE is
// set, then the lines (pages, see print_layout.hh), a form feed when FFFE
// is set, and the reset string RESS last.
//
// Control strings: "D=data" sends the data, "F=name" the contents of that
// file (read before anything is sent: a file that cannot be read stops the
// job), any other string goes as it stands, an empty one sends nothing.
//
// A REXX print program gets the name of a scratch file holding the lines
// (one a line, LF ended) as its argument; ISPEXEC LPRTGET gives it the
// printing values (the ZLPR fields of the active printer, ZLPRFILE, the
// scratch file, and ZLPRTITLE, the name of what is printed). Its return
// code 6 means nothing was printed (message 1222), 4 that the output may
// be incomplete (1223), any other nonzero value or a program that could
// not run is message 1221.
//
// At the end ZCMDNAME is "PRINT" and a message says how it went (180 when
// nothing else was said).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/transfer_host.hh"
#include "filelist/printer_definitions.hh"
#include "platform/os_time.hh"

namespace qved {

inline constexpr uint16_t kMsgPrinted = 180;
inline constexpr uint16_t kMsgPrintProgramFailed = 1221;
inline constexpr uint16_t kMsgPrintProgramNothing = 1222;
inline constexpr uint16_t kMsgPrintProgramWarning = 1223;
inline constexpr uint16_t kMsgPrintDeviceNotOpened = 1224;
inline constexpr uint16_t kMsgPrintControlFile = 1225;
inline constexpr uint16_t kMsgPrintIncomplete = 1226;
inline constexpr uint16_t kMsgPrintNoRoom = 1227;
inline constexpr uint16_t kMsgPrintNoProgramFile = 1228;

// Runs a REXX print program through the ISPEXEC environment (the macro
// layer, installed by the driver): the interpreter's result (0 ran, 4 not
// found, 5 error, 6 too large) and the program's own result string.
class PrintProgramRunner {
 public:
  virtual ~PrintProgramRunner() = default;
  virtual int Run(std::string_view program, std::string_view arguments, std::string* result) = 0;
};

struct PrintOptions {
  // Print built in even when the definition names a REXX program.
  bool built_in = false;
  PrintProgramRunner* programs = nullptr;
  // The date and time for headers and footers (null: now).
  const OsDateTime* when = nullptr;
};

// The job a print program asks about (LPRTGET).
struct PrintJobValues {
  bool running = false;
  std::string file;
  std::string title;
};

// Prints `lines` with the active printer of `definitions`; 0, or the
// number of the message it set.
uint16_t PrintDataSet(PrinterDefinitions& definitions, LineSource& lines, std::string_view title,
                      const PrintOptions& options, PrintJobValues* job = nullptr);

// The built-in printing of one definition, without messages: 0, or the
// message to show (ZMSG01 and ZMSG02 set for it).
uint16_t PrintBuiltIn(const PrinterDefinition& definition, LineSource& lines,
                      std::string_view title, const OsDateTime& when);

// The printing values LPRTGET gives a program: the active printer's fields
// as "ZLPR" + tag, ZLPRFILE and ZLPRTITLE.
void PrintValues(const PrinterDefinitions& definitions, const PrintJobValues& job,
                 void (*put)(std::string_view name, std::string_view value, void* context),
                 void* context);

}  // namespace qved
