#pragma once
// Binds the macro interface to this run: program files are found through
// the session's data-file lookup (a member of the panel library along the
// search paths, else a plain file), and SETCLRS applies the profile's colour
// options through the screen's installer.
#include <string_view>

#include "driver/colour_options.hh"
#include "driver/subsystem_hooks.hh"
#include "macros/ispexec_environment.hh"
#include "macros/rexx_source.hh"
#include "session/data_file.hh"

namespace qved {

namespace rexx_driver_services_detail {

inline bool Open(std::string_view file_name, RexxSourceFile* file) {
  auto* ref = new DataFileRef;
  if (!OpenDataFile(file_name, true, *ref)) {
    delete ref;
    return false;
  }
  file->token = ref;
  file->size = ref->size;
  return true;
}

inline int32_t Read(RexxSourceFile* file, char* buffer, uint32_t count) {
  auto* ref = static_cast<DataFileRef*>(file->token);
  const uint16_t chunk = count > 0xF000 ? 0xF000 : static_cast<uint16_t>(count);
  const uint16_t got = ReadDataFile(*ref, buffer, chunk);
  return got == 0xFFFF ? -1 : static_cast<int32_t>(got);
}

inline void Close(RexxSourceFile* file) {
  auto* ref = static_cast<DataFileRef*>(file->token);
  if (ref != nullptr) {
    CloseDataFile(*ref);
    delete ref;
  }
  file->token = nullptr;
}

// Without a screen to take a table there is nothing to re-read into; a
// ZCLROPTS value that is not valid leaves the current table, as at start-up.
inline bool RereadColours() {
  const ColourTableInstaller install = ActiveSubsystemHooks().install_colour_table;
  if (install == nullptr) return false;
  (void)ApplyProfileColourOptions(install);
  return true;
}

}  // namespace rexx_driver_services_detail

// Call once before the macro interface starts.
inline void MacroUseDriverServices() {
  RexxSourceAccess access;
  access.open = &rexx_driver_services_detail::Open;
  access.read = &rexx_driver_services_detail::Read;
  access.close = &rexx_driver_services_detail::Close;
  (void)RexxSetSourceAccess(access);
  IspexecServices services;
  services.reread_colours = &rexx_driver_services_detail::RereadColours;
  (void)SetIspexecServices(services);
}

}  // namespace qved
