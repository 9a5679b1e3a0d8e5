#pragma once
// The run's printer definitions: read once from QLPRNT12.BIN along the
// search paths, kept by name, changed through the printer list and the ZLPR
// variables, and written back to search path #1 when the main loop finds
// them changed. "DEFAULT" always exists and cannot be removed. The active
// printer is the profile variable ZLPACT; a name that is no definition
// stands for "DEFAULT".
//
// The ZLPR variables ("ZLPR" + a field's tag: ZLPRNAME, ZLPRDEVN,
// ZLPRROWS ...) read and write one definition: the one the running
// application was bound to, or the active printer while a print job runs.
// Reading formats the field (flags as "Y" or "N", SUBU as its character,
// numbers in decimal); writing checks and stores the value and marks the
// set changed. ZLPRNAME cannot be written.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/printer_definition.hh"
#include "foundation/cvs.hh"
#include "platform/os_error_text.hh"

namespace qved {

inline constexpr std::string_view kPrinterFileName = "QLPRNT12.BIN";

class PrinterDefinitions {
 public:
  PrinterDefinitions();

  // `LoadPrinterDefs`: reads QLPRNT12.BIN (a plain file along the search
  // paths) into the set, keeps "DEFAULT", and makes ZLPACT name a
  // definition. A missing, unreadable or damaged file leaves what could be
  // read (at least "DEFAULT").
  void Load();
  // Reads records from `data`; the number of records taken. Records that
  // are not acceptable (and a short record at the end) are skipped.
  size_t LoadRecords(const uint8_t* data, size_t size);
  // `SavePrinterDefs`: writes the set to `folder` + QLPRNT12.BIN in one
  // step, one record per definition in name order. A file there that
  // exists but cannot be read is not written over (5).
  [[nodiscard]] OsCode Save(const std::string& folder);
  // The bytes Save writes.
  std::string Records() const;

  const PrinterDefinition* Find(std::string_view name) const;
  // Adds or replaces a definition (the name upper-cased, the layouts
  // normalised); false for a name that is not valid.
  bool Store(const PrinterDefinition& definition);
  // Removes a definition; "DEFAULT" stays. When it was the active printer,
  // "DEFAULT" becomes active.
  bool Remove(std::string_view name);
  std::vector<const PrinterDefinition*> All() const;

  // The active printer: ZLPACT when it names a definition, else "DEFAULT".
  std::string ActiveName() const;
  const PrinterDefinition& Active() const;

  // Raised by every change; the main loop saves and clears it.
  bool changed() const { return changed_; }
  void clear_changed() { changed_ = false; }

  // The ZLPR variables over the definition `current` (empty or unknown:
  // nothing to read or write). `name` is the whole variable name.
  bool Get(std::string_view current, std::string_view name, Cvs* value) const;
  bool Put(std::string_view current, std::string_view name, std::string_view value);
  // The value of one field by tag, as the ZLPR variables show it.
  static std::string FieldText(const PrinterDefinition& definition, std::string_view tag,
                               bool* known);

 private:
  void MarkChanged();

  std::map<std::string, PrinterDefinition, std::less<>> set_;
  bool changed_ = false;
};

}  // namespace qved
