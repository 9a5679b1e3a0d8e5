#pragma once
// What the command line and QVEDOPT ask of this run. Filled once by the
// option parser before the memory manager exists, so the owned texts are
// ordinary strings; read by the start-up phases, the initial dialog and the
// first edit session.
#include <cstdint>
#include <string>

namespace qved {

// The four start modes are exclusive bits: setting one clears the others.
enum class StartMode : uint8_t {
  kNone = 0,
  kEditBare = 0x01,  // a bare file name
  kBrowse = 0x02,    // /B
  kEdit = 0x04,      // /E
  kView = 0x08,      // /V
};

struct StartOptions {
  StartMode start_mode = StartMode::kNone;
  std::string start_name;  // file name or option selection to start with

  bool debug_on = false;     // /D
  uint16_t debug_level = 0;  // 0, 2 or 4

  uint16_t f_value = 8;  // /F: keystrokes of one repeated action absorbed before a redraw
  bool f_given = false;

  bool no_timing = false;  // /G

  std::string initial_macro;  // /I
  bool i_given = false;

  bool position_given = false;  // /L
  uint32_t initial_line = 0;
  uint16_t initial_column = 0;

  std::string n_name;  // /N: for the first edit session
  bool n_given = false;
  std::string p_name;  // /P: for the display
  bool p_given = false;

  uint16_t q_value = 32;  // /Q: stored setting
  bool q_given = false;
  std::string r_name;  // /R: stored name
  bool r_given = false;

  bool show_paths = false;                  // /S
  bool trace = false;                       // /T
  bool keep_system_error_handling = false;  // /W
  bool module_map = false;                  // /Y
  bool help = false;                        // /? or a bare ?

  bool operator==(const StartOptions&) const = default;
};

}  // namespace qved
