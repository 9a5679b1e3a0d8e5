#pragma once
// The dump printer's report: reads a dump file's bytes and formats the
// memory manager's state for a support engineer.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qved {

struct DumpReportOptions {
  bool dgroup = false;             // /G
  bool trace = false;              // /I
  bool wide = false;               // /W: 132 columns
  std::vector<uint16_t> subpools;  // /S nn...
};

// Exit codes of the dump printer.
inline constexpr int kDumpReportOk = 0;
inline constexpr int kDumpReportError = 1;  // stopped on a failed check or a bad command line

// Appends the report of `file` to `out`. A failed check ends the report with
// its message ("Not a Qorvin VED Dump file.", the version message) and
// returns kDumpReportError.
int FormatDumpReport(std::span<const uint8_t> file, const DumpReportOptions& options,
                     std::string& out);

// The command line: [filename] [/G] [/I] [/S nn...] [/W], options in any
// case and order; after "--" every word is a file name. Returns false with
// `error` set on a bad option (and with `error` empty for /?, which asks for
// the usage).
struct DumpCommandLine {
  std::string filename = "QSDUMP12.BIN";
  DumpReportOptions options;
};
bool ParseDumpCommandLine(const std::vector<std::string>& args, DumpCommandLine& line,
                          std::string& error);

// "--help" or "-h" (help) and "--version" anywhere before "--".
enum class DumpSwitch { kNone, kHelp, kVersion };
DumpSwitch DumpLinuxSwitch(const std::vector<std::string>& args);

// The banner and the usage text, each line ended by a newline.
std::string DumpBanner();
std::string DumpUsage();

}  // namespace qved
