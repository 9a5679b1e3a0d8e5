#pragma once
// What the file lists use of the rest of the run: the foreground
// definitions and edit profiles they list, and the printer definitions and
// printing, which the driver connects to the printing service. A service
// left null is not part of the build: the list says so when it is needed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qved {

class ForegroundDefinitions;
class ProfileStore;

struct PrinterListEntry {
  std::string name;
  std::string description;
};

// The printer definitions as the printer list (kind 8) sees them.
class FileListPrinters {
 public:
  virtual ~FileListPrinters() = default;
  virtual std::vector<PrinterListEntry> List() = 0;
  // Removes a definition ("DEFAULT" stays; when the active printer goes,
  // "DEFAULT" becomes active). False when there was none.
  virtual bool Remove(std::string_view name) = 0;
  // Makes a definition the active printer (ZLPACT).
  virtual void MakeActive(std::string_view name) = 0;
  // Makes a definition of that name, from the values of "DEFAULT", when
  // there is none; false for a name that cannot be one.
  virtual bool Add(std::string_view name) = 0;
};

// Printing with the active printer: `lines` under the title `name`. 0, or
// the message the printing reported (it has issued it).
class FileListPrinting {
 public:
  virtual ~FileListPrinting() = default;
  virtual uint16_t Print(const std::vector<std::string>& lines, std::string_view name) = 0;
};

struct FileListServices {
  ForegroundDefinitions* foreground = nullptr;
  ProfileStore* profiles = nullptr;
  FileListPrinters* printers = nullptr;
  FileListPrinting* printing = nullptr;
};

}  // namespace qved
