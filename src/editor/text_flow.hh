#pragma once
// Running text between the bounds: how a line classifies against a column
// range, and the word wrapping of text flow (TF, TFLOW) and of text entry
// (TE, TENTER), as pure functions over texts. The line commands apply them
// to the store (text_flow.cc, text_entry.cc).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qved {

enum class LineClass : uint8_t {
  kNone = 0,     // no line
  kBlank = 1,    // ends before the first column, or only blanks up to the last
  kControl = 2,  // ".", ":", "&", "<" or a form feed at the first column
  kText = 3,
};

struct Classified {
  LineClass kind = LineClass::kNone;
  size_t indent = 0;  // kText: 0-based column of the first non-blank at or after the first
};

// Classifies `text` against columns `first`..`last` (0-based, inclusive).
Classified ClassifyLine(std::string_view text, size_t first, size_t last);
bool IsControlChar(char c);

// One finished output line; `error` when a word had to be cut at the width.
struct FlowLine {
  std::string text;
  bool error = false;
};

// Text flow of a paragraph into lines `width` columns wide (columns counted
// from the left bound). `pieces` are the input lines' texts from their
// indentation to their last non-blank; the first output line begins with
// `first_indent` blanks, the others with `next_indent`. Between pieces and
// words one blank is owed, two after a period.
std::vector<FlowLine> FlowPieces(const std::vector<std::string>& pieces, size_t width,
                                 size_t first_indent, size_t next_indent);

// Text entry: `text` as typed (its indentation included) wrapped into lines
// `width` wide; lines after the first start at their first word, without
// indentation.
std::vector<FlowLine> WrapTyped(std::string_view text, size_t width);

}  // namespace qved
