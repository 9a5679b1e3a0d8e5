// Print jobs: the devices a definition names (a file written at its end,
// a command the job is piped to, the print spooler), devices that cannot
// be opened, control files that cannot be read, REXX print programs and
// their return codes, and a disk that fills up.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "filelist/print_device.hh"
#include "filelist/print_job.hh"
#include "memory/mem_mgr.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

// Feeds PrintDataSet from a vector: Next hands out the lines in order and returns false once all
// of them have been given.
class Lines final : public LineSource {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Next(std::string* text) override {
    if (at_ == lines_.size()) return false;
    *text = lines_[at_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t at_ = 0;
};

// A REXX print program stand-in: what it was given, what it saw through
// LPRTGET, and the result it answers.
class FakeProgram final : public PrintProgramRunner {
 public:
  // Keeps the program name and the argument. It reads the file the argument names as the printed
  // text. When definitions is set, it collects every name and value PrintValues reports into
  // values. It returns ran as the run status and answer as the program's result.
  int Run(std::string_view program, std::string_view arguments, std::string* result) override {
    name = std::string(program);
    file = std::string(arguments);
    printed = testing::ReadWholeFile(file);
    if (definitions != nullptr) {
      PrintValues(
          *definitions, *job,
          [](std::string_view n, std::string_view v, void* context) {
            (*static_cast<std::map<std::string, std::string>*>(context))[std::string(n)] =
                std::string(v);
          },
          &values);
    }
    *result = answer;
    return ran;
  }
  // answer starts as "0", which PrintPrograms expects to end like a successful print.
  std::string name, file, printed, answer = "0";
  int ran = 0;
  const PrinterDefinitions* definitions = nullptr;
  const PrintJobValues* job = nullptr;
  std::map<std::string, std::string> values;
};

class PrintJobTest : public ::testing::Test {
 protected:
  // Each test starts from a reset memory manager with a new pool of each kind made current, which
  // VarPut and VarGetText work through. Messages go to area_, and PATH is saved because the
  // spooler test changes it.
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    MsgSetActiveArea(&area_);
    const char* path = getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
  }
  // PATH is put back and the message area cleared and detached before the pools are destroyed and
  // memory is reset.
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    MemReset();
  }
  // Prints `lines` with a definition made active; returns the message.
  std::string Print(PrinterDefinition definition, std::vector<std::string> lines,
                    PrintProgramRunner* programs = nullptr) {
    // Clearing any pending message first means Message() reports only what this job left.
    MsgClearPending();
    // Every call stores its definition under TEST and makes TEST active through ZLPACT, so each
    // call replaces the previous definition.
    definition.name = "TEST";
    EXPECT_TRUE(definitions_.Store(definition));
    (void)VarPut("ZLPACT", "TEST");
    Lines source(std::move(lines));
    PrintOptions options;
    options.programs = programs;
    (void)PrintDataSet(definitions_, source, "title", options, &job_);
    return Message();
  }
  std::string Message() {
    if (area_.short_text == kNullHandle) return "";
    MemLocked<Cvs> text(area_.short_text);
    return std::string(text->view());
  }
  std::string Variable(std::string_view name) {
    CvsBuffer<256> value;
    return VarGetText(name, value.get()) ? std::string(value->view()) : "<none>";
  }
  std::string F(std::string_view name) { return folder_.path() + "/" + std::string(name); }
  // An executable shell script in the scratch folder.
  void Script(const std::string& name, const std::string& body) {
    folder_.Write(name, "#!/bin/sh\n" + body + "\n");
    // Made executable so that a PATH lookup can run it as the spooler.
    chmod(F(name).c_str(), 0755);
  }

  testing::TempFolder folder_;
  MsgArea area_;
  PrinterDefinitions definitions_;
  PrintJobValues job_;
  std::string saved_path_;
};

TEST_F(PrintJobTest, FilesAreWrittenAtTheirEnd) {
  folder_.Write("out.prn", "earlier job\r\n");
  PrinterDefinition d;
  d.device = F("out.prn");
  // A file device is appended to: the earlier content stays, each line ends in CR LF, and a file
  // that does not exist is created.
  EXPECT_EQ(Print(d, {"one", "two"}), "QSM0180");
  EXPECT_EQ(Variable("ZCMDNAME"), "PRINT");
  EXPECT_EQ(Print(d, {"three"}), "QSM0180");
  EXPECT_EQ(testing::ReadWholeFile(F("out.prn")), "earlier job\r\none\r\ntwo\r\nthree\r\n");
  d.device = F("new.prn");
  EXPECT_EQ(Print(d, {"made"}), "QSM0180");
  EXPECT_EQ(testing::ReadWholeFile(F("new.prn")), "made\r\n");
}

