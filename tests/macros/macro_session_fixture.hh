#pragma once
// An edit session for macro tests: the REXX fixture (memory, pools, host
// environments, SAY collected), the macro messages of the build's message
// fragment, a session holding a few data lines, the run's command names, and
// an edit macro engine that finds macros in the fixture's scratch folder.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/msg_table.hh"
#include "editor/command_context.hh"
#include "editor/command_table.hh"
#include "editor/edit_session.hh"
#include "editor/edit_view.hh"
#include "editor/line_commands.hh"
#include "macros/edit_macro.hh"
#include "rexx_test_support.hh"

namespace qved::test {

// A message fragment of the build as the message table holds it: comment
// and empty lines dropped.
inline std::string MessageFragment(const std::string& name) {
  std::ifstream in(std::string(QVED_TEST_DATA_DIR) + "/../../data/messages/" + name + ".txt",
                   std::ios::binary);
  std::string text, line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*') continue;
    text += line + "\n";
  }
  return text;
}

class MacroSessionTest : public RexxTest {
 protected:
  void SetUp() override {
    RexxTest::SetUp();
    for (const char* fragment : {"base", "edit", "editor", "macros"})
      ASSERT_TRUE(MsgLoadText(MessageFragment(fragment)));
    session_ = std::make_unique<EditSession>();
    ASSERT_TRUE(session_->Open());
    session_->file_name = (directory_ / "data.txt").string();
    context_ = std::make_unique<CommandContext>(session_->store(), view_, table_);
    context_->session = session_.get();
    context_->kind = SessionKind::kEdit;
    MacroPlaces places;
    places.folders.push_back(directory_.string() + "/");
    engine_ = std::make_unique<EditMacroEngine>(places);
    context_->macros = engine_.get();
    SetLines({"alpha", "beta gamma", "delta"});
  }
  void TearDown() override {
    engine_.reset();
    context_.reset();
    line_commands_.reset();
    session_.reset();
    RexxTest::TearDown();
  }

  // Replaces the data by these lines (nothing changed yet, no line
  // command pending, no text entry open).
  void SetLines(const std::vector<std::string>& lines) {
    context_->line_commands = nullptr;
    line_commands_.reset();
    LineStore& store = session_->store();
    for (LineHandle h = store.NextLine(store.list().first, kMaskAny); h;
         h = store.NextLine(h, kMaskAny)) {
      if (!(store.Kind(h) & (LINE_TOP | LINE_BOTTOM))) (void)store.DeleteLine(h);
    }
    store.CleanupPass(0);
    line_commands_ = std::make_unique<LineCommands>(*session_, view_);
    context_->line_commands = line_commands_.get();
    for (const std::string& line : lines) ASSERT_TRUE(store.AppendLoadedLine(line));
    store.clear_data_changed();
    view_ = EditView{};
    view_.top = store.list().first;
  }

  // The data lines joined by "|".
  std::string Data() {
    LineStore& store = session_->store();
    std::string out;
    for (LineHandle h = store.NextLine(store.list().first, kMaskData); h;
         h = store.NextLine(h, kMaskData)) {
      if (!out.empty()) out += '|';
      out += store.Text(h).view();
    }
    return out;
  }

  // Every record of the main chain by kind: "T", data "d:text", special
  // "s:text", input "i", text entry "e", "B".
  std::string Records() {
    LineStore& store = session_->store();
    std::string out;
    for (LineHandle h = store.list().first; h; h = store.NextLine(h, kMaskAny)) {
      const uint16_t kind = store.Kind(h);
      if (!out.empty()) out += ' ';
      if (kind & LINE_TOP)
        out += "T";
      else if (kind & LINE_BOTTOM)
        out += "B";
      else if (kind & kMaskData)
        out += "d:" + std::string(store.Text(h).view());
      else if (kind & (LINE_SPECIAL | LINE_SPECIAL_X))
        out += "s:" + std::string(store.Text(h).view());
      else if (kind & LINE_INPUT)
        out += "i";
      else if (kind & LINE_TEXTENTRY)
        out += "e";
      else
        out += "?";
    }
    return out;
  }

  // Writes `body` as TEST.VED (with "'ISREDIT MACRO';" in front unless it
  // begins with "!") and runs it with `arguments`.
  int Macro(const std::string& body, const std::string& arguments = "") {
    if (!body.empty() && body[0] == '!')
      WriteProgram("TEST.VED", body.substr(1));
    else
      WriteProgram("TEST.VED", "'ISREDIT MACRO';" + body);
    return engine_->Run(*context_, "test " + arguments);
  }

  // Runs `setup`, then one query with the variables A and B set to "-"
  // first; "rc|a|b".
  std::string QueryOutput(const std::string& setup, const std::string& query) {
    Lines().clear();
    const int result = Macro(setup + "a = '-'; b = '-'; \"" + query + "\"; say rc'|'a'|'||b");
    if (result != kRexxRan) return "result " + std::to_string(result) + ": " + Output();
    return Lines().empty() ? "<nothing>" : Lines().back();
  }

  // The output of a run, lines joined by "\n".
  static std::string Output() {
    std::string all;
    for (const std::string& line : Lines()) {
      if (!all.empty()) all += '\n';
      all += line;
    }
    return all;
  }

  CommandTable table_;
  EditView view_;
  std::unique_ptr<EditSession> session_;
  std::unique_ptr<CommandContext> context_;
  std::unique_ptr<LineCommands> line_commands_;
  std::unique_ptr<EditMacroEngine> engine_;
};

}  // namespace qved::test
