#include "driver/screen_console.hh"

#include <algorithm>
#include <cstring>

#include "dialog/key_input.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// Storage of one page: usage code of its subpool.
constexpr uint16_t kPageUsage = 47;

struct PageField {
  uint16_t row;
  uint16_t column;
  uint16_t width;
  bool input;
  std::string text;
};

// One row of text on a page, and where it begins in the lines shown: the
// line's index and the offset of the row's first character.
struct PageRow {
  std::string text;
  size_t line = 0;
  size_t offset = 0;
};

// The rows of `lines` cut to the screen's width.
std::vector<PageRow> Wrap(const std::vector<std::string>& lines, uint16_t cols) {
  std::vector<PageRow> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) rows.push_back({std::string(), i, 0});
    for (size_t at = 0; at < line.size(); at += cols)
      rows.push_back({line.substr(at, cols), i, at});
  }
  return rows;
}

enum class PageEnd { kKey, kResized, kFailed };

// Shows one page and waits for an input-ending key; with an input field
// (the last one) its text is returned in `answer`, also when the screen
// changed size meanwhile.
PageEnd ShowPage(const std::vector<PageField>& fields, uint16_t rows, std::string* answer) {
  const uint16_t sp = MemCreateSp(4000, 8000, 0, kPageUsage);
  if (sp == 0) return PageEnd::kFailed;
  const auto count = static_cast<uint16_t>(fields.size());
  const MemHandle block = MemAlloc(sp, DpsFieldBlockSize(count));
  bool ok = block != kNullHandle;
  if (ok) {
    MemLocked<uint8_t> bytes(block);
    std::memset(bytes.get(), 0, DpsFieldBlockSize(count));
    auto* header = reinterpret_cast<DpsFieldBlockHeader*>(bytes.get());
    header->field_count = count;
    header->current_field = 0xFFFF;
    for (uint16_t i = 0; i < count; ++i) {
      const PageField& f = fields[i];
      auto* field = reinterpret_cast<DpsField*>(bytes.get() + DpsFieldOffset(i));
      field->row = f.row;
      field->column = f.column;
      field->width = f.width;
      field->attribute = static_cast<uint8_t>((f.input ? 0 : kDpsAttrProtected) |
                                              kDpsAttrNoAttrPos | (f.input ? 0 : 1));
      field->flags = kDpsFieldDisplay;
      field->max_length = f.width;
      field->value = MemAllocCvs(sp, std::max<uint16_t>(f.width, 1));
      if (field->value != kNullHandle) {
        MemLocked<Cvs> text(field->value);
        CvsCopyView(text.get(), f.text);
      }
    }
  }
  const uint16_t partition[2] = {1, static_cast<uint16_t>(rows - 1)};
  ok = ok && DpsSetPart(partition) == DPS_OK && DpsConnectPart(1, block, 0) == DPS_OK;
  bool resized = false;
  if (ok) {
    const PageField& last = fields.back();
    const auto column = static_cast<uint16_t>(
        last.input ? last.column + std::min(last.text.size(), size_t{last.width}) : 0);
    (void)DpsSetCsrPos(
        1, last.row,
        std::min<uint16_t>(column, static_cast<uint16_t>(last.column + last.width - 1)), 1);
    ok = ReadAction() == 1;
    resized = ok && KeyInputEnd() == InputEnd::kResized;
  }
  if (ok && answer != nullptr && fields.back().input) {
    (void)DpsCommitAll(1);
    MemLocked<uint8_t> bytes(block);
    auto* field = reinterpret_cast<DpsField*>(bytes.get() + DpsFieldOffset(count - 1));
    if (field->value != kNullHandle) {
      MemLocked<Cvs> text(field->value);
      std::string typed(text->view());
      typed.resize(
          typed.find_last_not_of(' ') == std::string::npos ? 0 : typed.find_last_not_of(' ') + 1);
      *answer = typed;
    }
  }
  (void)DpsDisconnectPart(1);
  (void)MemDestroySp(sp);
  if (!ok) return PageEnd::kFailed;
  return resized ? PageEnd::kResized : PageEnd::kKey;
}

}  // namespace

bool ShowLinePages(const std::vector<std::string>& lines, std::string_view prompt,
                   std::string* answer) {
  // Where the page on display begins in `lines`; a change of the screen's
  // size shows it again from there, cut to the new width.
  size_t first_line = 0, first_offset = 0;
  std::string typed;
  for (;;) {
    DpsModeRecord mode{};
    if (DpsGetMode(&mode) != 0 || mode.rows < 3) return false;
    const uint16_t rows = mode.rows;
    const uint16_t cols = mode.cols;
    const std::vector<PageRow> text = Wrap(lines, cols);
    // Rows for text on each page: all but the last presentation row.
    const size_t per_page = static_cast<size_t>(rows) - 2;
    size_t at = 0;
    while (at < text.size() &&
           (text[at].line < first_line ||
            (text[at].line == first_line && text[at].offset + cols <= first_offset)))
      ++at;
    bool again = false;
    do {
      const size_t take = std::min(per_page, text.size() - at);
      const bool last_page = at + take >= text.size();
      std::vector<PageField> fields;
      for (size_t i = 0; i < take; ++i) {
        fields.push_back({static_cast<uint16_t>(i), 0, cols, false, text[at + i].text});
      }
      const auto bottom = static_cast<uint16_t>(rows - 2);
      if (last_page && answer != nullptr) {
        const std::string shown(prompt.substr(0, cols / 2));
        if (!shown.empty()) {
          fields.push_back({bottom, 0, static_cast<uint16_t>(shown.size()), false, shown});
        }
        fields.push_back({bottom, static_cast<uint16_t>(shown.size()),
                          static_cast<uint16_t>(cols - shown.size()), true, typed});
      } else {
        fields.push_back({bottom, 0, 3, false, "***"});
      }
      const PageEnd end = ShowPage(fields, rows, last_page && answer != nullptr ? &typed : nullptr);
      if (end == PageEnd::kFailed) return false;
      if (end == PageEnd::kResized) {
        // The screen the areas were laid out for is gone: the display
        // takes the new size now and the logical screen is laid out again
        // once the dialog step is over.
        if (DpsAdoptMode() != DPS_OK) return false;
        RequestDeferredWork(kDeferScreenLayout);
        if (at < text.size()) {
          first_line = text[at].line;
          first_offset = text[at].offset;
        }
        again = true;
        break;
      }
      at += take;
    } while (at < text.size());
    if (again) continue;
    if (answer != nullptr) *answer = typed;
    return true;
  }
}

void ScreenConsole::PutLine(std::string_view line, RexxStream) {
  lines_.emplace_back(line);
}

bool ScreenConsole::AskLine(std::string_view prompt, std::string* line) {
  std::vector<std::string> shown;
  shown.swap(lines_);
  std::string answer;
  const bool ok = ShowLinePages(shown, prompt, &answer);
  if (ok && line != nullptr) *line = answer;
  return ok;
}

bool ScreenConsole::ShowCollected() {
  if (lines_.empty()) return false;
  std::vector<std::string> shown;
  shown.swap(lines_);
  (void)ShowLinePages(shown, {}, nullptr);
  return true;
}

}  // namespace qved
