#include "dialog/sysvar_getters.hh"

#include <cstdlib>
#include <string_view>

#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_screen.hh"
#include "dialog/sysvar_settings.hh"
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
  CvsFormatULong(result, n, width, '0', 0);
}

void PutHexByte(Cvs* result, uint8_t byte) {
  const uint8_t raw[1] = {byte};
  CvsBuffer<1> source;
  CvsCopyBytes(source, raw, 1);
  CvsToHex(result, source);
}

void PutTable(Cvs* result, const CharTable& table) {
  CvsCopyBytes(result, table.data(), table.size());
}

void PutColours(Cvs* result, const ColourTable& table) {
  CvsToHex(result, table);
}

// The current directory without its leading separator.
void PutCurrentDirectory(Cvs* result) {
  CvsBuffer<kSysvarGetterResult> directory;
  if (OsCurDir(0, directory) != 0) return;
  std::string_view text = directory->view();
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  Put(result, text);
  if (Sysvars().upper_case_file_names) CvsUpper(result);
}

uint16_t ApplicationDepth() {
  auto* depth = SysvarStart().application_depth;
  return depth != nullptr ? depth() : 0;
}

uint16_t ActiveLogicalScreen() {
  auto* screen = SysvarStart().active_logical_screen;
  return screen != nullptr ? screen() : 1;
}

constexpr uint16_t kMemorySizes[5] = {4000, 8000, 16000, 16000, 32000};
constexpr const char* kMemoryNames[5] = {"TINY", "SMALL", "MEDIUM", "MEDIUM", "LARGE"};

}  // namespace

uint16_t ClockRating(uint16_t mhz) {
  for (uint16_t rating : {25, 33, 50, 66, 75, 100}) {
    if (std::abs(static_cast<int>(mhz) - rating) <= 2) return rating;
  }
  return mhz;
}

bool SysvarRunGetter(uint16_t n, Cvs* result) {
  if (n == 0 || n > kSysvarGetterCount) return false;
  result->length = 0;
  const SysvarSettings& settings = Sysvars();
  const SysvarStartInfo& start = SysvarStart();
  switch (n) {
    case 1:
    case 12:
      break;
    case 2:
      PutColours(result, SysvarCurrentColours());
      break;
    case 3:
      PutColours(result, SysvarDefaultColours());
      break;
    case 4:
      PutNumber(result, CurrentCountryInfo().code_page);
      break;
    case 5:
      Put(result, OsMachine().coprocessor);
      break;
    case 6:
      PutCurrentDirectory(result);
      break;
    case 7: {
      const uint16_t drive = OsCurDisk();
      const char letter = drive >= 1 && drive <= 26 ? static_cast<char>('A' + drive - 1) : 'C';
      Put(result, std::string_view(&letter, 1));
      break;
    }
    case 8:
    case 10:
      Put(result, FormatUserDate(SysvarNow(), SysvarDateTimeForm()));
      break;
    case 9:
      Put(result, FormatDatePattern(SysvarDateTimeForm()));
      break;
    case 11:
      PutNumber(result, SysvarNow().day, 2);
      break;
    case 13:
      Put(result, FormatJulianDate(SysvarNow()));
      break;
    case 14:
      Put(result, settings.keyboard_kind == 1 ? "48" : settings.keyboard_kind == 2 ? "96" : "40");
      break;
    case 15:
      PutNumber(result, SysvarNow().month, 2);
      break;
    case 16:
      PutNumber(result, start.default_lrecl);
      break;
    case 17:
      Put(result, OsMachine().processor);
      break;
    case 18:
      PutNumber(result, ClockRating(start.processor_mhz));
      break;
    case 19:
      Put(result, start.running_under_dos    ? std::string_view("DOS")
                  : OsVersion().name.empty() ? std::string_view("Linux")
                                             : OsVersion().name);
      break;
    case 20:
      PutNumber(result, ApplicationDepth(), 4);
      break;
    case 21:
      PutHexByte(result, OsMachine().model);
      break;
    case 22:
      Put(result, OsMachine().model_description);
      break;
    case 23:
      PutHexByte(result, 0);  // no submodel is reported here
      break;
    case 24:
      PutNumber(result, SysvarVideoMode().cell_width);
      break;
    case 25: {
      const SysvarVideo video = SysvarVideoMode();
      PutNumber(result, video.rows != 0 ? video.vertical_pixels / video.rows : 0);
      break;
    }
    case 26: {
      const SysvarVideo video = SysvarVideoMode();
      PutNumber(result, static_cast<uint32_t>(video.cell_width) * video.cols);
      break;
    }
    case 27:
      PutNumber(result, SysvarVideoMode().vertical_pixels);
      break;
    case 28:
      PutNumber(result, SysvarVideoMode().rows);
      break;
    case 29:
      PutNumber(result, SysvarVideoMode().cols);
      break;
    case 30:
      PutNumber(result, SysvarNow().year, 4);
      break;
    case 31:
      Put(result, FormatTime24(SysvarNow(), SysvarTimeSeparator()));
      break;
    case 32:
      Put(result, FormatUserTime(SysvarNow(), SysvarDateTimeForm()));
      break;
    case 33:
      Put(result, start.path1);
      break;
    case 34:
      Put(result, start.path2);
      break;
    case 35:
      PutNumber(result, ActiveLogicalScreen());
      break;
    case 36:
      Put(result, "1.2.2");
      break;
    case 37:
      PutNumber(result, MemAvail() / 1024);
      CvsAppendChar(result, 'K');
      break;
    case 38:
      Put(result, "12");
      break;
    case 39:
      // The terminal reports no adapter type.
      Put(result, AdapterName(-1, SysvarVideoMode().colour));
      break;
    case 40:
      Put(result, SysvarVideoMode().colour ? "COLOR" : "MONO");
      break;
    case 41:
      PutTable(result, AsciiToEbcdicTable());
      break;
    case 42:
      PutTable(result, EbcdicToAsciiTable());
      break;
    case 43:
      PutTable(result, AsciiToEbcdicDisplayTable());
      break;
    case 44:
      PutTable(result, EbcdicToAsciiDisplayTable());
      break;
    case 45:
      PutNumber(result, SysvarNow().year % 100u, 2);
      break;
    case 46:
      PutNumber(result, kMemorySizes[start.memory_class <= 4 ? start.memory_class : 4]);
      break;
    case 47:
      Put(result, kMemoryNames[start.memory_class <= 4 ? start.memory_class : 4]);
      break;
    case 48:
      Put(result, "1993/FEB/08");
      break;
  }
  return true;
}

std::string SysvarGetterText(uint16_t n) {
  CvsBuffer<kSysvarGetterResult> result;
  if (!SysvarRunGetter(n, result)) return {};
  return std::string(result->view());
}

}  // namespace qved
