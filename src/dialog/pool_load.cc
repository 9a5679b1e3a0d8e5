// Loading a pool from a variable file.
#include "dialog/pool.hh"
#include "dialog/var_hooks.hh"
#include "dialog/variable_file.hh"

namespace qved {
namespace {

void StoreLine(TreeHandle pool, VarFileLine& line) {
  MemHandle existing_attribute = kNullHandle;
  VarAttribute attribute = line.attribute;
  if (TreeLocate(pool, line.name, {}, {.handle = &existing_attribute}) == kTreeOk &&
      existing_attribute != kNullHandle) {
    // An attribute given earlier (by the initial profile or the key files)
    // outlives the user's files.
    const VarAttribute kept = VarReadAttribute(existing_attribute);
    if (kept.type != kVarPlain) attribute = kept;
  }
  if (attribute.type == kVarPlain) {
    (void)TreeStore(pool, line.name, line.value, nullptr);
    return;
  }
  const VarAttributeRecord record = VarMakeAttributeRecord(attribute);
  if (attribute.type == kVarSetter) {
    VarRunSetter(pool, line.name, line.value, record);
  } else {
    (void)TreeStore(pool, line.name, line.value, record);
  }
}

}  // namespace

int PoolLoad(TreeHandle pool, std::string_view file_name, bool library_first) {
  const VarFileAccess& access = VarFileAccessInUse();
  if (access.open == nullptr) return 0;
  VarFileSource source;
  if (!access.open(file_name, library_first, &source)) return 0;
  {
    RecordFile input;
    input.buffer_size = 4096;
    input.record_length = kVarFileRecordMax;
    input.format = kRecDelimited | kRecCrOrLf;
    if (source.file != kOsNoHandle) {
      input.file_handle = source.file;
    } else {
      input.library_member = source.member;
    }
    if (RecOpenRead(input) == kRecOk) {
      VarFileLine line;
      // A read error ends the file; what was read so far stays.
      while (RecRead(input) == kRecOk && RecHasRecord(input)) {
        // A line longer than a record does not fit: its cut form could
        // still parse, as something else.
        if ((input.record_flags & kRecordWasCut) != 0) continue;
        if (VarParseLine(RecRecordText(input), &line)) StoreLine(pool, line);
      }
      (void)RecClose(input);
    }
  }
  if (access.close != nullptr) access.close(&source);
  return 1;
}

}  // namespace qved
