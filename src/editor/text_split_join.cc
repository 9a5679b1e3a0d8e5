// TS and TJ: splitting a line at the cursor and joining it with the next.
#include <string>

#include "editor/edit_session.hh"
#include "editor/line_commands.hh"
#include "editor/line_text_edits.hh"
#include "editor/text_flow.hh"

namespace qved {
namespace {

std::string StripRight(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace

// The text from the cursor column to the right bound goes to a new data
// line after this one, indented like the line that follows (or like this
// one when no text line follows); `count` input lines go between the two.
// Without a cursor on this line's data within the bounds only the input
// lines are inserted.
bool LineCommands::TextSplit(LineHandle line, uint32_t count, Column cursor) {
  LineStore& s = store();
  const uint32_t left = session_.left_bound().value();
  const uint32_t right = session_.right_bound().value();
  const std::string text(s.Text(line).view());
  if (cursor.value() >= left && cursor.value() <= right && ToOffset(cursor).value() < text.size()) {
    const size_t from = ToOffset(cursor).value();
    const size_t to = std::min<size_t>(text.size(), right);
    std::string moved = text.substr(from, to - from);
    const size_t start = FirstNonBlank(moved);
    moved = start == std::string::npos ? std::string() : StripRight(moved.substr(start));
    if (!moved.empty()) {
      const LineHandle following = s.NextLine(line, kMaskData);
      Classified like =
          following ? ClassifyLine(s.Text(following).view(), left - 1, right - 1) : Classified{};
      if (like.kind != LineClass::kText) like = ClassifyLine(text, left - 1, right - 1);
      const size_t indent = like.kind == LineClass::kText ? like.indent : left - 1;
      std::string kept = text.substr(0, from);
      if (text.size() > right) {
        kept.resize(right, ' ');
        kept += text.substr(right);
      }
      const LineHandle fresh = s.AllocLine(LINE_DATA);
      if (!fresh || !s.ReplaceText(fresh, std::string(indent, ' ') + moved) ||
          !s.ReplaceText(line, StripRight(kept)) || !s.InsertAfter(fresh, line)) {
        Message(kMsgLcNoStorage);
        return false;
      }
    }
  }
  return InsertInputLines(line, count);
}

// This line without its trailing blanks, one blank, and the next data line
// without its leading blanks, when that fits in the record; the next line
// goes.
bool LineCommands::TextJoin(LineHandle line) {
  LineStore& s = store();
  const LineHandle next = s.NextLine(line, kMaskData);
  if (!next || (s.Kind(next) & LINE_BOTTOM)) return true;
  const std::string next_text(s.Text(next).view());
  const size_t start = FirstNonBlank(next_text);
  const std::string joined = StripRight(std::string(s.Text(line).view())) + " " +
                             (start == std::string::npos ? std::string() : next_text.substr(start));
  if (joined.size() > session_.record_length()) return true;
  if (!s.ReplaceText(line, StripRight(joined))) {
    Message(kMsgLcNoStorage);
    return false;
  }
  (void)s.DeleteLine(next);
  return true;
}

}  // namespace qved
