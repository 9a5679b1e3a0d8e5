// QVEDDUMP: prints the report of a dump file written after a fatal error or
// on request. Exit code 0 after a report, 1 when it stops on an error or its
// output could not be written.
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

// `rc`, unless standard output failed (a full disk, a closed pipe): a report
// that was not written whole is an error.
int Finish(int rc) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return qved::kDumpReportError;
  return rc;
}

int Run(const std::vector<std::string>& args) {
  using namespace qved;
  switch (DumpLinuxSwitch(args)) {
    case DumpSwitch::kHelp:
      Print(DumpBanner() + DumpUsage());
      return kDumpReportOk;
    case DumpSwitch::kVersion:
      Print(DumpBanner());
      return kDumpReportOk;
    case DumpSwitch::kNone:
      break;
  }
  Print(DumpBanner());
  DumpCommandLine line;
  std::string error;
  if (!ParseDumpCommandLine(args, line, error)) {
    if (!error.empty()) Print(error + "\n");
    Print(DumpUsage());
    return error.empty() ? kDumpReportOk : kDumpReportError;
  }
  std::vector<uint8_t> file;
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
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Finish(Run(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const std::bad_alloc&) {
    Print("Insufficient memory.\n");
    return Finish(qved::kDumpReportError);
  }
}
