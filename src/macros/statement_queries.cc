// Queries: "(VAR1, VAR2) = NAME operands" copies editor state into the
// macro's REXX variables, in order; numbers are decimal text with leading
// zeros to the width each query states. Extra variables are left alone.
#include <string>

#include "dialog/var_access.hh"
#include "editor/edit_scroll.hh"
#include "editor/profile_options.hh"
#include "editor/session_labels.hh"
#include "macros/statement_run.hh"

namespace qved {
namespace {

// RunQuery gives SplitVariables room for this many names in the variable list; the list is parsed
// into a fixed array of this size.
constexpr size_t kMaxVariables = 8;
// Gives the BLKSIZE answer, which never changes: Digits(32000, 6) is "032000".
constexpr uint32_t kLargestRecordLength = 32000;

// Maps each query that reports a profile option to that option's index. Every other query gets -1,
// which sends RunQuery to its own switch instead of FormatProfileOption.
int ProfileOptionOf(MacroQuery query) {
  switch (query) {
    case MacroQuery::kAutolist:
      return kOptAutolist;
    case MacroQuery::kAutonum:
      return kOptAutonum;
    case MacroQuery::kCaps:
      return kOptCaps;
    case MacroQuery::kHex:
      return kOptHex;
    case MacroQuery::kImacro:
      return kOptImacro;
    case MacroQuery::kNotes:
      return kOptNotes;
    case MacroQuery::kNulls:
      return kOptNulls;
    case MacroQuery::kPack:
      return kOptPack;
    case MacroQuery::kRecovery:
      return kOptRecovery;
    case MacroQuery::kRmacro:
      return kOptRmacro;
    case MacroQuery::kSeq:
      return kOptSeq;
    case MacroQuery::kStats:
      return kOptStats;
    case MacroQuery::kTabs:
      return kOptTabs;
    case MacroQuery::kXmacro:
      return kOptXmacro;
    default:
      return -1;
  }
}

// Up to two answers of a query.
struct Answers {
  // Each case in RunQuery adds one or two answers, which this fixed pair of slots relies on, since
  // Add does not check count.
  std::string value[2];
  int count = 0;
  void Add(std::string text) { value[count++] = std::move(text); }
};

// Copies the line's text into an owned string, so the answer does not depend on the LineText view
// once it is gone.
std::string TextOf(TextHandle handle) {
  LineText text(handle);
  return std::string(text.view());
}

// The first and last data line numbers among the lines the screen shows.
void ShownLines(StatementRun& run, uint32_t* first, uint32_t* last) {
  LineStore& store = run.store();
  const EditView& view = run.context.view;
  *first = *last = 0;
  LineHandle line = NearestDisplayable(store, view.top);
  const uint32_t rows = view.lines_shown > 0 ? view.lines_shown : 1;
  for (uint32_t i = 0; i < rows && line; ++i) {
    const uint16_t kind = store.Kind(line);
    if (kind & (kMaskData | LINE_GROUP)) {
      const uint32_t number =
          kind & LINE_GROUP ? store.Number(store.GroupLast(line)) : store.Number(line);
      // Only the first counted row sets `first`; a 0 here means nothing has been counted yet.
      if (*first == 0) *first = kind & LINE_GROUP ? store.Number(store.GroupFirst(line)) : number;
      *last = number;
    }
    line = store.NextLine(line, kMaskDisplayable);
  }
}

// USER_STATE: what a macro may want back after it moved things around.
std::string SaveUserState(StatementRun& run) {
  // Builds ten decimal numbers joined by single spaces, in this order: left bound, right bound,
  // case_sense, caps, number, cursor line number, cursor column, view request, top line number and
  // left column.
  EditSession& session = run.session();
  const EditProfile& profile = session.profile();
  const EditView& view = run.context.view;
  LineStore& store = run.store();
  std::string state;
  for (uint32_t value :
       {uint32_t{session.left_bound().value()}, uint32_t{session.right_bound().value()},
        uint32_t{profile.case_sense}, uint32_t{profile.caps}, uint32_t{profile.number},
        store.Number(view.cursor_line), uint32_t{view.cursor_column.value()},
        static_cast<uint32_t>(view.request), store.Number(NearestDisplayable(store, view.top)),
        view.left_column}) {
    state += std::to_string(value);
    state += ' ';
  }
  // Removes the trailing space the loop leaves after its last value; with ten values it is always
  // there.
  state.pop_back();
  return state;
}

}  // namespace

// Runs one query. It checks the variable list and the operand count, computes one or two answers,
// then stores them in order into the named REXX variables. It returns 0, 4 when LABEL finds no
// label, 8 when LINENUM finds no line, or 20 after a failure.
int RunQuery(StatementRun& run, MacroQuery query, const StatementParts& parts) {
  std::string_view names[kMaxVariables];
  size_t count = 0;
  // A malformed variable list is reported with the whole list in ZMSG01.
  if (!SplitVariables(parts.variables, names, kMaxVariables, &count))
    return run.Fail(kMsgBadVariableName, parts.variables);
  std::string_view rest = parts.operands;
  std::string_view operand;
  const bool has_operand = NextWord(&rest, &operand);
  std::string_view extra;
  // Any second operand is refused, and ZMSG01 names it.
  if (NextWord(&rest, &extra)) return run.Fail(kMsgInvalidValue, extra);
  // LINE, LABEL, XSTATUS and LINENUM need exactly one operand; every other query takes none, and
  // giving one is an invalid value.
  const bool takes_operand = query == MacroQuery::kLine || query == MacroQuery::kLabel ||
                             query == MacroQuery::kXstatus || query == MacroQuery::kLinenum;
  if (has_operand != takes_operand) {
    if (has_operand) return run.Fail(kMsgInvalidValue, operand);
    return run.Fail(kMsgMissingOperand);
  }

  // The line of a macro's loop: the text goes straight from the store.
  if (query == MacroQuery::kLine) {
    LineHandle line;
    if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
    const LineText text = run.store().Text(line);
    // LINE fills only the first named variable and skips the answer loop below.
    return run.StoreVariable(names[0], text.view()) ? 0 : kStatementSevere;
  }

  EditSession& session = run.session();
  EditProfile& profile = session.profile();
  LineStore& store = run.store();
  const EditView& view = run.context.view;
  Answers answers;
  int rc = 0;
  const int option = ProfileOptionOf(query);
  // A profile-option query answers with the option's display text, exactly as FormatProfileOption
  // writes it into the 300-byte buffer.
  if (option >= 0) {
    CvsBuffer<300> shown;
    FormatProfileOption(static_cast<uint16_t>(option), profile, shown);
    answers.Add(std::string(shown->view()));
  } else {
    switch (query) {
      case MacroQuery::kAutosave:
      case MacroQuery::kCtlLibrary:
      case MacroQuery::kNumber:
      case MacroQuery::kProfile:
      case MacroQuery::kRangeCmd:
      case MacroQuery::kRecfm:
        // These queries are recognised but have no answer in this editor; they fail with the
        // query's name in ZMSG01.
        return run.Fail(kMsgNoAnswer, MacroQueryName(query));
      case MacroQuery::kBlksize:
        answers.Add(Digits(kLargestRecordLength, 6));
        break;
      case MacroQuery::kBounds:
        answers.Add(std::to_string(session.left_bound().value()));
        answers.Add(std::to_string(session.right_bound().value()));
        break;
      case MacroQuery::kCursor:
        // When there is no cursor line, the line answer is "00000000".
        answers.Add(Digits(view.cursor_line ? store.Number(view.cursor_line) : 0, 8));
        answers.Add(Digits(view.cursor_column.value(), 5));
        break;
      case MacroQuery::kChangeCounts:
      case MacroQuery::kExcludeCounts:
      case MacroQuery::kFindCounts:
      case MacroQuery::kSeekCounts: {
        // The four count queries differ only in the search verb whose string count and line count
        // they report.
        const SearchVerb verb = query == MacroQuery::kChangeCounts    ? SearchVerb::kChange
                                : query == MacroQuery::kExcludeCounts ? SearchVerb::kExclude
                                : query == MacroQuery::kFindCounts    ? SearchVerb::kFind
                                                                      : SearchVerb::kSeek;
        const SearchCounts counts = session.search.CountsOf(verb);
        answers.Add(Digits(counts.strings, 8));
        answers.Add(Digits(counts.lines, 8));
        break;
      }
      case MacroQuery::kFlowCounts: {
        const LineCommandEngine* lines = run.context.line_commands;
        // With no line-command engine, both flow counts answer "00000000".
        answers.Add(Digits(lines != nullptr ? lines->flow_lines_read() : 0, 8));
        answers.Add(Digits(lines != nullptr ? lines->flow_lines_written() : 0, 8));
        break;
      }
      case MacroQuery::kDisplayCols: {
        // A window width of 0 falls back to the record length. Example: left_column 10 and width
        // 80 give "00011" and "00090".
        const uint32_t width = view.window_width > 0 ? view.window_width : session.record_length();
        answers.Add(Digits(view.left_column + 1, 5));
        answers.Add(Digits(view.left_column + width, 5));
        break;
      }
      case MacroQuery::kDisplayLines: {
        uint32_t first = 0, last = 0;
        ShownLines(run, &first, &last);
        answers.Add(Digits(first, 8));
        answers.Add(Digits(last, 8));
        break;
      }
      case MacroQuery::kDataChanged:
        answers.Add(store.data_changed() ? "YES" : "NO");
        break;
      case MacroQuery::kDataWidth:
      case MacroQuery::kLrecl:
        answers.Add(Digits(session.record_length(), 5));
        break;
      case MacroQuery::kDataid:
        // DATAID always answers with an empty string.
        answers.Add("");
        break;
      case MacroQuery::kDataset:
        answers.Add(session.file_name);
        break;
      case MacroQuery::kLabel: {
        LineHandle line;
        if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
        CvsBuffer<kLabelKeyLength> key;
        uint16_t level = 1;
        // Looks up the label at level 1 first, then level 0; the second answer is the level that
        // matched. Trailing blanks are trimmed, and when no label remains both answers are empty
        // and rc is 4.
        if (session.labels().LabelOfLine(line, 1, key) != kLabelOk) {
          level = 0;
          if (session.labels().LabelOfLine(line, 0, key) != kLabelOk) key->length = 0;
        }
        std::string label(key->view());
        while (!label.empty() && label.back() == ' ') label.pop_back();
        if (label.empty()) {
          rc = 4;
          answers.Add("");
          answers.Add("");
        } else {
          answers.Add(label);
          answers.Add(std::to_string(level));
        }
        break;
      }
      case MacroQuery::kLevel:
        answers.Add(Digits(session.macro_level_value, 2));
        break;
      case MacroQuery::kVersion:
        answers.Add(Digits(session.macro_version_value, 2));
        break;
      case MacroQuery::kLinenum: {
        // LINENUM accepts only a label, which starts with '.'; a line number is an invalid value.
        if (operand.front() != '.') return run.Fail(kMsgInvalidValue, operand);
        LineHandle line;
        if (FindLabelLine(run.context, operand, &line)) {
          answers.Add(Digits(store.Number(line), 8));
        } else {
          // An unknown label is a warning, not a failure: rc 8 with the answer "00000000".
          rc = 8;
          answers.Add(Digits(0, 8));
        }
        break;
      }
      case MacroQuery::kMacroLevel:
        answers.Add(Digits(run.engine.depth(), 3));
        break;
      case MacroQuery::kMaskline:
        answers.Add(TextOf(store.list().mask_line));
        break;
      case MacroQuery::kTabsline:
        answers.Add(TextOf(store.list().tabs_line));
        break;
      case MacroQuery::kMember:
        // MEMBER always answers with eight blanks.
        answers.Add(std::string(8, ' '));
        break;
      case MacroQuery::kScan:
        answers.Add(run.engine.scope().scan ? "ON" : "OFF");
        break;
      case MacroQuery::kUserState: {
        // The counter is raised before naming the variable, so the third saved state goes to
        // "ZUS00003". The state goes into the function pool when one is current, otherwise the
        // shared pool. If the store fails, the counter is stepped back so the number is reused.
        const uint32_t number = ++run.engine.scope().user_states;
        const std::string name = "ZUS" + Digits(number, 5);
        const PoolKind pool = CurrentPool(PoolKind::kFunction) != kNullHandle ? PoolKind::kFunction
                                                                              : PoolKind::kShared;
        if (VarPutTo(pool, name, SaveUserState(run)) != 1) {
          --run.engine.scope().user_states;
          return run.Fail(kMsgStatementStorage);
        }
        answers.Add(Digits(number, 5));
        break;
      }
      case MacroQuery::kXstatus: {
        LineHandle line;
        if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
        // The answer is "X" for an excluded line and "NX" otherwise.
        answers.Add(store.Kind(line) & LINE_DATA_X ? "X" : "NX");
        break;
      }
      default:
        return run.Fail(kMsgUnknownStatement, MacroQueryName(query));
    }
  }
  // Stores as many answers as there are both names and answers. When there are fewer names, the
  // remaining answers are dropped. A warning rc of 4 or 8 comes back only if every store succeeds.
  for (size_t i = 0; i < count && i < static_cast<size_t>(answers.count); ++i) {
    if (!run.StoreVariable(names[i], answers.value[i])) return kStatementSevere;
  }
  return rc;
}

}  // namespace qved
