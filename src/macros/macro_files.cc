/*
 * Finds edit macros in panel libraries and folders and opens each one as a RexxSourceFile whose
 * token is a heap-allocated DataFileRef. OpenMacroFile fills a FoundMacro through OpenMember or
 * OpenPlain. The Read and Close functions that MacroFileAccess hands out then read through that
 * reference and delete it, so every opened file has to be closed through them.
 */
#include "macros/macro_files.hh"

#include <sys/stat.h>

#include "foundation/char_tables.hh"
#include "platform/os_files.hh"
#include "session/data_file.hh"

namespace qved {
namespace {

bool NameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_' || ch == '$' || ch == '#' || ch == '@' || ch == '-';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = CharToUpper(ch);
  return upper;
}

// stat follows symbolic links, so a link to a regular file counts.
bool RegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool OpenPlain(const std::string& path, FoundMacro* found) {
  if (!RegularFile(path)) return false;
  const OsHandle handle = OsOpenRead(path);
  if (handle == kOsNoHandle) return false;
  auto* ref = new DataFileRef;
  ref->file = handle;
  const uint32_t size = OsFileSize(handle);
  // A size that cannot be told counts as too large: it is refused, not cut.
  ref->size = size == kOsSizeError ? 0xFFFFFFFF : size;
  found->file.token = ref;
  found->file.size = ref->size;
  found->file_name = path;
  return true;
}

bool OpenMember(Library* library, const std::string& member, FoundMacro* found) {
  // Null library entries are skipped here.
  if (library == nullptr) return false;
  LibEntry entry;
  if (LibFindMember(library, member, &entry) != 1) return false;
  auto* ref = new DataFileRef;
  ref->library = library;
  ref->size = entry.length;
  found->file.token = ref;
  found->file.size = entry.length;
  found->file_name = member;
  return true;
}

int32_t Read(RexxSourceFile* file, char* buffer, uint32_t count) {
  auto* ref = static_cast<DataFileRef*>(file->token);
  if (ref == nullptr) return -1;
  // A single read asks for at most 0xF000 bytes, so callers must loop; 0xFFFF from ReadDataFile
  // means failure and becomes -1.
  const uint16_t chunk = count > 0xF000 ? 0xF000 : static_cast<uint16_t>(count);
  const uint16_t got = ReadDataFile(*ref, buffer, chunk);
  return got == 0xFFFF ? -1 : static_cast<int32_t>(got);
}

void Close(RexxSourceFile* file) {
  auto* ref = static_cast<DataFileRef*>(file->token);
  if (ref != nullptr) {
    CloseDataFile(*ref);
    delete ref;
  }
  // The token is cleared, so a second Close does nothing.
  file->token = nullptr;
}

}  // namespace

bool ValidMacroName(std::string_view name) {
  // Only the part before the first "." is checked: "mymac.ved" checks "mymac", while ".ved" fails
  // because that part is empty.
  const std::string_view base = name.substr(0, name.find('.'));
  if (base.empty() || base.size() > kMacroNameMax) return false;
  for (char ch : base)
    if (!NameChar(ch)) return false;
  return true;
}

bool OpenMacroFile(const MacroPlaces& places, std::string_view name, FoundMacro* found) {
  *found = FoundMacro{};
  if (!ValidMacroName(name)) return false;
  const std::string base(name.substr(0, name.find('.')));
  const std::string upper = Upper(base);
  // The program name is cut to 8 characters, but library members are tried only when the whole
  // upper-cased name fits in 8.
  found->program = upper.substr(0, 8);
  if (upper.size() <= 8) {
    for (Library* library : places.libraries) {
      if (OpenMember(library, upper + ".VED", found)) return true;
    }
  }
  // For example "mymac" gives mymac.ved, mymac, MYMAC.VED and MYMAC; for "MYMAC" the last two
  // repeat the first two and are skipped.
  const std::string candidates[] = {base + ".ved", base, upper + ".VED", upper};
  for (const std::string& folder : places.folders) {
    for (size_t i = 0; i < 4; ++i) {
      // A name typed in upper case tries each form once.
      bool repeated = false;
      for (size_t j = 0; j < i; ++j) repeated = repeated || candidates[j] == candidates[i];
      if (!repeated && OpenPlain(folder + candidates[i], found)) return true;
    }
  }
  // A failed lookup leaves found entirely empty again.
  found->program.clear();
  return false;
}

bool MacroFileExists(const MacroPlaces& places, std::string_view name) {
  FoundMacro found;
  if (!OpenMacroFile(places, name, &found)) return false;
  // Close frees the reference that OpenMacroFile allocated.
  Close(&found.file);
  return true;
}

RexxSourceAccess MacroFileAccess() {
  RexxSourceAccess access;
  access.read = &Read;
  access.close = &Close;
  return access;
}

}  // namespace qved
