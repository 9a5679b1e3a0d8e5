/*
 * Declares the lookups over the constant table and the index names for each group. Keyword
 * indexes, keyword literals, the keyword pointer array and the keyword texts used for searching
 * are all generated from the one QVED_KEYWORDS list, each expansion passing its own macro, so they
 * cannot drift apart in order or count. The four smaller groups instead pair a hand-written enum
 * here with a hand-written pointer array in string_constants.cc, and only their counts are checked
 * against each other by a static_assert. Index to text goes through StringConstant or KeywordText;
 * text to index goes through KeywordIndex.
 */
#pragma once
// The string constant table: the system's fixed vocabulary as counted-string
// constants (capacity = length + 1, NUL after the text, so `text()` is also a
// C string). The table is divided into five groups; each group begins with
// the empty string and an entry is addressed by its index within its group.
//
// The keyword group holds the two data markers and then the keywords.
// Command tables elsewhere store keyword indexes; use the `kKw...` names
// below rather than numbers. Keyword indexes follow the fixed list order.
// That list is in ascending byte order except for seventeen entries
// (QBROW, QEDIT, QFLBROW .. QFLVIEW, QVED1, QVED2, QVEDV, QVIEW at indexes
// 360 .. 391) that sit among the T keywords; `KeywordIndex` therefore
// searches a sorted view of the group instead of the group itself.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

// The numeric values select the pointer array in the Group switch of string_constants.cc. If a
// value outside 0..4 is cast into this type, it matches no case: StringConstant treats every index
// for it as out of range, and StringConstantCount returns 0.
enum class ConstGroup : uint8_t {
  // Selects kFileGroup, 18 entries indexed by FileConst.
  kFiles = 0,        // file types and data files
  // Selects kPrefixFlagGroup, 15 entries indexed by PrefixFlagConst.
  kPrefixFlags = 1,  // prefix-area flags of the editor
  // Selects kCharSetGroup, 10 entries indexed by CharSetConst.
  kCharSets = 2,     // character sets and separators
  // Selects kMoreSetGroup, 9 entries indexed by MoreSetConst.
  kMoreSets = 3,     // digits, symbol characters and further sets
  // Selects kKeywordGroup, kKeywordCount entries (475) indexed by Keyword.
  kKeywords = 4,     // the keyword group
};
// No static_assert in this table ties this to ConstGroup. Adding a group means raising it and
// adding a case to the Group switch in string_constants.cc, since a group the switch does not list
// yields an empty span.
inline constexpr int kConstGroupCount = 5;

// Entry `index` of `group`; index 0 is the empty string. An index outside
// the group stops a checked build and gives the empty string otherwise.
const Cvs* StringConstant(ConstGroup group, uint16_t index);
// Number of entries in the group, the empty entry 0 included.
uint16_t StringConstantCount(ConstGroup group);

// Group 1: file types and data files.
enum FileConst : uint16_t {
  // Starts at 1 because index 0 of every group is the empty string. Each later enumerator is one
  // more than the one before, so its value is its slot in kFileGroup. Only the count is checked
  // against that array, so two swapped slots would compile and return the wrong file name. The
  // text has length 4 and capacity 5.
  kFcEpr = 1,       // ".EPR"
  // Value 2, slot 2 of kFileGroup (kPan). Like the other extension entries, it is a dot and three
  // letters, length 4.
  kFcPan,           // ".PAN"
  // Value 3, matching kPrx in slot 3 of kFileGroup.
  kFcPrx,           // ".PRX"
  // Value 4, matching kRex in slot 4.
  kFcRex,           // ".REX"
  // Value 5, matching kVed. The extension entries occupy values 1 through 5, and all of them start
  // with a dot.
  kFcVed,           // ".VED"
  // Value 6, the first full file name rather than a bare extension; length 10, capacity 11.
  kFcAscebcXlt,     // "ASCEBC.XLT"
  // Value 7. QCLOPT12.TXT is 12 characters, so its constant holds 13 bytes with the trailing NUL.
  kFcQclopt12Txt,   // "QCLOPT12.TXT"
  // Value 8, matching kQdpfks12Txt in kFileGroup; 12 characters.
  kFcQdpfks12Txt,   // "QDPFKS12.TXT"
  // Value 9, matching kQkbdef12Txt.
  kFcQkbdef12Txt,   // "QKBDEF12.TXT"
  // Value 10, matching kQlprnt12Bin; the only file name in this group with a .BIN extension.
  kFcQlprnt12Bin,   // "QLPRNT12.BIN"
  // Value 11, matching kQmsgtb12Txt.
  kFcQmsgtb12Txt,   // "QMSGTB12.TXT"
  // Value 12, matching kQpanel12Pds; the only .PDS name in the group.
  kFcQpanel12Pds,   // "QPANEL12.PDS"
  // Value 13. QVEDIPRF.VP is 11 characters, capacity 12.
  kFcQvediprfVp,    // "QVEDIPRF.VP"
  // Value 14, matching kQvedishrVp; also 11 characters.
  kFcQvedishrVp,    // "QVEDISHR.VP"
  // Value 15, matching kQufgnd12Txt.
  kFcQufgnd12Txt,   // "QUFGND12.TXT"
  // Value 16. QUKEYS12.VP is 11 characters.
  kFcQukeys12Vp,    // "QUKEYS12.VP"
  // Value 17, the last file entry. Appending a new file after it raises kFileConstCount by one and
  // needs the matching pointer added at the end of kFileGroup.
  kFcQuprof12Vp,    // "QUPROF12.VP"
  // Equals 18 here, and the static_assert in string_constants.cc compares it with the length of
  // kFileGroup. Through that assert it is also the bound StringConstant checks for this group, so
  // valid indexes run 0 through 17.
  kFileConstCount,  // entries including the empty one
};

