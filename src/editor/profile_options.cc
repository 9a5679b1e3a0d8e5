/*
 * Reads and writes the options of an edit profile by keyword, where an option's number is its
 * index in kKeywords. FindProfileOption turns a keyword into that number. SplitProfileOperands
 * breaks the operand text into words and quoted strings. ParseProfileOption checks those words and
 * writes the matching EditProfile field, leaving the field unchanged when its own check fails.
 * FormatProfileOption and FormatProfileLine append the field's value as text in words that
 * ParseProfileOption reads back for most options. Each option's parser helper in the anonymous
 * namespace pairs with a writer helper.
 */
#include "editor/profile_options.hh"

#include <array>
#include <charconv>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

// The array order fixes the option numbers: NAME is 0, LRECL 2, AUTOLIST 24, BOUNDS 27, IMACRO 38
// and XMACRO 40. These are the setting indexes that the primary command table stores.
constexpr std::array<std::string_view, kProfileOptionCount> kKeywords = {
    "NAME",     "LOCK",     "LRECL",    "XLATEBC",  "IRECFM",  "ICHRSET",  "IRECDELI", "ICTRLZ",
    "ITABS",    "ORECFM",   "OCHRSET",  "ORECDELI", "OCTRLZ",  "OTABS",    "OBLKPAD",  "OHDRADJ",
    "POPUPD",   "POPUPP",   "MODEL",    "BAK",      "CASESEN", "CHGSHIFT", "SCROLLB",  "SCROLLE",
    "AUTOLIST", "AUTONUM",  "AUTOSAVE", "BOUNDS",   "CAPS",    "HEX",      "NOTES",    "NULLS",
    "NUMBER",   "PACK",     "RECOVERY", "SEQ",      "STATS",   "TABS",     "IMACRO",   "RMACRO",
    "XMACRO",   "MASKLINE", "TABSLINE",
};

// Scroll amounts as stored: the kind word and the number.
enum ScrollKind : uint16_t {
  // kScrollNone (0) is the kind of an amount that was never set. SetScroll never produces it, and
  // AppendScroll writes nothing for it.
  kScrollNone,
  kScrollNumber,
  kScrollCsr,
  kScrollData,
  kScrollHalf,
  kScrollPage,
  kScrollMax
};

// Returns an upper-cased copy, so the caller's view is left untouched.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = CharToUpper(c);
  return out;
}

