// Fuzzes the printer definition reader. The input is a QLPRNT12.BIN file:
// every record taken must come back the same from its own bytes, the set
// written out must read back as the same bytes, and each definition must
// lay out a few lines (taken from the input itself) without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filelist/print_layout.hh"
#include "filelist/printer_definitions.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  PrinterDefinitions set;
  (void)set.LoadRecords(data, size);
  for (size_t at = 0; at + kPrinterRecordSize <= size; at += kPrinterRecordSize) {
    PrinterDefinition first;
    if (!DecodePrinterRecord(data + at, &first)) continue;
    PrinterDefinition second;
    if (!DecodePrinterRecord(EncodePrinterRecord(first).data(), &second) || !(first == second))
      std::abort();
    if (NormaliseLayout(first.header) != first.header) std::abort();
  }
  const std::string bytes = set.Records();
  PrinterDefinitions again;
  (void)again.LoadRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (again.Records() != bytes) std::abort();

  const std::string text(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
  for (const PrinterDefinition* definition : set.All()) {
    size_t written = 0;
    PrintLayout layout(*definition, PrintTitles{"name", "26/03/14", "09:05"},
                       [&](std::string_view out) { written += out.size(); });
    for (size_t at = 0; at < text.size(); at += 97) layout.Line(text.substr(at, 97));
    layout.Finish();
    if (!layout.Prints() && written != 0) std::abort();
  }
  return 0;
}