// Group 2: prefix-area flags.
enum PrefixFlagConst : uint16_t {
  // Starts at 1 after the shared empty entry. Every flag text in this group is exactly six
  // characters, capacity 7, so the empty entry 0 is the only one of another length.
  kPfBnds = 1,   // "=BNDS>"
  // Value 2, matching kChg in slot 2 of kPrefixFlagGroup.
  kPfChg,        // "==CHG>"
  // Value 3, matching kCols.
  kPfCols,       // "=COLS>"
  // Value 4, matching kErr. Like kPfChg and kPfMsg it begins with two equals signs, while kPfBnds,
  // kPfCols, kPfMask, kPfProf and kPfTabs begin with one and end with >.
  kPfErr,        // "==ERR>"
  // Value 5. The text alternates dash and blank and ends in a blank, six characters.
  kPfDashes,     // "- - - "
  // Value 6, six equals signs.
  kPfEquals,     // "======"
  // Value 7, matching kMsg.
  kPfMsg,        // "==MSG>"
  // Value 8, matching kMask.
  kPfMask,       // "=MASK>"
  // Value 9. It begins with one equals sign but, unlike the other flags that do, ends with an
  // equals sign rather than >.
  kPfNote,       // "=NOTE="
  // Value 10, matching kProf.
  kPfProf,       // "=PROF>"
  // Value 11, matching kTabs.
  kPfTabs,       // "=TABS>"
  // Value 12, six apostrophes. It is one of four flags made of a single repeated character, along
  // with kPfEquals, kPfStars and kPfQuestions.
  kPfQuotes,     // "''''''"
  // Value 13, six asterisks.
  kPfStars,      // "******"
  // Value 14, the last flag; six question marks.
  kPfQuestions,  // "??????"
  // Equals 15 and is checked against the length of kPrefixFlagGroup, so valid indexes are 0
  // through 14.
  kPrefixFlagConstCount,
};

// Group 3: character sets and separators.
enum CharSetConst : uint16_t {
  // Starts at 1. The text holds 52 letters, upper case first, with no digits or underscore;
  // kMsSymbolChars is the set that adds those.
  kCsLetters = 1,      // "A".."Z" then "a".."z"
  // Value 2, a single blank, length 1, capacity 2.
  kCsBlank,            // " "
  // Value 3, two bytes: carriage return then line feed.
  kCsCrLf,             // carriage return, line feed
  // Value 4, seven characters. Among them are the characters of kCsDoubleQuote and kMsApostrophe.
  kCsDelimiters,       // ( ) , = blank " '
  // Value 5, one double-quote character, also present in kCsDelimiters.
  kCsDoubleQuote,      // "
  // Value 6, two characters, blank first.
  kCsBlankEquals,      // blank =
  // Value 7, five characters. The backslash is one byte; it is written doubled only in the C++
  // literal.
  kCsPathChars,        // : \ . * ?
  // Value 8, a single ampersand.
  kCsAmpersand,        // &
  // Value 9, three characters, the last character set in this group.
  kCsBlankQuoteParen,  // blank ' )
  // Equals 10 and is checked against kCharSetGroup, so valid indexes are 0 through 9.
  kCharSetConstCount,
};

// Group 4: further sets.
enum MoreSetConst : uint16_t {
  // Starts at 1. The text is ten characters and is a prefix of the texts of kMsDigitsBlankQuote
  // and kMsSymbolChars.
  kMsDigits = 1,           // "0".."9"
  // Value 2, twelve characters: the ten digits followed by a blank and an apostrophe.
  kMsDigitsBlankQuote,     // "0".."9" blank '
  // Value 3, ten characters: five letters in upper case, then the same five in lower case.
  kMsCprtx,                // "CPRTXcprtx"
  // Value 4, a single closing brace.
  kMsRightBrace,           // }
  // Value 5, a single apostrophe, the same character that ends kMsDigitsBlankQuote.
  kMsApostrophe,           // '
  // Value 6, 63 characters: the ten digits of kMsDigits, then the 52 letters in the order of
  // kCsLetters, then the underscore.
  kMsSymbolChars,          // digits, "A".."Z", "a".."z", "_"
  // Value 7, three bytes. The last is the backspace control character, byte 8.
  kMsBlankCommaBackspace,  // blank , backspace
  // Value 8, two characters, the last entry of the group.
  kMsStarQuestion,         // * ?
  // Equals 9 and is checked against kMoreSetGroup, so valid indexes are 0 through 8.
  kMoreSetConstCount,
};

