// Feeds arbitrary bytes to the dump printer's report as a dump file, with
// every section switched on; the first byte picks the narrow or wide form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tools/dump_report.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qved::DumpReportOptions options;
  options.trace = true;
  options.dgroup = true;
  options.wide = size > 0 && (data[0] & 1) != 0;
  options.subpools = {1, 2, 3};
  std::string report;
  (void)qved::FormatDumpReport(std::span<const uint8_t>(data, size), options, report);
  return 0;
}
