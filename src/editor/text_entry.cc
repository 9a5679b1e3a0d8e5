// Text entry (TE): empty entry lines the user types into as on a sheet of
// paper; at the next Enter what was typed becomes data lines, wrapped
// between the bounds into paragraphs.
//
// Reading the entry lines: a blank line ends a paragraph (several count as
// one, and one empty line separates the paragraphs in the output). A line
// with ".", ":", "&", "<" or a form feed in its first column is a control
// line and stands on its own lines. A line typed to the screen's edge (not
// "short") goes on in the next entry line, directly, so a word broken at
// the edge is whole again; after a short text line the next line's text
// follows after one blank. A paragraph's first line keeps its indentation;
// the lines wrapped from it start at the left bound.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_session.hh"
#include "editor/line_commands.hh"
#include "editor/text_flow.hh"

namespace qved {

bool LineCommands::OpenTextEntry(LineHandle line, uint32_t count) {
  LineStore& s = store();
  if (session_.profile().hex == kProfileOn) {
    ErrorLine(line);
    Message(kMsgTextEntryHex);
    return false;
  }
  if (text_entry_open()) return true;
  if (count == 0) {
    // The screen rows from the new line to the bottom of the data area.
    uint32_t row = 0;
    bool shown = false;
    for (LineHandle h = view_.top; h && row < view_.lines_shown;
         h = s.NextLine(h, kMaskMainChain)) {
      if (h == line) {
        shown = true;
        break;
      }
      ++row;
    }
    const uint32_t rows = view_.lines_shown;
    count = shown && rows > row + 1 ? rows - row - 1 : std::max<uint32_t>(rows, 1);
  }
  LineHandle after = line;
  for (uint32_t n = 0; n < count; ++n) {
    const LineHandle fresh = s.AllocLine(LINE_TEXTENTRY);
    if (!fresh || !s.InsertAfter(fresh, after)) break;
    if (!entry_first_) entry_first_ = fresh;
    entry_last_ = fresh;
    after = fresh;
  }
  if (!entry_first_) {
    Message(kMsgLcNoStorage);
    return false;
  }
  view_.cursor_line = entry_first_;
  view_.cursor_column = Column(view_.left_column + 1);
  view_.request = CursorRequest::kPlace;
  return true;
}

bool LineCommands::ExtendTextEntry(uint16_t count) {
  LineStore& s = store();
  if (!text_entry_open()) return false;
  for (uint16_t n = 0; n < count; ++n) {
    const LineHandle fresh = s.AllocLine(LINE_TEXTENTRY);
    if (!fresh || !s.InsertAfter(fresh, entry_last_)) return false;
    entry_last_ = fresh;
  }
  return true;
}

bool LineCommands::EndTextEntry() {
  if (!text_entry_open()) return true;
  LineStore& s = store();
  const uint32_t left = session_.left_bound().value();
  const size_t width = session_.right_bound().value() - left + 1;
  const size_t short_limit = view_.window_width > 3 ? view_.window_width - 3u : 0;

  // The entry lines in order (lines deleted meanwhile are skipped).
  std::vector<LineHandle> entries;
  for (LineHandle h = s.FirstLine(entry_first_, kMaskMainChain); h;
       h = s.NextLine(h, kMaskMainChain)) {
    if (s.Kind(h) & LINE_TEXTENTRY) entries.push_back(h);
    if (h == entry_last_ || (s.Kind(h) & LINE_BOTTOM)) break;
  }

  // Runs of typed text, each wrapped on its own.
  struct Run {
    std::string text;
    bool empty_line_before = false;
  };
  std::vector<Run> runs;
  bool open = false;         // the last run may still grow
  bool run_control = false;  // ... and began with a control line
  bool prev_short = true;    // the line before was ended before the edge
  bool blank_seen = false;
  for (const LineHandle h : entries) {
    std::string text(s.Text(h).view());
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    if (text.empty()) {
      open = false;
      blank_seen = !runs.empty();
      continue;
    }
    const bool is_short = text.size() <= short_limit;
    if (open && !prev_short) {
      // The line before reached the edge: this one goes on with it.
      runs.back().text += text;
    } else if (open && !run_control && !IsControlChar(text[0])) {
      const size_t start = text.find_first_not_of(' ');
      if (runs.back().text.back() != ' ') runs.back().text += ' ';
      runs.back().text += text.substr(start);
    } else {
      // A new run; a paragraph's first line keeps its indentation when
      // that leaves room on the line.
      const size_t indent = text.find_first_not_of(' ');
      if (indent >= width) text.erase(0, indent);
      run_control = IsControlChar(text[0]);
      runs.push_back({std::move(text), blank_seen});
      blank_seen = false;
    }
    // A control line ends with the first line ended before the edge.
    open = !(run_control && is_short);
    prev_short = is_short;
  }

  // The output lines go after the last entry line; then the entry lines go.
  LineHandle after = entries.empty() ? entry_last_ : entries.back();
  bool error = false;
  auto put = [&](const FlowLine& line) {
    const LineHandle fresh = s.AllocLine(LINE_DATA);
    const std::string text =
        line.text.empty() ? std::string() : std::string(left - 1, ' ') + line.text;
    if (!fresh || !s.ReplaceText(fresh, text) || !s.InsertAfter(fresh, after)) return false;
    if (line.error) {
      MarkError(fresh);
      error = true;
    }
    after = fresh;
    return true;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].empty_line_before && !put(FlowLine{})) {
      Message(kMsgLcNoStorage);
      return false;
    }
    for (const FlowLine& line : WrapTyped(runs[r].text, width)) {
      if (!put(line)) {
        Message(kMsgLcNoStorage);
        return false;
      }
    }
  }
  for (const LineHandle h : entries) (void)s.DeleteLine(h);
  entry_first_ = entry_last_ = LineHandle();
  if (error) Message(kMsgWordTooLong);
  return true;
}

}  // namespace qved
