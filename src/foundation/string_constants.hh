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

enum class ConstGroup : uint8_t {
  kFiles = 0,        // file types and data files
  kPrefixFlags = 1,  // prefix-area flags of the editor
  kCharSets = 2,     // character sets and separators
  kMoreSets = 3,     // digits, symbol characters and further sets
  kKeywords = 4,     // the keyword group
};
inline constexpr int kConstGroupCount = 5;

// Entry `index` of `group`; index 0 is the empty string. An index outside
// the group stops a checked build and gives the empty string otherwise.
const Cvs* StringConstant(ConstGroup group, uint16_t index);
// Number of entries in the group, the empty entry 0 included.
uint16_t StringConstantCount(ConstGroup group);

// Group 1: file types and data files.
enum FileConst : uint16_t {
  kFcEpr = 1,       // ".EPR"
  kFcPan,           // ".PAN"
  kFcPrx,           // ".PRX"
  kFcRex,           // ".REX"
  kFcVed,           // ".VED"
  kFcAscebcXlt,     // "ASCEBC.XLT"
  kFcQclopt12Txt,   // "QCLOPT12.TXT"
  kFcQdpfks12Txt,   // "QDPFKS12.TXT"
  kFcQkbdef12Txt,   // "QKBDEF12.TXT"
  kFcQlprnt12Bin,   // "QLPRNT12.BIN"
  kFcQmsgtb12Txt,   // "QMSGTB12.TXT"
  kFcQpanel12Pds,   // "QPANEL12.PDS"
  kFcQvediprfVp,    // "QVEDIPRF.VP"
  kFcQvedishrVp,    // "QVEDISHR.VP"
  kFcQufgnd12Txt,   // "QUFGND12.TXT"
  kFcQukeys12Vp,    // "QUKEYS12.VP"
  kFcQuprof12Vp,    // "QUPROF12.VP"
  kFileConstCount,  // entries including the empty one
};

// Group 2: prefix-area flags.
enum PrefixFlagConst : uint16_t {
  kPfBnds = 1,   // "=BNDS>"
  kPfChg,        // "==CHG>"
  kPfCols,       // "=COLS>"
  kPfErr,        // "==ERR>"
  kPfDashes,     // "- - - "
  kPfEquals,     // "======"
  kPfMsg,        // "==MSG>"
  kPfMask,       // "=MASK>"
  kPfNote,       // "=NOTE="
  kPfProf,       // "=PROF>"
  kPfTabs,       // "=TABS>"
  kPfQuotes,     // "''''''"
  kPfStars,      // "******"
  kPfQuestions,  // "??????"
  kPrefixFlagConstCount,
};

// Group 3: character sets and separators.
enum CharSetConst : uint16_t {
  kCsLetters = 1,      // "A".."Z" then "a".."z"
  kCsBlank,            // " "
  kCsCrLf,             // carriage return, line feed
  kCsDelimiters,       // ( ) , = blank " '
  kCsDoubleQuote,      // "
  kCsBlankEquals,      // blank =
  kCsPathChars,        // : \ . * ?
  kCsAmpersand,        // &
  kCsBlankQuoteParen,  // blank ' )
  kCharSetConstCount,
};

// Group 4: further sets.
enum MoreSetConst : uint16_t {
  kMsDigits = 1,           // "0".."9"
  kMsDigitsBlankQuote,     // "0".."9" blank '
  kMsCprtx,                // "CPRTXcprtx"
  kMsRightBrace,           // }
  kMsApostrophe,           // '
  kMsSymbolChars,          // digits, "A".."Z", "a".."z", "_"
  kMsBlankCommaBackspace,  // blank , backspace
  kMsStarQuestion,         // * ?
  kMoreSetConstCount,
};