// Group 5: the keywords in table order, one KEYWORD_ENTRY_(name, text) per
// entry from index 1. The names spell out characters that cannot appear in an
// identifier ("(" is LeftParen, "**END**" StarStarEndStarStar).
#define QVED_KEYWORDS(KEYWORD_ENTRY_)                        \
  KEYWORD_ENTRY_(BottomOfData, " BOTTOM OF DATA ")           \
  KEYWORD_ENTRY_(TopOfData, " TOP OF DATA ")                 \
  KEYWORD_ENTRY_(LeftParen, "(")                             \
  KEYWORD_ENTRY_(LeftParenLeftParen, "((")                   \
  KEYWORD_ENTRY_(RightParen, ")")                            \
  KEYWORD_ENTRY_(RightParenRightParen, "))")                 \
  KEYWORD_ENTRY_(StarStarEndStarStar, "**END**")             \
  KEYWORD_ENTRY_(Dot, ".")                                   \
  KEYWORD_ENTRY_(DotDot, "..")                               \
  KEYWORD_ENTRY_(DotDotDot, "...")                           \
  KEYWORD_ENTRY_(DotDotDotDot, "....")                       \
  KEYWORD_ENTRY_(DotZcsr, ".ZCSR")                           \
  KEYWORD_ENTRY_(DotZf, ".ZF")                               \
  KEYWORD_ENTRY_(DotZfirst, ".ZFIRST")                       \
  KEYWORD_ENTRY_(DotZl, ".ZL")                               \
  KEYWORD_ENTRY_(DotZlast, ".ZLAST")                         \
  KEYWORD_ENTRY_(Less, "<")                                  \
  KEYWORD_ENTRY_(LessLess, "<<")                             \
  KEYWORD_ENTRY_(Greater, ">")                               \
  KEYWORD_ENTRY_(GreaterGreater, ">>")                       \
  KEYWORD_ENTRY_(A, "A")                                     \
  KEYWORD_ENTRY_(Abc, "ABC")                                 \
  KEYWORD_ENTRY_(Abcinit, "ABCINIT")                         \
  KEYWORD_ENTRY_(Abcprod, "ABCPROD")                         \
  KEYWORD_ENTRY_(Aft, "AFT")                                 \
  KEYWORD_ENTRY_(After, "AFTER")                             \
  KEYWORD_ENTRY_(Alias, "ALIAS")                             \
  KEYWORD_ENTRY_(All, "ALL")                                 \
  KEYWORD_ENTRY_(Alt, "ALT")                                 \
  KEYWORD_ENTRY_(Append, "APPEND")                           \
  KEYWORD_ENTRY_(Area, "AREA")                               \
  KEYWORD_ENTRY_(Args, "ARGS")                               \
  KEYWORD_ENTRY_(Ascii, "ASCII")                             \
  KEYWORD_ENTRY_(AsciiDead, "ASCII_DEAD")                    \
  KEYWORD_ENTRY_(Asis, "ASIS")                               \
  KEYWORD_ENTRY_(Attr, "ATTR")                               \
  KEYWORD_ENTRY_(Auto, "AUTO")                               \
  KEYWORD_ENTRY_(Autolist, "AUTOLIST")                       \
  KEYWORD_ENTRY_(Autonum, "AUTONUM")                         \
  KEYWORD_ENTRY_(Autosave, "AUTOSAVE")                       \
  KEYWORD_ENTRY_(B, "B")                                     \
  KEYWORD_ENTRY_(Backtab, "BACKTAB")                         \
  KEYWORD_ENTRY_(Bak, "BAK")                                 \
  KEYWORD_ENTRY_(Bef, "BEF")                                 \
  KEYWORD_ENTRY_(Before, "BEFORE")                           \
  KEYWORD_ENTRY_(Blksize, "BLKSIZE")                         \
  KEYWORD_ENTRY_(Blue, "BLUE")                               \
  KEYWORD_ENTRY_(Bnds, "BNDS")                               \
  KEYWORD_ENTRY_(Body, "BODY")                               \
  KEYWORD_ENTRY_(Bot, "BOT")                                 \
  KEYWORD_ENTRY_(Bottom, "BOTTOM")                           \
  KEYWORD_ENTRY_(Bounds, "BOUNDS")                           \
  KEYWORD_ENTRY_(Brown, "BROWN")                             \
  KEYWORD_ENTRY_(Browse, "BROWSE")                           \
  KEYWORD_ENTRY_(BspSpaceLogical, "BSP_SPACE_LOGICAL")       \
  KEYWORD_ENTRY_(BspSpacePhysical, "BSP_SPACE_PHYSICAL")     \
  KEYWORD_ENTRY_(Builtin, "BUILTIN")                         \
  KEYWORD_ENTRY_(C, "C")                                     \
  KEYWORD_ENTRY_(Can, "CAN")                                 \
  KEYWORD_ENTRY_(Cancel, "CANCEL")                           \
  KEYWORD_ENTRY_(Caps, "CAPS")                               \
  KEYWORD_ENTRY_(Casesen, "CASESEN")                         \
  KEYWORD_ENTRY_(Cc, "CC")                                   \
  KEYWORD_ENTRY_(Ccsid, "CCSID")                             \
  KEYWORD_ENTRY_(Cha, "CHA")                                 \
  KEYWORD_ENTRY_(Change, "CHANGE")                           \
  KEYWORD_ENTRY_(ChangeCounts, "CHANGE_COUNTS")              \
  KEYWORD_ENTRY_(Chars, "CHARS")                             \
  KEYWORD_ENTRY_(Charset, "CHARSET")                         \
  KEYWORD_ENTRY_(Chg, "CHG")                                 \
  KEYWORD_ENTRY_(Chgshift, "CHGSHIFT")                       \
  KEYWORD_ENTRY_(Cmd, "CMD")                                 \
  KEYWORD_ENTRY_(Cms, "CMS")                                 \
  KEYWORD_ENTRY_(Cobol, "COBOL")                             \
  KEYWORD_ENTRY_(Color, "COLOR")                             \
  KEYWORD_ENTRY_(Colors, "COLORS")                           \
  KEYWORD_ENTRY_(Colours, "COLOURS")                         \
  KEYWORD_ENTRY_(Cols, "COLS")                               \
  KEYWORD_ENTRY_(Columns, "COLUMNS")                         \
  KEYWORD_ENTRY_(Com, "COM")                                 \
  KEYWORD_ENTRY_(Command, "COMMAND")                         \
  KEYWORD_ENTRY_(Con, "CON")                                 \
  KEYWORD_ENTRY_(Confirm, "CONFIRM")                         \
  KEYWORD_ENTRY_(Copy, "COPY")                               \
  KEYWORD_ENTRY_(Cp, "CP")                                   \
  KEYWORD_ENTRY_(Cr, "CR")                                   \
  KEYWORD_ENTRY_(Create, "CREATE")                           \
  KEYWORD_ENTRY_(Cretriev, "CRETRIEV")                       \
  KEYWORD_ENTRY_(Crlf, "CRLF")                               \
  KEYWORD_ENTRY_(Csr, "CSR")                                 \
  KEYWORD_ENTRY_(CtlLibrary, "CTL_LIBRARY")                  \
  KEYWORD_ENTRY_(Cur, "CUR")                                 \
  KEYWORD_ENTRY_(Cursor, "CURSOR")                           \
  KEYWORD_ENTRY_(Cut, "CUT")                                 \
  KEYWORD_ENTRY_(Cyan, "CYAN")                               \
  KEYWORD_ENTRY_(D, "D")                                     \
  KEYWORD_ENTRY_(Darkblue, "DARKBLUE")                       \
  KEYWORD_ENTRY_(Darkcyan, "DARKCYAN")                       \
  KEYWORD_ENTRY_(Darkgreen, "DARKGREEN")                     \
  KEYWORD_ENTRY_(Darkmagenta, "DARKMAGENTA")                 \
  KEYWORD_ENTRY_(Darkred, "DARKRED")                         \
  KEYWORD_ENTRY_(Darkwhite, "DARKWHITE")                     \
  KEYWORD_ENTRY_(Data, "DATA")                               \
  KEYWORD_ENTRY_(Dataid, "DATAID")                           \
  KEYWORD_ENTRY_(Dataline, "DATALINE")                       \
  KEYWORD_ENTRY_(Dataset, "DATASET")                         \
  KEYWORD_ENTRY_(DataChanged, "DATA_CHANGED")                \
  KEYWORD_ENTRY_(DataWidth, "DATA_WIDTH")                    \
  KEYWORD_ENTRY_(Date, "DATE")                               \
  KEYWORD_ENTRY_(Dd, "DD")                                   \
  KEYWORD_ENTRY_(Debug2, "DEBUG2")                           \
  KEYWORD_ENTRY_(Debug3, "DEBUG3")                           \
  KEYWORD_ENTRY_(Default, "DEFAULT")                         \
  KEYWORD_ENTRY_(Define, "DEFINE")                           \
  KEYWORD_ENTRY_(Delete, "DELETE")                           \
  KEYWORD_ENTRY_(DelLogical, "DEL_LOGICAL")                  \
  KEYWORD_ENTRY_(DelPhysical, "DEL_PHYSICAL")                \
  KEYWORD_ENTRY_(Desc, "DESC")                               \
  KEYWORD_ENTRY_(DestBspLogical, "DEST_BSP_LOGICAL")         \
  KEYWORD_ENTRY_(DestBspPhysical, "DEST_BSP_PHYSICAL")       \
  KEYWORD_ENTRY_(Disabled, "DISABLED")                       \
  KEYWORD_ENTRY_(DisplayCols, "DISPLAY_COLS")                \
  KEYWORD_ENTRY_(DisplayLines, "DISPLAY_LINES")              \
  KEYWORD_ENTRY_(Dos, "DOS")                                 \
  KEYWORD_ENTRY_(Down, "DOWN")                               \
  KEYWORD_ENTRY_(DownLogical, "DOWN_LOGICAL")                \
  KEYWORD_ENTRY_(DownPhysical, "DOWN_PHYSICAL")              \
  KEYWORD_ENTRY_(Dsn, "DSN")                                 \
  KEYWORD_ENTRY_(E, "E")                                     \
  KEYWORD_ENTRY_(Ebcdic, "EBCDIC")                           \
  KEYWORD_ENTRY_(Edit, "EDIT")                               \
  KEYWORD_ENTRY_(Editprof, "EDITPROF")                       \
  KEYWORD_ENTRY_(End, "END")                                 \
  KEYWORD_ENTRY_(Enter, "ENTER")                             \
  KEYWORD_ENTRY_(Erase, "ERASE")                             \
  KEYWORD_ENTRY_(EraseEofLogical, "ERASE_EOF_LOGICAL")       \
  KEYWORD_ENTRY_(EraseEofPhysical, "ERASE_EOF_PHYSICAL")     \
  KEYWORD_ENTRY_(EraseInputLogical, "ERASE_INPUT_LOGICAL")   \
  KEYWORD_ENTRY_(EraseInputPhysical, "ERASE_INPUT_PHYSICAL") \
  KEYWORD_ENTRY_(Err, "ERR")                                 \
  KEYWORD_ENTRY_(Error, "ERROR")                             \
  KEYWORD_ENTRY_(Ex, "EX")                                   \
  KEYWORD_ENTRY_(Exc, "EXC")                                 \
  KEYWORD_ENTRY_(Exclude, "EXCLUDE")                         \
  KEYWORD_ENTRY_(Excluded, "EXCLUDED")                       \
  KEYWORD_ENTRY_(ExcludeCounts, "EXCLUDE_COUNTS")            \
  KEYWORD_ENTRY_(Exit, "EXIT")                               \
  KEYWORD_ENTRY_(Expand, "EXPAND")                           \
  KEYWORD_ENTRY_(Ext, "EXT")                                 \
  KEYWORD_ENTRY_(F, "F")                                     \
  KEYWORD_ENTRY_(Find, "FIND")                               \
  KEYWORD_ENTRY_(FindCounts, "FIND_COUNTS")                  \
  KEYWORD_ENTRY_(First, "FIRST")                             \
  KEYWORD_ENTRY_(Firstpos, "FIRSTPOS")                       \
  KEYWORD_ENTRY_(Fixed, "FIXED")                             \
  KEYWORD_ENTRY_(Flip, "FLIP")                               \
  KEYWORD_ENTRY_(Flist, "FLIST")                             \
  KEYWORD_ENTRY_(FlowCounts, "FLOW_COUNTS")                  \
  KEYWORD_ENTRY_(Fname, "FNAME")                             \
  KEYWORD_ENTRY_(Fsplit, "FSPLIT")                           \
  KEYWORD_ENTRY_(Function, "FUNCTION")                       \
  KEYWORD_ENTRY_(Gray, "GRAY")                               \
  KEYWORD_ENTRY_(Green, "GREEN")                             \
  KEYWORD_ENTRY_(H, "H")                                     \
  KEYWORD_ENTRY_(Half, "HALF")                               \
  KEYWORD_ENTRY_(Header, "HEADER")                           \
  KEYWORD_ENTRY_(Help, "HELP")                               \
  KEYWORD_ENTRY_(Hex, "HEX")                                 \
  KEYWORD_ENTRY_(High, "HIGH")                               \
  KEYWORD_ENTRY_(Home, "HOME")                               \
  KEYWORD_ENTRY_(I, "I")                                     \
  KEYWORD_ENTRY_(Ichrset, "ICHRSET")                         \
  KEYWORD_ENTRY_(Ictrlz, "ICTRLZ")                           \
  KEYWORD_ENTRY_(Imacro, "IMACRO")                           \
  KEYWORD_ENTRY_(In, "IN")                                   \
  KEYWORD_ENTRY_(Infoline, "INFOLINE")                       \
  KEYWORD_ENTRY_(Init, "INIT")                               \
  KEYWORD_ENTRY_(Input, "INPUT")                             \
  KEYWORD_ENTRY_(Insert, "INSERT")                           \
  KEYWORD_ENTRY_(InsLogical, "INS_LOGICAL")                  \
  KEYWORD_ENTRY_(InsPhysical, "INS_PHYSICAL")                \
  KEYWORD_ENTRY_(Intens, "INTENS")                           \
  KEYWORD_ENTRY_(Irecdeli, "IRECDELI")                       \
  KEYWORD_ENTRY_(Irecfm, "IRECFM")                           \
  KEYWORD_ENTRY_(Ispexec, "ISPEXEC")                         \
  KEYWORD_ENTRY_(Isredit, "ISREDIT")                         \
  KEYWORD_ENTRY_(Itabs, "ITABS")                             \
  KEYWORD_ENTRY_(Just, "JUST")                               \
  KEYWORD_ENTRY_(Keymacro, "KEYMACRO")                       \
  KEYWORD_ENTRY_(Keys, "KEYS")                               \
  KEYWORD_ENTRY_(L, "L")                                     \
  KEYWORD_ENTRY_(Lab, "LAB")                                 \
  KEYWORD_ENTRY_(Label, "LABEL")                             \
  KEYWORD_ENTRY_(Labels, "LABELS")                           \
  KEYWORD_ENTRY_(Large, "LARGE")                             \
  KEYWORD_ENTRY_(Last, "LAST")                               \
  KEYWORD_ENTRY_(Lc, "LC")                                   \
  KEYWORD_ENTRY_(Lcc, "LCC")                                 \
  KEYWORD_ENTRY_(Lclc, "LCLC")                               \
  KEYWORD_ENTRY_(Left, "LEFT")                               \
  KEYWORD_ENTRY_(LeftDblLogical, "LEFT_DBL_LOGICAL")         \
  KEYWORD_ENTRY_(LeftDblPhysical, "LEFT_DBL_PHYSICAL")       \
  KEYWORD_ENTRY_(LeftLogical, "LEFT_LOGICAL")                \
  KEYWORD_ENTRY_(LeftPhysical, "LEFT_PHYSICAL")              \
  KEYWORD_ENTRY_(LeftWord, "LEFT_WORD")                      \
  KEYWORD_ENTRY_(LeftWordEnd, "LEFT_WORD_END")               \
  KEYWORD_ENTRY_(Level, "LEVEL")                             \
  KEYWORD_ENTRY_(Lf, "LF")                                   \
  KEYWORD_ENTRY_(Lfcr, "LFCR")                               \
  KEYWORD_ENTRY_(Line, "LINE")                               \
  KEYWORD_ENTRY_(Linenum, "LINENUM")                         \
  KEYWORD_ENTRY_(LineAfter, "LINE_AFTER")                    \
  KEYWORD_ENTRY_(LineBefore, "LINE_BEFORE")                  \
  KEYWORD_ENTRY_(Loc, "LOC")                                 \
  KEYWORD_ENTRY_(Locate, "LOCATE")                           \
  KEYWORD_ENTRY_(Lock, "LOCK")                               \
  KEYWORD_ENTRY_(Lockviol, "LOCKVIOL")                       \
  KEYWORD_ENTRY_(Loop, "LOOP")                               \
  KEYWORD_ENTRY_(Low, "LOW")                                 \
  KEYWORD_ENTRY_(Lprinter, "LPRINTER")                       \
  KEYWORD_ENTRY_(Lprt, "LPRT")                               \
  KEYWORD_ENTRY_(Lrecl, "LRECL")                             \
  KEYWORD_ENTRY_(Ltjump, "LTJUMP")                           \
  KEYWORD_ENTRY_(M, "M")                                     \
  KEYWORD_ENTRY_(Macro, "MACRO")                             \
  KEYWORD_ENTRY_(MacroLevel, "MACRO_LEVEL")                  \
  KEYWORD_ENTRY_(Magenta, "MAGENTA")                         \
  KEYWORD_ENTRY_(Mask, "MASK")                               \
  KEYWORD_ENTRY_(Maskline, "MASKLINE")                       \
  KEYWORD_ENTRY_(Max, "MAX")                                 \
  KEYWORD_ENTRY_(Maxlen, "MAXLEN")                           \
  KEYWORD_ENTRY_(Maxlrecl, "MAXLRECL")                       \
  KEYWORD_ENTRY_(Md, "MD")                                   \
  KEYWORD_ENTRY_(Mdd, "MDD")                                 \
  KEYWORD_ENTRY_(Mdmd, "MDMD")                               \
  KEYWORD_ENTRY_(Medium, "MEDIUM")                           \
  KEYWORD_ENTRY_(Member, "MEMBER")                           \
  KEYWORD_ENTRY_(Mend, "MEND")                               \
  KEYWORD_ENTRY_(Mm, "MM")                                   \
  KEYWORD_ENTRY_(Model, "MODEL")                             \
  KEYWORD_ENTRY_(Move, "MOVE")                               \
  KEYWORD_ENTRY_(Msgline, "MSGLINE")                         \
  KEYWORD_ENTRY_(N, "N")                                     \
  KEYWORD_ENTRY_(Name, "NAME")                               \
  KEYWORD_ENTRY_(Newline, "NEWLINE")                         \
  KEYWORD_ENTRY_(Next, "NEXT")                               \
  KEYWORD_ENTRY_(No, "NO")                                   \
  KEYWORD_ENTRY_(Non, "NON")                                 \
  KEYWORD_ENTRY_(None, "NONE")                               \
  KEYWORD_ENTRY_(Nonumber, "NONUMBER")                       \
  KEYWORD_ENTRY_(Nonumbr, "NONUMBR")                         \
  KEYWORD_ENTRY_(Nop, "NOP")                                 \
  KEYWORD_ENTRY_(Noprocess, "NOPROCESS")                     \
  KEYWORD_ENTRY_(Noprompt, "NOPROMPT")                       \
  KEYWORD_ENTRY_(Note, "NOTE")                               \
  KEYWORD_ENTRY_(Noteline, "NOTELINE")                       \
  KEYWORD_ENTRY_(Notes, "NOTES")                             \
  KEYWORD_ENTRY_(Null, "NULL")                               \
  KEYWORD_ENTRY_(Nulls, "NULLS")                             \
  KEYWORD_ENTRY_(Number, "NUMBER")                           \
  KEYWORD_ENTRY_(Nx, "NX")                                   \
  KEYWORD_ENTRY_(O, "O")                                     \
  KEYWORD_ENTRY_(Oblkpad, "OBLKPAD")                         \
  KEYWORD_ENTRY_(Ochrset, "OCHRSET")                         \
  KEYWORD_ENTRY_(Octrlz, "OCTRLZ")                           \
  KEYWORD_ENTRY_(Off, "OFF")                                 \
  KEYWORD_ENTRY_(Ohdradj, "OHDRADJ")                         \
  KEYWORD_ENTRY_(On, "ON")                                   \
  KEYWORD_ENTRY_(Oo, "OO")                                   \
  KEYWORD_ENTRY_(Orecdeli, "ORECDELI")                       \
  KEYWORD_ENTRY_(Orecfm, "ORECFM")                           \
  KEYWORD_ENTRY_(Os2, "OS2")                                 \
  KEYWORD_ENTRY_(Os2clip, "OS2CLIP")                         \
  KEYWORD_ENTRY_(Os2p, "OS2P")                               \
  KEYWORD_ENTRY_(Otabs, "OTABS")                             \
  KEYWORD_ENTRY_(Out, "OUT")                                 \
  KEYWORD_ENTRY_(Output, "OUTPUT")                           \
  KEYWORD_ENTRY_(P, "P")                                     \
  KEYWORD_ENTRY_(Pack, "PACK")                               \
  KEYWORD_ENTRY_(Page, "PAGE")                               \
  KEYWORD_ENTRY_(Panel, "PANEL")                             \
  KEYWORD_ENTRY_(Panelid, "PANELID")                         \
  KEYWORD_ENTRY_(Part, "PART")                               \
  KEYWORD_ENTRY_(Paste, "PASTE")                             \
  KEYWORD_ENTRY_(Path1, "PATH1")                             \
  KEYWORD_ENTRY_(Path2, "PATH2")                             \
  KEYWORD_ENTRY_(Path3, "PATH3")                             \
  KEYWORD_ENTRY_(Pgm, "PGM")                                 \
  KEYWORD_ENTRY_(Pgmn, "PGMN")                               \
  KEYWORD_ENTRY_(Pink, "PINK")                               \
  KEYWORD_ENTRY_(Popupd, "POPUPD")                           \
  KEYWORD_ENTRY_(Popupp, "POPUPP")                           \
  KEYWORD_ENTRY_(Prefix, "PREFIX")                           \
  KEYWORD_ENTRY_(Prev, "PREV")                               \
  KEYWORD_ENTRY_(Primitive, "PRIMITIVE")                     \
  KEYWORD_ENTRY_(Print, "PRINT")                             \
  KEYWORD_ENTRY_(Proc, "PROC")                               \
  KEYWORD_ENTRY_(Process, "PROCESS")                         \
  KEYWORD_ENTRY_(Profile, "PROFILE")                         \
  KEYWORD_ENTRY_(Prompt, "PROMPT")                           \
  KEYWORD_ENTRY_(Qmod, "QMOD")                               \
  KEYWORD_ENTRY_(R, "R")                                     \
  KEYWORD_ENTRY_(RangeCmd, "RANGE_CMD")                      \
  KEYWORD_ENTRY_(Rchange, "RCHANGE")                         \
  KEYWORD_ENTRY_(Recfm, "RECFM")                             \
  KEYWORD_ENTRY_(Recovery, "RECOVERY")                       \
  KEYWORD_ENTRY_(Recovry, "RECOVRY")                         \
  KEYWORD_ENTRY_(Recvry, "RECVRY")                           \
  KEYWORD_ENTRY_(Red, "RED")                                 \
  KEYWORD_ENTRY_(Reinit, "REINIT")                           \
  KEYWORD_ENTRY_(Renum, "RENUM")                             \
  KEYWORD_ENTRY_(Replace, "REPLACE")                         \
  KEYWORD_ENTRY_(Reset, "RESET")                             \
  KEYWORD_ENTRY_(Retrieve, "RETRIEVE")                       \
  KEYWORD_ENTRY_(Return, "RETURN")                           \
  KEYWORD_ENTRY_(Rexx, "REXX")                               \
  KEYWORD_ENTRY_(Rfind, "RFIND")                             \
  KEYWORD_ENTRY_(Right, "RIGHT")                             \
  KEYWORD_ENTRY_(RightDblLogical, "RIGHT_DBL_LOGICAL")       \
  KEYWORD_ENTRY_(RightDblPhysical, "RIGHT_DBL_PHYSICAL")     \
  KEYWORD_ENTRY_(RightLogical, "RIGHT_LOGICAL")              \
  KEYWORD_ENTRY_(RightPhysical, "RIGHT_PHYSICAL")            \
  KEYWORD_ENTRY_(RightWord, "RIGHT_WORD")                    \
  KEYWORD_ENTRY_(RightWordEnd, "RIGHT_WORD_END")             \
  KEYWORD_ENTRY_(Rmacro, "RMACRO")                           \
  KEYWORD_ENTRY_(Rollback, "ROLLBACK")                       \
  KEYWORD_ENTRY_(Rr, "RR")                                   \
  KEYWORD_ENTRY_(S, "S")                                     \
  KEYWORD_ENTRY_(Sav, "SAV")                                 \
  KEYWORD_ENTRY_(Save, "SAVE")                               \
  KEYWORD_ENTRY_(Scan, "SCAN")                               \
  KEYWORD_ENTRY_(Screen, "SCREEN")                           \
  KEYWORD_ENTRY_(Scrollb, "SCROLLB")                         \
  KEYWORD_ENTRY_(Scrolle, "SCROLLE")                         \
  KEYWORD_ENTRY_(Seek, "SEEK")                               \
  KEYWORD_ENTRY_(SeekCounts, "SEEK_COUNTS")                  \
  KEYWORD_ENTRY_(Sel, "SEL")                                 \
  KEYWORD_ENTRY_(Select, "SELECT")                           \
  KEYWORD_ENTRY_(Seq, "SEQ")                                 \
  KEYWORD_ENTRY_(Shared, "SHARED")                           \
  KEYWORD_ENTRY_(Shift, "SHIFT")                             \
  KEYWORD_ENTRY_(Size, "SIZE")                               \
  KEYWORD_ENTRY_(Skip, "SKIP")                               \
  KEYWORD_ENTRY_(Small, "SMALL")                             \
  KEYWORD_ENTRY_(Sort, "SORT")                               \
  KEYWORD_ENTRY_(Spe, "SPE")                                 \
  KEYWORD_ENTRY_(Special, "SPECIAL")                         \
  KEYWORD_ENTRY_(Split, "SPLIT")                             \
  KEYWORD_ENTRY_(Stack, "STACK")                             \
  KEYWORD_ENTRY_(Stats, "STATS")                             \
  KEYWORD_ENTRY_(Std, "STD")                                 \
  KEYWORD_ENTRY_(Submit, "SUBMIT")                           \
  KEYWORD_ENTRY_(Suffix, "SUFFIX")                           \
  KEYWORD_ENTRY_(Swap, "SWAP")                               \
  KEYWORD_ENTRY_(System, "SYSTEM")                           \
  KEYWORD_ENTRY_(Tab, "TAB")                                 \
  KEYWORD_ENTRY_(Tabs, "TABS")                               \
  KEYWORD_ENTRY_(Tabsline, "TABSLINE")                       \
  KEYWORD_ENTRY_(Taskabort, "TASKABORT")                     \
  KEYWORD_ENTRY_(Qbrow, "QBROW")                             \
  KEYWORD_ENTRY_(Te, "TE")                                   \
  KEYWORD_ENTRY_(Qedit, "QEDIT")                             \
  KEYWORD_ENTRY_(Tenter, "TENTER")                           \
  KEYWORD_ENTRY_(Text, "TEXT")                               \
  KEYWORD_ENTRY_(Tf, "TF")                                   \
  KEYWORD_ENTRY_(Qflbrow, "QFLBROW")                         \
  KEYWORD_ENTRY_(Qflcopy, "QFLCOPY")                         \
  KEYWORD_ENTRY_(Qflcrea, "QFLCREA")                         \
  KEYWORD_ENTRY_(Qfledit, "QFLEDIT")                         \
  KEYWORD_ENTRY_(Qflfgnd, "QFLFGND")                         \
  KEYWORD_ENTRY_(Qfllprt, "QFLLPRT")                         \
  KEYWORD_ENTRY_(Qflmove, "QFLMOVE")                         \
  KEYWORD_ENTRY_(Tflow, "TFLOW")                             \
  KEYWORD_ENTRY_(Qflprof, "QFLPROF")                         \
  KEYWORD_ENTRY_(Qflrepl, "QFLREPL")                         \
  KEYWORD_ENTRY_(Qflutil, "QFLUTIL")                         \
  KEYWORD_ENTRY_(Qflview, "QFLVIEW")                         \
  KEYWORD_ENTRY_(Tiny, "TINY")                               \
  KEYWORD_ENTRY_(Tj, "TJ")                                   \
  KEYWORD_ENTRY_(Tjoin, "TJOIN")                             \
  KEYWORD_ENTRY_(Top, "TOP")                                 \
  KEYWORD_ENTRY_(Transfer, "TRANSFER")                       \
  KEYWORD_ENTRY_(Ts, "TS")                                   \
  KEYWORD_ENTRY_(Tso, "TSO")                                 \
  KEYWORD_ENTRY_(Qved1, "QVED1")                             \
  KEYWORD_ENTRY_(Qved2, "QVED2")                             \
  KEYWORD_ENTRY_(Qvedv, "QVEDV")                             \
  KEYWORD_ENTRY_(Tsplit, "TSPLIT")                           \
  KEYWORD_ENTRY_(Turq, "TURQ")                               \
  KEYWORD_ENTRY_(Turquoise, "TURQUOISE")                     \
  KEYWORD_ENTRY_(Qview, "QVIEW")                             \
  KEYWORD_ENTRY_(Type, "TYPE")                               \
  KEYWORD_ENTRY_(Uc, "UC")                                   \
  KEYWORD_ENTRY_(Ucc, "UCC")                                 \
  KEYWORD_ENTRY_(Ucuc, "UCUC")                               \
  KEYWORD_ENTRY_(Undo, "UNDO")                               \
  KEYWORD_ENTRY_(Unlock, "UNLOCK")                           \
  KEYWORD_ENTRY_(Unnumber, "UNNUMBER")                       \
  KEYWORD_ENTRY_(Up, "UP")                                   \
  KEYWORD_ENTRY_(UpLogical, "UP_LOGICAL")                    \
  KEYWORD_ENTRY_(UpPhysical, "UP_PHYSICAL")                  \
  KEYWORD_ENTRY_(User, "USER")                               \
  KEYWORD_ENTRY_(UserState, "USER_STATE")                    \
  KEYWORD_ENTRY_(V, "V")                                     \
  KEYWORD_ENTRY_(Variable, "VARIABLE")                       \
  KEYWORD_ENTRY_(Version, "VERSION")                         \
  KEYWORD_ENTRY_(View, "VIEW")                               \
  KEYWORD_ENTRY_(Wdir, "WDIR")                               \
  KEYWORD_ENTRY_(White, "WHITE")                             \
  KEYWORD_ENTRY_(Winclip, "WINCLIP")                         \
  KEYWORD_ENTRY_(Word, "WORD")                               \
  KEYWORD_ENTRY_(WpBspLogical, "WP_BSP_LOGICAL")             \
  KEYWORD_ENTRY_(WpBspPhysical, "WP_BSP_PHYSICAL")           \
  KEYWORD_ENTRY_(X, "X")                                     \
  KEYWORD_ENTRY_(Xctl, "XCTL")                               \
  KEYWORD_ENTRY_(Xlatebc, "XLATEBC")                         \
  KEYWORD_ENTRY_(Xmacro, "XMACRO")                           \
  KEYWORD_ENTRY_(Xstatus, "XSTATUS")                         \
  KEYWORD_ENTRY_(Xx, "XX")                                   \
  KEYWORD_ENTRY_(Y, "Y")                                     \
  KEYWORD_ENTRY_(Yellow, "YELLOW")                           \
  KEYWORD_ENTRY_(Yes, "YES")                                 \
  KEYWORD_ENTRY_(Z, "Z")                                     \
  KEYWORD_ENTRY_(Zbackspace, "ZBACKSPACE")                   \
  KEYWORD_ENTRY_(Zcl, "ZCL")                                 \
  KEYWORD_ENTRY_(Zclropts, "ZCLROPTS")                       \
  KEYWORD_ENTRY_(Zcmd, "ZCMD")                               \
  KEYWORD_ENTRY_(Zcmdname, "ZCMDNAME")                       \
  KEYWORD_ENTRY_(Zcol1, "ZCOL1")                             \
  KEYWORD_ENTRY_(Zcol2, "ZCOL2")                             \
  KEYWORD_ENTRY_(Zconf, "ZCONF")                             \
  KEYWORD_ENTRY_(Zcpcmd, "ZCPCMD")                           \
  KEYWORD_ENTRY_(Zcpqname, "ZCPQNAME")                       \
  KEYWORD_ENTRY_(Zcr, "ZCR")                                 \
  KEYWORD_ENTRY_(Zdelconf, "ZDELCONF")                       \
  KEYWORD_ENTRY_(Zdsn, "ZDSN")                               \
  KEYWORD_ENTRY_(Zdsnret, "ZDSNRET")                         \
  KEYWORD_ENTRY_(Zedbase, "ZEDBASE")                         \
  KEYWORD_ENTRY_(Zedfqnm, "ZEDFQNM")                         \
  KEYWORD_ENTRY_(Zedname, "ZEDNAME")                         \
  KEYWORD_ENTRY_(Zepname, "ZEPNAME")                         \
  KEYWORD_ENTRY_(Zepr, "ZEPR")                               \
  KEYWORD_ENTRY_(Zesc, "ZESC")                               \
  KEYWORD_ENTRY_(Zfg, "ZFG")                                 \
  KEYWORD_ENTRY_(Zfname, "ZFNAME")                           \
  KEYWORD_ENTRY_(Zispprim, "ZISPPRIM")                       \
  KEYWORD_ENTRY_(Zkratesw, "ZKRATESW")                       \
  KEYWORD_ENTRY_(Zlcmname, "ZLCMNAME")                       \
  KEYWORD_ENTRY_(Zline, "ZLINE")                             \
  KEYWORD_ENTRY_(Zlines, "ZLINES")                           \
  KEYWORD_ENTRY_(Zlpact, "ZLPACT")                           \
  KEYWORD_ENTRY_(Zlpname, "ZLPNAME")                         \
  KEYWORD_ENTRY_(Zlpr, "ZLPR")                               \
  KEYWORD_ENTRY_(ZlAltKey, "ZL_ALT_KEY")                     \
  KEYWORD_ENTRY_(ZlCtrlKey, "ZL_CTRL_KEY")                   \
  KEYWORD_ENTRY_(Zmdt, "ZMDT")                               \
  KEYWORD_ENTRY_(Zmm, "ZMM")                                 \
  KEYWORD_ENTRY_(Zmsg, "ZMSG")                               \
  KEYWORD_ENTRY_(Zmsg01, "ZMSG01")                           \
  KEYWORD_ENTRY_(Zmsg02, "ZMSG02")                           \
  KEYWORD_ENTRY_(Zprim, "ZPRIM")                             \
  KEYWORD_ENTRY_(Zrexxpgm, "ZREXXPGM")                       \
  KEYWORD_ENTRY_(Zrowb, "ZROWB")                             \
  KEYWORD_ENTRY_(Zrowt, "ZROWT")                             \
  KEYWORD_ENTRY_(ZrAltKey, "ZR_ALT_KEY")                     \
  KEYWORD_ENTRY_(ZrCtrlKey, "ZR_CTRL_KEY")                   \
  KEYWORD_ENTRY_(Zscr, "ZSCR")                               \
  KEYWORD_ENTRY_(Zsel, "ZSEL")                               \
  KEYWORD_ENTRY_(Zstack, "ZSTACK")                           \
  KEYWORD_ENTRY_(Zstr1, "ZSTR1")                             \
  KEYWORD_ENTRY_(Zstr2, "ZSTR2")                             \
  KEYWORD_ENTRY_(Ztimes, "ZTIMES")                           \
  KEYWORD_ENTRY_(Ztrail, "ZTRAIL")                           \
  KEYWORD_ENTRY_(Zvars, "ZVARS")