// At most nine digits keeps any accepted value below 10^9, within uint32_t. from_chars accepts no
// sign, and the whole text must be consumed: "12a" fails, and so does "+5".
bool Number(std::string_view text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// Letter operands: the first character, as it stands, among `letters`.
int Letter(const std::vector<std::string_view>& operands, std::string_view letters) {
  // Only the first character counts, and its case matters. With letters "NY", "Yes" gives 1 but
  // "yes" gives -1. More than one operand also gives -1.
  if (operands.size() != 1 || operands[0].empty()) return -1;
  const size_t at = letters.find(operands[0][0]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// ON/OFF operands; none means ON (or, for SEQ, the other value).
bool OnOff(const std::vector<std::string_view>& operands, uint16_t* field, bool toggle = false) {
  // With toggle set, no operands flips the field: on becomes off, and any other value, off
  // included, becomes on.
  if (operands.empty()) {
    *field = toggle ? (*field == kProfileOn ? kProfileOff : kProfileOn) : kProfileOn;
    return true;
  }
  if (operands.size() != 1) return false;
  const std::string word = Upper(operands[0]);
  if (word == "ON")
    *field = kProfileOn;
  else if (word == "OFF")
    *field = kProfileOff;
  else
    return false;
  return true;
}

bool SetFlag(const std::vector<std::string_view>& operands, uint16_t* format, uint16_t flag,
             std::string_view letters /* off, on */) {
  // The operand's position in letters decides: position 0 clears the flag and position 1 sets it.
  // With "NY", "Y" sets the flag and "N" clears it.
  const int at = Letter(operands, letters);
  if (at < 0) return false;
  *format = static_cast<uint16_t>(at == 1 ? (*format | flag) : (*format & ~flag));
  return true;
}

bool SetRecordFormat(const std::vector<std::string_view>& operands, uint16_t* format) {
  // kFormats follows the order of "DFHV", so "F" picks kRecFixed. Only the bits under
  // kRecFormatMask change; all other bits of *format are kept.
  static constexpr uint16_t kFormats[] = {kRecDelimited, kRecFixed, kRecPrefixed, kRecLengthPrefix};
  const int at = Letter(operands, "DFHV");
  if (at < 0) return false;
  *format = static_cast<uint16_t>((*format & ~kRecFormatMask) | kFormats[at]);
  return true;
}

bool SetDelimiter(const std::vector<std::string_view>& operands, uint16_t* format) {
  if (operands.size() != 1) return false;
  const std::string word = Upper(operands[0]);
  uint16_t delimiter = 0;
  if (word == "CRLF")
    delimiter = kRecCrLf;
  else if (word == "CR")
    delimiter = kRecCr;
  else if (word == "LF")
    delimiter = kRecLf;
  else if (word == "LFCR")
    delimiter = kRecLfCr;
  else if (word == "AUTO")
    delimiter = kProfileDelimAuto;
  else
    return false;
  *format = static_cast<uint16_t>((*format & ~kRecDelimiterMask) | delimiter);
  return true;
}

bool SetNumber(const std::vector<std::string_view>& operands, uint16_t* field, uint32_t max) {
  uint32_t value = 0;
  // The limit is checked before narrowing to uint16_t. For ITABS and OTABS, 65536 fails against
  // 0xFFFF; for BAK, the limit is 2.
  if (operands.size() != 1 || !Number(operands[0], &value) || value > max) return false;
  *field = static_cast<uint16_t>(value);
  return true;
}

bool SetScroll(const std::vector<std::string_view>& operands, uint16_t* amount) {
  if (operands.size() != 1) return false;
  const std::string word = Upper(operands[0]);
  uint32_t value = 0;
  // A number from 1 to 9999 is stored as kScrollNumber with that value. A word stores only its
  // kind, with amount 0. "0" fails as a number and matches no word. "CUR" is accepted but later
  // written back as "CSR".
  if (Number(word, &value)) {
    if (value < 1 || value > 9999) return false;
    amount[0] = kScrollNumber;
    amount[1] = static_cast<uint16_t>(value);
    return true;
  }
  static constexpr std::pair<std::string_view, ScrollKind> kWords[] = {
      {"C", kScrollCsr},     {"CUR", kScrollCsr}, {"CSR", kScrollCsr},   {"D", kScrollData},
      {"DATA", kScrollData}, {"H", kScrollHalf},  {"HALF", kScrollHalf}, {"P", kScrollPage},
      {"PAGE", kScrollPage}, {"M", kScrollMax},   {"MAX", kScrollMax},
  };
  for (auto [name, kind] : kWords) {
    if (word == name) {
      amount[0] = kind;
      amount[1] = 0;
      return true;
    }
  }
  return false;
}

bool SetMacro(const std::vector<std::string_view>& operands, Cvs* name) {
  // The name must pass IsValidMemberName and is stored upper-cased. A second operand makes the
  // option fail.
  if (operands.size() != 1 || !IsValidMemberName(operands[0])) return false;
  CvsCopyView(name, Upper(operands[0]));
  return true;
}

// One quoted string; a doubled quote of the enclosing kind stands for one.
bool SetLine(const std::vector<std::string_view>& operands, Cvs* line) {
  if (operands.size() != 1) return false;
  const std::string_view quoted = operands[0];
  // The text needs at least two characters, starting and ending with the same quote kind. "''"
  // gives an empty line, and 'abc" fails.
  if (quoted.size() < 2 || (quoted[0] != '\'' && quoted[0] != '"') || quoted.back() != quoted[0])
    return false;
  const char quote = quoted[0];
  std::string text;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == quote) {
      // A quote inside must be doubled; the i + 2 test stops the closing quote from counting as
      // the pair's second half. For 'a''b', index 2 pairs with index 3, one quote is kept and the
      // text is a'b. For 'a'b', the lone quote fails.
      if (i + 2 < quoted.size() && quoted[i + 1] == quote) {
        ++i;
      } else {
        return false;
      }
    }
    // A line end or Ctrl-Z would break the profile file.
    if (quoted[i] == '\r' || quoted[i] == '\n' || quoted[i] == '\x1a') return false;
    text += quoted[i];
  }
  // The check is against the field's own capacity, counted after the doubled quotes collapse.
  if (text.size() > line->capacity) return false;
  CvsCopyView(line, text);
  return true;
}

void AppendNumber(Cvs* text, uint32_t value) {
  CvsAppendView(text, std::to_string(value));
}

void AppendLetter(Cvs* text, std::string_view letters, int at) {
  CvsAppendChar(text, letters[static_cast<size_t>(at)]);
}

void AppendOnOff(Cvs* text, uint16_t value) {
  CvsAppendView(text, value == kProfileOn ? "ON" : "OFF");
}

void AppendRecordFormat(Cvs* text, uint16_t format) {
  const uint16_t kind = format & kRecFormatMask;
  CvsAppendChar(text, kind == kRecFixed          ? 'F'
                      : kind == kRecPrefixed     ? 'H'
                      : kind == kRecLengthPrefix ? 'V'
                                                 : 'D');
}

void AppendDelimiter(Cvs* text, uint16_t format) {
  const uint16_t d = format & kRecDelimiterMask;
  // Any delimiter value outside the five known ones is written as AUTO.
  CvsAppendView(text, d == kProfileDelimAuto ? "AUTO"
                      : d == kRecCrLf        ? "CRLF"
                      : d == kRecLfCr        ? "LFCR"
                      : d == kRecCr          ? "CR"
                      : d == kRecLf          ? "LF"
                                             : "AUTO");
}

void AppendScroll(Cvs* text, const uint16_t* amount) {
  // Every kind here is written in a form SetScroll accepts. kScrollNone and unknown kinds write
  // nothing.
  switch (amount[0]) {
    case kScrollNumber:
      AppendNumber(text, amount[1]);
      break;
    case kScrollCsr:
      CvsAppendView(text, "CSR");
      break;
    case kScrollData:
      CvsAppendView(text, "DATA");
      break;
    case kScrollHalf:
      CvsAppendView(text, "HALF");
      break;
    case kScrollPage:
      CvsAppendView(text, "PAGE");
      break;
    case kScrollMax:
      CvsAppendView(text, "MAX");
      break;
    default:
      break;
  }
}

// Always writes double quotes and doubles each double quote inside, so that SetLine reads the same
// text back. Single quotes inside pass through unchanged.
void AppendQuoted(Cvs* text, const Cvs* line) {
  CvsAppendChar(text, '"');
  for (char c : line->view()) {
    if (c == '"') CvsAppendChar(text, '"');
    CvsAppendChar(text, c);
  }
  CvsAppendChar(text, '"');
}

}  // namespace

