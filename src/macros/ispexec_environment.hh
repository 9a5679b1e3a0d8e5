#pragma once
// The "ISPEXEC" host command environment: dialog services for programs.
//
//   VGET names [pool]   dialog variables into REXX variables of the same name
//   VPUT names [pool]   REXX variables into dialog variables
//   SETMSG MSG(id) [COND]
//   SETCLRS             re-reads the colour settings
//   LPRTGET             the printing facility's values as REXX variables
//
// Names are one name or a list in parentheses (blanks or commas between);
// the pool is ASIS (the default: the usual search and write rules),
// FUNCTION, SHARED or PROFILE. Return codes: 0 done; 8 a variable was
// missing (VGET: not a dialog variable; VPUT: not set in the program), the
// others were still copied; 20 anything else (unknown service, bad syntax,
// service not available), without action. Only 20 is outcome error: the
// interpreter traces every error outcome, and a missing variable is a
// warning the program tests in RC.
#include <string_view>

#include "macros/trexx.hh"

namespace qved {

// What the services need from subsystems above this one; the start-up
// driver installs them. A missing one gives return code 20.
struct IspexecServices {
  // Re-reads the colour settings and applies them; false when it cannot.
  bool (*reread_colours)() = nullptr;
  // Calls `put` with each current printing value (name, value); false when
  // printing is not available.
  bool (*printer_values)(void (*put)(std::string_view name, std::string_view value, void* context),
                         void* context) = nullptr;
};
IspexecServices SetIspexecServices(const IspexecServices& services);

HostReply IspexecEnvironment(Cvs* command, void* user_data);

}  // namespace qved
