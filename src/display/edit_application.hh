#pragma once
// The driver of the edit, view and browse applications (kinds 13, 14 and
// 12): one edit session per application, its screen in the panel
// QVEDEDIT, QVEDVIEW or QVEDBROW, and the order of one interaction:
// take the screen input into the lines, run the pending line commands,
// dispatch the primary command (an unknown one runs as an edit macro),
// then place the cursor, build and show the screen.
//
// The application manager owns the command line: it reads ZCMD, keeps a
// command that begins with "&", splits at the command delimiter and
// carries out the global commands; END and CANCEL reach this driver as the
// end message, with ZCMDNAME saying which.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/app_driver.hh"
#include "editor/clipboard_table.hh"
#include "editor/command_context.hh"
#include "editor/command_table.hh"
#include "editor/transfer_host.hh"
#include "platform/dps.hh"

namespace qved {

// What the program's command line asked of the first edit session.
struct EditStartOptions {
  bool position_given = false;
  uint32_t line = 0;
  uint16_t column = 0;
  std::string initial_macro;  // /I
  std::string profile;        // /P
};

class EditApplication : public AppDriver {
 public:
  EditApplication();
  ~EditApplication() override;
  EditApplication(const EditApplication&) = delete;
  EditApplication& operator=(const EditApplication&) = delete;

  // Registers the driver for kinds 12, 13 and 14.
  void RegisterIn(AppDriverTable& table);
  // Edit macros (the REXX layer); null: unknown commands are refused.
  void set_macros(MacroRunner* macros) { macros_ = macros; }
  // The run's edit profiles; null: every session gets the built-in values.
  void set_profiles(ProfileStore* profiles) { profiles_ = profiles; }
  // Printing (the file list layer); null: PRINT says it is not available.
  void set_printer(LinePrinter* printer) { printer_ = printer; }
  // Options for the first session that starts (consumed by it).
  void set_start_options(const EditStartOptions& options) { start_ = options; }

  bool Message(AppMessage message, AppControl& control, const AppInteraction& interaction) override;
  bool HasCommandLine(AppControl& control) override;
  bool CursorOnCommandLine(AppControl& control) override;
  void PutCursorOnCommandLine(AppControl& control) override;
  void PutCursorOnData(AppControl& control) override;
  void SetCommandLine(AppControl& control, std::string_view text) override;
  std::string_view HelpPanel(AppControl& control) override;

  // The number of sessions running (tests).
  size_t sessions() const { return instances_.size(); }
  // Whether an edit session (edit mode) holds the file `full_name`.
  bool FileBeingEdited(std::string_view full_name) const;
  // One line for each session taken down with unsaved changes (the
  // terminal closed, the program told to end): where its lines were kept.
  const std::vector<std::string>& rescue_notes() const { return rescue_notes_; }

  class Instance;

 private:
  Instance* Find(AppControl& control);
  bool Start(AppControl& control);
  void TakeInput(Instance& instance, AppControl& control);
  void Interact(Instance& instance, AppControl& control, const AppInteraction& interaction);
  // `again`: the same screen is shown again (after a new layout of the
  // area), with the cursor where it was.
  void Show(Instance& instance, AppControl& control, bool after_enter, bool again = false);
  bool End(Instance& instance, AppControl& control);
  void Terminate(AppControl& control);
  bool AutosaveAndEnd(Instance& instance, AppControl& control);
  void ExtendTextEntry(Instance& instance);

  // The display services' exits while a session is shown: the cursor-move
  // exit writes the cursor indicator into the status line.
  void InstallDisplayExits();
  static int CursorMovedExit(uint16_t request, uint16_t part, const DpsCursor* cursor);
  // The scroll exit: a cursor that would leave the margins scrolls the
  // session under it by one line or column.
  static int ScrollExit(uint16_t request, uint16_t part, const DpsCursor* cursor);
  int Scroll(uint16_t direction, uint16_t part);
  int CursorMoved(uint16_t part, const DpsCursor& cursor);
  Instance* ShownIn(uint16_t part);

  std::map<uint32_t, std::unique_ptr<Instance>> instances_;
  std::vector<std::string> rescue_notes_;
  bool indicator_shown_ = false;  // the status line holds a cursor indicator
  uint32_t next_id_ = 1;
  CommandTable table_;
  MacroRunner* macros_ = nullptr;
  ProfileStore* profiles_ = nullptr;
  LinePrinter* printer_ = nullptr;
  // The run's clipboards (CUT and PASTE), shared by every session.
  ClipboardTable clipboards_;
  EditStartOptions start_;
  bool start_used_ = false;
  // Scroll amounts: browse, and edit and view.
  std::string scroll_browse_ = "CSR";
  std::string scroll_edit_ = "CSR";
  std::string help_;
};

}  // namespace qved
