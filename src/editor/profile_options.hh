#pragma once
// The option table of edit profiles: 43 options in a fixed order (the order
// of the profile file and of every search), each with its keyword, a parse
// operation and a format operation.
//
// A value is given as the operands of a command line (`SplitProfileOperands`).
// Keyword values (ON, OFF, CRLF, PROMPT ...) are upper-cased before they are
// compared; letter values are decided by the operand's first character,
// compared as it stands with the table's upper-case letters (so "Variable"
// is V and "v" is rejected); macro names are stored upper-cased. A value
// that does not fit is rejected and the option keeps its old value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_profile.hh"
#include "foundation/cvs.hh"

namespace qved {

enum ProfileOption : uint16_t {
  kOptName,
  kOptLock,
  kOptLrecl,
  kOptXlatebc,
  kOptIrecfm,
  kOptIchrset,
  kOptIrecdeli,
  kOptIctrlz,
  kOptItabs,
  kOptOrecfm,
  kOptOchrset,
  kOptOrecdeli,
  kOptOctrlz,
  kOptOtabs,
  kOptOblkpad,
  kOptOhdradj,
  kOptPopupd,
  kOptPopupp,
  kOptModel,
  kOptBak,
  kOptCasesen,
  kOptChgshift,
  kOptScrollb,
  kOptScrolle,
  kOptAutolist,
  kOptAutonum,
  kOptAutosave,
  kOptBounds,
  kOptCaps,
  kOptHex,
  kOptNotes,
  kOptNulls,
  kOptNumber,
  kOptPack,
  kOptRecovery,
  kOptSeq,
  kOptStats,
  kOptTabs,
  kOptImacro,
  kOptRmacro,
  kOptXmacro,
  kOptMaskline,
  kOptTabsline,
  kProfileOptionCount,
};

// The keyword of option n ("" outside the table).
std::string_view ProfileOptionKeyword(uint16_t option);
// The option with this keyword (upper case expected), or -1.
int FindProfileOption(std::string_view keyword);

// Command operands: split at blanks and commas; a quoted string (single or
// double quotes, a doubled quote inside) is one operand, quotes included.
std::vector<std::string_view> SplitProfileOperands(std::string_view text);

// Sets option n (1..42) from its operands; false when the value is rejected
// (LRECL and BOUNDS apply their corrections and report them as false).
bool ParseProfileOption(uint16_t option, EditProfile& profile,
                        const std::vector<std::string_view>& operands);
// Appends the shown value of option n (0..42) to `text`; the second form
// appends the keyword, a blank and the shown value.
void FormatProfileOption(uint16_t option, const EditProfile& profile, Cvs* text);
void FormatProfileLine(uint16_t option, const EditProfile& profile, Cvs* text);

// A valid member name (macro names here, printer and foreground definition
// names elsewhere): 1 to 8 characters, each a blank or a file-name
// character, at least one file-name character.
bool IsValidMemberName(std::string_view name);

}  // namespace qved
