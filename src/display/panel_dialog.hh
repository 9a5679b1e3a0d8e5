#pragma once
// The driver of kind 1, the panel dialog: the application is one panel,
// loaded when it starts, shown in the screen area, read back after each
// interaction, with its INIT, REINIT and PROC procedures run around that.
//
// A panel selects another application by leaving a selection in ZSEL
// (usually from its PROC, after reading the option typed on the command
// line); a command line the PROC leaves as it was and that selected
// nothing is not a command of the panel, and says so. The panel's help
// panel is named on its )HELP header line.
#include <string>

#include "display/app_driver.hh"

namespace qved {

struct PanelArea;

class PanelDialog : public AppDriver {
 public:
  bool Message(AppMessage message, AppControl& control, const AppInteraction& interaction) override;
  bool HasCommandLine(AppControl& control) override;
  bool CursorOnCommandLine(AppControl& control) override;
  void PutCursorOnCommandLine(AppControl& control) override;
  void PutCursorOnData(AppControl& control) override;
  void SetCommandLine(AppControl& control, std::string_view text) override;
  std::string_view HelpPanel(AppControl& control) override;

 private:
  void Interact(AppControl& control, const AppInteraction& interaction);

  std::string help_;
};

}  // namespace qved
