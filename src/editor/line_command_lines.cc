// The line commands that work on lines of the file as they stand: delete,
// exclude and show, insert and repeat, special lines, labels, make data,
// the column and data shifts and case changes. "n lines" are counted along
// the main chain, where an excluded group counts as one line and is acted
// on as a whole.
#include <algorithm>
#include <vector>

#include "editor/edit_session.hh"
#include "editor/line_block.hh"
#include "editor/line_commands.hh"
#include "editor/line_text_edits.hh"

namespace qved {
namespace {

// The column ruler a COLS line shows: "----+----" and the tens digit.
std::string Ruler(uint16_t length) {
  std::string ruler;
  for (unsigned tens = 1; ruler.size() < length; ++tens)
    ruler += "----+----" + std::to_string(tens % 10);
  ruler.resize(length);
  return ruler;
}

}  // namespace

// Visits every record from `first` to `last` along the main chain (the
// next one is taken before the visit, so the visit may delete or exclude).
template <typename Visit>
static bool ForEachRecord(const LineStore& store, LineHandle first, LineHandle last, Visit visit) {
  for (LineHandle line = first; line;) {
    const bool at_last = line == last || (store.Kind(line) & LINE_BOTTOM);
    const LineHandle next = at_last ? LineHandle() : store.NextLine(line, kMaskMainChain);
    if (!visit(line)) return false;
    line = next;
  }
  return true;
}

bool LineCommands::RunRange(uint16_t index, LineHandle first, LineHandle last, uint32_t count) {
  LineStore& s = store();
  if (first != last && s.Number(first) > s.Number(last)) std::swap(first, last);
  switch (index) {
    case kLcDelete:
    case kLcDeleteBlock:
      return DeleteLines(first, last);
    case kLcExclude:
    case kLcExcludeBlock:
      return ExcludeLines(first, last);
    case kLcRepeat:
    case kLcRepeatBlock:
      return RepeatLines(first, last, count);
    case kLcMakeData:
    case kLcMakeDataBlock:
      return MakeData(first, last);
    default:
      break;
  }
  char how = 0;
  switch (index) {
    case kLcColLeft:
    case kLcColLeftBlock:
      how = '(';
      break;
    case kLcColRight:
    case kLcColRightBlock:
      how = ')';
      break;
    case kLcDataLeft:
    case kLcDataLeftBlock:
      how = '<';
      break;
    case kLcDataRight:
    case kLcDataRightBlock:
      how = '>';
      break;
    case kLcUpper:
    case kLcUpperBlock:
      how = 'U';
      break;
    case kLcLower:
    case kLcLowerBlock:
      how = 'L';
      break;
    default:
      return false;
  }
  return ForEachRecord(s, first, last, [&](LineHandle line) {
    const uint16_t kind = s.Kind(line);
    if (kind & LINE_DATA) return EditText(line, count, how);
    if (!(kind & LINE_GROUP)) return true;
    for (LineHandle m = s.GroupFirst(line); m; m = s.NextLine(m, kMaskExcluded)) {
      if ((s.Kind(m) & LINE_DATA_X) && !EditText(m, count, how)) return false;
      if (m == s.GroupLast(line)) break;
    }
    return true;
  });
}

bool LineCommands::EditText(LineHandle line, uint32_t count, char how) {
  LineStore& s = store();
  const Column left = session_.left_bound(), right = session_.right_bound();
  const std::string text(s.Text(line).view());
  std::string edited;
  bool complete = true;
  switch (how) {
    case '(':
    case ')':
      edited = ShiftColumns(text, left, right, count, how == ')');
      break;
    case '<':
    case '>':
      edited = ShiftData(text, left, right, count, how == '>', &complete);
      break;
    default:
      edited = ChangeCase(text, left, right, how == 'U');
      break;
  }
  if (!complete) {
    MarkError(line);
    shift_incomplete_ = true;
  }
  if (edited == text) return true;
  if (!s.ReplaceText(line, edited)) {
    Message(kMsgLcNoStorage);
    return false;
  }
  return true;
}

bool LineCommands::ShiftLine(LineHandle line, char symbol, uint32_t count) {
  if (!(store().Kind(line) & kMaskData)) {
    Message(kMsgLcWrongLine);
    return false;
  }
  shift_incomplete_ = false;
  const bool ok = EditText(line, count, symbol);
  if (shift_incomplete_) Message(kMsgLcShiftIncomplete);
  shift_incomplete_ = false;
  return ok;
}

bool LineCommands::DeleteLines(LineHandle first, LineHandle last) {
  LineStore& s = store();
  return ForEachRecord(s, first, last, [&](LineHandle line) {
    (void)s.DeleteLine(line);
    return true;
  });
}

bool LineCommands::ExcludeLines(LineHandle first, LineHandle last) {
  LineStore& s = store();
  return ForEachRecord(s, first, last, [&](LineHandle line) {
    if (s.Kind(line) & (LINE_DATA | LINE_SPECIAL)) (void)s.ExcludeLine(line);
    return true;
  });
}

// F, L and S: members of the group on the line are shown again.
bool LineCommands::ShowMembers(LineHandle group, uint16_t index, uint32_t count) {
  LineStore& s = store();
  if (index != kLcShow) {
    for (uint32_t n = 0; n < count; ++n) {
      const LineHandle member = index == kLcFirst ? s.GroupFirst(group) : s.GroupLast(group);
      if (!member || !s.ShowLine(member)) break;
    }
    return true;
  }
  // S: the members with the least indentation, level by level; within the
  // level that exceeds what is left, in file order. Blank lines never.
  struct Member {
    LineHandle line;
    size_t indent;
  };
  std::vector<Member> members;
  const LineHandle last = s.GroupLast(group);
  for (LineHandle m = s.GroupFirst(group); m; m = s.NextLine(m, kMaskExcluded)) {
    const size_t indent = FirstNonBlank(s.Text(m).view());
    if (indent != std::string_view::npos) members.push_back({m, indent});
    if (m == last) break;
  }
  std::vector<Member> by_indent = members;
  std::stable_sort(by_indent.begin(), by_indent.end(),
                   [](const Member& a, const Member& b) { return a.indent < b.indent; });
  if (by_indent.size() > count) by_indent.resize(count);
  std::vector<LineHandle> chosen;
  for (const Member& m : members)
    if (std::any_of(by_indent.begin(), by_indent.end(),
                    [&](const Member& c) { return c.line == m.line; }))
      chosen.push_back(m.line);
  // From the last: each one splits off what follows it, so no walk to the
  // end of a run goes past the one shown before.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) (void)s.ShowLine(*it);
  return true;
}

bool LineCommands::InsertInputLines(LineHandle line, uint32_t count) {
  LineStore& s = store();
  LineHandle after = line;
  for (uint32_t n = 0; n < count; ++n) {
    const LineHandle fresh = s.AllocLine(LINE_INPUT);
    if (!fresh || !s.InsertAfter(fresh, after)) {
      Message(kMsgLcNoStorage);
      return false;
    }
    after = fresh;
  }
  return true;
}

bool LineCommands::RepeatLines(LineHandle first, LineHandle last, uint32_t count) {
  LineStore& s = store();
  if (first == last && (s.Kind(first) & LINE_INPUT)) return InsertInputLines(first, count);
  LineBlock block;
  const LineHandle through = (s.Kind(last) & LINE_GROUP) ? s.GroupLast(last) : last;
  if (!block.CopyFrom(s, first, through, kMaskMainChain | kMaskExcluded)) {
    Message(kMsgLcNoStorage);
    return false;
  }
  LineHandle after = last;
  for (uint32_t n = 0; n < count && block.count() > 0; ++n) {
    after = block.InsertInto(s, after);
    if (!after) {
      Message(kMsgLcNoStorage);
      return false;
    }
  }
  return true;
}

bool LineCommands::InsertSpecialLine(LineHandle line, uint16_t index) {
  LineStore& s = store();
  const SpecialLine subtype = index == kLcBounds ? SpecialLine::kBounds
                              : index == kLcCols ? SpecialLine::kCols
                              : index == kLcMask ? SpecialLine::kMask
                                                 : SpecialLine::kTabs;
  const LineHandle fresh = s.AllocLine(LINE_SPECIAL, static_cast<uint16_t>(subtype));
  if (!fresh || !s.InsertBefore(fresh, line)) {
    Message(kMsgLcNoStorage);
    return false;
  }
  return true;
}

bool LineCommands::SetLabel(LineHandle line, std::string_view name) {
  LabelEntry entry;
  entry.line = line;
  entry.level = 0;
  if (!MakeLabelKey(name, entry.label.get()) || session_.labels().SetLabel(entry) != kLabelOk) {
    ErrorLine(line);
    Message(kMsgLcBadLabel);
    return false;
  }
  return true;
}

// MD: columns, information, message and note lines become data lines with
// a text of their own.
bool LineCommands::MakeData(LineHandle first, LineHandle last) {
  LineStore& s = store();
  auto make = [&](LineHandle line) {
    const uint16_t kind = s.Kind(line);
    const uint16_t subtype = s.Subtype(line);
    if (!(kind & (LINE_SPECIAL | LINE_SPECIAL_X)) || subtype < 8 || subtype > 11) return true;
    const bool ruler =
        subtype == static_cast<uint16_t>(SpecialLine::kCols) && s.Text(line).length() == 0;
    if (!s.ChangeKind(line, LINE_DATA) ||
        (ruler && !s.ReplaceText(line, Ruler(session_.record_length())))) {
      Message(kMsgLcNoStorage);
      return false;
    }
    return true;
  };
  return ForEachRecord(s, first, last, [&](LineHandle line) {
    if (!(s.Kind(line) & LINE_GROUP)) return make(line);
    const LineHandle group_last = s.GroupLast(line);
    for (LineHandle m = s.GroupFirst(line); m;) {
      const LineHandle next = m == group_last ? LineHandle() : s.NextLine(m, kMaskExcluded);
      if (!make(m)) return false;
      m = next;
    }
    return true;
  });
}

}  // namespace qved
