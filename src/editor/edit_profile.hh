#pragma once
// The edit profile record: a named set of 43 settings that the editor
// applies to a file (how it is read and written, how the screen shows it,
// which macros run). The option table that parses and formats each setting
// is in profile_options.hh; the files and the sets of loaded and open
// profiles in profile_store.hh.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "platform/record_file.hh"

namespace qved {

// The input and output delimiter "AUTO": on input, the delimiter is found in
// the file; on output, the delimiter the file was read with is written (LF
// for a new file or one without delimiters).
inline constexpr uint16_t kProfileDelimAuto = kRecCrOrLf;

// Values of the ON/OFF options.
inline constexpr uint16_t kProfileOff = 1;
inline constexpr uint16_t kProfileOn = 2;
// NUMBER ON modifiers.
inline constexpr uint16_t kNumberStd = 0x80;
inline constexpr uint16_t kNumberCobol = 0x100;
// AUTOSAVE values.
inline constexpr uint16_t kAutosaveOn = 2;
inline constexpr uint16_t kAutosaveOffPrompt = 1 + 4;
inline constexpr uint16_t kAutosaveOffNoPrompt = 1 + 8;
// LOCK values.
inline constexpr uint16_t kLockNo = 1;
inline constexpr uint16_t kLockRequested = 2;
inline constexpr uint16_t kLockYes = 3;

inline constexpr uint16_t kProfileLineCapacity = 256;
inline constexpr uint16_t kMaxRecordLength = 32000;
inline constexpr uint16_t kDefaultRecordLength = 250;

struct EditProfile {
  uint16_t use_count = 0;
  CvsBuffer<8> name;
  uint16_t lock = kLockNo;
  uint16_t lrecl = kDefaultRecordLength;
  uint16_t input_format = 0;
  uint16_t input_tabs = 0;
  uint16_t output_format = 0;
  uint16_t output_tabs = 0;
  uint16_t popupd = 1;  // the progress window while a file loads
  uint16_t popupp = 0;  // pause at the end of the load for a key
  uint16_t model = 2;
  uint16_t backups = 0;
  uint16_t case_sense = 1;
  uint16_t chg_shift = 2;
  uint16_t scroll_browse[2] = {0, 0};
  uint16_t scroll_edit[2] = {0, 0};
  uint16_t autolist = kProfileOff;
  uint16_t autonum = kProfileOff;
  uint16_t autosave = kAutosaveOn;
  uint16_t bounds[2] = {1, kDefaultRecordLength};
  uint16_t caps = kProfileOff;
  uint16_t hex = kProfileOff;
  uint16_t notes = kProfileOn;
  uint16_t nulls = kProfileOff;
  uint16_t number = kProfileOff;
  uint16_t pack = kProfileOff;
  uint16_t recovery = kProfileOff;
  uint16_t seq = kProfileOn;
  uint16_t stats = kProfileOff;
  uint16_t tabs = kProfileOff;
  CvsBuffer<kProfileLineCapacity> mask_line;
  CvsBuffer<kProfileLineCapacity> tabs_line;
  CvsBuffer<8> imacro{"NONE"};
  CvsBuffer<8> rmacro{"NONE"};
  CvsBuffer<8> xmacro{"NONE"};
};

// The built-in values of the DEFAULT profile, with the Linux choices for
// text files: delimiters AUTO in and out, no Ctrl-Z, tab characters kept as
// data (ITABS 0, OTABS 0).
void SetBuiltInProfile(EditProfile& profile, std::string_view name);

// Copies every field and both lines into `dest`, keeping its use count.
void CopyProfile(EditProfile& dest, const EditProfile& src);

// The profile name of a text: trimmed, upper-cased, cut before its first
// '.', at most 7 characters.
void MakeProfileName(std::string_view text, Cvs* name);

// Keeps LRECL in 1..32000 (else 250), the left bound in 1..LRECL (else 1),
// the right bound in left..LRECL (else LRECL). False when something had to
// be corrected.
bool CheckProfile(EditProfile& profile);
// Sets the record length (out of range: 250 and false), moving the bounds
// with it.
bool SetRecordLength(EditProfile& profile, uint32_t length);
void SetBounds(EditProfile& profile, uint32_t left, uint32_t right);

// The profile a file opens when none is current: the text after the last
// '.' of the file's name (not of a folder's), when there is one and it is
// not the last character; otherwise "NULL".
void ProfileNameForFile(std::string_view file_name, Cvs* name);

}  // namespace qved