TEST_F(PrintJobTest, CommandsAndTheSpooler) {
  PrinterDefinition d;
  // A device beginning with "|" is a shell command the job is piped into. As the expected output
  // shows, setup "D=<" sends "<" before the lines and reset "D=>" sends ">" after them.
  d.device = "|cat > '" + F("piped.prn") + "'";
  d.setup = "D=<";
  d.reset = "D=>";
  EXPECT_EQ(Print(d, {"through a pipe"}), "QSM0180");
  EXPECT_EQ(testing::ReadWholeFile(F("piped.prn")), "<through a pipe\r\n>");

  // LPT1 to PRN go to lp, or to lpr where there is no lp.
  const std::string bin = folder_.MakeDirectory("bin");
  Script("bin/lpr", "cat > '" + F("spooled.lpr") + "'");
  setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  // /usr/bin and /bin are still on PATH, so a system lp may win over the lpr script; the lpr check
  // runs only when SpoolerProgram reports lpr.
  if (PrintDevice::SpoolerProgram() == "lpr") {
    d.device = "prn";
    EXPECT_EQ(Print(d, {"to lpr"}), "QSM0180");
    EXPECT_EQ(testing::ReadWholeFile(F("spooled.lpr")), "<to lpr\r\n>");
  }
  // An lp script in the same folder comes before the system folders, so LPT2 goes to it.
  Script("bin/lp", "cat > '" + F("spooled.lp") + "'; echo 'request id is x-1' ");
  d.device = "LPT2";
  EXPECT_EQ(Print(d, {"to lp"}), "QSM0180");
  EXPECT_EQ(testing::ReadWholeFile(F("spooled.lp")), "<to lp\r\n>");

  // Neither present: a clear message, nothing sent.
  setenv("PATH", folder_.MakeDirectory("empty").c_str(), 1);
  d.device = "LPT1";
  EXPECT_EQ(Print(d, {"lost"}), "QSM1224");
  EXPECT_EQ(Variable("ZMSG01"), "LPT1");
  EXPECT_EQ(Variable("ZMSG02"), "NO PRINT SPOOLER (LP OR LPR) WAS FOUND");
}

TEST_F(PrintJobTest, OutputThatCannotBeOpenedOrWritten) {
  folder_.MakeDirectory("folder");
  struct Case {
    std::string device;
    std::string message;
    std::string reason_start;
  };
  // Each case: the device, the expected message, and the start of the reason in ZMSG02. A folder,
  // a missing path and a bare "|" fail before anything is sent. Commands that end with a nonzero
  // code give QSM1226, naming the command and its code, plus text from standard error after a
  // colon; 127 is the shell's code for a command it cannot find.
  const std::vector<Case> cases = {
      {F("folder"), "QSM1224", ""},
      {F("nowhere/out.prn"), "QSM1224", "FILE NOT FOUND"},
      {"|", "QSM1224", "NO COMMAND"},
      {"|exit 3", "QSM1226", "exit 3 ENDED WITH RETURN CODE 3"},
      {"|echo complaint >&2; exit 1", "QSM1226",
       "echo complaint >&2; exit 1 ENDED WITH RETURN CODE 1: complaint"},
      {"|no-such-program-here", "QSM1226", "no-such-program-here ENDED WITH RETURN CODE 127"},
  };
  for (const Case& c : cases) {
    PrinterDefinition d;
    d.device = c.device;
    EXPECT_EQ(Print(d, {"x"}), c.message) << c.device;
    EXPECT_EQ(Variable("ZMSG01"), c.device) << c.device;
    EXPECT_EQ(Variable("ZMSG02").substr(0, c.reason_start.size()), c.reason_start) << c.device;
  }
  // Failing to open the folder as a device must not remove or replace it.
  EXPECT_TRUE(std::filesystem::is_directory(F("folder")));

  // A command that stops reading early ends the job with a message, not the
  // editor.
  PrinterDefinition d;
  d.device = "|head -c 10 > /dev/null; exit 0";
  // 20000 lines of 100 bytes is about 2 MB, far more than a pipe buffers, so the job is still
  // writing after head has exited.
  std::vector<std::string> many(20000, std::string(100, 'x'));
  EXPECT_EQ(Print(d, many), "QSM1226");

  // A setup file that cannot be read: nothing is sent at all.
  d.device = F("never.prn");
  // "F=" makes the setup a file to send. A missing file gives QSM1225 with its path in ZMSG01, and
  // the device is never created, so the setup is read before the output is opened.
  d.setup = "F=" + F("missing.init");
  EXPECT_EQ(Print(d, {"x"}), "QSM1225");
  EXPECT_EQ(Variable("ZMSG01"), F("missing.init"));
  EXPECT_FALSE(std::filesystem::exists(F("never.prn")));

  // A layout without room prints nothing and says so without alarm.
  d.setup.clear();
  // Two rows with a two-row top margin leave no line to print on.
  d.rows = 2;
  d.top_margin = 2;
  EXPECT_EQ(Print(d, {"x"}), "QSM1227");
  EXPECT_FALSE(std::filesystem::exists(F("never.prn")));
}

