#pragma once
// The process-wide settings that the system-variable setters write and that
// the subsystems owning them read, and the start-up facts the getters and
// setters consult. Settings that already have an owner elsewhere (the
// sound switch, the display option bytes, the pending operating-system
// command, the deferred-work flags) are written there; everything else is
// kept here until its owner takes it over, and read through `Sysvars()`.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/cvs.hh"
#include "platform/keyboard.hh"

namespace qved {

// File-list search attributes (setter 2).
inline constexpr uint16_t kFileSearchNormal = 0x10;        // normal files and directories
inline constexpr uint16_t kFileSearchHiddenSystem = 0x16;  // also hidden and system files

// Global setting bits (setter 8).
inline constexpr uint8_t kGlobalSetting02 = 0x02;

// Screen-mode setting bits (setters 46 to 49).
inline constexpr uint8_t kScreenModeBit1 = 0x01;
inline constexpr uint8_t kScreenModeBit2 = 0x02;
inline constexpr uint8_t kScreenModeFontAtStart = 0x04;
inline constexpr uint8_t kScreenModeFontAtExit = 0x08;

// Lone-key mask bits (setters 31 to 34) handed to KeybdSetAddlKeys.
inline constexpr uint16_t kLoneLeftCtrl = 0x01;
inline constexpr uint16_t kLoneLeftAlt = 0x02;
inline constexpr uint16_t kLoneRightCtrl = 0x04;
inline constexpr uint16_t kLoneRightAlt = 0x08;

struct SysvarSettings {
  // File lists (subsystem 7).
  uint16_t file_search_attributes = kFileSearchNormal;  // 2
  std::string file_list_sort_keys = "N";                // 12: letters of N, E, D, S; empty = none

  // Edit sessions and the application manager (subsystem 6).
  uint8_t global_bits = kGlobalSetting02;     // 8
  char command_delimiter = ';';               // 9
  bool edit_read_only_files = true;           // 10
  bool edit_files_in_use = true;              // 11
  bool keep_edited_file_open = true;          // 13
  uint8_t vertical_cursor_margin = 1;         // 14
  uint8_t horizontal_cursor_margin = 1;       // 58
  uint8_t max_logical_screens = 2;            // 40
  bool command_line_file_option = false;      // 45
  std::string default_scroll_amount = "CSR";  // 50: "CSR", "DATA", "HALF", "PAGE" or a number
  bool write_every_profile = true;            // 59
  CvsBuffer<8> clipboard_name{"DEFAULT"};     // 60
  bool upper_case_file_names = false;         // 62

  // Cursor shape (screen layer): percent of the cell, 0 = the system's own.
  uint8_t cursor_size_insert = 0;    // 6
  uint8_t cursor_size_overtype = 0;  // 7

  // Dates and times; empty = the country's value.
  std::optional<uint8_t> date_order;   // 20: 0 to 3
  std::optional<char> date_separator;  // 21
  std::optional<bool> clock_24_hour;   // 22
  std::optional<char> time_separator;  // 23

  // Keyboard.
  char keyboard_setting_pi = 'I';      // 24
  char keyboard_setting_12 = '1';      // 25
  bool keyboard_setting_yn = false;    // 26
  uint8_t lone_key_time_limit = 3;     // 27
  uint16_t keyboard_kind = 0;          // 28: 0 standard, 1 enhanced, 2 identifies as 0xAB85/6
  uint16_t largest_keyboard_kind = 0;  // 28: the largest kind seen since start-up
  uint16_t lone_key_mask = 0;          // 31 to 34
  bool keyboard_rate_switch = false;   // 35
  uint8_t typematic_delay = 0;         // 36: 0 to 3
  uint8_t typematic_rate = 0;          // 37: 0 to 25
  uint8_t exit_typematic_delay = 0;    // 38
  uint8_t exit_typematic_rate = 0;     // 39

  // Search engine: pattern lengths from which the shift-table matcher is used.
  uint8_t shift_table_exact = 3;        // 41
  uint8_t shift_table_ignore_case = 1;  // 42

  // Screen-mode settings (kept only; the mode is not switched here).
  uint8_t screen_mode_bits = 0;        // 46 to 49
  uint8_t rows_first = 0;              // 52
  uint8_t rows_second = 0;             // 53
  uint8_t rows_full_screen_start = 0;  // 54
  uint8_t rows_full_screen_exit = 0;   // 55
  uint8_t rows_windowed_start = 0;     // 56
  uint8_t rows_windowed_exit = 0;      // 57
  bool screen_mode_changed = false;    // 46 to 49, 52 to 57, 61
};

// What the getters and setters need to know about the run. The start-up
// and the subsystems that own these facts fill them in.
struct SysvarStartInfo {
  // /G: no processor timing, keyboard rate and lone keys off at start-up.
  bool no_timing = false;
  // The build for a single-tasking system runs (never on Linux); the
  // keyboard and system-name rules branch on it.
  bool running_under_dos = false;
  // That system reported itself as version 10.30 (never on Linux).
  bool dos_version_10_30 = false;
  // 0 to 4 ("TINY" ... "LARGE"), from phase 2.
  uint8_t memory_class = 4;
  // The search paths, each ending in "/".
  std::string path1;
  std::string path2;
  // The processor clock measured at phase 0, in MHz (0 when not measured).
  uint16_t processor_mhz = 0;
  // LRECL of the edit profile DEFAULT as loaded at start-up.
  uint16_t default_lrecl = 250;
  // The depth of the application chain of the active logical screen and
  // the number of that screen (1 to 4); null means 0 and 1.
  uint16_t (*application_depth)() = nullptr;
  uint16_t (*active_logical_screen)() = nullptr;
};

// The keyboard services the setters call; tests replace them.
struct SysvarKeyboardOps {
  KeybdCode (*test_enhanced)(KeyRecord* record, uint16_t* kind) = &KeybdTestEnh;
  KeybdCode (*set_lone_keys)(uint16_t mask) = &KeybdSetAddlKeys;
  KeybdCode (*set_typematic)(uint16_t rate, uint16_t delay) = &KeybdTmRate;
};

SysvarSettings& Sysvars();
SysvarStartInfo& SysvarStart();
SysvarKeyboardOps& SysvarKeyboard();

// QUPROF12.VP exists along the search paths (noted by the variable services
// at phase 21): false on a first run.
bool SysvarUserProfilePresent();

// The effective date and time conventions: the setting, else the country's.
uint8_t SysvarDateOrder();
char SysvarDateSeparator();
bool SysvarClock24Hour();
char SysvarTimeSeparator();

// Back to the values of a fresh process (settings, start facts, keyboard).
void SysvarResetForTesting();

}  // namespace qved
