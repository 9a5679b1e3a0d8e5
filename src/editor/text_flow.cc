// Text flow (TF): the classification of lines, the word wrapping of a
// paragraph, and the write-back into the lines it came from.
#include "editor/text_flow.hh"

#include <algorithm>

#include "editor/edit_session.hh"
#include "editor/line_commands.hh"

namespace qved {
namespace {

// Only trailing blanks go; an all-blank text comes back empty, because npos leads to erase(0).
std::string StripRight(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace

bool IsControlChar(char c) {
  return c == '.' || c == ':' || c == '&' || c == '<' || c == '\f';
}

// A line with no character at column `first` is blank, and only columns up to `last` are searched,
// so text past the right bound never makes a line text. The control test looks at column `first`
// itself: with first 0, "  .x" is text indented 2 while ".x" is control.
Classified ClassifyLine(std::string_view text, size_t first, size_t last) {
  Classified c;
  if (text.size() <= first) {
    c.kind = LineClass::kBlank;
    return c;
  }
  const size_t end = std::min(text.size(), last + 1);
  const size_t at = text.substr(0, end).find_first_not_of(' ', first);
  if (at == std::string_view::npos) {
    c.kind = LineClass::kBlank;
  } else if (IsControlChar(text[first])) {
    c.kind = LineClass::kControl;
    c.indent = first;
  } else {
    c.kind = LineClass::kText;
    c.indent = at;
  }
  return c;
}

// Fills one line at a time; `only_indent` says the line holds nothing but its indentation yet. A
// piece that fits is appended whole and the line stays open for the next piece; otherwise the
// words that fit go on, the line is finished and the rest of the piece starts a new one. Example,
// width 10: "aaa bbb ccc" gives "aaa bbb" and "ccc".
std::vector<FlowLine> FlowPieces(const std::vector<std::string>& pieces, size_t width,
                                 size_t first_indent, size_t next_indent) {
  std::vector<FlowLine> out;
  FlowLine line{std::string(first_indent, ' '), false};
  bool only_indent = true;
  auto finish = [&] {
    line.text = StripRight(std::move(line.text));
    out.push_back(std::move(line));
    line = FlowLine{std::string(next_indent, ' '), false};
    only_indent = true;
  };
  for (const std::string& piece : pieces) {
    size_t pos = 0;
    while (pos < piece.size()) {
      // With "end." on the line and the next piece "Next", two blanks are owed, giving "end.
      // Next".
      const size_t spacing = only_indent               ? 0
                             : line.text.back() == ' ' ? 0
                             : line.text.back() == '.' ? 2
                                                       : 1;
      const size_t room = width > line.text.size() ? width - line.text.size() : 0;
      // A line with text but no room beyond the blanks owed is finished, and the same text is
      // tried again on the next line.
      if (!only_indent && room <= spacing) {
        finish();
        continue;
      }
      const size_t fits = room - spacing;
      if (piece.size() - pos <= fits) {
        line.text.append(spacing, ' ');
        line.text.append(piece, pos);
        only_indent = false;
        break;
      }
      // Cut at the end of the last word that fits.
      const size_t cut = pos + fits;
      // `cut` lies inside the piece because its rest is longer than `fits`; a blank there means
      // the words before it fit exactly, else the last blank at or after `pos` ends the part that
      // fits.
      size_t end = cut;
      if (piece[cut] != ' ') {
        const size_t blank = fits == 0 ? std::string::npos : piece.rfind(' ', cut - 1);
        end = blank == std::string::npos || blank < pos ? std::string::npos : blank;
      }
      if (end == std::string::npos) {
        // Only on a line holding just its indentation is a word cut; after other text it moves
        // whole to the next line.
        if (!only_indent) {
          finish();
          continue;
        }
        // A word longer than a whole line: cut at the width (at least one
        // character, so that the flow always moves on).
        const size_t take = std::max<size_t>(fits, 1);
        line.text.append(piece, pos, take);
        line.error = true;
        pos += take;
      } else {
        line.text.append(spacing, ' ');
        line.text.append(StripRight(piece.substr(pos, end - pos)));
        pos = end;
      }
      while (pos < piece.size() && piece[pos] == ' ') ++pos;
      only_indent = false;
      finish();
    }
  }
  // The open line is kept only when it holds text, so pieces that are all empty give no lines.
  if (!only_indent) finish();
  return out;
}

// Keeps the typed spacing between words and adds none after periods. Example, width 8: "  ab
// cdefgh" has no blank at index 8, so it breaks at the blank at index 4, giving "  ab" and then
// "cdefgh".
std::vector<FlowLine> WrapTyped(std::string_view text, size_t width) {
  std::vector<FlowLine> out;
  if (width == 0) return out;
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    // The indentation belongs to the first line only.
    const size_t indent = first ? std::min(text.find_first_not_of(' '), text.size()) - pos : 0;
    first = false;
    if (text.size() - pos <= width) {
      out.push_back({StripRight(std::string(text.substr(pos))), false});
      break;
    }
    const size_t cut = pos + width;
    size_t next = cut;
    FlowLine line;
    if (text[cut] == ' ') {
      line.text = StripRight(std::string(text.substr(pos, width)));
    } else {
      const size_t blank = text.rfind(' ', cut - 1);
      // Blanks inside the first line's indentation are no break point, since cutting there would
      // leave a line of indentation alone.
      if (blank != std::string_view::npos && blank >= pos + indent) {
        // The word moves to the next line.
        line.text = StripRight(std::string(text.substr(pos, blank - pos)));
        next = blank + 1;
      } else {
        line.text = std::string(text.substr(pos, width));
        line.error = true;
      }
    }
    if (!line.text.empty() || line.error) out.push_back(std::move(line));
    pos = next;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return out;
}

// --- TF on the store ---------------------------------------------------------

bool LineCommands::TextFlow(LineHandle line, uint32_t column) {
  // Flows the paragraph headed by `line` between the left bound and `column` with FlowPieces and
  // writes the result back into the same lines. Bounds and `column` are 1-based; first_col and
  // last_col are their 0-based forms.
  LineStore& s = store();
  const uint32_t left = session_.left_bound().value();
  const uint32_t right = session_.right_bound().value();
  auto fail = [&] {
    MarkError(line);
    Message(kMsgTextFlowError);
    return false;
  };
  if (column == kLcNoNumber) {
    // The last column shown when the bounds cover the whole record (but
    // not past the record), else the right bound.
    column = right;
    // Example: bounds 1 to 255 on a record of 255, left_column 0 and a window 80 wide give column
    // 80.
    if (left == 1 && right == session_.record_length() && view_.window_width > 0)
      column = std::min<uint32_t>(right, view_.left_column + view_.window_width);
  }
  if (column < left || column > right) return fail();
  const size_t first_col = left - 1, last_col = right - 1;

  const Classified head = ClassifyLine(s.Text(line).view(), first_col, last_col);
  if (head.kind == LineClass::kBlank) return true;
  if (head.kind == LineClass::kNone) return fail();
  const LineHandle second = s.NextLine(line, kMaskData);
  const Classified next =
      second ? ClassifyLine(s.Text(second).view(), first_col, last_col) : Classified{};
  const size_t next_indent = next.kind == LineClass::kText ? next.indent : head.indent;
  // next_indent + 1 is the 1-based column of the continuation indentation; keeping it at or before
  // `column` leaves every output line room for at least one character. Example: column 10 allows
  // next_indent up to 9.
  if (next_indent + 1 > column) return fail();

  // The paragraph: this line and the data lines after it indented like the
  // second one.
  std::vector<LineHandle> inputs = {line};
  std::vector<std::string> pieces;
  auto piece_of = [&](LineHandle h, size_t indent) {
    const std::string_view text = s.Text(h).view();
    const size_t end = std::min<size_t>(text.size(), right);
    const size_t last = text.substr(0, end).find_last_not_of(' ');
    return last == std::string_view::npos || last < indent
               ? std::string()
               : std::string(text.substr(indent, last + 1 - indent));
  };
  pieces.push_back(piece_of(line, head.indent));
  // The paragraph goes on while lines are text with exactly the second line's indentation, so a
  // second line that is not text leaves the head to flow alone.
  for (LineHandle h = second; h && !(s.Kind(h) & LINE_BOTTOM); h = s.NextLine(h, kMaskData)) {
    const Classified c = ClassifyLine(s.Text(h).view(), first_col, last_col);
    if (c.kind != LineClass::kText || c.indent != next_indent) break;
    inputs.push_back(h);
    pieces.push_back(piece_of(h, c.indent));
  }
  const size_t width = column - left + 1;
  // A first line indented past the column starts like the others.
  size_t first_indent = head.indent - first_col;
  if (first_indent >= width) first_indent = next_indent - first_col;
  const std::vector<FlowLine> out =
      FlowPieces(pieces, width, first_indent, next_indent - first_col);

  // Write-back: output lines into the input lines between the bounds, the
  // rest of the input lines blanked (and deleted when that empties them),
  // further output lines as new data lines.
  auto place = [&](std::string_view text, std::string_view body) {
    std::string result(text.substr(0, std::min<size_t>(text.size(), first_col)));
    result.resize(first_col, ' ');
    result += body;
    if (text.size() > right) {
      result.resize(right, ' ');
      result += text.substr(right);
    }
    return StripRight(std::move(result));
  };
  bool error = false;
  LineHandle last_written = line;
  for (size_t n = 0; n < inputs.size(); ++n) {
    const LineHandle h = inputs[n];
    const std::string text(s.Text(h).view());
    const std::string result = place(text, n < out.size() ? std::string_view(out[n].text) : "");
    // An input line left with no output and no text outside the bounds is deleted.
    if (n >= out.size() && result.empty()) {
      (void)s.DeleteLine(h);
      continue;
    }
    if (result != text && !s.ReplaceText(h, result)) return fail();
    if (n < out.size() && out[n].error) {
      MarkError(h);
      error = true;
    }
    // New output lines go after the last input line kept.
    last_written = h;
  }
  for (size_t n = inputs.size(); n < out.size(); ++n) {
    const LineHandle fresh = s.AllocLine(LINE_DATA);
    if (!fresh || !s.ReplaceText(fresh, place({}, out[n].text)) ||
        !s.InsertAfter(fresh, last_written))
      return fail();
    if (out[n].error) {
      MarkError(fresh);
      error = true;
    }
    last_written = fresh;
  }
  flow_read_ = static_cast<uint32_t>(inputs.size());
  flow_written_ = static_cast<uint32_t>(out.size());
  if (error) Message(kMsgWordTooLong);
  return true;
}

}  // namespace qved
