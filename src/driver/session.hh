#pragma once
// The driver's process-wide state: what start-up found and what it has done,
// so that the shutdown undoes exactly that.
#include <cstdint>
#include <memory>
#include <optional>

#include "driver/colour_options.hh"
#include "driver/start_options.hh"
#include "platform/screen.hh"
#include "session/panel_libraries.hh"
#include "session/search_paths.hh"

namespace qved {

struct FullScreen;

struct Session {
  Session();
  ~Session();
  Session(Session&&) noexcept;
  Session& operator=(Session&&) noexcept;
  StartOptions options;
  SearchPaths paths;
  PanelLibraries libraries;
  uint16_t session_subpool = 0;
  // 0 to 4 ("TINY" ... "LARGE"); always 4 here.
  uint8_t memory_class = 4;
  // The processor clock measured at phase 0, in MHz (0 when not measured).
  uint16_t processor_mhz = 0;
  // The terminal's size from phase 12; zero when output is not a terminal.
  VideoMode screen_mode;

  // What has been done, in start-up order.
  bool memory_started = false;
  bool keyboard_binary = false;
  bool break_installed = false;
  bool hard_errors_off = false;
  bool keyboard_rate_step = false;
  bool dialogs_started = false;    // their start was called
  bool variables_started = false;  // their start was called
  bool macro_flag_set = false;
  bool screen_up = false;
  // The full-screen session while the screen is up (phases 39 to the
  // shutdown).
  std::unique_ptr<FullScreen> full_screen;
  // The user's colour table (ZCLROPTS) from phase 34, installed when the
  // display services start at phase 39.
  std::optional<ColourTable> colour_table;
  // A start that could not complete ends the program with a non-zero exit
  // code, so that whoever started the editor can tell it from a normal end.
  bool startup_failed = false;
};

Session& CurrentSession();

// "TINY", "SMALL", "MEDIUM", "MEDIUM", "LARGE" for classes 0 to 4.
const char* MemoryClassName(uint8_t memory_class);

}  // namespace qved
