// PRINT: the whole file, the lines of pending C or CC line commands, or a
// label range, handed to the printing facility with the file's name for
// the page headers.
#include <string>

#include "editor/edit_session.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_common.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"
#include "editor/transfer_range.hh"

namespace qved {
namespace {

using namespace transfer_messages;
using namespace transfer_detail;

// The data lines of a block, in order.
class BlockLines final : public LineSource {
 public:
  // line_ starts at the block's first line, whatever its kind. Next skips forward over lines whose
  // kind has no kMaskData bit before copying one.
  explicit BlockLines(const LineBlock& block) : block_(block), line_(block.first()) {}
  bool Next(std::string* text) override {
    while (line_ && !(block_.Kind(line_) & kMaskData)) line_ = block_.Next(line_);
    // Once line_ runs past the last line it stays empty, so every later call also returns false.
    if (!line_) return false;
    text->assign(block_.Text(line_).view());
    // The step comes after the copy, so the next call starts from the line that follows the one
    // just returned.
    line_ = block_.Next(line_);
    return true;
  }

 private:
  const LineBlock& block_;
  LineHandle line_;
};

// The data lines of a session, shown and excluded, in order.
class StoreLines final : public LineSource {
 public:
  explicit StoreLines(const LineStore& store) : store_(store), line_(store.list().first) {}
  bool Next(std::string* text) override {
    // Unlike BlockLines, the step comes before the read: NextLine, asked with kMaskData, picks the
    // data line to copy starting from line_.
    line_ = store_.NextLine(line_, kMaskData);
    if (!line_) return false;
    text->assign(store_.Text(line_).view());
    return true;
  }

 private:
  const LineStore& store_;
  LineHandle line_;
};

// A PRINT label: a period and letters only.
bool PrintLabelValid(std::string_view word, bool in_macro) {
  // The length includes the period: 2 to 6 characters when typed, or up to 9 from a macro. ".A"
  // passes, ".A1" fails on the digit, and "." alone fails on length.
  if (word.size() < 2 || word.size() > (in_macro ? 9u : 6u) || word.front() != '.') return false;
  for (char c : word.substr(1))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool Print(CommandContext& context, TransferHost& host) {
  bool part = false;
  bool all = false;
  std::string labels[2];
  int label_count = 0;
  // PART and ALL are each taken once, and at most two labels are taken. A second PART, a second
  // ALL or a third label falls to the last branch and fails.
  for (const Operand& operand : context.operands.items) {
    if (operand.kind != OperandClass::kWord) return Fail(kBadOperand);
    if (operand.IsKeyword("PART") && !part) {
      part = true;
    } else if (operand.IsKeyword("ALL") && !all) {
      all = true;
    } else if (label_count < 2 && PrintLabelValid(operand.text, context.from_macro)) {
      labels[label_count++] = operand.text;
    } else {
      return Fail(kBadOperand);
    }
  }
  // Exactly one form must be given. "PART ALL" and ".A ALL" both sum to 2 and fail; no operands
  // sums to 0 and fails too.
  if (int(part) + int(all) + int(label_count > 0) != 1) return Fail(kBadOperand);
  // PART reads the pending C or CC line commands, so it is refused from a macro and on the browse
  // screen.
  if (part && (context.from_macro || context.kind == SessionKind::kBrowse))
    return Fail(kBadOperand);
  // A lone label becomes a one-label range: both ends are that label, which is why label_count
  // below can always be 2.
  if (label_count == 1) labels[1] = labels[0];

  const std::string& title = context.session->file_name;
  if (all) {
    // When ALL finds no data lines at all, it fails before the host is asked to print.
    if (context.store.DataLineCount() == 0) return Fail(kNothingSelected);
    StoreLines lines(context.store);
    if (!host.PrintLines(lines, title)) return Fail(kPrintUnavailable);
    return true;
  }

  LineBlock block;
  if (part) {
    // Without a line command table the source stays empty, so it fails the C/CC check that
    // follows.
    const PendingSource source = context.line_commands != nullptr
                                     ? context.line_commands->TransferSource()
                                     : PendingSource();
    if (source.slot != kSourceC && source.slot != kSourceCc) return Fail(kNoSource);
    PendingSource taken;
    LineHandle first, last;
    // taken, first and last are filled by CollectSource, but only the collected block is used
    // after this.
    if (const uint16_t error = CollectSource(context, block, &taken, &first, &last))
      return Fail(error);
  } else {
    RangeOperands range;
    range.labels[0] = labels[0];
    range.labels[1] = labels[1];
    range.label_count = 2;
    if (const uint16_t error = ResolveRange(context, range)) return Fail(error);
    if (!CollectRange(context, range, block)) return Fail(kNoStorage);
  }
  if (block.count() == 0) return Fail(kNothingSelected);
  BlockLines lines(block);
  const bool printed = host.PrintLines(lines, title);
  // Pending line commands are finished once printing has been tried, whether it succeeded or not.
  // This is done only for PART.
  if (part) FinishLineCommands(context, kSourceNone, LineHandle(), LineHandle());
  // Because of the short-circuit, Fail is reached only when the host did not print.
  return printed || Fail(kPrintUnavailable);
}

}  // namespace

bool PrintCommand(CommandContext& context) {
  // Without a host the command fails, and no message is set here.
  TransferHost* host = HostOf(context);
  return host != nullptr && Print(context, *host);
}

}  // namespace qved
