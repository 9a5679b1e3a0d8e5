#pragma once
// The one lookup through which every data file of the system is found: as a
// member of the panel library along path #1, then path #2, then as a plain
// file under path #1, then path #2. Not found is not an error here; each
// caller decides.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "library/library_reader.hh"
#include "platform/os_files.hh"
#include "session/panel_libraries.hh"
#include "session/search_paths.hh"

namespace qved {

// Path #1 or #2, "QPANEL12.PDS" and a member name in parentheses.
inline constexpr uint16_t kDataFileDisplayCapacity = kSearchPathCapacity + 64;

// Where a data file was found. Exactly one of `file` and `library` is set
// for a found file.
struct DataFileRef {
  OsHandle file = kOsNoHandle;  // a plain file, open for reading
  Library* library = nullptr;   // the library whose current member it is
  uint32_t size = 0;            // bytes
  // "path/NAME" for a plain file, "path/QPANEL12.PDS(NAME)" for a member.
  CvsBuffer<kDataFileDisplayCapacity> display_name;

  bool found() const { return file != kOsNoHandle || library != nullptr; }
};

// What the lookup searches.
struct DataFileSources {
  const SearchPaths* paths = nullptr;
  const PanelLibraries* libraries = nullptr;
};

// Looks up `name` (upper-cased) in `sources`: in the libraries first when
// `library_first` is set, then as a plain file. Returns whether it was found;
// `ref` is reset either way.
[[nodiscard]] bool OpenDataFile(const DataFileSources& sources, std::string_view name,
                                bool library_first, DataFileRef& ref);

// The same over the sources of this run (set by the start-up driver).
[[nodiscard]] bool OpenDataFile(std::string_view name, bool library_first, DataFileRef& ref);
void SetDataFileSources(const DataFileSources& sources);

// Reads up to `count` bytes from where the last read ended: the number
// read, 0 at the end, 0xFFFF on error.
[[nodiscard]] uint16_t ReadDataFile(DataFileRef& ref, void* buffer, uint16_t count);

// Closes a plain file (a member needs no closing: its library stays open)
// and resets `ref`.
void CloseDataFile(DataFileRef& ref);

}  // namespace qved
