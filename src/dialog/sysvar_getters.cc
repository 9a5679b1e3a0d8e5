/*
 * Computes the system variables' values on demand. SysvarRunGetter clears the result, then
 * switches on the getter number to one of the Put helpers, which fill it from the settings,
 * start-up information, clock, video mode, machine data or memory manager. SysvarGetterText wraps
 * the same call in a buffer and returns a std::string.
 */
#include "dialog/sysvar_getters.hh"
#include "dialog/sysvar_numbers.hh"

#include <cstdlib>
#include <string_view>

#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_screen.hh"
#include "dialog/sysvar_settings.hh"
#include "foundation/build_info.hh"
#include "foundation/char_tables.hh"
#include "foundation/country_info.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_directories.hh"
#include "platform/os_environment.hh"

namespace qved {
namespace {

void Put(Cvs* result, std::string_view text) {
  CvsCopyView(result, text);
}

void PutNumber(Cvs* result, uint32_t n, uint16_t width = 0) {
  // Left-pads with '0' to `width`; a width of 0 adds no padding.
  CvsFormatULong(result, n, width, '0', 0);
}

void PutHexByte(Cvs* result, uint8_t byte) {
  // The byte goes through a one-byte buffer because CvsToHex converts a Cvs, giving two hex
  // digits.
  const uint8_t raw[1] = {byte};
  CvsBuffer<1> source;
  CvsCopyBytes(source, raw, 1);
  CvsToHex(result, source);
}

void PutTable(Cvs* result, const CharTable& table) {
  // The table bytes are copied raw, not converted to hex as the colour tables are.
  CvsCopyBytes(result, table.data(), table.size());
}

void PutColours(Cvs* result, const ColourTable& table) {
  CvsToHex(result, table);
}

// The current directory without its leading separator.
void PutCurrentDirectory(Cvs* result) {
  CvsBuffer<kSysvarGetterResult> directory;
  // When OsCurDir fails the result stays empty.
  if (OsCurDir(0, directory) != 0) return;
  std::string_view text = directory->view();
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  Put(result, text);
  if (Sysvars().upper_case_file_names) CvsUpper(result);
}

uint16_t ApplicationDepth() {
  auto* depth = SysvarStart().application_depth;
  // Without an installed hook the depth reads as 0.
  return depth != nullptr ? depth() : 0;
}

uint16_t ActiveLogicalScreen() {
  auto* screen = SysvarStart().active_logical_screen;
  // Without an installed hook the active screen reads as 1.
  return screen != nullptr ? screen() : 1;
}

// Indexed by the memory class, which is clamped to 4; classes 2 and 3 share one entry.
constexpr uint16_t kMemorySizes[5] = {4000, 8000, 16000, 16000, 32000};
constexpr const char* kMemoryNames[5] = {"TINY", "SMALL", "MEDIUM", "MEDIUM", "LARGE"};

}  // namespace

uint16_t ClockRating(uint16_t mhz) {
  for (uint16_t rating : {25, 33, 50, 66, 75, 100}) {
    // The candidates are checked in ascending order: 48 gives 50, 99 gives 100, and 30, near none
    // of them, stays 30.
    if (std::abs(static_cast<int>(mhz) - rating) <= 2) return rating;
  }
  return mhz;
}

bool SysvarRunGetter(uint16_t n, Cvs* result) {
  // The range check comes before the clear, so a rejected number leaves `result` untouched.
  if (n == 0 || n > kSysvarGetterCount) return false;
  // Every getter below appends to or writes over an empty result; the two empty getters leave it
  // at that.
  result->length = 0;
  const SysvarSettings& settings = Sysvars();
  const SysvarStartInfo& start = SysvarStart();
  switch (static_cast<SysvarGetter>(n)) {
    case SysvarGetter::kEmpty:
    case SysvarGetter::kEmptyToo:
      break;
    case SysvarGetter::kCurrentColours:
      PutColours(result, SysvarCurrentColours());
      break;
    case SysvarGetter::kDefaultColours:
      PutColours(result, SysvarDefaultColours());
      break;
    case SysvarGetter::kCodePage:
      PutNumber(result, CurrentCountryInfo().code_page);
      break;
    case SysvarGetter::kCoprocessor:
      Put(result, OsMachine().coprocessor);
      break;
    case SysvarGetter::kCurrentDirectory:
      PutCurrentDirectory(result);
      break;
    case SysvarGetter::kCurrentDrive: {
      const uint16_t drive = OsCurDisk();
      // Drive 1 is 'A' and 3 is 'C'; a drive outside 1 to 26 also shows as 'C'.
      const char letter = drive >= 1 && drive <= 26 ? static_cast<char>('A' + drive - 1) : 'C';
      Put(result, std::string_view(&letter, 1));
      break;
    }
    case SysvarGetter::kDate:
    case SysvarGetter::kToday:
      Put(result, FormatUserDate(SysvarNow(), SysvarDateTimeForm()));
      break;
    case SysvarGetter::kDatePattern:
      Put(result, FormatDatePattern(SysvarDateTimeForm()));
      break;
    case SysvarGetter::kDay:
      PutNumber(result, SysvarNow().day, 2);
      break;
    case SysvarGetter::kJulianDate:
      Put(result, FormatJulianDate(SysvarNow()));
      break;
    case SysvarGetter::kFunctionKeyCount:
      // Keyboard kind 1 gives "48", kind 2 gives "96", and any other value gives "40".
      Put(result, settings.keyboard_kind == 1 ? "48" : settings.keyboard_kind == 2 ? "96" : "40");
      break;
    case SysvarGetter::kMonth:
      PutNumber(result, SysvarNow().month, 2);
      break;
    case SysvarGetter::kDefaultLrecl:
      PutNumber(result, start.default_lrecl);
      break;
    case SysvarGetter::kProcessor:
      Put(result, OsMachine().processor);
      break;
    case SysvarGetter::kClockRating:
      PutNumber(result, ClockRating(start.processor_mhz));
      break;
    case SysvarGetter::kSystemName:
      // The DOS flag is checked first; after it comes the system's reported name, with "Linux"
      // when that name is empty.
      Put(result, start.running_under_dos    ? std::string_view("DOS")
                  : OsVersion().name.empty() ? std::string_view("Linux")
                                             : OsVersion().name);
      break;
    case SysvarGetter::kApplicationDepth:
      PutNumber(result, ApplicationDepth(), 4);
      break;
    case SysvarGetter::kMachineModel:
      PutHexByte(result, OsMachine().model);
      break;
    case SysvarGetter::kMachineDescription:
      Put(result, OsMachine().model_description);
      break;
    case SysvarGetter::kMachineSubmodel:
      PutHexByte(result, 0);  // no submodel is reported here
      break;
    case SysvarGetter::kCellWidth:
      PutNumber(result, SysvarVideoMode().cell_width);
      break;
    case SysvarGetter::kCellHeight: {
      const SysvarVideo video = SysvarVideoMode();
      // Zero rows give 0 instead of a division by zero; 400 pixels over 25 rows gives 16.
      PutNumber(result, video.rows != 0 ? video.vertical_pixels / video.rows : 0);
      break;
    }
    case SysvarGetter::kHorizontalPixels: {
      const SysvarVideo video = SysvarVideoMode();
      // Widened to 32 bits before multiplying: an 8-pixel cell and 80 columns give 640.
      PutNumber(result, static_cast<uint32_t>(video.cell_width) * video.cols);
      break;
    }
    case SysvarGetter::kVerticalPixels:
      PutNumber(result, SysvarVideoMode().vertical_pixels);
      break;
    case SysvarGetter::kScreenRows:
      PutNumber(result, SysvarVideoMode().rows);
      break;
    case SysvarGetter::kScreenColumns:
      PutNumber(result, SysvarVideoMode().cols);
      break;
    case SysvarGetter::kYear:
      PutNumber(result, SysvarNow().year, 4);
      break;
    case SysvarGetter::kTime24:
      Put(result, FormatTime24(SysvarNow(), SysvarTimeSeparator()));
      break;
    case SysvarGetter::kUserTime:
      Put(result, FormatUserTime(SysvarNow(), SysvarDateTimeForm()));
      break;
    case SysvarGetter::kSearchPath1:
      Put(result, start.path1);
      break;
    case SysvarGetter::kSearchPath2:
      Put(result, start.path2);
      break;
    case SysvarGetter::kLogicalScreen:
      PutNumber(result, ActiveLogicalScreen());
      break;
    case SysvarGetter::kVersion:
      Put(result, QVED_VERSION);
      break;
    case SysvarGetter::kStorageAvailable:
      // Whole kilobytes, rounded down, then 'K': 2,100,000 bytes give "2050K".
      PutNumber(result, MemAvail() / 1024);
      CvsAppendChar(result, 'K');
      break;
    case SysvarGetter::kRelease:
      Put(result, "12");
      break;
    case SysvarGetter::kAdapterName:
      // The terminal reports no adapter type.
      Put(result, AdapterName(-1, SysvarVideoMode().colour));
      break;
    case SysvarGetter::kColourOrMono:
      Put(result, SysvarVideoMode().colour ? "COLOR" : "MONO");
      break;
    case SysvarGetter::kAsciiToEbcdic:
      PutTable(result, AsciiToEbcdicTable());
      break;
    case SysvarGetter::kEbcdicToAscii:
      PutTable(result, EbcdicToAsciiTable());
      break;
    case SysvarGetter::kAsciiToEbcdicDisplay:
      PutTable(result, AsciiToEbcdicDisplayTable());
      break;
    case SysvarGetter::kEbcdicToAsciiDisplay:
      PutTable(result, EbcdicToAsciiDisplayTable());
      break;
    case SysvarGetter::kYearOfCentury:
      // The year 2024 gives "24".
      PutNumber(result, SysvarNow().year % 100u, 2);
      break;
    case SysvarGetter::kMemorySize:
      // Any class above 4 reads as entry 4.
      PutNumber(result, kMemorySizes[start.memory_class <= 4 ? start.memory_class : 4]);
      break;
    case SysvarGetter::kMemoryClassName:
      Put(result, kMemoryNames[start.memory_class <= 4 ? start.memory_class : 4]);
      break;
    case SysvarGetter::kBuildDate:
      Put(result, "1993/FEB/08");
      break;
  }
  return true;
}

std::string SysvarGetterText(uint16_t n) {
  CvsBuffer<kSysvarGetterResult> result;
  // An out-of-range number gives an empty string, which cannot be told apart from the empty
  // getters.
  if (!SysvarRunGetter(n, result)) return {};
  return std::string(result->view());
}

}  // namespace qved
