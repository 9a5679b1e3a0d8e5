#pragma once
// The panel language, piece by piece: section headers, keywords, attribute
// characters and their properties, colour names, the EXPAND rule for body
// lines and the names of procedures. Pure functions on text; the loader
// (pan_load.hh) puts them together and keeps the results in the panel's
// storage.
//
// A member is a list of sections, each started by a line whose first
// character is ")" and whose first word after it names the section. The
// fourteen names must come in the order of `PanSection`; any may be missing.
// Keywords are written KEYWORD(value): a name of letters, digits and "_",
// then "(", blanks allowed around the value, and ")". A value is one word,
// or a quoted string ('text' or "text", two quotes of the enclosing kind
// standing for one). A malformed keyword ends the processing of its line;
// unknown keywords and values are ignored.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qved {

enum class PanSection : uint8_t {
  kCcsid = 0,
  kPanel = 1,
  kAttr = 2,
  kAbc = 3,
  kAbcInit = 4,
  kAbcProd = 5,
  kBody = 6,
  kModel = 7,
  kArea = 8,
  kInit = 9,
  kReinit = 10,
  kProc = 11,
  kHelp = 12,
  kEnd = 13,
};
inline constexpr int kPanSectionCount = 14;
inline constexpr int kPanSectionNameMax = 8;

// The section named `name` (any case, at most 8 characters), or -1.
int PanSectionNumber(std::string_view name);
const char* PanSectionName(PanSection section);

// A section header line: true when `line` starts with ")"; `name` gets the
// first word after it (upper-cased, not cut) and `rest` what follows that
// word.
bool PanSplitHeader(std::string_view line, std::string* name, std::string_view* rest);

// Field types, intensities, justification and option bits of an attribute.
enum PanFieldType : uint8_t { kPanInput = 1, kPanOutput = 2, kPanText = 4 };
enum PanIntensity : uint8_t { kPanNon = 0, kPanLow = 1, kPanMedium = 2, kPanHigh = 3 };
enum PanJust : uint8_t { kPanJustNone = 0, kPanJustLeft = 1, kPanJustRight = 2, kPanJustAsis = 3 };
inline constexpr uint8_t kPanOptProtected = 0x01;
inline constexpr uint8_t kPanOptSkip = 0x02;       // INPUT: scrollable; others: autoskip
inline constexpr uint8_t kPanOptDataFirst = 0x04;  // FIRSTPOS(DATA)
inline constexpr uint8_t kPanOptCapsIn = 0x08;     // upper-case values put into the field
inline constexpr uint8_t kPanOptCapsOut = 0x10;    // upper-case values taken from the field
inline constexpr uint8_t kPanOptMaxLen = 0x20;     // MAXLEN was given

#pragma pack(push, 1)
// One attribute character with its properties, as kept in the panel record.
struct PanAttribute {
  char character = 0;
  uint8_t type = kPanInput;
  uint8_t intensity = kPanHigh;
  uint8_t options = 0;
  uint8_t just = kPanJustNone;
  uint8_t colour = 0;  // 0 none, 1-15
  uint16_t max_length = 0;
};
#pragma pack(pop)

inline constexpr int kPanMaxAttributes = 32;

// Not a letter, a digit, "_", "&", a blank or a control character.
bool PanValidAttributeChar(char ch);

// DEFAULT(abc): three distinct valid attribute characters.
bool PanValidDefaults(std::string_view value);

// The properties an attribute character starts with for `type`: HIGH,
// protected for OUTPUT and TEXT, nothing else.
PanAttribute PanBaseAttribute(char character, uint8_t type);
// The three default characters: TEXT HIGH, TEXT LOW, INPUT HIGH with CAPS
// in both directions.
PanAttribute PanDefaultAttribute(int index, char character);

// One KEYWORD(value) at `*pos` (blanks before it are skipped). Returns 1
// with the upper-cased keyword and the raw value and `*pos` after the ")",
// 0 at the end of the text, -1 for a malformed keyword (the line ends).
int PanNextKeyword(std::string_view text, size_t* pos, std::string* keyword, std::string* value);

// Applies one keyword of an ATTR line to `attr`. TYPE is applied only when
// `type_only` is set (pass 1, which also resets the properties for the
// type); every other keyword only when it is not (pass 2). `value` has been
// substituted already. Unknown keywords and values change nothing.
void PanApplyAttributeKeyword(PanAttribute* attr, std::string_view keyword, std::string_view value,
                              bool type_only);

// COLOR names: DARKBLUE 1 ... WHITE 15, PINK 13, TURQ and TURQUOISE 11;
// 0 for anything else. `name` is compared in upper case.
uint8_t PanColourNumber(std::string_view name);

// EXPAND(xy): every x, c, y in `line` becomes repetitions of c so that the
// line fills `width`; the free width (width - length + 3 per occurrence) is
// shared equally, the last occurrence taking the remainder.
std::string PanExpandLine(std::string_view line, char x, char y, uint16_t width);

// The name of an INIT, REINIT or PROC procedure from the rest of its
// header line: trimmed, and empty unless it is a valid file name (1 to 255
// characters, no "/" or blank) without ":", "\", ".", "*" or "?".
std::string PanProcedureName(std::string_view rest);

// Variable references (&NAME) in `text`: calls `name` with each name.
void PanForEachReference(std::string_view text, const std::function<void(std::string_view)>& name);

}  // namespace qved
