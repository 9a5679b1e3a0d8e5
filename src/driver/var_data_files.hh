#pragma once
// Binds the variable services to this run: the variable files are found
// through the session's data-file lookup and written under search path #1
// (created on first use), and the debugging options of the command line are
// passed on.
#include <string>

#include "dialog/tree.hh"
#include "dialog/var_hooks.hh"
#include "dialog/variable_file.hh"
#include "driver/session.hh"
#include "session/data_file.hh"

namespace qved {

namespace var_data_files_detail {

inline bool Open(std::string_view name, bool library_first, VarFileSource* source) {
  auto* ref = new DataFileRef;
  if (!OpenDataFile(name, library_first, *ref)) {
    delete ref;
    return false;
  }
  if (ref->library != nullptr) {
    source->member =
        RecordSource{ref->library->file_handle(), ref->library->member_offset(), ref->size};
  } else {
    source->file = ref->file;
  }
  source->token = ref;
  return true;
}

inline void Close(VarFileSource* source) {
  auto* ref = static_cast<DataFileRef*>(source->token);
  if (ref != nullptr) {
    CloseDataFile(*ref);
    delete ref;
  }
  *source = VarFileSource{};
}

inline std::string SaveDirectory() {
  return std::string(CurrentSession().paths.first());
}

inline OsCode PrepareSaveDirectory() {
  return PrepareFirstPath(CurrentSession().paths);
}

}  // namespace var_data_files_detail

// Call once before the variable services start (before phase 21).
inline void VarUseDriverServices(const Session& session) {
  VarFileAccess access;
  access.open = &var_data_files_detail::Open;
  access.close = &var_data_files_detail::Close;
  access.save_directory = &var_data_files_detail::SaveDirectory;
  access.prepare_save_directory = &var_data_files_detail::PrepareSaveDirectory;
  (void)VarSetFileAccess(access);
  TreeSetDebugLevel(session.options.debug_level);
  VarSetDebugMode(session.options.debug_on);
}

}  // namespace qved
