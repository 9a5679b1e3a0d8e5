#pragma once
// The numbers of the getters and setters of the system variables. A variable
// file binds a variable to one with "@n" (QVEDIPRF.VP: ZDATE = @8,
// ZSOUND = 'Y' @1), so the numbers are part of the stored format and never
// change; the names say what each one stands for. The comment after each
// name is the variable the shipped profile binds to it.
#include <cstdint>

namespace qved {

enum class SysvarGetter : uint16_t {
  kEmpty = 1,                  // ZNULL
  kCurrentColours = 2,         // ZCLRCURR
  kDefaultColours = 3,         // ZCLRDFLT
  kCodePage = 4,               // ZCODEPG
  kCoprocessor = 5,            // ZCOPROC
  kCurrentDirectory = 6,       // ZCURDIR
  kCurrentDrive = 7,           // ZCURDRV
  kDate = 8,                   // ZDATE
  kDatePattern = 9,            // ZDATEFMT
  kToday = 10,                 // ZTODAY, the same as kDate
  kDay = 11,                   // ZDAY
  kEmptyToo = 12,              // ZEMPTY
  kJulianDate = 13,            // ZJDATE
  kFunctionKeyCount = 14,      // ZKEYS
  kMonth = 15,                 // ZMONTH
  kDefaultLrecl = 16,          // ZDFLRECL
  kProcessor = 17,             // ZPROC
  kClockRating = 18,           // ZPROCMHZ
  kSystemName = 19,            // ZOPSYS
  kApplicationDepth = 20,      // ZAPPLDEP
  kMachineModel = 21,          // ZMODEL
  kMachineDescription = 22,    // ZMACHINE
  kMachineSubmodel = 23,       // ZSUBMODL
  kCellWidth = 24,             // ZCELLW
  kCellHeight = 25,            // ZCELLH
  kHorizontalPixels = 26,      // ZHRES
  kVerticalPixels = 27,        // ZVRES
  kScreenRows = 28,            // ZSCRROWS
  kScreenColumns = 29,         // ZSCRCOLS
  kYear = 30,                  // ZSTDYEAR
  kTime24 = 31,                // ZTIME24
  kUserTime = 32,              // ZTIME
  kSearchPath1 = 33,           // ZPATH1
  kSearchPath2 = 34,           // ZPATH2
  kLogicalScreen = 35,         // ZSCREEN
  kVersion = 36,               // ZVERSION
  kStorageAvailable = 37,      // ZMEMAVL
  kRelease = 38,               // ZRELEASE
  kAdapterName = 39,           // ZADAPTER
  kColourOrMono = 40,          // ZDISPLAY
  kAsciiToEbcdic = 41,         // ZA2EEXCT
  kEbcdicToAscii = 42,         // ZE2AEXCT
  kAsciiToEbcdicDisplay = 43,  // ZA2EDISP
  kEbcdicToAsciiDisplay = 44,  // ZE2ADISP
  kYearOfCentury = 45,         // ZYEAR
  kMemorySize = 46,            // ZMEMSIZE
  kMemoryClassName = 47,       // ZMEMCLAS
  kBuildDate = 48,             // ZBLDDATE
};

enum class SysvarSetter : uint16_t {
  kSound = 1,                    // ZSOUND
  kHiddenFiles = 2,              // ZFLHIDDN
  kColourSwitch = 3,             // ZCOLOR
  kPendingCommand = 4,           // ZCPCMD
  kDisplayOption20 = 5,          // ZDSPOPT
  kCursorSizeInsert = 6,         // ZCSRINS
  kCursorSizeOvertype = 7,       // ZCSROVR
  kGlobalSetting02 = 8,          // ZGLBOPT
  kCommandDelimiter = 9,         // ZCMDDLM
  kEditReadOnlyFiles = 10,       // ZEDITRO
  kEditFilesInUse = 11,          // ZEDITUSE
  kFileListSortKeys = 12,        // ZFLSORT
  kKeepEditedFileOpen = 13,      // ZEDLOCK
  kVerticalCursorMargin = 14,    // ZVMARGIN
  kCursorShape = 15,             // ZCSRSHAP
  kInsertOffOnBusy = 16,         // ZINSBUSY
  kInsertOffOnInsertFull = 17,   // ZINSFULL
  kInsertOffOnProtected = 18,    // ZINSPROT
  kInsertOffOnReset = 19,        // ZINSRSET
  kDateOrder = 20,               // ZDATEORD
  kDateSeparator = 21,           // ZDATESEP
  kClock = 22,                   // ZCLOCK
  kTimeSeparator = 23,           // ZTIMESEP
  kKeyboardSettingPi = 24,       // ZKBDPI
  kKeyboardSetting12 = 25,       // ZKBD12
  kKeyboardSettingYn = 26,       // ZKBDYN
  kLoneKeyTimeLimit = 27,        // ZLONETIM
  kKeyboardKind = 28,            // ZKBDTYPE
  kBackspaceKey = 29,            // ZBSPKEY
  kEscKey = 30,                  // ZESCKEY
  kLeftAltTap = 31,              // ZLALTTAP
  kLeftCtrlTap = 32,             // ZLCTLTAP
  kRightAltTap = 33,             // ZRALTTAP
  kRightCtrlTap = 34,            // ZRCTLTAP
  kKeyboardRateSwitch = 35,      // ZKRATESW
  kTypematicDelay = 36,          // ZKDELAY
  kTypematicRate = 37,           // ZKRATE
  kExitTypematicDelay = 38,      // ZKXDELAY
  kExitTypematicRate = 39,       // ZKXRATE
  kMaxLogicalScreens = 40,       // ZSCRMAX
  kShiftTableExact = 41,         // ZSRCHEX
  kShiftTableIgnoreCase = 42,    // ZSRCHCI
  kDisplayOption2Bit10 = 43,     // ZDSPOPT2
  kCursorShowsField = 44,        // ZCSRFLD
  kCommandLineFileOption = 45,   // ZCLFILE
  kScreenModeBit1 = 46,          // ZSMODE1
  kScreenModeBit2 = 47,          // ZSMODE2
  kFontAtStart = 48,             // ZFONTSTA
  kFontAtExit = 49,              // ZFONTEND
  kDefaultScrollAmount = 50,     // ZSCROLL
  kDisplayOption2Bit01 = 51,     // ZDSPOPT3
  kRowsFirst = 52,               // ZSROWS1
  kRowsSecond = 53,              // ZSROWS2
  kRowsFullScreenStart = 54,     // ZFSROWS
  kRowsFullScreenExit = 55,      // ZFSROWSX
  kRowsWindowedStart = 56,       // ZWSROWS
  kRowsWindowedExit = 57,        // ZWSROWSX
  kHorizontalCursorMargin = 58,  // ZHMARGIN
  kWriteEveryProfile = 59,       // ZPROFALL
  kClipboardName = 60,           // ZCPQNAME
  kDisplayOption2Bit20 = 61,     // ZDSPOPT4
  kUpperCaseFileNames = 62,      // ZUPCASE
};

}  // namespace qved
