#pragma once
// The macro interface's side of panel procedures: a panel's INIT, REINIT
// or PROC procedure runs as the dialog program NAME.REX in the "ISPEXEC"
// environment, with the panel's id as its argument. The panel's variables
// are REXX variables of the same names when it starts (set from the
// initialization exit); when it ends (termination exit) each of them that
// it set or changed is written back as a dialog variable: through the usual
// write rules when the variable existed, else into the nearest pool
// (function, shared, profile). Output lines (SAY, error text) are kept for
// the result and passed on to the output hook that was set before, else to
// the console.
#include "dialog/pan_procedure.hh"

namespace qved {

class RexxPanelProcedures final : public PanelProcedureRunner {
 public:
  PanelProcedureResult Run(std::string_view procedure, std::string_view panel_id,
                           const std::vector<std::string>& variables) override;
};

}  // namespace qved
