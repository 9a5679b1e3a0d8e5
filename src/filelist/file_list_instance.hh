#pragma once
// One running file list: its record, its panel and rows, and the steps of
// an interaction. Shared by the driver's files (file_list_application.cc
// for the messages and the display, file_list_commands.cc for the primary
// commands, file_list_actions.cc for the line commands and follow-ups).
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/pan_area.hh"
#include "filelist/file_list_application.hh"
#include "filelist/file_list_data.hh"
#include "filelist/file_list_kind.hh"
#include "filelist/file_list_screen.hh"

namespace qved {

class FileListApplication::Instance {
 public:
  Instance(const FileListServices& services, const FileListKindInfo& kind);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Builds the entries: from the pattern (ZDSN) for the file kinds, from
  // the definitions or profiles for the others. False, with the message
  // issued, when a file list finds nothing or cannot read its folder.
  bool Build(std::string_view pattern);
  // Builds again after an action (deleted entries stay marked, typed line
  // commands stay); a folder that lost every entry keeps its rows.
  void Refresh();

  // The display.
  bool MakePanel();
  void Show();
  void TakeInput();
  uint16_t EntryRows() const;

  // One interaction, and a resume after a called application.
  void Interact(AppControl& control, const AppInteraction& interaction);
  void Resume(AppControl& control);

  // Primary commands (file_list_commands.cc). False when the processing of
  // the line commands is not to follow.
  bool PrimaryCommand(AppControl& control, std::string_view command);
  void Scroll(std::string_view word, std::string_view operand);

  // Line commands and follow-ups (file_list_actions.cc).
  void ProcessLineCommands(AppControl& control);
  // Runs `letter` on entry `index`; false stops the processing.
  bool RunLineCommand(AppControl& control, size_t index, char letter);
  void FollowUp();
  // Hands `text` to the application manager with the names the new
  // application binds.
  void HandOver(AppControl& control, const std::string& text, std::string_view profile = {},
                std::string_view foreground = {}, std::string_view printer = {});
  void PrintAll();
  // E on a definition list, or E with a name on its command line.
  bool EditDefinition(AppControl& control, const std::string& name);
  bool DeleteFile(size_t index);
  bool RenameFile(size_t index, std::string_view new_name);
  bool ShowInformation(AppControl& control, size_t index);
  bool PrintFile(size_t index);
  bool PickFile(AppControl& control, size_t index);

  // Names of the entry at `index`: its full name (the list's folder and
  // its name).
  std::string FullName(size_t index) const;

  FileListServices services;
  const FileListKindInfo& kind;
  FileListData data;
  PanelArea* area = nullptr;
  PanHandle panel = kNullHandle;
  bool connected = false;
  uint16_t panel_width = 0;
  FileListScreen screen;
  std::string scroll_amount;
  uint16_t cursor_row = 0;   // the list row of the cursor after the input
  bool handed_over = false;  // a command went to the manager this step
  // Some entry may carry a line command (a walk of a long list is spared
  // while none was typed).
  bool pending_possible = false;
  std::string profile_name;  // the list's own current profile
};

}  // namespace qved
