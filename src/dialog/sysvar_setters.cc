/*
 * Dispatches setter numbers to three topic groups and holds the session group itself.
 * SysvarRunSetter tries the session, display and keyboard groups in that order; each answers false
 * for numbers it does not own, so the first group that claims a number handles it. A session
 * setter normalises the working text through a rule and keeps the result in Sysvars() or hands it
 * to the subsystem that owns it. SysvarSetterText wraps this for callers that hold only a text.
 */
#include "dialog/sysvar_setters.hh"
#include "dialog/sysvar_numbers.hh"

#include "dialog/sysvar_settings.hh"
#include "foundation/country_info.hh"
#include "platform/os_time.hh"
#include "session/pending_os_command.hh"
#include "session/run_state.hh"

namespace qved {

bool SysvarStarting() {
  return CurrentRunState() == RunState::kStarting;
}

bool SysvarRunSetter(uint16_t n, SysvarValue& value) {
  // A number in range that no group claims also yields false.
  if (n == 0 || n > kSysvarSetterCount) return false;
  return SysvarSetSession(n, value) || SysvarSetDisplay(n, value) || SysvarSetKeyboard(n, value);
}

std::string SysvarSetterText(uint16_t n, std::string_view text) {
  SysvarValue value(text);
  // When no setter runs, the input comes back as given, not cut to 256 characters.
  if (!SysvarRunSetter(n, value)) return std::string(text);
  return std::string(value.view());
}

// Sound, file lists, edit sessions, the application manager, dates and
// times, search thresholds, scrolling, profiles, the clipboard.
bool SysvarSetSession(uint16_t n, SysvarValue& value) {
  SysvarSettings& s = Sysvars();
  switch (static_cast<SysvarSetter>(n)) {
    case SysvarSetter::kSound:
      // The sound switch goes straight to the operating-system layer and is not kept in the
      // settings.
      OsSetSound(RuleYesNoDefaultY(value));
      return true;
    case SysvarSetter::kHiddenFiles:
      // For example "n" or "x" selects normal files only, and "y" adds hidden and system files.
      s.file_search_attributes =
          RuleYesNoDefaultN(value) ? kFileSearchHiddenSystem : kFileSearchNormal;
      return true;
    case SysvarSetter::kPendingCommand:
      // Any earlier command is dropped; the variable itself stays empty.
      (void)TakePendingOsCommand();
      // An empty value leaves no command pending, since the take above already cleared any earlier
      // one.
      if (!value.view().empty()) SetPendingOsCommand(value.view());
      value.Set("");
      return true;
    case SysvarSetter::kGlobalSetting02:
      if (RuleYesNoDefaultY(value)) {
        s.global_bits |= kGlobalSetting02;
      } else {
        // The cast keeps the complemented mask within the 8-bit field.
        s.global_bits &= static_cast<uint8_t>(~kGlobalSetting02);
      }
      return true;
    case SysvarSetter::kCommandDelimiter:
      s.command_delimiter = RuleCommandDelimiter(value);
      return true;
    case SysvarSetter::kEditReadOnlyFiles:
      s.edit_read_only_files = RuleYesNoDefaultY(value);
      return true;
    case SysvarSetter::kEditFilesInUse:
      s.edit_files_in_use = RuleYesNoDefaultY(value);
      return true;
    case SysvarSetter::kFileListSortKeys:
      s.file_list_sort_keys = RuleSortKeys(value);
      return true;
    case SysvarSetter::kKeepEditedFileOpen:
      s.keep_edited_file_open = RuleYesNoDefaultY(value);
      return true;
    case SysvarSetter::kDateOrder:
      // The assignment always sets the optional, so an out-of-range value such as 7 fixes the
      // country's order of that moment instead of following later country changes.
      s.date_order = static_cast<uint8_t>(RuleNumber(value, 0, 3, CurrentCountryInfo().date_order));
      return true;
    case SysvarSetter::kDateSeparator:
      s.date_separator = RuleOneChar(value, CurrentCountryInfo().date_separator);
      return true;
    case SysvarSetter::kClock:
      // The fallback is bit 0 of the country's time format; "1" gives a 24-hour clock and "5"
      // takes the country's bit.
      s.clock_24_hour = RuleNumber(value, 0, 1, CurrentCountryInfo().time_format & 1) == 1;
      return true;
    case SysvarSetter::kTimeSeparator:
      s.time_separator = RuleOneChar(value, CurrentCountryInfo().time_separator);
      return true;
    case SysvarSetter::kMaxLogicalScreens:
      // For example "9" lies outside 1 to 4 and stores 2.
      s.max_logical_screens = static_cast<uint8_t>(RuleNumber(value, 1, 4, 2));
      return true;
    case SysvarSetter::kShiftTableExact:
      s.shift_table_exact = static_cast<uint8_t>(RuleNumber(value, 1, 255, 3));
      return true;
    case SysvarSetter::kShiftTableIgnoreCase:
      s.shift_table_ignore_case = static_cast<uint8_t>(RuleNumber(value, 1, 255, 1));
      return true;
    case SysvarSetter::kCommandLineFileOption:
      s.command_line_file_option = RuleYesNoDefaultN(value);
      return true;
    case SysvarSetter::kDefaultScrollAmount:
      s.default_scroll_amount = RuleScrollAmount(value);
      return true;
    case SysvarSetter::kWriteEveryProfile:
      s.write_every_profile = RuleYesNoDefaultY(value);
      return true;
    case SysvarSetter::kClipboardName:
      CvsCopyView(s.clipboard_name, RuleClipboardName(value));
      return true;
    case SysvarSetter::kUpperCaseFileNames:
      s.upper_case_file_names = RuleYesNoDefaultN(value);
      return true;
    default:
      return false;
  }
}

}  // namespace qved
