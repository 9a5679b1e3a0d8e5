#pragma once
// The ten kinds of file list: what each lists and which line commands it
// takes. Kinds 2 to 5 list a folder to act on its files, 6, 9 and 11 list
// a folder to pick a file for the editor's COPY, MOVE or REPLACE, and 7, 8
// and 10 list the foreground definitions, the printer definitions and the
// edit profiles.
#include <string_view>

#include "display/app_state.hh"

namespace qved {

enum class FileListContent : uint8_t { kFiles, kPick, kForeground, kPrinters, kProfiles };

struct FileListKindInfo {
  AppKind kind = AppKind::kNone;
  FileListContent content = FileListContent::kFiles;
  std::string_view letters;  // the line commands, in lookup order
  std::string_view shown;    // the same for message 143: "B,S"
};

// The kind's entry; kinds outside 2 to 11 get a file list that takes no
// line command.
const FileListKindInfo& FileListKindOf(AppKind kind);

inline bool ListsFiles(const FileListKindInfo& info) {
  return info.content == FileListContent::kFiles || info.content == FileListContent::kPick;
}

}  // namespace qved
