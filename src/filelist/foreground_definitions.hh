#pragma once
// The run's foreground definitions: named programs to run on a file, read
// once from QUFGND12.TXT along the search paths, kept by name, changed
// through the foreground list and the ZFG variables of the panel QFGND, and
// written back to search path #1 when the main loop finds them changed.
//
// QUFGND12.TXT holds six lines per definition, in the order NAME, DESC,
// PGMN, ARGS, WDIR, OS2P (lines end in CR LF when written; CR LF, LF or CR
// when read). A name that is not a valid member name drops its definition
// (its six lines are consumed); reading stops at a definition that lacks
// some of its lines. Such a file is "damaged": the first write after
// reading it keeps the file as it was under QUFGND12.BAK, so that nothing
// the user wrote is lost by writing back only what could be read.
//
// The ZFG variables ("ZFG" + a tag: ZFGNAME, ZFGDESC, ZFGPGMN, ZFGARGS,
// ZFGWDIR, ZFGOS2P) read and write the definition the running application
// was bound to; ZFGNAME cannot be written.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvs.hh"
#include "platform/os_error_text.hh"

namespace qved {

inline constexpr std::string_view kForegroundFileName = "QUFGND12.TXT";
inline constexpr std::string_view kForegroundBackupName = "QUFGND12.BAK";
// The longest text of a field other than the name.
inline constexpr size_t kForegroundTextMax = 300;

struct ForegroundDefinition {
  std::string name;         // NAME: upper case, a valid member name
  std::string description;  // DESC
  std::string program;      // PGMN
  std::string arguments;    // ARGS: may refer to dialog variables with "&"
  std::string directory;    // WDIR: empty for the current one
  std::string setting;      // OS2P: kept and shown

  bool operator==(const ForegroundDefinition&) const = default;
};

// The name of a definition as stored: trailing blanks dropped, upper case.
// Empty when that is not a valid member name (1 to 8 characters).
std::string ForegroundName(std::string_view text);

class ForegroundDefinitions {
 public:
  // `LoadForegroundDefs`: reads QUFGND12.TXT (a plain file along the
  // search paths) into the set. A missing file gives an empty set.
  void Load();
  // Reads definitions from the text of the file; the number taken.
  size_t Parse(std::string_view text);
  // `SaveForegroundDefs`: writes the set to `folder` + QUFGND12.TXT in one
  // step (the old file stays whole when the write fails). A file there that
  // exists but cannot be read is not written over (5). After a damaged file
  // was read, its old text goes to QUFGND12.BAK first.
  [[nodiscard]] OsCode Save(const std::string& folder);
  // The text Save writes: six lines per definition in name order.
  std::string Text() const;

  // Whether the file read last had definitions or lines that were dropped.
  bool damaged() const { return damaged_; }

  // `FindForegroundDef`: by name, upper-cased first.
  const ForegroundDefinition* Find(std::string_view name) const;
  // Adds or replaces a definition (texts cut at 300); false for an invalid
  // name.
  bool Store(ForegroundDefinition definition);
  // `DeleteForegroundDef`.
  bool Remove(std::string_view name);
  std::vector<const ForegroundDefinition*> All() const;
  size_t size() const { return set_.size(); }

  // Raised by every change; the main loop saves and clears it.
  bool changed() const { return changed_; }
  void clear_changed() { changed_ = false; }

  // The ZFG variables over the definition `current` (empty or unknown:
  // nothing to read or write). `name` is the whole variable name.
  bool Get(std::string_view current, std::string_view name, Cvs* value) const;
  bool Put(std::string_view current, std::string_view name, std::string_view value);

 private:
  void MarkChanged();

  std::map<std::string, ForegroundDefinition, std::less<>> set_;
  bool changed_ = false;
  bool damaged_ = false;
  // The text of a damaged file as read, kept for the backup.
  std::string damaged_text_;
};

}  // namespace qved
