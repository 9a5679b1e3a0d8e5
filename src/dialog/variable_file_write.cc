// Writing the user's variable files from the profile pool.
#include <string>
#include <vector>

#include "dialog/pool.hh"
#include "dialog/reserved_names.hh"
#include "dialog/var_hooks.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

enum class SaveKind { kProfile, kKeys };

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
  SaveWalk walk{kind, {}};
  if (TreeTraverse(pool, &Collect, &walk) != kTreeOk) return false;

  std::string path = access.save_directory();
  path.append(file_name);
  CvsBuffer<512> path_text(path);
  if (path_text->length != path.size()) return false;
  RecordFile output;
  output.buffer_size = 4096;
  output.record_length = kVarFileRecordMax;
  output.format = kRecDelimited | kRecLf;
  output.file_name = path_text;
  if (RecOpenWrite(output) != kRecOk) return false;
  for (const std::string& line : walk.lines) {
    if (RecWrite(output, line) != kRecOk) {
      RecAbandonWrite(output);
      return false;
    }
  }
  return RecCloseWrite(output) == kRecOk;
}

}  // namespace

bool ProfileSave() {
  return Save(SaveKind::kProfile, kUserProfileFile);
}

bool KeysSave() {
  return Save(SaveKind::kKeys, kUserKeysFile);
}

}  // namespace qved
