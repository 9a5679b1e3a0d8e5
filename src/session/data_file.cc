/*
 * Finds a data file by its upper-cased name in the panel libraries and the search-path folders,
 * filling a DataFileRef that ReadDataFile and CloseDataFile use afterwards. The file-wide
 * g_sources, set by SetDataFileSources, serves the overload without explicit sources.
 */
#include "session/data_file.hh"

#include <string>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

DataFileSources g_sources;

void SetDisplayName(DataFileRef& ref, std::string_view text) {
  CvsCopyView(ref.display_name, text);
}

bool FindMember(Library* library, const std::string& library_path, const std::string& name,
                DataFileRef& ref) {
  if (library == nullptr) return false;
  LibEntry entry;
  // Only a result of 1 counts as found.
  if (LibFindMember(library, name, &entry) != 1) return false;
  ref.library = library;
  ref.size = entry.length;
  SetDisplayName(ref, library_path + kPanelLibraryName + "(" + name + ")");
  return true;
}

bool OpenPlain(std::string_view path, const std::string& name, DataFileRef& ref) {
  const std::string full = std::string(path) + name;
  const OsHandle handle = OsOpenRead(full);
  if (handle == kOsNoHandle) return false;
  const uint32_t size = OsFileSize(handle);
  ref.file = handle;
  // A size that cannot be read is stored as 0; the handle stays open and the file counts as found.
  ref.size = size == kOsSizeError ? 0 : size;
  SetDisplayName(ref, full);
  return true;
}

}  // namespace

bool OpenDataFile(const DataFileSources& sources, std::string_view name, bool library_first,
                  DataFileRef& ref) {
  // Reset first, so a failed lookup leaves no stale handle or library in `ref`.
  ref = DataFileRef{};
  if (sources.paths == nullptr || name.empty()) return false;
  std::string upper(name);
  // The name is upper-cased before both the member search and the plain file open.
  for (char& ch : upper) ch = CharToUpper(ch);

  const SearchPaths& paths = *sources.paths;
  if (library_first && sources.libraries != nullptr) {
    const PanelLibraries& libraries = *sources.libraries;
    if (FindMember(libraries.first, libraries.first_path, upper, ref)) return true;
    if (FindMember(libraries.second, libraries.second_path, upper, ref)) return true;
  }
  if (OpenPlain(paths.first(), upper, ref)) return true;
  // Equal paths are searched once.
  if (!paths.paths_equal && OpenPlain(paths.second(), upper, ref)) return true;
  return false;
}

bool OpenDataFile(std::string_view name, bool library_first, DataFileRef& ref) {
  return OpenDataFile(g_sources, name, library_first, ref);
}

void SetDataFileSources(const DataFileSources& sources) {
  g_sources = sources;
}

uint16_t ReadDataFile(DataFileRef& ref, void* buffer, uint16_t count) {
  // The library is checked first; a found ref has only one of the two set.
  if (ref.library != nullptr) return LibReadMember(ref.library, buffer, count);
  if (ref.file != kOsNoHandle) return OsRead(ref.file, buffer, count);
  return 0;
}

void CloseDataFile(DataFileRef& ref) {
  // A close error is ignored, and `ref` is reset in every case.
  if (ref.file != kOsNoHandle) (void)OsClose(ref.file);
  ref = DataFileRef{};
}

}  // namespace qved