TEST_F(PrintJobTest, AFullDisk) {
  // The child gets its own mount namespace, marks / as private recursively so nothing it mounts
  // reaches the parent, and mounts a 64 KiB tmpfs on small. It then prints 2000 lines of 200
  // bytes, about 400 KB, to fill it. The answer goes back through the pipe, or "<skip>" when the
  // namespace or the mount is not allowed.
  const std::string small = folder_.MakeDirectory("small");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::string answer = "<skip>";
    if (unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("none", small.c_str(), "tmpfs", 0, "size=64k") == 0) {
      PrinterDefinition d;
      d.device = small + "/out.prn";
      answer = Print(d, std::vector<std::string>(2000, std::string(200, 'p')));
      answer += " " + Variable("ZMSG02");
    }
    (void)!write(pipe_fds[1], answer.data(), answer.size());
    // _exit ends the child without running the test framework's exit handlers inside the forked
    // copy.
    _exit(0);
  }
  // Closing the parent's write end means read reaches end of file once the child has exited.
  close(pipe_fds[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<size_t>(got));
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  if (answer == "<skip>") GTEST_SKIP() << "no tmpfs could be mounted here";
  // The message id and ZMSG02, joined by a space.
  EXPECT_EQ(answer, "QSM1226 DISK FULL (RC = 112)");
}

TEST_F(PrintJobTest, PrintPrograms) {
  // With a REXX program named, the lines go to the program instead of the device. The program gets
  // a scratch file with LF line ends, which is removed afterwards, and the ZLPR values describe
  // the job. The device file is never written.
  PrinterDefinition d;
  d.rexx = "MYPRINT";
  d.device = F("unused.prn");
  FakeProgram program;
  program.definitions = &definitions_;
  program.job = &job_;
  EXPECT_EQ(Print(d, {"first", "second"}, &program), "QSM0180");
  EXPECT_EQ(program.name, "MYPRINT");
  EXPECT_EQ(program.printed, "first\nsecond\n");
  EXPECT_FALSE(std::filesystem::exists(program.file));  // the scratch file is gone
  EXPECT_FALSE(job_.running);
  EXPECT_EQ(program.values["ZLPRNAME"], "TEST");
  EXPECT_EQ(program.values["ZLPRREXX"], "MYPRINT");
  EXPECT_EQ(program.values["ZLPRDEVN"], F("unused.prn"));
  EXPECT_EQ(program.values["ZLPRFILE"], program.file);
  EXPECT_EQ(program.values["ZLPRTITLE"], "title");
  EXPECT_FALSE(std::filesystem::exists(F("unused.prn")));

  const std::vector<std::pair<std::string, std::string>> answers = {
      {"6", "QSM1222"}, {"4", "QSM1223"}, {"9", "QSM1221"}, {" 0 ", "QSM0180"}, {"", "QSM0180"}};
  for (const auto& [answer, message] : answers) {
    program.answer = answer;
    EXPECT_EQ(Print(d, {"x"}, &program), message) << answer;
  }
  program.answer = "0";
  // A nonzero run status gives QSM1221, the same message as answer 9; passing no runner at all
  // does too.
  program.ran = 4;  // not found
  EXPECT_EQ(Print(d, {"x"}, &program), "QSM1221");
  EXPECT_EQ(Print(d, {"x"}, nullptr), "QSM1221");
}

}  // namespace
}  // namespace qved
