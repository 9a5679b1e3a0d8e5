// Getters of the system variables read through VarGet, the dates and times
// on a chosen clock, and the runners' checks of the attribute record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dialog/sysvar_getters.hh"
#include "dialog/sysvar_screen.hh"
#include "foundation/char_tables.hh"
#include "platform/headless.hh"
#include "sysvar_test_support.hh"

namespace qved::test {
namespace {

using SysvarGetterTest = SysvarTest;

// The time FixedClock hands out; tests set it before each read so results do not depend on the
// wall clock.
OsDateTime g_now;
void FixedClock(OsDateTime* now) {
  *now = g_now;
}
// Seconds are fixed at 59 and never appear in the expected strings, since the formatted times show
// only hours and minutes.
OsDateTime At(uint16_t year, uint8_t month, uint8_t day, uint8_t hours, uint8_t minutes) {
  OsDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hours = hours;
  t.minutes = minutes;
  t.seconds = 59;
  return t;
}

// Values with the fixture's defaults. Getters 16, 20, 35 and 14 change in the next test once the
// start info or keyboard kind is set.
TEST_F(SysvarGetterTest, FixedAndSimpleValues) {
  const struct {
    uint16_t n;
    const char* value;
  } cases[] = {
      {1, ""},      {12, ""},    {36, "1.2.2"}, {38, "12"},    {48, "1993/FEB/08"}, {4, "437"},
      {7, "C"},     {16, "250"}, {21, "00"},    {22, ""},      {23, "00"},          {35, "1"},
      {20, "0000"}, {14, "40"},  {39, "VGA"},   {17, "80686"}, {5, "80687"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.n), c.value) << "getter " << c.n;
}

// Values come from SysvarStart: paths verbatim, default_lrecl in decimal, application_depth
// zero-padded to four digits (3 gives "0003"), processor_mhz snapped by ClockRating (31 gives
// "33").
TEST_F(SysvarGetterTest, ValuesFromTheRunAndTheSettings) {
  SysvarStartInfo& start = SysvarStart();
  start.path1 = "/opt/qved/";
  start.path2 = "/home/user/qved/";
  start.default_lrecl = 80;
  start.application_depth = [] { return uint16_t{3}; };
  start.active_logical_screen = [] { return uint16_t{4}; };
  start.processor_mhz = 31;
  EXPECT_EQ(Read(33), "/opt/qved/");
  EXPECT_EQ(Read(34), "/home/user/qved/");
  EXPECT_EQ(Read(16), "80");
  EXPECT_EQ(Read(20), "0003");
  EXPECT_EQ(Read(35), "4");
  EXPECT_EQ(Read(18), "33");

  // Kind 1 gives "48", kind 2 gives "96", and any other kind, including 0 and 3, gives "40".
  for (uint16_t kind : {0, 1, 2, 3}) {
    Sysvars().keyboard_kind = kind;
    EXPECT_EQ(Read(14), kind == 1 ? "48" : kind == 2 ? "96" : "40") << kind;
  }

  // Memory classes 2 and 3 map to the same size and name.
  const char* sizes[] = {"4000", "8000", "16000", "16000", "32000"};
  const char* names[] = {"TINY", "SMALL", "MEDIUM", "MEDIUM", "LARGE"};
  for (uint8_t memory_class = 0; memory_class <= 4; ++memory_class) {
    start.memory_class = memory_class;
    EXPECT_EQ(Read(46), sizes[memory_class]);
    EXPECT_EQ(Read(47), names[memory_class]);
  }

  // Getter 37 reports MemAvail in whole units of 1024 with a 'K' suffix, so it is compared with
  // the same integer division done here.
  const std::string available = Read(37);
  ASSERT_GE(available.size(), 2u);
  EXPECT_EQ(available.back(), 'K');
  EXPECT_EQ(available.substr(0, available.size() - 1), std::to_string(MemAvail() / 1024));

  // Getter 19 names some system other than "DOS" unless running_under_dos is set.
  EXPECT_NE(Read(19), "DOS");
  EXPECT_FALSE(Read(19).empty());
  start.running_under_dos = true;
  EXPECT_EQ(Read(19), "DOS");
}

// ClockRating moves a measured value to a nearby rating: 23 and 27 both go to 25, 31 and 35 to 33,
// 98 and 102 to 100. Values such as 28 and 40 are kept, and 0 stays 0.
TEST_F(SysvarGetterTest, ClockRatingSnapsToTheNearbyNominalValue) {
  const struct {
    uint16_t measured;
    uint16_t rating;
  } cases[] = {{23, 25}, {27, 25}, {28, 28}, {31, 33},  {35, 33},   {48, 50}, {64, 66},
               {68, 66}, {73, 75}, {77, 75}, {98, 100}, {102, 100}, {40, 40}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ClockRating(c.measured), c.rating) << c.measured;
}

// Without a screen the getters report "MONO" and zeros. With one, 26 and 27 multiply the cell size
// by the column and row counts (cell_width * 100 for this 100-column screen), and 40 follows the
// terminal's colour flag.
TEST_F(SysvarGetterTest, ScreenValuesComeFromTheAttachedScreen) {
  EXPECT_EQ(Read(40), "MONO");  // no screen yet
  EXPECT_EQ(Read(28), "0");
  EXPECT_EQ(Read(25), "0");
  HeadlessTerminal terminal(30, 100, true);
  SetActiveScreen(&terminal);
  const VideoMode mode = terminal.Mode();
  EXPECT_EQ(Read(24), std::to_string(mode.cell_width));
  EXPECT_EQ(Read(25), std::to_string(mode.cell_height));
  EXPECT_EQ(Read(26), std::to_string(mode.cell_width * 100));
  EXPECT_EQ(Read(27), std::to_string(mode.cell_height * 30));
  EXPECT_EQ(Read(28), "30");
  EXPECT_EQ(Read(29), "100");
  EXPECT_EQ(Read(40), "COLOR");
  HeadlessTerminal mono(25, 80, false);
  SetActiveScreen(&mono);
  EXPECT_EQ(Read(40), "MONO");
}

// An unknown adapter type such as -1 falls back to "VGA".
TEST_F(SysvarGetterTest, AdapterNames) {
  const struct {
    int type;
    bool colour;
    const char* name;
  } cases[] = {{0, false, "MDA"}, {1, true, "CGA"}, {2, true, "EGA"},  {7, true, "8514"},
               {9, false, "XGA"}, {3, true, "VGA"}, {-1, false, "VGA"}};
  for (const auto& c : cases) EXPECT_EQ(AdapterName(c.type, c.colour), c.name) << c.type;
}

// Getters 2 and 3 give the colour table as hex text. Before the display services run, 2 follows a
// well-formed ZCLROPTS in the profile; a value one digit too long, or with non-hex characters, is
// ignored and the defaults come back.
TEST_F(SysvarGetterTest, ColourTablesAsHexDigits) {
  const std::string defaults = "01000707070F07070F0F0770070A0A0C070B0E0F071F";
  EXPECT_EQ(Read(3), defaults);
  EXPECT_EQ(Read(2), defaults);
  // Before the display services run, the current table is what ZCLROPTS
  // will install; a malformed ZCLROPTS is not.
  const std::string own = "0000" + defaults.substr(4, 38) + "4F";
  StoreIn(profile_, "ZCLROPTS", own);
  EXPECT_EQ(Read(2), own);
  StoreIn(profile_, "ZCLROPTS", own + "0");
  EXPECT_EQ(Read(2), defaults);
  StoreIn(profile_, "ZCLROPTS", own.substr(0, 42) + "XY");
  EXPECT_EQ(Read(2), defaults);
}

// Getters 41 to 44 each return one 256-byte translation table copied byte for byte, in the order
// of tables[n - 41].
TEST_F(SysvarGetterTest, TranslationTablesAsValues) {
  const CharTable* tables[] = {&AsciiToEbcdicTable(), &EbcdicToAsciiTable(),
                               &AsciiToEbcdicDisplayTable(), &EbcdicToAsciiDisplayTable()};
  for (uint16_t n = 41; n <= 44; ++n) {
    const std::string value = Read(n);
    ASSERT_EQ(value.size(), 256u) << n;
    EXPECT_EQ(value, std::string(tables[n - 41]->begin(), tables[n - 41]->end())) << n;
  }
}

// Getter 6 gives the working directory with its first character, the leading '/', dropped. Setter
// 62 set to "Y" makes it upper-case the result with CharToUpper. The original directory is
// restored so later tests run where they expect.
TEST_F(SysvarGetterTest, CurrentDirectoryWithoutItsLeadingSeparator) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path here = directory_ / "Mixed";
  std::filesystem::create_directories(here);
  std::filesystem::current_path(here);
  const std::string expected = here.string().substr(1);
  EXPECT_EQ(Read(6), expected);
  Put(62, "Y");
  std::string upper = expected;
  for (char& c : upper) c = CharToUpper(c);
  EXPECT_EQ(Read(6), upper);
  std::filesystem::current_path(before);
}

// At 1 Feb 1993, 14:05, getter 13 gives "93.032" (31 days of January plus 1). Getter 31 uses ':'
// until setter 23 changes the time separator.
TEST_F(SysvarGetterTest, DatesAndTimesInTheUsersForm) {
  SysvarSetClock(&FixedClock);
  g_now = At(1993, 2, 1, 14, 5);
  EXPECT_EQ(Read(13), "93.032");
  EXPECT_EQ(Read(11), "01");
  EXPECT_EQ(Read(15), "02");
  EXPECT_EQ(Read(30), "1993");
  EXPECT_EQ(Read(45), "93");
  EXPECT_EQ(Read(31), "14:05 ");

  const struct {
    const char* order;
    const char* separator;
    const char* pattern;
    const char* date;
  } forms[] = {
      {"0", "/", "MM/DD/YY", "02/01/93"},
      {"1", ".", "DD.MM.YY", "01.02.93"},
      {"2", "-", "YY-MM-DD", "93-02-01"},
      {"3", "-", "YY-MM-DD", "93-02-01"},
  };
  // Setter 20 picks the date order and 21 its separator; orders 2 and 3 both give the year-first
  // form. Getter 9 returns the pattern, while 8 and 10 both return the date.
  for (const auto& f : forms) {
    Put(20, f.order);
    Put(21, f.separator);
    EXPECT_EQ(Read(9), f.pattern) << f.order;
    EXPECT_EQ(Read(8), f.date) << f.order;
    EXPECT_EQ(Read(10), f.date) << f.order;
  }

  const struct {
    uint8_t hours;
    uint8_t minutes;
    const char* clock24;
    const char* clock12;
  } times[] = {
      {14, 5, "14.05 ", " 2.05p"},  {0, 30, "00.30 ", "12.30a"}, {12, 0, "12.00 ", "12.00p"},
      {11, 59, "11.59 ", "11.59a"}, {23, 1, "23.01 ", "11.01p"}, {9, 9, "09.09 ", " 9.09a"},
  };
  Put(23, ".");
  for (const auto& t : times) {
    g_now = At(1993, 2, 1, t.hours, t.minutes);
    // Setter 22 picks the 24-hour ("1") or 12-hour ("0") form for getter 32. In the 12-hour form
    // the hour is blank-padded and followed by 'a' or 'p', hour 0 shows as 12a and 12 as 12p. The
    // 24-hour form ends with a blank.
    Put(22, "1");
    EXPECT_EQ(Read(32), t.clock24);
    EXPECT_EQ(Read(31), t.clock24);
    Put(22, "0");
    EXPECT_EQ(Read(32), t.clock12);
    EXPECT_EQ(Read(31), t.clock24) << "getter 31 always uses the 24-hour clock";
  }
}

// Leap days count: 1 March is day 61 in 1996 and 2000 but day 60 in 1900, which the century rule
// excludes. 31 Dec 2024 is day 366. Only the last two year digits print, so 1900 and 2000 both
// show "00".
TEST_F(SysvarGetterTest, DayOfYearCountsLeapDays) {
  const struct {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    const char* julian;
  } cases[] = {{1993, 1, 1, "93.001"}, {1993, 12, 31, "93.365"}, {1996, 3, 1, "96.061"},
               {1900, 3, 1, "00.060"}, {2000, 3, 1, "00.061"},   {2024, 12, 31, "24.366"}};
  SysvarSetClock(&FixedClock);
  for (const auto& c : cases) {
    g_now = At(c.year, c.month, c.day, 0, 0);
    EXPECT_EQ(Read(13), c.julian) << c.year << "-" << int{c.month} << "-" << int{c.day};
  }
}

// Each read asks the clock again rather than reusing the stored value, then stores the result in
// the profile under the getter attribute. VarPut to the variable returns 1, yet the next read is
// still computed from the clock.
TEST_F(SysvarGetterTest, EveryReadAsksTheClockAgain) {
  SysvarSetClock(&FixedClock);
  g_now = At(2026, 12, 12, 16, 40);
  EXPECT_EQ(Read(31, "ZTIME"), "16:40 ");
  g_now = At(2026, 12, 12, 16, 41);
  EXPECT_EQ(Get("ZTIME"), "16:41 ");
  EXPECT_EQ(ValueIn(profile_, "ZTIME"), "16:41 ") << "the result is stored back";
  EXPECT_EQ(AttributeIn(profile_, "ZTIME"), (VarAttribute{kVarGetter, 31}));
  // A write to a computed variable changes nothing.
  EXPECT_EQ(VarPut("ZTIME", "noon"), 1);
  EXPECT_EQ(Get("ZTIME"), "16:41 ");
}

// The runners refuse getter numbers 0, 49 and 0xFFFF, setter numbers 0 and 63, a truncated record
// and a null record: no value is returned or stored.
TEST_F(SysvarGetterTest, RunnersCheckTheAttributeRecord) {
  CvsBuffer<8> name("ZX");
  CvsBuffer<8> value("n");
  const VarAttributeRecord getter36 = VarMakeAttributeRecord({kVarGetter, 36});
  CvsBuffer<4> short_record;
  // Only the first 3 bytes of a valid getter record are copied, giving a record too short to read.
  CvsCopyBytes(short_record, getter36->text(), 3);

  const MemHandle stored = GetterRun(profile_, name, getter36);
  ASSERT_NE(stored, kNullHandle);
  {
    MemLocked<Cvs> locked(stored);
    EXPECT_EQ(locked->view(), "1.2.2");
  }
  EXPECT_EQ(AttributeIn(profile_, "ZX"), (VarAttribute{kVarGetter, 36}));
  for (uint16_t n : {0, 49, 0xFFFF}) {
    const VarAttributeRecord record = VarMakeAttributeRecord({kVarGetter, n});
    EXPECT_EQ(GetterRun(profile_, name, record), kNullHandle) << n;
  }
  EXPECT_EQ(GetterRun(profile_, name, short_record), kNullHandle);
  EXPECT_EQ(GetterRun(profile_, name, nullptr), kNullHandle);

  CvsBuffer<8> other("ZY");
  for (uint16_t n : {0, 63}) {
    const VarAttributeRecord record = VarMakeAttributeRecord({kVarSetter, n});
    SetterRun(profile_, other, value, record);
    EXPECT_EQ(ValueIn(profile_, "ZY"), "<none>") << n;
  }
  SetterRun(profile_, other, value, short_record);
  EXPECT_EQ(ValueIn(profile_, "ZY"), "<none>");
  const VarAttributeRecord setter1 = VarMakeAttributeRecord({kVarSetter, 1});
  // A null value makes setter 1 store "Y" with its attribute, and the value "n" is stored as "N".
  SetterRun(profile_, other, nullptr, setter1);
  EXPECT_EQ(ValueIn(profile_, "ZY"), "Y");
  EXPECT_EQ(AttributeIn(profile_, "ZY"), (VarAttribute{kVarSetter, 1}));
  SetterRun(profile_, other, value, setter1);
  EXPECT_EQ(ValueIn(profile_, "ZY"), "N");
}

}  // namespace
}  // namespace qved::test
