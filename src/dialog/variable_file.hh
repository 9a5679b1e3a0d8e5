#pragma once
// Variable files: text files of one variable per line, read into a pool and
// written back from the profile pool.
//
// A line is: optional blanks, the name (up to the first blank or "="),
// optional blanks, "=", optional blanks, then either
//   - a value in single or double quotes (two quotes of the enclosing kind
//     stand for one), optionally followed by blanks, "@" and a setter
//     number 1 to 62, or
//   - "@" and a getter number 1 to 48, with no value;
// a number must end the line or be followed by a blank. Every other line
// (bad name, no "=", an unquoted value, an unterminated quote, a number out
// of range, text after the closing quote) and every line for ZCMD or a name
// beginning "ZMM", "ZEPR" or "ZFG" is dropped without a message.
//
// Written files hold lines NAME="value" (a double quote in the value
// doubled) and no attributes.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/var_attribute.hh"
#include "dialog/var_name.hh"
#include "foundation/cvs.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace qved {

// The longest record of a variable file, read or written.
inline constexpr uint16_t kVarFileRecordMax = 250;

inline constexpr std::string_view kInitialProfileFile = "QVEDIPRF.VP";
inline constexpr std::string_view kInitialSharedFile = "QVEDISHR.VP";
inline constexpr std::string_view kUserProfileFile = "QUPROF12.VP";
inline constexpr std::string_view kUserKeysFile = "QUKEYS12.VP";

// One accepted line.
struct VarFileLine {
  VarName name;  // upper-case
  CvsBuffer<kVarFileRecordMax> value;
  VarAttribute attribute;  // plain, getter or setter
};

// Parses one line; false when the line is dropped.
bool VarParseLine(std::string_view line, VarFileLine* out);

// Formats NAME="value" into `out`; false when the line would be longer than
// a record or the value holds a line end (the variable is then not written:
// such a line could not be read back as it was).
bool VarFormatLine(std::string_view name, std::string_view value, std::string* out);

// Where a variable file's bytes come from, as the data-file lookup found
// it: an open plain file or a range of a library file.
struct VarFileSource {
  OsHandle file = kOsNoHandle;
  RecordSource member;
  void* token = nullptr;  // the lookup's own state, for `close`
};

// The data-file services the variable files use, installed by the start-up
// (see driver/var_data_files.hh). Without them no file is found and nothing is
// written.
struct VarFileAccess {
  // Looks `name` up along the search paths: library members first when
  // `library_first`, then plain files (plain files only otherwise).
  bool (*open)(std::string_view name, bool library_first, VarFileSource* source) = nullptr;
  void (*close)(VarFileSource* source) = nullptr;
  // Search path #1, ending in "/": where the user files are written.
  std::string (*save_directory)() = nullptr;
  // Makes that folder ready before a file is written into it (creates the
  // user's folder on first use): 0, or the error code.
  OsCode (*prepare_save_directory)() = nullptr;
};
VarFileAccess VarSetFileAccess(const VarFileAccess& access);
const VarFileAccess& VarFileAccessInUse();

// Writes the profile pool to path #1 + "QUPROF12.VP" in name order, leaving
// out invalid names, ZCMD, the reserved groups, variables whose value and
// attribute are both empty, and getter and key variables. True when the
// file was written; after a failure the previous file stays as it was and
// the failure is reported (user_file_report.hh). A file that exists but
// could not be read, at start-up or now, is never written over.
bool ProfileSave();

// Writes path #1 + "QUKEYS12.VP" with the key variables of the profile pool
// whose value differs from the key's default definition.
bool KeysSave();

// The error code when `path` names a file that exists but cannot be opened
// for reading; 0 when it can be read or does not exist.
OsCode VarExistingFileUnreadable(const std::string& path);

}  // namespace qved
