#pragma once
// An edit session with its line commands for the editor's tests: lines are
// loaded by text, commands typed on lines by number, Enter runs them the
// way an interaction does, and the file is read back as a picture:
//   "a b [c d] e"  data lines by text, an excluded group in brackets;
//   "!COLS" a special line by its kind, "?" an input line, "~" an entry
//   line; a trailing "*" marks MARK_ERROR.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_session.hh"
#include "editor/edit_view.hh"
#include "editor/line_commands.hh"
#include "memory/mem_mgr.hh"

namespace qved::testing {

// Messages as "number" or "number:ZMSG01", in the order they were set.
class MessageLog : public EditHost {
 public:
  void ShowMessage(uint16_t number, std::string_view zmsg01, std::string_view) override {
    messages.push_back(zmsg01.empty() ? std::to_string(number)
                                      : std::to_string(number) + ":" + std::string(zmsg01));
  }
  std::vector<std::string> messages;
};

class LineCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    session = std::make_unique<EditSession>(&host);
    ASSERT_TRUE(session->Open());
    commands = std::make_unique<LineCommands>(*session, view);
    view.lines_shown = 20;
    view.window_width = 72;
  }
  void TearDown() override {
    commands.reset();
    session.reset();
    MemReset();
  }

  LineStore& store() { return session->store(); }

  void Load(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) store().AppendLoadedLine(t);
    view.top = store().list().first;
  }
  // "a b c ..." as one line each.
  void LoadWords(std::string_view words) {
    size_t at = 0;
    while (at < words.size()) {
      size_t end = words.find(' ', at);
      if (end == std::string_view::npos) end = words.size();
      store().AppendLoadedLine(words.substr(at, end - at));
      at = end + 1;
    }
    view.top = store().list().first;
  }
  void SetBounds(uint32_t left, uint32_t right) {
    qved::SetBounds(session->profile(), left, right);
    session->TakeProfileBounds();
  }

  // The data line numbered n (0: the top marker, -1: the bottom marker).
  LineHandle Line(int n) {
    if (n == 0) return store().list().first;
    if (n < 0) return store().list().last;
    return store().LineAt(static_cast<uint32_t>(n));
  }
  // The first main-chain record after data line n whose kind has a bit of `kind`.
  LineHandle After(int n, uint16_t kind) { return store().NextLine(Line(n), kind); }

  void Type(int n, std::string_view text) { Type(Line(n), text); }
  void Type(LineHandle line, std::string_view text) {
    ASSERT_TRUE(line);
    commands->ParsePrefix(line, text);
  }
  // One interaction: the pending commands run and report, the store is
  // tidied.
  bool Enter() {
    host.messages.clear();
    const bool ok = commands->RunLineCommands();
    if (ok) commands->ReportUnfinished();
    store().CleanupPass(0);
    return ok;
  }
  std::string Messages() {
    std::string out;
    for (const std::string& m : host.messages) out += (out.empty() ? "" : " ") + m;
    return out;
  }

  std::string Label(LineHandle h) {
    const uint16_t kind = store().Kind(h);
    std::string text;
    if (kind & (LINE_SPECIAL | LINE_SPECIAL_X)) {
      static constexpr std::string_view kNames[] = {"?",    "PROF", "PROF", "PROF", "PROF", "TABS",
                                                    "MASK", "BNDS", "COLS", "INFO", "MSG",  "NOTE"};
      const uint16_t subtype = store().Subtype(h);
      text = "!" + std::string(subtype < std::size(kNames) ? kNames[subtype] : "?");
    } else if (kind & LINE_INPUT) {
      text = "?";
    } else if (kind & LINE_TEXTENTRY) {
      text = "~" + std::string(store().Text(h).view());
    } else {
      text = std::string(store().Text(h).view());
    }
    if (kind & MARK_ERROR) text += "*";
    return text;
  }
  // The main chain with groups opened in brackets, without the markers.
  std::string Picture() {
    std::string out;
    auto add = [&](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
    for (LineHandle h = store().NextLine(store().list().first, kMaskMainChain); h;
         h = store().NextLine(h, kMaskMainChain)) {
      const uint16_t kind = store().Kind(h);
      if (kind & LINE_BOTTOM) break;
      if (kind & LINE_GROUP) {
        std::string group;
        const LineHandle last = store().GroupLast(h);
        for (LineHandle m = store().GroupFirst(h); m; m = store().NextLine(m, kMaskExcluded)) {
          group += (group.empty() ? "" : " ") + Label(m);
          if (m == last) break;
        }
        add("[" + group + "]");
      } else {
        add(Label(h));
      }
    }
    return out;
  }
  // The data lines' texts, one per line.
  std::string Texts() {
    std::string out;
    for (LineHandle h = store().NextLine(store().list().first, kMaskData); h;
         h = store().NextLine(h, kMaskData))
      out += std::string(store().Text(h).view()) + "\n";
    return out;
  }

  MessageLog host;
  std::unique_ptr<EditSession> session;
  EditView view;
  std::unique_ptr<LineCommands> commands;
};

}  // namespace qved::testing
