/*
 * Each REXX test gets a fixture whose SetUp builds this state in order and whose TearDown undoes
 * it roughly in reverse, then checks that no memory lock is left. Program text reaches the
 * interpreter through three static callbacks. OpenProgram loads a whole file into a heap string
 * kept in the file's token, ReadProgram hands it out in chunks and erases what it copied, and
 * CloseProgram deletes it. Lines and Directory are function statics, so captureless hooks and
 * static callbacks can reach the collected output and the scratch directory.
 */
#pragma once
// Shared fixture for the REXX tests: a fresh memory manager with the three
// variable pools, a small message table and an active message area, the
// three host environments registered, and programs read from a scratch
// directory first and the fixture directory second. SAY and error output
// are collected line by line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "macros/isredit_environment.hh"
#include "macros/macro_interface.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "macros/trexx.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"

namespace qved::test {

class RexxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting before init starts each test with a fresh memory manager, whatever an earlier test
    // left.
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      // Each pool made current here is found again in TearDown through CurrentPool and destroyed.
      SetCurrentPool(kind, pool);
    }
    MsgUnload();
    ASSERT_TRUE(
        MsgLoadText("QSM1231 'Macro error' .ALARM=YES\n"
                    "  'The macro ended with an error.'\n"
                    "QSM1232 'Macro not read' .ALARM=YES\n"
                    "  'The macro could not be read.'\n"
                    "QSM0777 'From the macro'\n"
                    "  'Set by SETMSG.'\n"));
    // The message area gets a fresh value each test. Its address stays active until TearDown
    // clears it.
    area_ = MsgArea{};
    MsgSetActiveArea(&area_);

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Using the process id and test name keeps runs of different processes and tests in separate
    // directories. remove_all clears any leftovers first.
    directory_ = std::filesystem::temp_directory_path() /
                 ("qved_rexx_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    // The copy in the static lets the static OpenProgram find the scratch directory.
    Directory() = directory_;

    RexxSourceAccess access;
    access.open = &OpenProgram;
    access.read = &ReadProgram;
    access.close = &CloseProgram;
    // The access it replaces is kept so TearDown can put it back.
    previous_access_ = RexxSetSourceAccess(access);
    ASSERT_TRUE(MacroInterfaceStart());
    Lines().clear();
    TrexxHooks hooks;
    // A captureless lambda fits the hook, so it writes to the static vector behind Lines.
    hooks.output = [](std::string_view line, void*) { Lines().emplace_back(line); };
    previous_hooks_ = TrexxSetHooks(hooks);
    // Tests start with no ISREDIT handler; those that need one install their own.
    previous_isredit_ = SetIsreditStatementHandler(nullptr);
  }

  void TearDown() override {
    // Every run leaves its storage unlocked.
    EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
    (void)TrexxSetHooks(previous_hooks_);
    (void)SetIsreditStatementHandler(previous_isredit_);
    MacroInterfaceEnd();
    (void)RexxSetSourceAccess(previous_access_);
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    while (MsgSuppressed()) MsgSuppressEnd();
    MsgUnload();
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      PoolDestroy(CurrentPool(kind));
    }
    std::filesystem::remove_all(directory_);
    MemReset();
  }

  void WriteProgram(const std::string& file_name, const std::string& text) {
    // Binary mode writes the text byte for byte.
    std::ofstream(directory_ / file_name, std::ios::binary) << text;
  }

  // Runs `text` written as NAME.REX in the given environment.
  int Run(const std::string& text, const std::string& environment = "ISPEXEC",
          const std::string& arguments = "", Cvs* result = nullptr) {
    WriteProgram("TESTPGM.REX", text);
    // The lower-case name is what the tests run, and it finds the TESTPGM.REX written just before.
    return RunRexx(kRexxExtDialog, "testpgm", environment, arguments, result);
  }

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::string AllOutput() {
    std::string all;
    for (const std::string& line : Lines()) all += line + "\n";
    return all;
  }

  static std::string Text(MemHandle h) {
    if (h == kNullHandle) return "<none>";
    MemLocked<Cvs> text(h);
    return std::string(text->view());
  }
  std::string ShortMessage() const { return Text(area_.short_text); }

  static std::string PoolValue(PoolKind kind, const std::string& name) {
    CvsBuffer<1024> value;
    return VarGetTextFrom(kind, name, value) ? std::string(value->view()) : "<none>";
  }

  std::filesystem::path directory_;
  MsgArea area_;

 private:
  static std::filesystem::path& Directory() {
    static std::filesystem::path directory;
    return directory;
  }
  static bool OpenProgram(std::string_view file_name, RexxSourceFile* file) {
    // The scratch directory comes first, so a program a test writes hides a fixture file of the
    // same name.
    for (const std::filesystem::path& folder :
         {Directory(), std::filesystem::path(QVED_TEST_DATA_DIR) / "rexx_fixtures"}) {
      std::ifstream in(folder / std::string(file_name), std::ios::binary);
      if (!in) continue;
      std::stringstream all;
      all << in.rdbuf();
      // The string belongs to the file's token from here until CloseProgram deletes it.
      auto* text = new std::string(all.str());
      file->token = text;
      file->size = static_cast<uint32_t>(text->size());
      return true;
    }
    return false;
  }
  static int32_t ReadProgram(RexxSourceFile* file, char* buffer, uint32_t count) {
    auto* text = static_cast<std::string*>(file->token);
    // Copies at most count bytes. For example, 100 bytes left and a count of 64 gives 64, then 36,
    // then 0 once the string is empty.
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(text->size()));
    std::memcpy(buffer, text->data(), n);
    text->erase(0, n);
    return static_cast<int32_t>(n);
  }
  static void CloseProgram(RexxSourceFile* file) {
    delete static_cast<std::string*>(file->token);
    // The token is cleared after the delete so a second close has nothing to free.
    file->token = nullptr;
  }

  RexxSourceAccess previous_access_;
  TrexxHooks previous_hooks_;
  IsreditStatementHandler previous_isredit_ = nullptr;
};

}  // namespace qved::test
