#pragma once
// Printing for the whole run: the printer definitions, the print job in
// progress, and the ways the rest of the program reaches them: the
// editor's PRINT (as its `LinePrinter`), the file list's printer list and
// its P and PRINT ALL (as `FileListPrinters` and `FileListPrinting`), the
// screen's PRINT command, the ZLPR variables, the LPRTGET service of print
// programs, and the main loop's writing back of changed definitions. The
// driver owns one.
#include <string>
#include <string_view>

#include <vector>

#include "editor/transfer_host.hh"
#include "filelist/file_list_services.hh"
#include "filelist/print_job.hh"
#include "filelist/printer_definitions.hh"

namespace qved {

inline constexpr uint16_t kMsgPrinterDefinitionsNotSaved = 1229;

class PrinterService final : public LinePrinter, public FileListPrinters, public FileListPrinting {
 public:
  explicit PrinterService(PrintProgramRunner* programs = nullptr) : programs_(programs) {}

  PrinterDefinitions& definitions() { return definitions_; }
  // `LoadPrinterDefs`.
  void Load() { definitions_.Load(); }
  // Writes the definitions to `folder` when they changed; false (with
  // message 1229) when that failed.
  bool SaveChanged(const std::string& folder);

  // The editor's PRINT.
  void PrintLines(LineSource& lines, std::string_view title) override;
  uint16_t PrintFrom(LineSource& lines, std::string_view title);
  // The screen's PRINT: its rows, one line each ("\n" between them).
  void PrintText(std::string_view text, std::string_view title);
  bool Exists(std::string_view name) const;

  // The printer list.
  std::vector<PrinterListEntry> List() override;
  bool Remove(std::string_view name) override;
  void MakeActive(std::string_view name) override;
  bool Add(std::string_view name) override;
  // The file list's P and PRINT ALL.
  uint16_t Print(const std::vector<std::string>& lines, std::string_view name) override;

  // The ZLPR variables of the definition an application was bound to; while
  // a print job runs, of the active printer.
  bool GetVariable(std::string_view application_printer, std::string_view name, Cvs* value) const;
  bool PutVariable(std::string_view application_printer, std::string_view name,
                   std::string_view value);
  // LPRTGET.
  void Values(void (*put)(std::string_view name, std::string_view value, void* context),
              void* context) const;

 private:
  std::string_view Current(std::string_view application_printer) const;

  PrinterDefinitions definitions_;
  PrintJobValues job_;
  std::string active_;  // the active printer while a job runs
  PrintProgramRunner* programs_;
};

}  // namespace qved