// A number outside the array gives an empty view, and FormatProfileLine then writes only the
// blank.
std::string_view ProfileOptionKeyword(uint16_t option) {
  return option < kProfileOptionCount ? kKeywords[option] : std::string_view();
}

// A linear, case-sensitive search: "LRECL" gives 2, but "lrecl" gives -1.
int FindProfileOption(std::string_view keyword) {
  for (size_t i = 0; i < kKeywords.size(); ++i) {
    if (kKeywords[i] == keyword) return static_cast<int>(i);
  }
  return -1;
}

// Blanks and commas separate operands. A quoted operand keeps its quotes and doubled quotes and
// runs to its closing quote, or to the end if it is never closed. "ON, 'a b'" gives ON and 'a b'.
// "'a'b" gives 'a' and b as two operands.
std::vector<std::string_view> SplitProfileOperands(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == ',') {
      ++i;
      continue;
    }
    const size_t start = i;
    if (c == '\'' || c == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == c) {
          if (i + 1 < text.size() && text[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
    }
    out.push_back(text.substr(start, i - start));
  }
  return out;
}

// A name has 1 to 8 characters. Blanks may appear anywhere but count for nothing, so "   " fails.
// Bytes from 0x7F up are accepted as they stand.
bool IsValidMemberName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  bool named = false;
  for (char ch : name) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == ' ') continue;
    const bool file_char = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c >= 0x7F ||
                           std::string_view("!#$%&'()-@^_`{}~").find(ch) != std::string_view::npos;
    if (!file_char) return false;
    named = true;
  }
  return named;
}