// Each enumerator is generated from QVED_KEYWORDS in list order, so its value is the entry's slot
// in kKeywordGroup and kKeywordTexts, which the same list generates. Values are table positions,
// not sort positions; KeywordIndex maps from sort order back to these.
enum Keyword : uint16_t {
  // Index 0, shared with the empty string of the table. KeywordIndex also returns it for text that
  // matches no keyword, so callers cannot tell an empty input from an unknown one by the result.
  kKwEmpty = 0,  // the empty entry
// Expands to kKwBottomOfData (1), kKwTopOfData (2), kKwLeftParen (3) and so on. Inserting an entry
// in the list renumbers every later keyword by one, which changes the meaning of any keyword index
// kept as a plain number.
#define QVED_KEYWORD_ENUM(name, text) kKw##name,
  QVED_KEYWORDS(QVED_KEYWORD_ENUM)
#undef QVED_KEYWORD_ENUM
      kKeywordCount,  // entries including the empty one
};
// Pins the first keyword after the two data markers at 3, so adding or removing an entry ahead of
// it fails to compile.
static_assert(kKwLeftParen == 3);
// The total is the empty entry and two markers plus 472 keywords, 475 in all. Each keyword added
// to or removed from the list must change this figure, and kKeywordOrder in string_constants.cc is
// sized from kKeywordCount.
static_assert(kKeywordCount == 3 + 472);

// Keyword entry `index` (a `Keyword` value).
inline const Cvs* KeywordText(uint16_t index) {
  // Goes through StringConstant, so an index at or past kKeywordCount stops a checked build and
  // gives the empty string otherwise. For example, KeywordText(kKwLeftParen) yields the
  // one-character text (.
  return StringConstant(ConstGroup::kKeywords, index);
}

// The keyword index whose text equals `text` exactly (byte for byte; callers
// upper-case first where case does not matter); kKwEmpty when there is none.
// The two data markers are found too. Binary search over a sorted view.
Keyword KeywordIndex(std::string_view text);
// Looks up the text of a counted string by forwarding its view to the string_view overload, with
// the same exact-match and upper-case rules.
Keyword KeywordIndex(const Cvs* text);

}  // namespace qved
