/*
 * Finds a kind's record by a linear search of a fixed table, matching on the application kind. A
 * kind not in the table gets the default record, which lists files and takes no line command
 * because its letter strings are empty.
 */
#include "filelist/file_list_kind.hh"

namespace qved {
namespace {

constexpr FileListKindInfo kKinds[] = {
    {AppKind::kFileUtility, FileListContent::kFiles, "BDEIPRSUV", "B,D,E,I,P,R,S,U,V"},
    {AppKind::kFileBrowse, FileListContent::kFiles, "BS", "B,S"},
    {AppKind::kFileEdit, FileListContent::kFiles, "ES", "E,S"},
    {AppKind::kFileView, FileListContent::kFiles, "VS", "V,S"},
    {AppKind::kPickCopy, FileListContent::kPick, "S", "S"},
    {AppKind::kForeground, FileListContent::kForeground, "DES", "D,E,S"},
    {AppKind::kPrinters, FileListContent::kPrinters, "DES", "D,E,S"},
    {AppKind::kPickMove, FileListContent::kPick, "S", "S"},
    {AppKind::kProfiles, FileListContent::kProfiles, "DES", "D,E,S"},
    {AppKind::kPickReplace, FileListContent::kPick, "S", "S"},
};

constexpr FileListKindInfo kNoKind{};

}  // namespace

const FileListKindInfo& FileListKindOf(AppKind kind) {
  for (const FileListKindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  // A static object, so the returned reference stays valid.
  return kNoKind;
}

}  // namespace qved
