/*
 * Holds one text per dynamic-area field in a private subpool and points the panel's field
 * descriptors at them. Build lays the storage out again only when the row count or width changed,
 * or after ForgetLayout; it then rewrites every text and descriptor. TakeInput reads back modified
 * line command fields and rolls them back, and CursorRow maps the cursor to a list row. The
 * heading is field area.first, and row r has its command at first+1+2r and its text at first+2+2r.
 */
#include "filelist/file_list_screen.hh"

#include <algorithm>

#include "dialog/pan_dynamic.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/dps_part_top.hh"

namespace qved {
namespace {

constexpr uint16_t kSubpoolUsage = 71;
// Field attributes: the line command field an unprotected high-intensity
// field, the lines low-intensity text, folders medium, the heading high.
constexpr uint8_t kCommandAttribute = 3;
constexpr uint8_t kLineAttribute = kDpsAttrProtected | 1;
constexpr uint8_t kFolderAttribute = kDpsAttrProtected | 2;
constexpr uint8_t kHeadingAttribute = kDpsAttrProtected | 3;

DpsField* FieldAt(uint8_t* block, uint16_t index) {
  return reinterpret_cast<DpsField*>(block + DpsFieldOffset(index));
}

void SetText(MemHandle handle, std::string_view text) {
  MemLocked<Cvs> cvs(handle);
  if (!cvs) return;
  cvs.modified();
  CvsCopyView(cvs.get(), text);
}

std::string TextOf(MemHandle handle) {
  MemLocked<Cvs> cvs(handle);
  return cvs ? std::string(cvs->view()) : std::string();
}

}  // namespace

FileListScreen::~FileListScreen() {
  FreeStorage();
}

void FileListScreen::FreeStorage() {
  // Every handle comes from this subpool, so destroying it releases them all and the handles are
  // only cleared.
  if (subpool_ != 0) (void)MemDestroySp(subpool_);
  subpool_ = 0;
  heading_ = kNullHandle;
  commands_.clear();
  texts_.clear();
  laid_out_ = false;
}

uint16_t FileListScreen::AreaRows(uint16_t area_rows) {
  // The panel's 2 rows come off: 24 gives 22, while 4 or fewer still give 2, the heading and one
  // entry row.
  return area_rows > kPanelRows + 2 ? static_cast<uint16_t>(area_rows - kPanelRows) : 2;
}

bool FileListScreen::Layout(PanHandle panel, uint16_t rows, uint16_t cols) {
  // A failure part way returns false with laid_out_ still false, so the next Build lays out again
  // and its FreeStorage releases what this call made.
  FreeStorage();
  subpool_ = MemCreateSp(8192, 32768, 0, kSubpoolUsage);
  if (subpool_ == 0) return false;
  heading_ = MemAllocCvs(subpool_, cols);
  if (heading_ == kNullHandle) return false;
  for (uint16_t r = 1; r < rows; ++r) {
    const MemHandle command = MemAllocCvs(subpool_, 1);
    const MemHandle text = MemAllocCvs(subpool_, cols);
    if (command == kNullHandle || text == kNullHandle) return false;
    commands_.push_back(command);
    texts_.push_back(text);
  }
  // One heading field plus two per entry row, so 22 rows reserve 1+2*21 = 43.
  const uint16_t fields = static_cast<uint16_t>(1 + 2 * (rows - 1));
  if (PanReserveDynamic(panel, fields) != 1) return false;
  rows_ = rows;
  cols_ = cols;
  laid_out_ = true;
  return true;
}

bool FileListScreen::Build(PanHandle panel, uint16_t area_rows, uint16_t cols,
                           const std::string& heading, const std::vector<FileListRow>& rows) {
  const uint16_t dynamic_rows = AreaRows(area_rows);
  if (!laid_out_ || dynamic_rows != rows_ || cols != cols_) {
    if (!Layout(panel, dynamic_rows, cols)) return false;
  }
  PanDynamicArea area;
  if (PanQueryDynamic(panel, &area) != 1 || area.count < 1 + 2 * (rows_ - 1)) return false;
  SetText(heading_, heading);
  // Every row's texts are rewritten, blank past the last given row, so nothing lingers from a
  // longer list.
  for (size_t r = 0; r + 1 < rows_; ++r) {
    const FileListRow* row = r < rows.size() ? &rows[r] : nullptr;
    SetText(commands_[r],
            row != nullptr && row->command != ' ' ? std::string(1, row->command) : std::string());
    SetText(texts_[r], row != nullptr ? std::string_view(row->text) : std::string_view());
  }
  MemLocked<uint8_t> block(area.block);
  if (!block) return false;
  block.modified();
  DpsField* head = FieldAt(block.get(), area.first);
  *head = DpsField{};
  head->row = kPanelRows;
  head->column = 0;
  head->width = cols_;
  head->attribute = kHeadingAttribute;
  head->value = heading_;
  head->max_length = cols_;
  head->flags = kDpsFieldDisplay;
  for (uint16_t r = 0; r + 1 < rows_; ++r) {
    const FileListRow* row = r < rows.size() ? &rows[r] : nullptr;
    DpsField* command = FieldAt(block.get(), static_cast<uint16_t>(area.first + 1 + 2 * r));
    DpsField* text = FieldAt(block.get(), static_cast<uint16_t>(area.first + 2 + 2 * r));
    *command = DpsField{};
    *text = DpsField{};
    // Rows past the given ones keep zeroed fields and show nothing. A row whose input is false
    // gets only its text field, so no line command can be typed there.
    if (row == nullptr) continue;
    const auto screen_row = static_cast<uint16_t>(kPanelRows + 1 + r);
    if (row->input) {
      command->row = screen_row;
      command->column = 0;
      command->width = 2;
      command->attribute = kCommandAttribute;
      command->value = commands_[r];
      command->max_length = 1;
      command->flags = kDpsFieldDisplay;
    }
    text->row = screen_row;
    text->column = 2;
    text->width = static_cast<uint16_t>(cols_ > 2 ? cols_ - 2 : 1);
    text->attribute = row->folder ? kFolderAttribute : kLineAttribute;
    text->value = texts_[r];
    text->max_length = text->width;
    text->flags = kDpsFieldDisplay;
  }
  return true;
}

std::vector<FileListTyped> FileListScreen::TakeInput(uint16_t part, PanHandle panel) {
  std::vector<FileListTyped> typed;
  PanDynamicArea area;
  if (!laid_out_ || PanQueryDynamic(panel, &area) != 1 || area.count == 0) return typed;
  const uint16_t first = area.first;
  const uint16_t end =
      static_cast<uint16_t>(area.first + std::min<uint16_t>(area.count, 1 + 2 * (rows_ - 1)));
  for (DpsCode rc = DpsFirstMod(part); rc == DPS_OK; rc = DpsNextMod(part)) {
    uint16_t index = 0xFFFF;
    MemHandle pending = kNullHandle;
    {
      MemLocked<uint8_t> block(area.block);
      if (!block) break;
      const auto* header = reinterpret_cast<const DpsFieldBlockHeader*>(block.get());
      index = header->current_field;
      if (index < first || index >= end) continue;
      pending = FieldAt(block.get(), index)->pending;
    }
    const uint16_t n = static_cast<uint16_t>(index - first);
    // Odd offsets from first are command fields, so offset 1 is row 1 and offset 5 is row 3
    // (5/2+1); even offsets are not read.
    if (n % 2 == 1 && pending != kNullHandle) {
      const std::string text = TextOf(pending);
      const size_t at = text.find_first_not_of(' ');
      // The letter is the first non-blank character, upper-cased; an all-blank field gives ' '.
      char letter = at == std::string::npos ? ' ' : text[at];
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
      typed.push_back({static_cast<uint16_t>(n / 2 + 1), letter});
    }
    (void)DpsRollback(part, 0);
  }
  return typed;
}

uint16_t FileListScreen::CursorRow(uint16_t part) const {
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK || cursor.part != part) return 0;
  const uint16_t top = DpsPartTop(part);
  // The part's top and the 2 panel rows are taken off, leaving 0 for the heading; e.g. top 0 and
  // cursor row 5 give list row 3.
  const int row = static_cast<int>(cursor.row) - top - kPanelRows;
  return row >= 1 && row < rows_ ? static_cast<uint16_t>(row) : 0;
}

}  // namespace qved
