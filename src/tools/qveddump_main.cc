// QVEDDUMP: prints the report of a dump file written after a fatal error or
// on request. Exit code 0 after a report, 1 when it stops on an error.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/os_error_text.hh"
#include "platform/os_files.hh"
#include "tools/dump_report.hh"

namespace {

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qved;
  Print(DumpBanner());
  std::vector<std::string> args(argv + 1, argv + argc);
  DumpCommandLine line;
  std::string error;
  if (!ParseDumpCommandLine(args, line, error)) {
    if (!error.empty()) Print(error + "\n");
    Print(DumpUsage());
    return error.empty() ? kDumpReportOk : kDumpReportError;
  }
  std::vector<uint8_t> file;
  try {
    const OsHandle handle = OsOpenRead(line.filename);
    if (handle == kOsNoHandle) {
      Print(line.filename + ":  " + std::string(OsErrorText(OsLastError())) + "\n");
      return kDumpReportError;
    }
    uint8_t chunk[32768];
    for (;;) {
      const uint16_t got = OsRead(handle, chunk, sizeof chunk);
      if (got == kOsReadError) {
        Print(line.filename + ":  " + std::string(OsErrorText(OsLastError())) + "\n");
        (void)OsClose(handle);
        return kDumpReportError;
      }
      if (got == 0) break;
      file.insert(file.end(), chunk, chunk + got);
    }
    (void)OsClose(handle);
    std::string report;
    const int rc = FormatDumpReport(file, line.options, report);
    Print(report);
    std::fflush(stdout);
    return rc;
  } catch (const std::bad_alloc&) {
    Print("Insufficient memory.\n");
    return kDumpReportError;
  }
}
