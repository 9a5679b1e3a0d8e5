#pragma once
// Helpers for the search, DELETE and SORT tests: operands split the way the
// command line splits them, and a line store with the session around a
// search (settings, labels, the screen and the remembered search).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/line_store_fixture.hh"
#include "editor/search_run.hh"

namespace qved::testing {

// Splits at blanks and commas; a quoted string (with a letter glued in
// front) stays one operand, a doubled quote inside it standing for one.
inline std::vector<std::string> SplitOperands(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    std::string word;
    while (i < text.size() && text[i] != ' ' && text[i] != ',') {
      const char ch = text[i];
      word.push_back(ch);
      ++i;
      if (ch == '\'' || ch == '"') {
        while (i < text.size()) {
          word.push_back(text[i]);
          if (text[i++] == ch) {
            if (i < text.size() && text[i] == ch) {
              word.push_back(text[i++]);
              continue;
            }
            break;
          }
        }
      }
    }
    out.push_back(word);
  }
  return out;
}

// Labels by name, and an interrupt switch.
class TestCommandEnvironment : public CommandEnvironment {
 public:
  bool ResolveLabel(std::string_view label, LineHandle* line) override {
    auto it = labels.find(std::string(label));
    if (it == labels.end()) return false;
    *line = it->second;
    return true;
  }
  bool InterruptPending() override { return interrupt; }

  std::map<std::string, LineHandle> labels;
  bool interrupt = false;
};

class SearchTest : public LineStoreTest {
 protected:
  // Parses and runs one command ("FIND abc ALL"), the cursor and screen
  // as set in `screen`; the cursor follows a found occurrence the way the
  // edit screen moves it.
  SearchOutcome Command(std::string_view line) {
    const std::vector<std::string> words = SplitOperands(line);
    std::string verb_word = words.empty() ? "" : words[0];
    for (char& ch : verb_word) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    SearchVerb verb = SearchVerb::kFind;
    if (verb_word == "C" || verb_word == "CHANGE") verb = SearchVerb::kChange;
    if (verb_word == "X" || verb_word == "EXCLUDE") verb = SearchVerb::kExclude;
    if (verb_word == "SEEK") verb = SearchVerb::kSeek;
    std::vector<std::string_view> operands(words.begin() + 1, words.end());
    SearchParseContext context;
    context.record_length = settings.record_length;
    context.browse = settings.browse;
    context.previous_find = memory.previous_find();
    context.previous_change = memory.previous_change();
    SearchRequest request;
    SearchOutcome out;
    out.message = ParseSearchOperands(verb, operands, context, &request);
    if (out.message != 0) return out;
    out = RunSearch(store, settings, request, screen, memory, environment);
    if (out.found) screen.cursor = out.first;
    return out;
  }

  // The texts of the data lines, shown ones plain, excluded ones in
  // brackets, with "*" after a changed line and "!" after one in error.
  std::string Data() {
    std::string out;
    for (LineHandle h = store.NextLine(store.list().first, kMaskData); h;
         h = store.NextLine(h, kMaskData)) {
      const uint16_t kind = store.Kind(h);
      if (!out.empty()) out += '|';
      std::string text(store.Text(h).view());
      if (kind & LINE_DATA_X) text = "[" + text + "]";
      if (kind & MARK_CHANGED) text += "*";
      if (kind & MARK_ERROR) text += "!";
      out += text;
    }
    return out;
  }

  SearchSettings settings;
  SearchMemory memory;
  SearchScreen screen;
  TestCommandEnvironment environment;
};

}  // namespace qved::testing
