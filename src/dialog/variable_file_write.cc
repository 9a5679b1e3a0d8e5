// Writing the user's variable files from the profile pool.
#include <string>
#include <vector>

#include "dialog/pool.hh"
#include "dialog/reserved_names.hh"
#include "dialog/user_file_report.hh"
#include "dialog/var_hooks.hh"
#include "dialog/var_startup.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

enum class SaveKind { kProfile, kKeys };

// Gathers the formatted lines in traversal order while the pool is walked; they are written only
// after the whole walk has succeeded.
struct SaveWalk {
  SaveKind kind;
  std::vector<std::string> lines;
};

bool ValueEmpty(MemHandle value) {
  if (value == kNullHandle) return true;
  MemLocked<Cvs> text(value);
  return !text || text->effective_length() == 0;
}

bool AttributeEmpty(MemHandle attribute) {
  if (attribute == kNullHandle) return true;
  MemLocked<Cvs> record(attribute);
  return !record || record->effective_length() == 0;
}

// Called once for each pool entry. It decides from the entry's name, attribute and value whether
// the entry becomes a line; for the keys file it keeps only key variables whose value differs from
// the key table's definition.
void Collect(const Cvs* key, MemHandle value, MemHandle attribute_handle, void* context) {
  auto* walk = static_cast<SaveWalk*>(context);
  const std::string_view name = key->view();
  if (!VarNameValid(name) || name == "ZCMD" || ReservedGroupOf(name) != ReservedGroup::kNone) {
    return;
  }
  const VarAttribute attribute = VarReadAttribute(attribute_handle);
  CvsBuffer<kVarFileRecordMax + 1> text;
  if (value != kNullHandle) {
    MemLocked<Cvs> locked(value);
    if (!locked) return;
    // The buffer is one byte longer than a record so that an allowed value copies whole; a value
    // longer than a record is skipped rather than cut.
    if (locked->effective_length() > kVarFileRecordMax) return;  // cannot fit a line
    CvsCopy(text, locked.get());
  }
  if (walk->kind == SaveKind::kProfile) {
    if (ValueEmpty(value) && AttributeEmpty(attribute_handle)) return;
    if (attribute.type == kVarGetter || attribute.type == kVarKey) return;
  } else {
    if (attribute.type != kVarKey) return;
    const VarKeyDefinitionLookup lookup = VarKeyDefinitionLookupInUse();
    CvsBuffer<1024> definition;
    // Without a lookup, or for a key with no definition, the key variable is always written.
    if (lookup != nullptr && lookup(attribute.number, definition) &&
        definition->view() == text->view()) {
      return;
    }
  }
  std::string line;
  if (VarFormatLine(name, text->view(), &line)) walk->lines.push_back(std::move(line));
}

bool Save(SaveKind kind, std::string_view file_name) {
  const VarFileAccess& access = VarFileAccessInUse();
  const TreeHandle pool = CurrentPool(PoolKind::kProfile);
  if (pool == kNullHandle || access.save_directory == nullptr) return false;
  std::string path = access.save_directory();
  path.append(file_name);

  // A file of the user's that could not be read must not be replaced by
  // what was read elsewhere.
  OsCode unreadable = VarUserFileUnreadableAtStart(file_name);
  // The start-up result comes first; only when start-up saw nothing wrong is the file checked
  // again now.
  if (unreadable == kOsOk) unreadable = VarExistingFileUnreadable(path);
  if (unreadable != kOsOk) {
    ReportUserFileNotOverwritten(path, unreadable);
    return false;
  }
  auto fail = [&](OsCode code) {
    // A failure that set no code is reported as a general failure.
    ReportUserFileNotSaved(path, code != kOsOk ? code : kOsErrGeneralFailure);
    return false;
  };

  SaveWalk walk{kind, {}};
  // Any failure of the walk is reported as a memory shortage.
  if (TreeTraverse(pool, &Collect, &walk) != kTreeOk) return fail(kOsErrInsufficientMemory);
  if (access.prepare_save_directory != nullptr) {
    if (const OsCode code = access.prepare_save_directory(); code != kOsOk) return fail(code);
  }
  CvsBuffer<kOsMaxName + 1> path_text(path);
  // Copying a path longer than the name buffer cuts it short, and this length comparison detects
  // that.
  if (path_text->length != path.size()) return fail(kOsErrFilenameTooLong);
  RecordFile output;
  output.buffer_size = 4096;
  output.record_length = kVarFileRecordMax;
  output.format = kRecDelimited | kRecLf;
  output.file_name = path_text;
  if (RecOpenWrite(output) != kRecOk) return fail(output.system_error);
  for (const std::string& line : walk.lines) {
    if (RecWrite(output, line) != kRecOk) {
      const OsCode code = output.system_error;
      // The error code is read before RecAbandonWrite runs, so the report carries the failed
      // write's own code; the partly written output is abandoned rather than closed.
      RecAbandonWrite(output);
      return fail(code);
    }
  }
  if (RecCloseWrite(output) != kRecOk) return fail(output.system_error);
  return true;
}

}  // namespace

OsCode VarExistingFileUnreadable(const std::string& path) {
  if (!OsExists(path)) return kOsOk;
  const OsHandle handle = OsOpenRead(path);
  if (handle == kOsNoHandle) {
    const OsCode code = OsLastError();
    // A file that disappears between the existence check and the open is treated as missing, not
    // as unreadable.
    return code == kOsErrFileNotFound ? kOsOk : code;
  }
  (void)OsClose(handle);
  return kOsOk;
}

bool ProfileSave() {
  return Save(SaveKind::kProfile, kUserProfileFile);
}

bool KeysSave() {
  return Save(SaveKind::kKeys, kUserKeysFile);
}

}  // namespace qved
