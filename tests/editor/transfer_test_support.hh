#pragma once
// An edit session of ten lines "1" to "10" in a scratch folder for the data
// transfer commands, with a line-command engine whose copy and move slots a
// test sets directly and a host that records what the commands hand to the
// layers above (selections, printing) and holds the run's clipboards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "editor/clipboard_table.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_session.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_host.hh"
#include "memory/mem_mgr.hh"
#include "support/temp_folder.hh"

namespace qved::testing {

class SlotLineCommands final : public LineCommandEngine {
 public:
  bool ParsePrefix(LineHandle, std::string_view) override { return false; }
  bool RunLineCommands() override { return true; }
  void ReportUnfinished() override {}
  bool PendingText(LineHandle, std::string*) const override { return false; }
  void CancelAll() override {}
  PendingSource TransferSource() const override { return source; }
  PendingDestination TransferDestination() const override { return destination; }
  void FinishTransfer() override {
    ++finished;
    source = {};
    destination = {};
  }

  PendingSource source;
  PendingDestination destination;
  int finished = 0;
};

class RecordingHost final : public TransferHost {
 public:
  TransferState& State() override { return state; }
  ClipboardTable& Clipboards() override { return clipboards; }
  bool StartSelection(std::string_view selection, std::string_view handed_name) override {
    selections.emplace_back(selection);
    handed = std::string(handed_name);
    return true;
  }
  bool FileBeingEdited(std::string_view full_name) override {
    return edited.count(std::string(full_name)) != 0;
  }
  bool PrintLines(LineSource& lines, std::string_view title) override {
    printed.clear();
    std::string line;
    while (lines.Next(&line)) printed.push_back(line);
    print_title = std::string(title);
    return true;
  }

  TransferState state;
  ClipboardTable clipboards;
  std::vector<std::string> selections;
  std::string handed;
  std::set<std::string> edited;
  std::vector<std::string> printed;
  std::string print_title;
};

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    MsgSetActiveArea(&area_);
    parts_.reset();
    parts_.emplace();
    lines.clear();
    ASSERT_TRUE(session.Open());
    session.file_name = folder.path() + "/edited.txt";
    (void)VarPutTo(PoolKind::kFunction, "ZDSN", session.file_name);
    for (int i = 1; i <= 10; ++i) lines.push_back(store().AppendLoadedLine(std::to_string(i)));
    store().clear_data_changed();
    view.top = store().list().first;
    context.session = &session;
    context.line_commands = &engine;
    context.transfer = &host;
  }
  void TearDown() override {
    host.state.Clear();
    host.clipboards.Clear();
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    parts_.reset();
    MemReset();
  }

  LineStore& store() { return session.store(); }

  // Runs one command line as typed on the edit screen (or, with
  // `from_macro`, as a macro's statement); returns the message id it left.
  std::string Run(std::string_view line, bool from_macro = false) {
    MsgClearPending();
    context.from_macro = from_macro;
    ParsedPrimaryCommand parsed = ParseCommandLine(context, line);
    if (parsed.status == CommandStatus::kReady) {
      context.operands = std::move(parsed.operands);
      (void)DispatchCommand(context, parsed.number);
    }
    store().CleanupPass(0);
    return Message();
  }
  // The id of the pending message (its short text without a table).
  std::string Message() {
    if (area_.short_text == kNullHandle) return "";
    MemLocked<Cvs> text(area_.short_text);
    return std::string(text->view());
  }
  std::string Variable(std::string_view name) {
    CvsBuffer<4096> value;
    return VarGetText(name, value.get()) ? std::string(value->view()) : std::string("<none>");
  }

  // The data lines as one text: "1 2 3".
  std::string Texts() {
    std::string out;
    for (LineHandle h = store().NextLine(store().list().first, kMaskData); h;
         h = store().NextLine(h, kMaskData)) {
      if (!out.empty()) out += ' ';
      out += store().Text(h).view();
    }
    return out;
  }
  // A label of the user's (level 0) or of a running macro (level 1).
  void Label(std::string_view name, int line, uint16_t level = 0) {
    if (!session.labels().HasTable(level)) {
      ASSERT_EQ(session.labels().CreateLabelTable(level), kLabelOk);
    }
    LabelEntry entry;
    CvsCopyView(entry.label, name);
    entry.level = level;
    entry.line = lines[line - 1];
    ASSERT_EQ(session.labels().SetLabel(entry), kLabelOk);
  }
  void Source(uint16_t slot, int first, int second_or_count) {
    engine.source.slot = slot;
    engine.source.first = lines[first - 1];
    if (slot == kSourceCc || slot == kSourceMm) {
      engine.source.second = lines[second_or_count - 1];
    } else {
      engine.source.count = static_cast<uint32_t>(second_or_count);
    }
  }
  void Destination(uint16_t slot, int line, uint32_t count = 1) {
    engine.destination.slot = slot;
    engine.destination.line = lines[line - 1];
    engine.destination.count = count;
  }
  // Resumes the session as the edit application does after a dialog.
  std::string Resume(std::string_view confirm, std::string_view name) {
    MsgClearPending();
    (void)VarPut("ZCONF", confirm);
    (void)VarPut("ZDSNRET", name);
    ResumeTransfer(context);
    store().CleanupPass(0);
    return Message();
  }

  // Runs `work` in a child process (as user `uid` when it is not 0, in a
  // mount namespace of its own when `own_mounts`) and returns what it
  // answered; "<skip>" when the child could not be set up.
  static std::string InChild(const std::function<std::string()>& work, uid_t uid = 0,
                             const std::function<bool()>& setup = {}) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "<skip>";
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_fds[0]);
      std::string answer = "<skip>";
      if ((!setup || setup()) && (uid == 0 || (setgid(uid) == 0 && setuid(uid) == 0))) {
        answer = work();
      }
      (void)!write(pipe_fds[1], answer.data(), answer.size());
      _exit(0);
    }
    close(pipe_fds[1]);
    std::string answer;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      answer.append(buffer, static_cast<size_t>(got));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
  }

  // The session and what works on it, made afresh by every SetUp.
  struct Parts {
    EditSession session;
    EditView view;
    CommandTable table;
    CommandContext context{session.store(), view, table};
    SlotLineCommands engine;
    RecordingHost host;
  };

  TempFolder folder;
  MsgArea area_;
  std::optional<Parts> parts_;
  std::vector<LineHandle> lines;
  EditSession& session = Holder().session;
  EditView& view = Holder().view;
  CommandTable& table = Holder().table;
  CommandContext& context = Holder().context;
  SlotLineCommands& engine = Holder().engine;
  RecordingHost& host = Holder().host;

 private:
  // The parts are made again in the same place, so the references above,
  // bound once, stay good.
  Parts& Holder() {
    if (!parts_) parts_.emplace();
    return *parts_;
  }
};

}  // namespace qved::testing