// Group 5: the keywords, in table order: X(name, text) per entry from index
// 1. The names spell out characters that cannot appear in an identifier.
#define QVED_KEYWORDS(X)                        \
  X(BottomOfData, " BOTTOM OF DATA ")           \
  X(TopOfData, " TOP OF DATA ")                 \
  X(LeftParen, "(")                             \
  X(LeftParenLeftParen, "((")                   \
  X(RightParen, ")")                            \
  X(RightParenRightParen, "))")                 \
  X(StarStarEndStarStar, "**END**")             \
  X(Dot, ".")                                   \
  X(DotDot, "..")                               \
  X(DotDotDot, "...")                           \
  X(DotDotDotDot, "....")                       \
  X(DotZcsr, ".ZCSR")                           \
  X(DotZf, ".ZF")                               \
  X(DotZfirst, ".ZFIRST")                       \
  X(DotZl, ".ZL")                               \
  X(DotZlast, ".ZLAST")                         \
  X(Less, "<")                                  \
  X(LessLess, "<<")                             \
  X(Greater, ">")                               \
  X(GreaterGreater, ">>")                       \
  X(A, "A")                                     \
  X(Abc, "ABC")                                 \
  X(Abcinit, "ABCINIT")                         \
  X(Abcprod, "ABCPROD")                         \
  X(Aft, "AFT")                                 \
  X(After, "AFTER")                             \
  X(Alias, "ALIAS")                             \
  X(All, "ALL")                                 \
  X(Alt, "ALT")                                 \
  X(Append, "APPEND")                           \
  X(Area, "AREA")                               \
  X(Args, "ARGS")                               \
  X(Ascii, "ASCII")                             \
  X(AsciiDead, "ASCII_DEAD")                    \
  X(Asis, "ASIS")                               \
  X(Attr, "ATTR")                               \
  X(Auto, "AUTO")                               \
  X(Autolist, "AUTOLIST")                       \
  X(Autonum, "AUTONUM")                         \
  X(Autosave, "AUTOSAVE")                       \
  X(B, "B")                                     \
  X(Backtab, "BACKTAB")                         \
  X(Bak, "BAK")                                 \
  X(Bef, "BEF")                                 \
  X(Before, "BEFORE")                           \
  X(Blksize, "BLKSIZE")                         \
  X(Blue, "BLUE")                               \
  X(Bnds, "BNDS")                               \
  X(Body, "BODY")                               \
  X(Bot, "BOT")                                 \
  X(Bottom, "BOTTOM")                           \
  X(Bounds, "BOUNDS")                           \
  X(Brown, "BROWN")                             \
  X(Browse, "BROWSE")                           \
  X(BspSpaceLogical, "BSP_SPACE_LOGICAL")       \
  X(BspSpacePhysical, "BSP_SPACE_PHYSICAL")     \
  X(Builtin, "BUILTIN")                         \
  X(C, "C")                                     \
  X(Can, "CAN")                                 \
  X(Cancel, "CANCEL")                           \
  X(Caps, "CAPS")                               \
  X(Casesen, "CASESEN")                         \
  X(Cc, "CC")                                   \
  X(Ccsid, "CCSID")                             \
  X(Cha, "CHA")                                 \
  X(Change, "CHANGE")                           \
  X(ChangeCounts, "CHANGE_COUNTS")              \
  X(Chars, "CHARS")                             \
  X(Charset, "CHARSET")                         \
  X(Chg, "CHG")                                 \
  X(Chgshift, "CHGSHIFT")                       \
  X(Cmd, "CMD")                                 \
  X(Cms, "CMS")                                 \
  X(Cobol, "COBOL")                             \
  X(Color, "COLOR")                             \
  X(Colors, "COLORS")                           \
  X(Colours, "COLOURS")                         \
  X(Cols, "COLS")                               \
  X(Columns, "COLUMNS")                         \
  X(Com, "COM")                                 \
  X(Command, "COMMAND")                         \
  X(Con, "CON")                                 \
  X(Confirm, "CONFIRM")                         \
  X(Copy, "COPY")                               \
  X(Cp, "CP")                                   \
  X(Cr, "CR")                                   \
  X(Create, "CREATE")                           \
  X(Cretriev, "CRETRIEV")                       \
  X(Crlf, "CRLF")                               \
  X(Csr, "CSR")                                 \
  X(CtlLibrary, "CTL_LIBRARY")                  \
  X(Cur, "CUR")                                 \
  X(Cursor, "CURSOR")                           \
  X(Cut, "CUT")                                 \
  X(Cyan, "CYAN")                               \
  X(D, "D")                                     \
  X(Darkblue, "DARKBLUE")                       \
  X(Darkcyan, "DARKCYAN")                       \
  X(Darkgreen, "DARKGREEN")                     \
  X(Darkmagenta, "DARKMAGENTA")                 \
  X(Darkred, "DARKRED")                         \
  X(Darkwhite, "DARKWHITE")                     \
  X(Data, "DATA")                               \
  X(Dataid, "DATAID")                           \
  X(Dataline, "DATALINE")                       \
  X(Dataset, "DATASET")                         \
  X(DataChanged, "DATA_CHANGED")                \
  X(DataWidth, "DATA_WIDTH")                    \
  X(Date, "DATE")                               \
  X(Dd, "DD")                                   \
  X(Debug2, "DEBUG2")                           \
  X(Debug3, "DEBUG3")                           \
  X(Default, "DEFAULT")                         \
  X(Define, "DEFINE")                           \
  X(Delete, "DELETE")                           \
  X(DelLogical, "DEL_LOGICAL")                  \
  X(DelPhysical, "DEL_PHYSICAL")                \
  X(Desc, "DESC")                               \
  X(DestBspLogical, "DEST_BSP_LOGICAL")         \
  X(DestBspPhysical, "DEST_BSP_PHYSICAL")       \
  X(Disabled, "DISABLED")                       \
  X(DisplayCols, "DISPLAY_COLS")                \
  X(DisplayLines, "DISPLAY_LINES")              \
  X(Dos, "DOS")                                 \
  X(Down, "DOWN")                               \
  X(DownLogical, "DOWN_LOGICAL")                \
  X(DownPhysical, "DOWN_PHYSICAL")              \
  X(Dsn, "DSN")                                 \
  X(E, "E")                                     \
  X(Ebcdic, "EBCDIC")                           \
  X(Edit, "EDIT")                               \
  X(Editprof, "EDITPROF")                       \
  X(End, "END")                                 \
  X(Enter, "ENTER")                             \
  X(Erase, "ERASE")                             \
  X(EraseEofLogical, "ERASE_EOF_LOGICAL")       \
  X(EraseEofPhysical, "ERASE_EOF_PHYSICAL")     \
  X(EraseInputLogical, "ERASE_INPUT_LOGICAL")   \
  X(EraseInputPhysical, "ERASE_INPUT_PHYSICAL") \
  X(Err, "ERR")                                 \
  X(Error, "ERROR")                             \
  X(Ex, "EX")                                   \
  X(Exc, "EXC")                                 \
  X(Exclude, "EXCLUDE")                         \
  X(Excluded, "EXCLUDED")                       \
  X(ExcludeCounts, "EXCLUDE_COUNTS")            \
  X(Exit, "EXIT")                               \
  X(Expand, "EXPAND")                           \
  X(Ext, "EXT")                                 \
  X(F, "F")                                     \
  X(Find, "FIND")                               \
  X(FindCounts, "FIND_COUNTS")                  \
  X(First, "FIRST")                             \
  X(Firstpos, "FIRSTPOS")                       \
  X(Fixed, "FIXED")                             \
  X(Flip, "FLIP")                               \
  X(Flist, "FLIST")                             \
  X(FlowCounts, "FLOW_COUNTS")                  \
  X(Fname, "FNAME")                             \
  X(Fsplit, "FSPLIT")                           \
  X(Function, "FUNCTION")                       \
  X(Gray, "GRAY")                               \
  X(Green, "GREEN")                             \
  X(H, "H")                                     \
  X(Half, "HALF")                               \
  X(Header, "HEADER")                           \
  X(Help, "HELP")                               \
  X(Hex, "HEX")                                 \
  X(High, "HIGH")                               \
  X(Home, "HOME")                               \
  X(I, "I")                                     \
  X(Ichrset, "ICHRSET")                         \
  X(Ictrlz, "ICTRLZ")                           \
  X(Imacro, "IMACRO")                           \
  X(In, "IN")                                   \
  X(Infoline, "INFOLINE")                       \
  X(Init, "INIT")                               \
  X(Input, "INPUT")                             \
  X(Insert, "INSERT")                           \
  X(InsLogical, "INS_LOGICAL")                  \
  X(InsPhysical, "INS_PHYSICAL")                \
  X(Intens, "INTENS")                           \
  X(Irecdeli, "IRECDELI")                       \
  X(Irecfm, "IRECFM")                           \
  X(Ispexec, "ISPEXEC")                         \
  X(Isredit, "ISREDIT")                         \
  X(Itabs, "ITABS")                             \
  X(Just, "JUST")                               \
  X(Keymacro, "KEYMACRO")                       \
  X(Keys, "KEYS")                               \
  X(L, "L")                                     \
  X(Lab, "LAB")                                 \
  X(Label, "LABEL")                             \
  X(Labels, "LABELS")                           \
  X(Large, "LARGE")                             \
  X(Last, "LAST")                               \
  X(Lc, "LC")                                   \
  X(Lcc, "LCC")                                 \
  X(Lclc, "LCLC")                               \
  X(Left, "LEFT")                               \
  X(LeftDblLogical, "LEFT_DBL_LOGICAL")         \
  X(LeftDblPhysical, "LEFT_DBL_PHYSICAL")       \
  X(LeftLogical, "LEFT_LOGICAL")                \
  X(LeftPhysical, "LEFT_PHYSICAL")              \
  X(LeftWord, "LEFT_WORD")                      \
  X(LeftWordEnd, "LEFT_WORD_END")               \
  X(Level, "LEVEL")                             \
  X(Lf, "LF")                                   \
  X(Lfcr, "LFCR")                               \
  X(Line, "LINE")                               \
  X(Linenum, "LINENUM")                         \
  X(LineAfter, "LINE_AFTER")                    \
  X(LineBefore, "LINE_BEFORE")                  \
  X(Loc, "LOC")                                 \
  X(Locate, "LOCATE")                           \
  X(Lock, "LOCK")                               \
  X(Lockviol, "LOCKVIOL")                       \
  X(Loop, "LOOP")                               \
  X(Low, "LOW")                                 \
  X(Lprinter, "LPRINTER")                       \
  X(Lprt, "LPRT")                               \
  X(Lrecl, "LRECL")                             \
  X(Ltjump, "LTJUMP")                           \
  X(M, "M")                                     \
  X(Macro, "MACRO")                             \
  X(MacroLevel, "MACRO_LEVEL")                  \
  X(Magenta, "MAGENTA")                         \
  X(Mask, "MASK")                               \
  X(Maskline, "MASKLINE")                       \
  X(Max, "MAX")                                 \
  X(Maxlen, "MAXLEN")                           \
  X(Maxlrecl, "MAXLRECL")                       \
  X(Md, "MD")                                   \
  X(Mdd, "MDD")                                 \
  X(Mdmd, "MDMD")                               \
  X(Medium, "MEDIUM")                           \
  X(Member, "MEMBER")                           \
  X(Mend, "MEND")                               \
  X(Mm, "MM")                                   \
  X(Model, "MODEL")                             \
  X(Move, "MOVE")                               \
  X(Msgline, "MSGLINE")                         \
  X(N, "N")                                     \
  X(Name, "NAME")                               \
  X(Newline, "NEWLINE")                         \
  X(Next, "NEXT")                               \
  X(No, "NO")                                   \
  X(Non, "NON")                                 \
  X(None, "NONE")                               \
  X(Nonumber, "NONUMBER")                       \
  X(Nonumbr, "NONUMBR")                         \
  X(Nop, "NOP")                                 \
  X(Noprocess, "NOPROCESS")                     \
  X(Noprompt, "NOPROMPT")                       \
  X(Note, "NOTE")                               \
  X(Noteline, "NOTELINE")                       \
  X(Notes, "NOTES")                             \
  X(Null, "NULL")                               \
  X(Nulls, "NULLS")                             \
  X(Number, "NUMBER")                           \
  X(Nx, "NX")                                   \
  X(O, "O")                                     \
  X(Oblkpad, "OBLKPAD")                         \
  X(Ochrset, "OCHRSET")                         \
  X(Octrlz, "OCTRLZ")                           \
  X(Off, "OFF")                                 \
  X(Ohdradj, "OHDRADJ")                         \
  X(On, "ON")                                   \
  X(Oo, "OO")                                   \
  X(Orecdeli, "ORECDELI")                       \
  X(Orecfm, "ORECFM")                           \
  X(Os2, "OS2")                                 \
  X(Os2clip, "OS2CLIP")                         \
  X(Os2p, "OS2P")                               \
  X(Otabs, "OTABS")                             \
  X(Out, "OUT")                                 \
  X(Output, "OUTPUT")                           \
  X(P, "P")                                     \
  X(Pack, "PACK")                               \
  X(Page, "PAGE")                               \
  X(Panel, "PANEL")                             \
  X(Panelid, "PANELID")                         \
  X(Part, "PART")                               \
  X(Paste, "PASTE")                             \
  X(Path1, "PATH1")                             \
  X(Path2, "PATH2")                             \
  X(Path3, "PATH3")                             \
  X(Pgm, "PGM")                                 \
  X(Pgmn, "PGMN")                               \
  X(Pink, "PINK")                               \
  X(Popupd, "POPUPD")                           \
  X(Popupp, "POPUPP")                           \
  X(Prefix, "PREFIX")                           \
  X(Prev, "PREV")                               \
  X(Primitive, "PRIMITIVE")                     \
  X(Print, "PRINT")                             \
  X(Proc, "PROC")                               \
  X(Process, "PROCESS")                         \
  X(Profile, "PROFILE")                         \
  X(Prompt, "PROMPT")                           \
  X(Qmod, "QMOD")                               \
  X(R, "R")                                     \
  X(RangeCmd, "RANGE_CMD")                      \
  X(Rchange, "RCHANGE")                         \
  X(Recfm, "RECFM")                             \
  X(Recovery, "RECOVERY")                       \
  X(Recovry, "RECOVRY")                         \
  X(Recvry, "RECVRY")                           \
  X(Red, "RED")                                 \
  X(Reinit, "REINIT")                           \
  X(Renum, "RENUM")                             \
  X(Replace, "REPLACE")                         \
  X(Reset, "RESET")                             \
  X(Retrieve, "RETRIEVE")                       \
  X(Return, "RETURN")                           \
  X(Rexx, "REXX")                               \
  X(Rfind, "RFIND")                             \
  X(Right, "RIGHT")                             \
  X(RightDblLogical, "RIGHT_DBL_LOGICAL")       \
  X(RightDblPhysical, "RIGHT_DBL_PHYSICAL")     \
  X(RightLogical, "RIGHT_LOGICAL")              \
  X(RightPhysical, "RIGHT_PHYSICAL")            \
  X(RightWord, "RIGHT_WORD")                    \
  X(RightWordEnd, "RIGHT_WORD_END")             \
  X(Rmacro, "RMACRO")                           \
  X(Rollback, "ROLLBACK")                       \
  X(Rr, "RR")                                   \
  X(S, "S")                                     \
  X(Sav, "SAV")                                 \
  X(Save, "SAVE")                               \
  X(Scan, "SCAN")                               \
  X(Screen, "SCREEN")                           \
  X(Scrollb, "SCROLLB")                         \
  X(Scrolle, "SCROLLE")                         \
  X(Seek, "SEEK")                               \
  X(SeekCounts, "SEEK_COUNTS")                  \
  X(Sel, "SEL")                                 \
  X(Select, "SELECT")                           \
  X(Seq, "SEQ")                                 \
  X(Shared, "SHARED")                           \
  X(Shift, "SHIFT")                             \
  X(Size, "SIZE")                               \
  X(Skip, "SKIP")                               \
  X(Small, "SMALL")                             \
  X(Sort, "SORT")                               \
  X(Spe, "SPE")                                 \
  X(Special, "SPECIAL")                         \
  X(Split, "SPLIT")                             \
  X(Stack, "STACK")                             \
  X(Stats, "STATS")                             \
  X(Std, "STD")                                 \
  X(Submit, "SUBMIT")                           \
  X(Suffix, "SUFFIX")                           \
  X(Swap, "SWAP")                               \
  X(System, "SYSTEM")                           \
  X(Tab, "TAB")                                 \
  X(Tabs, "TABS")                               \
  X(Tabsline, "TABSLINE")                       \
  X(Taskabort, "TASKABORT")                     \
  X(Qbrow, "QBROW")                             \
  X(Te, "TE")                                   \
  X(Qedit, "QEDIT")                             \
  X(Tenter, "TENTER")                           \
  X(Text, "TEXT")                               \
  X(Tf, "TF")                                   \
  X(Qflbrow, "QFLBROW")                         \
  X(Qflcopy, "QFLCOPY")                         \
  X(Qflcrea, "QFLCREA")                         \
  X(Qfledit, "QFLEDIT")                         \
  X(Qflfgnd, "QFLFGND")                         \
  X(Qfllprt, "QFLLPRT")                         \
  X(Qflmove, "QFLMOVE")                         \
  X(Tflow, "TFLOW")                             \
  X(Qflprof, "QFLPROF")                         \
  X(Qflrepl, "QFLREPL")                         \
  X(Qflutil, "QFLUTIL")                         \
  X(Qflview, "QFLVIEW")                         \
  X(Tiny, "TINY")                               \
  X(Tj, "TJ")                                   \
  X(Tjoin, "TJOIN")                             \
  X(Top, "TOP")                                 \
  X(Transfer, "TRANSFER")                       \
  X(Ts, "TS")                                   \
  X(Tso, "TSO")                                 \
  X(Qved1, "QVED1")                             \
  X(Qved2, "QVED2")                             \
  X(Qvedv, "QVEDV")                             \
  X(Tsplit, "TSPLIT")                           \
  X(Turq, "TURQ")                               \
  X(Turquoise, "TURQUOISE")                     \
  X(Qview, "QVIEW")                             \
  X(Type, "TYPE")                               \
  X(Uc, "UC")                                   \
  X(Ucc, "UCC")                                 \
  X(Ucuc, "UCUC")                               \
  X(Undo, "UNDO")                               \
  X(Unlock, "UNLOCK")                           \
  X(Unnumber, "UNNUMBER")                       \
  X(Up, "UP")                                   \
  X(UpLogical, "UP_LOGICAL")                    \
  X(UpPhysical, "UP_PHYSICAL")                  \
  X(User, "USER")                               \
  X(UserState, "USER_STATE")                    \
  X(V, "V")                                     \
  X(Variable, "VARIABLE")                       \
  X(Version, "VERSION")                         \
  X(View, "VIEW")                               \
  X(Wdir, "WDIR")                               \
  X(White, "WHITE")                             \
  X(Winclip, "WINCLIP")                         \
  X(Word, "WORD")                               \
  X(WpBspLogical, "WP_BSP_LOGICAL")             \
  X(WpBspPhysical, "WP_BSP_PHYSICAL")           \
  X(X, "X")                                     \
  X(Xctl, "XCTL")                               \
  X(Xlatebc, "XLATEBC")                         \
  X(Xmacro, "XMACRO")                           \
  X(Xstatus, "XSTATUS")                         \
  X(Xx, "XX")                                   \
  X(Y, "Y")                                     \
  X(Yellow, "YELLOW")                           \
  X(Yes, "YES")                                 \
  X(Z, "Z")                                     \
  X(Zbackspace, "ZBACKSPACE")                   \
  X(Zcl, "ZCL")                                 \
  X(Zclropts, "ZCLROPTS")                       \
  X(Zcmd, "ZCMD")                               \
  X(Zcmdname, "ZCMDNAME")                       \
  X(Zcol1, "ZCOL1")                             \
  X(Zcol2, "ZCOL2")                             \
  X(Zconf, "ZCONF")                             \
  X(Zcpcmd, "ZCPCMD")                           \
  X(Zcpqname, "ZCPQNAME")                       \
  X(Zcr, "ZCR")                                 \
  X(Zdelconf, "ZDELCONF")                       \
  X(Zdsn, "ZDSN")                               \
  X(Zdsnret, "ZDSNRET")                         \
  X(Zedbase, "ZEDBASE")                         \
  X(Zedfqnm, "ZEDFQNM")                         \
  X(Zedname, "ZEDNAME")                         \
  X(Zepname, "ZEPNAME")                         \
  X(Zepr, "ZEPR")                               \
  X(Zesc, "ZESC")                               \
  X(Zfg, "ZFG")                                 \
  X(Zfname, "ZFNAME")                           \
  X(Zispprim, "ZISPPRIM")                       \
  X(Zkratesw, "ZKRATESW")                       \
  X(Zlcmname, "ZLCMNAME")                       \
  X(Zline, "ZLINE")                             \
  X(Zlines, "ZLINES")                           \
  X(Zlpact, "ZLPACT")                           \
  X(Zlpname, "ZLPNAME")                         \
  X(Zlpr, "ZLPR")                               \
  X(ZlAltKey, "ZL_ALT_KEY")                     \
  X(ZlCtrlKey, "ZL_CTRL_KEY")                   \
  X(Zmdt, "ZMDT")                               \
  X(Zmm, "ZMM")                                 \
  X(Zmsg, "ZMSG")                               \
  X(Zmsg01, "ZMSG01")                           \
  X(Zmsg02, "ZMSG02")                           \
  X(Zprim, "ZPRIM")                             \
  X(Zrexxpgm, "ZREXXPGM")                       \
  X(Zrowb, "ZROWB")                             \
  X(Zrowt, "ZROWT")                             \
  X(ZrAltKey, "ZR_ALT_KEY")                     \
  X(ZrCtrlKey, "ZR_CTRL_KEY")                   \
  X(Zscr, "ZSCR")                               \
  X(Zsel, "ZSEL")                               \
  X(Zstack, "ZSTACK")                           \
  X(Zstr1, "ZSTR1")                             \
  X(Zstr2, "ZSTR2")                             \
  X(Ztimes, "ZTIMES")                           \
  X(Ztrail, "ZTRAIL")                           \
  X(Zvars, "ZVARS")

enum Keyword : uint16_t {
  kKwEmpty = 0,  // the empty entry
#define QVED_KEYWORD_ENUM(name, text) kKw##name,
  QVED_KEYWORDS(QVED_KEYWORD_ENUM)
#undef QVED_KEYWORD_ENUM
      kKeywordCount,  // entries including the empty one
};
static_assert(kKwLeftParen == 3);
static_assert(kKeywordCount == 3 + 472);

// Keyword entry `index` (a `Keyword` value).
inline const Cvs* KeywordText(uint16_t index) {
  return StringConstant(ConstGroup::kKeywords, index);
}

// The keyword index whose text equals `text` exactly (byte for byte; callers
// upper-case first where case does not matter); kKwEmpty when there is none.
// The two data markers are found too. Binary search over a sorted view.
Keyword KeywordIndex(std::string_view text);
Keyword KeywordIndex(const Cvs* text);

}  // namespace qved