bool ParseProfileOption(uint16_t option, EditProfile& p, const std::vector<std::string_view>& ops) {
  switch (static_cast<ProfileOption>(option)) {
    case kOptLock: {
      const int at = Letter(ops, "NY");
      if (at < 0) return false;
      p.lock = at == 0 ? kLockNo : kLockRequested;
      return true;
    }
    case kOptLrecl: {
      uint32_t value = 0;
      if (ops.size() != 1 || !Number(ops[0], &value)) return false;
      // Whether the number fits is left to SetRecordLength, whose result is returned.
      return SetRecordLength(p, value);
    }
    case kOptXlatebc: {
      const int at = Letter(ops, "BT");
      if (at < 0) return false;
      // The letter is checked first, so both SetFlag calls succeed and the two formats never
      // disagree.
      SetFlag(ops, &p.input_format, kRecDisplayXlate, "BT");
      SetFlag(ops, &p.output_format, kRecDisplayXlate, "BT");
      return true;
    }
    case kOptIrecfm:
      return SetRecordFormat(ops, &p.input_format);
    case kOptIchrset:
      return SetFlag(ops, &p.input_format, kRecEbcdic, "AE");
    case kOptIrecdeli:
      return SetDelimiter(ops, &p.input_format);
    case kOptIctrlz:
      return SetFlag(ops, &p.input_format, kRecCtrlZ, "NY");
    case kOptItabs:
      return SetNumber(ops, &p.input_tabs, 0xFFFF);
    case kOptOrecfm:
      return SetRecordFormat(ops, &p.output_format);
    case kOptOchrset:
      return SetFlag(ops, &p.output_format, kRecEbcdic, "AE");
    case kOptOrecdeli:
      return SetDelimiter(ops, &p.output_format);
    case kOptOctrlz:
      return SetFlag(ops, &p.output_format, kRecCtrlZ, "NY");
    case kOptOtabs:
      return SetNumber(ops, &p.output_tabs, 0xFFFF);
    case kOptOblkpad:
      return SetFlag(ops, &p.output_format, kRecNoTabCompress, "NY");
    case kOptOhdradj:
      return SetFlag(ops, &p.output_format, kRecHeaderLongest, "NY");
    case kOptPopupd: {
      const int at = Letter(ops, "NY");
      if (at < 0) return false;
      p.popupd = static_cast<uint16_t>(at);
      return true;
    }
    case kOptPopupp: {
      const int at = Letter(ops, "NY");
      if (at < 0) return false;
      p.popupp = static_cast<uint16_t>(at);
      return true;
    }
    case kOptModel: {
      const int at = Letter(ops, "SML");
      if (at < 0) return false;
      // Stored as 1 to 3: S is 1, M is 2 and L is 3.
      p.model = static_cast<uint16_t>(at + 1);
      return true;
    }
    case kOptBak:
      // Accepts only 0, 1 or 2.
      return SetNumber(ops, &p.backups, 2);
    case kOptCasesen: {
      const int at = Letter(ops, "TC");
      if (at < 0) return false;
      // Stored with 1 added: T gives 1 and C gives 2. Formatting writes C only for 2.
      p.case_sense = static_cast<uint16_t>(at + 1);
      return true;
    }
    case kOptChgshift: {
      const int at = Letter(ops, "CD");
      if (at < 0) return false;
      // C is stored as 1 and D as 2. Formatting writes C only for 1 and D for every other value.
      p.chg_shift = static_cast<uint16_t>(at + 1);
      return true;
    }
    case kOptScrollb:
      return SetScroll(ops, p.scroll_browse);
    case kOptScrolle:
      return SetScroll(ops, p.scroll_edit);
    case kOptAutolist:
      return OnOff(ops, &p.autolist);
    case kOptAutonum:
      return OnOff(ops, &p.autonum);
    case kOptAutosave: {
      // The accepted forms are none or ON (on), OFF or OFF PROMPT (off with prompt), and OFF
      // NOPROMPT. "ON PROMPT" fails.
      if (ops.size() > 2) return false;
      const std::string first = ops.empty() ? "ON" : Upper(ops[0]);
      const std::string second = ops.size() > 1 ? Upper(ops[1]) : "";
      if (first == "ON" && second.empty())
        p.autosave = kAutosaveOn;
      else if (first == "OFF" && (second.empty() || second == "PROMPT"))
        p.autosave = kAutosaveOffPrompt;
      else if (first == "OFF" && second == "NOPROMPT")
        p.autosave = kAutosaveOffNoPrompt;
      else
        return false;
      return true;
    }
    case kOptBounds: {
      uint32_t left = 0, right = 0;
      // Exactly two numbers are required. How they are applied is left to SetBounds.
      if (ops.size() != 2 || !Number(ops[0], &left) || !Number(ops[1], &right)) return false;
      SetBounds(p, left, right);
      return true;
    }
    case kOptCaps:
      return OnOff(ops, &p.caps);
    case kOptHex:
      return OnOff(ops, &p.hex);
    case kOptNotes:
      return OnOff(ops, &p.notes);
    case kOptNulls:
      return OnOff(ops, &p.nulls);
    case kOptNumber: {
      const std::string first = ops.empty() ? "ON" : Upper(ops[0]);
      // OFF must stand alone. "OFF STD" falls through, fails the ON test and is refused.
      if (first == "OFF" && ops.size() <= 1) {
        p.number = kProfileOff;
        return true;
      }
      if (first != "ON") return false;
      uint16_t value = kProfileOn;
      // STD and COBOL after ON; anything further or unknown is ignored.
      size_t i = 1;
      if (i < ops.size() && Upper(ops[i]) == "STD") {
        value |= kNumberStd;
        ++i;
      }
      // COBOL counts only straight after ON or after ON STD. "ON COBOL STD" sets COBOL only, and
      // the trailing STD is ignored.
      if (i < ops.size() && Upper(ops[i]) == "COBOL") value |= kNumberCobol;
      p.number = value;
      return true;
    }
    case kOptPack:
      return OnOff(ops, &p.pack);
    case kOptRecovery:
      return OnOff(ops, &p.recovery);
    case kOptSeq:
      // SEQ is the only option where no operand flips the value instead of setting ON.
      return OnOff(ops, &p.seq, true);
    case kOptStats:
      return OnOff(ops, &p.stats);
    case kOptTabs:
      return OnOff(ops, &p.tabs);
    case kOptImacro:
      return SetMacro(ops, p.imacro);
    case kOptRmacro:
      return SetMacro(ops, p.rmacro);
    case kOptXmacro:
      return SetMacro(ops, p.xmacro);
    case kOptMaskline:
      return SetLine(ops, p.mask_line);
    case kOptTabsline:
      return SetLine(ops, p.tabs_line);
    default:
      return false;  // NAME cannot be set
  }
}

