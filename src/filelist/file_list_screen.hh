#pragma once
// The rows of a file list on its panel's dynamic area. The panel (built
// at run time by the list's driver) holds the title and the command line;
// below them the dynamic area's row 0 holds the heading and every further
// row a one-character input field for the line command (column 0, two
// cells wide with its attribute position) and a protected field with the
// entry's line (column 2 to the end of the row). The row after the last
// entry shows "**END**".
//
// The fields' values are texts of the screen's own subpool, made once per
// layout and rewritten on every build; what the user types into the line
// command fields is taken back here and rolled back on the display, since
// the list keeps the letters in its entries.
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/pan_area.hh"
#include "memory/mem_types.hh"

namespace qved {

struct FileListRow {
  char command = ' ';   // the pending line command shown
  std::string text;     // the line, code page 437 bytes
  bool input = true;    // the row takes a line command
  bool folder = false;  // shown in the folder colour
};

// A line command typed on a row (1 is the first row below the heading).
struct FileListTyped {
  uint16_t row = 0;
  char letter = ' ';
};

class FileListScreen {
 public:
  // Rows of the panel above the dynamic area (the title and command line).
  static constexpr uint16_t kPanelRows = 2;

  FileListScreen() = default;
  ~FileListScreen();
  FileListScreen(const FileListScreen&) = delete;
  FileListScreen& operator=(const FileListScreen&) = delete;

  // The dynamic area's rows for an area `area_rows` high (the heading
  // included); at least 2.
  static uint16_t AreaRows(uint16_t area_rows);

  // Writes the heading and `rows` (at most AreaRows - 1 are shown) into
  // `panel`'s dynamic area, laid out for `area_rows` by `cols`. False when
  // storage ran out.
  bool Build(PanHandle panel, uint16_t area_rows, uint16_t cols, const std::string& heading,
             const std::vector<FileListRow>& rows);
  // The next build lays the fields out again (a new panel).
  void ForgetLayout() { laid_out_ = false; }

  // The line commands typed since the last build, rolled back on the
  // display.
  std::vector<FileListTyped> TakeInput(uint16_t part, PanHandle panel);
  // The list row (1 = the first entry row) of the cursor, 0 when it is not
  // on a list row.
  uint16_t CursorRow(uint16_t part) const;

 private:
  bool Layout(PanHandle panel, uint16_t rows, uint16_t cols);
  void FreeStorage();

  bool laid_out_ = false;
  uint16_t rows_ = 0;  // dynamic rows, the heading included
  uint16_t cols_ = 0;
  uint16_t subpool_ = 0;
  MemHandle heading_ = kNullHandle;
  std::vector<MemHandle> commands_;  // one per entry row
  std::vector<MemHandle> texts_;
};

}  // namespace qved
