#pragma once
// Running a panel's INIT, REINIT and PROC procedures. The dialog manager
// sits below the macro interface, so it only declares what it needs: run
// the dialog program of that name with the panel's variables, and say how
// it went. The macro layer implements it (macros/panel_procedures.hh) and
// the driver puts the implementation into the `PanelSession`.
#include <string>
#include <string_view>
#include <vector>

namespace qved {

struct PanelProcedureResult {
  enum class Outcome {
    kRan,       // the program ran to its end
    kNotFound,  // no such program, or it could not be started
    kFailed,    // it ended with an error or was halted
    kTooLarge,  // its source is too large to run
  };
  Outcome outcome = Outcome::kRan;
  // The program's output lines (SAY, and the interpreter's error text when
  // it failed), in order.
  std::vector<std::string> output;
};

class PanelProcedureRunner {
 public:
  virtual ~PanelProcedureRunner() = default;
  // Runs the dialog program `procedure` for panel `panel_id`. Each dialog
  // variable of `variables` that exists is a REXX variable of the same name
  // when the program starts; a variable the program set or changed is
  // written back as a dialog variable when it ends. The program may also use
  // the dialog services (VGET, VPUT, SETMSG) itself.
  virtual PanelProcedureResult Run(std::string_view procedure, std::string_view panel_id,
                                   const std::vector<std::string>& variables) = 0;
};

}  // namespace qved