void FormatProfileOption(uint16_t option, const EditProfile& p, Cvs* t) {
  switch (static_cast<ProfileOption>(option)) {
    case kOptName:
      // NAME is written as stored, even though ParseProfileOption refuses to set it.
      CvsAppend(t, p.name);
      break;
    case kOptLock:
      CvsAppendChar(t, p.lock == kLockNo ? 'N' : 'Y');
      break;
    case kOptLrecl:
      AppendNumber(t, p.lrecl);
      break;
    case kOptXlatebc:
      CvsAppendChar(t, (p.input_format & kRecDisplayXlate) ? 'T' : 'B');
      break;
    case kOptIrecfm:
      AppendRecordFormat(t, p.input_format);
      break;
    case kOptIchrset:
      CvsAppendChar(t, (p.input_format & kRecEbcdic) ? 'E' : 'A');
      break;
    case kOptIrecdeli:
      AppendDelimiter(t, p.input_format);
      break;
    case kOptIctrlz:
      CvsAppendChar(t, (p.input_format & kRecCtrlZ) ? 'Y' : 'N');
      break;
    case kOptItabs:
      AppendNumber(t, p.input_tabs);
      break;
    case kOptOrecfm:
      AppendRecordFormat(t, p.output_format);
      break;
    case kOptOchrset:
      CvsAppendChar(t, (p.output_format & kRecEbcdic) ? 'E' : 'A');
      break;
    case kOptOrecdeli:
      AppendDelimiter(t, p.output_format);
      break;
    case kOptOctrlz:
      CvsAppendChar(t, (p.output_format & kRecCtrlZ) ? 'Y' : 'N');
      break;
    case kOptOtabs:
      AppendNumber(t, p.output_tabs);
      break;
    case kOptOblkpad:
      CvsAppendChar(t, (p.output_format & kRecNoTabCompress) ? 'Y' : 'N');
      break;
    case kOptOhdradj:
      CvsAppendChar(t, (p.output_format & kRecHeaderLongest) ? 'Y' : 'N');
      break;
    case kOptPopupd:
      CvsAppendChar(t, p.popupd ? 'Y' : 'N');
      break;
    case kOptPopupp:
      CvsAppendChar(t, p.popupp ? 'Y' : 'N');
      break;
    case kOptModel:
      // An out-of-range model value is written as M.
      AppendLetter(t, "SML", p.model >= 1 && p.model <= 3 ? p.model - 1 : 1);
      break;
    case kOptBak:
      AppendNumber(t, p.backups);
      break;
    case kOptCasesen:
      CvsAppendChar(t, p.case_sense == 2 ? 'C' : 'T');
      break;
    case kOptChgshift:
      CvsAppendChar(t, p.chg_shift == 1 ? 'C' : 'D');
      break;
    case kOptScrollb:
      AppendScroll(t, p.scroll_browse);
      break;
    case kOptScrolle:
      AppendScroll(t, p.scroll_edit);
      break;
    case kOptAutolist:
      AppendOnOff(t, p.autolist);
      break;
    case kOptAutonum:
      AppendOnOff(t, p.autonum);
      break;
    case kOptAutosave:
      // Any autosave value other than the two named ones is written as OFF PROMPT.
      CvsAppendView(t, p.autosave == kAutosaveOn            ? "ON"
                       : p.autosave == kAutosaveOffNoPrompt ? "OFF NOPROMPT"
                                                            : "OFF PROMPT");
      break;
    case kOptBounds:
      AppendNumber(t, p.bounds[0]);
      CvsAppendChar(t, ' ');
      AppendNumber(t, p.bounds[1]);
      break;
    case kOptCaps:
      AppendOnOff(t, p.caps);
      break;
    case kOptHex:
      AppendOnOff(t, p.hex);
      break;
    case kOptNotes:
      AppendOnOff(t, p.notes);
      break;
    case kOptNulls:
      AppendOnOff(t, p.nulls);
      break;
    case kOptNumber:
      // Only kProfileOff is written as OFF. Any other value is written as ON, followed by STD and
      // COBOL for their bits.
      if (p.number == kProfileOff) {
        CvsAppendView(t, "OFF");
      } else {
        CvsAppendView(t, "ON");
        if (p.number & kNumberStd) CvsAppendView(t, " STD");
        if (p.number & kNumberCobol) CvsAppendView(t, " COBOL");
      }
      break;
    case kOptPack:
      AppendOnOff(t, p.pack);
      break;
    case kOptRecovery:
      AppendOnOff(t, p.recovery);
      break;
    case kOptSeq:
      AppendOnOff(t, p.seq);
      break;
    case kOptStats:
      AppendOnOff(t, p.stats);
      break;
    case kOptTabs:
      AppendOnOff(t, p.tabs);
      break;
    case kOptImacro:
      CvsAppend(t, p.imacro);
      break;
    case kOptRmacro:
      CvsAppend(t, p.rmacro);
      break;
    case kOptXmacro:
      CvsAppend(t, p.xmacro);
      break;
    case kOptMaskline:
      AppendQuoted(t, p.mask_line);
      break;
    case kOptTabsline:
      AppendQuoted(t, p.tabs_line);
      break;
    default:
      break;
  }
}

// The result is appended rather than replacing the text: for BAK with backups 2, " BAK 2" would
// follow any text already in text.
void FormatProfileLine(uint16_t option, const EditProfile& profile, Cvs* text) {
  CvsAppendView(text, ProfileOptionKeyword(option));
  CvsAppendChar(text, ' ');
  FormatProfileOption(option, profile, text);
}

}  // namespace qved
